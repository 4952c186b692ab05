#pragma once

#include "persistence/VO.h"

/// CONFIGURACAO: fiscal-document, mail and file-transfer settings of a company.
#define QB_COLUNAS_CONFIGURACAO(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10))) \
    P(QString, NUMEROCERTIFICADO, Numerocertificado, (QB_COLUNA(NUMEROCERTIFICADO, "Numerocertificado", 200))) \
    P(QString, FORMAEMISSAONFE, Formaemissaonfe, (QB_COLUNA(FORMAEMISSAONFE, "Formaemissaonfe", 20))) \
    P(QString, DATAENTRADACONTINGENCIA, Dataentradacontingencia, (QB_COLUNA(DATAENTRADACONTINGENCIA, "Dataentradacontingencia", 10))) \
    P(QString, PATHLOGOMARCA, Pathlogomarca, (QB_COLUNA(PATHLOGOMARCA, "Pathlogomarca", 100))) \
    P(int, QUANTIDADEVIASNFE, Quantidadeviasnfe, (QB_COLUNA(QUANTIDADEVIASNFE, "Quantidadeviasnfe", 10))) \
    P(QString, UFDESTINONFE, Ufdestinonfe, (QB_COLUNA(UFDESTINONFE, "Ufdestinonfe", 10))) \
    P(QString, AMBIENTEDESTINONFE, Ambientedestinonfe, (QB_COLUNA(AMBIENTEDESTINONFE, "Ambientedestinonfe", 20))) \
    P(QString, VISUALIZARMENSAGEMNFE, Visualizarmensagemnfe, (QB_COLUNA(VISUALIZARMENSAGEMNFE, "Visualizarmensagemnfe", 10))) \
    P(QString, PATHSALVARNFE, Pathsalvarnfe, (QB_COLUNA(PATHSALVARNFE, "Pathsalvarnfe", 100))) \
    P(int, NUMERONFE, Numeronfe, (QB_COLUNA(NUMERONFE, "Numeronfe", 10))) \
    P(QString, SERIE, Serie, (QB_COLUNA(SERIE, "Serie", 10))) \
    P(double, TAXA_JUROS, TaxaJuros, (QB_COLUNA(TAXA_JUROS, "Taxa Juros", 16))) \
    P(double, TAXA_MULTA, TaxaMulta, (QB_COLUNA(TAXA_MULTA, "Taxa Multa", 16))) \
    P(QString, SERVIDORSMTP, Servidorsmtp, (QB_COLUNA(SERVIDORSMTP, "Servidorsmtp", 50))) \
    P(int, PORTASMTP, Portasmtp, (QB_COLUNA(PORTASMTP, "Portasmtp", 10))) \
    P(QString, USUARIO, Usuario, (QB_COLUNA(USUARIO, "Usuario", 50))) \
    P(QString, SENHA, Senha, (QB_COLUNA(SENHA, "Senha", 50))) \
    P(QString, REQUERAUTENTICACAO, Requerautenticacao, (QB_COLUNA(REQUERAUTENTICACAO, "Requerautenticacao", 10))) \
    P(QString, USASSL, Usassl, (QB_COLUNA(USASSL, "Usassl", 10))) \
    P(QString, CONTAEMAILPADRAO, Contaemailpadrao, (QB_COLUNA(CONTAEMAILPADRAO, "Contaemailpadrao", 50))) \
    P(QString, MENSAGEMPADRAO, Mensagempadrao, (QB_COLUNA(MENSAGEMPADRAO, "Mensagempadrao", 450))) \
    P(QString, SERIESCAN, Seriescan, (QB_COLUNA(SERIESCAN, "Seriescan", 10))) \
    P(QString, NUMERONFESCAN, Numeronfescan, (QB_COLUNA(NUMERONFESCAN, "Numeronfescan", 100))) \
    P(int, NUMERONFEHOMOLOGACAO, Numeronfehomologacao, (QB_COLUNA(NUMERONFEHOMOLOGACAO, "Numeronfehomologacao", 10))) \
    P(int, NUMEROSCANHOMOLOGACAO, Numeroscanhomologacao, (QB_COLUNA(NUMEROSCANHOMOLOGACAO, "Numeroscanhomologacao", 10))) \
    P(QString, ESPECIE_VOLUME, EspecieVolume, (QB_COLUNA(ESPECIE_VOLUME, "Especie Volume", 30))) \
    P(QString, MARCA_VOLUME, MarcaVolume, (QB_COLUNA(MARCA_VOLUME, "Marca Volume", 30))) \
    P(int, PADRAO_CALCULO, PadraoCalculo, (QB_COLUNA(PADRAO_CALCULO, "Padrao Calculo", 10))) \
    P(int, FRACAO_DUPLICATA_NFE, FracaoDuplicataNfe, (QB_COLUNA(FRACAO_DUPLICATA_NFE, "Fracao Duplicata Nfe", 10))) \
    P(QString, DANFE_TIPO, DanfeTipo, (QB_COLUNA(DANFE_TIPO, "Danfe Tipo", 10))) \
    P(QString, SERVIDORFTP, Servidorftp, (QB_COLUNA(SERVIDORFTP, "Servidorftp", 50))) \
    P(int, PORTAFTP, Portaftp, (QB_COLUNA(PORTAFTP, "Portaftp", 10))) \
    P(QString, USUARIOFTP, Usuarioftp, (QB_COLUNA(USUARIOFTP, "Usuarioftp", 50))) \
    P(QString, SENHAFTP, Senhaftp, (QB_COLUNA(SENHAFTP, "Senhaftp", 30))) \
    P(QString, PASTA_PEDIDOFTP, PastaPedidoftp, (QB_COLUNA(PASTA_PEDIDOFTP, "Pasta Pedidoftp", 100))) \
    P(QString, FORMATO_IMPRESSAO_DANFE_NFCE, FormatoImpressaoDanfeNfce, (QB_COLUNA(FORMATO_IMPRESSAO_DANFE_NFCE, "Formato Impressao Danfe Nfce", 10))) \
    P(QString, SERIE_NFCE, SerieNfce, (QB_COLUNA(SERIE_NFCE, "Serie Nfce", 10))) \
    P(int, NUMERO_NFCE, NumeroNfce, (QB_COLUNA(NUMERO_NFCE, "Numero Nfce", 10))) \
    P(QString, TOKEN_NFCE, TokenNfce, (QB_COLUNA(TOKEN_NFCE, "Token Nfce", 50))) \
    P(int, NUMERO_HOMOLOGACAO_NFCE, NumeroHomologacaoNfce, (QB_COLUNA(NUMERO_HOMOLOGACAO_NFCE, "Numero Homologacao Nfce", 10))) \
    P(QString, SENHA_CERTIFICADO, SenhaCertificado, (QB_COLUNA(SENHA_CERTIFICADO, "Senha Certificado", 100))) \
    P(QString, DADOS_ADCIONAIS_NFE, DadosAdcionaisNfe, (QB_COLUNA(DADOS_ADCIONAIS_NFE, "Dados Adcionais Nfe", 450))) \
    P(int, VERSAO_XML, VersaoXml, (QB_COLUNA(VERSAO_XML, "Versao Xml", 10))) \
    P(QString, ASSINCRONO, Assincrono, (QB_COLUNA(ASSINCRONO, "Assincrono", 10))) \
    P(int, NUMERO_MDFE, NumeroMdfe, (QB_COLUNA(NUMERO_MDFE, "Numero Mdfe", 10))) \
    P(int, SERIE_MDFE, SerieMdfe, (QB_COLUNA(SERIE_MDFE, "Serie Mdfe", 10))) \
    P(QString, RNTRC_ANTT, RntrcAntt, (QB_COLUNA(RNTRC_ANTT, "Rntrc Antt", 20))) \
    P(int, SERIE_CTE, SerieCte, (QB_COLUNA(SERIE_CTE, "Serie Cte", 10))) \
    P(int, NUMERO_CTE, NumeroCte, (QB_COLUNA(NUMERO_CTE, "Numero Cte", 10))) \
    P(QString, IMPRIME_HORA_DANFE, ImprimeHoraDanfe, (QB_COLUNA(IMPRIME_HORA_DANFE, "Imprime Hora Danfe", 10))) \
    P(QString, ULTIMO_NSU, UltimoNsu, (QB_COLUNA(ULTIMO_NSU, "Ultimo Nsu", 100)))

QB_DECLARA_VO(TConfiguracaoVO, QB_COLUNAS_CONFIGURACAO)
