#pragma once

#include "persistence/VO.h"

/// PARAMETROS: parameters of a company (ID_EMPRESA refers to EMPRESA.ID).
#define QB_COLUNAS_PARAMETROS(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10))) \
    P(QString, razao_social, RazaoSocial, (TColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), ldGrid, 80, true))) \
    P(int, VERSAO_BANCO, VersaoBanco, (QB_COLUNA(VERSAO_BANCO, "Versao Banco", 10))) \
    P(QString, USA_LEITOR_CHEQUE, UsaLeitorCheque, (QB_COLUNA(USA_LEITOR_CHEQUE, "Usa Leitor Cheque", 10))) \
    P(QString, NUMERO_EMPRESA, NumeroEmpresa, (QB_COLUNA(NUMERO_EMPRESA, "Numero Empresa", 20))) \
    P(QString, COR_TELA, CorTela, (QB_COLUNA(COR_TELA, "Cor da Tela", 30))) \
    P(QString, OBRIGA_DATA_NASCIMENTO, ObrigaDataNascimento, (QB_COLUNA(OBRIGA_DATA_NASCIMENTO, "Obriga data Nascimento", 20))) \
    P(QString, TITULO_RELATORIO, TituloRel, (QB_COLUNA(TITULO_RELATORIO, "Titulo Relatório", 30))) \
    P(QString, OBRIGA_ROTA, ObrigaRota, (QB_COLUNA(OBRIGA_ROTA, "Obriga Rota", 20))) \
    P(QString, VENDER_ZERADO_NFE, VenderZeradoNfe, (QB_COLUNA(VENDER_ZERADO_NFE, "Vender Zerado NFe", 30))) \
    P(QString, ATUALIZACAO_AUTOMATICA, AtualizacaoAutomatica, (QB_COLUNA(ATUALIZACAO_AUTOMATICA, "Atualizacao Automatica", 30))) \
    P(QString, URL_IBPT, URLIBPT, (QB_COLUNA(URL_IBPT, "URL IBPT", 300))) \
    P(int, FRENTE_DE_CAIXA, FrenteDeCaixa, (QB_COLUNA(FRENTE_DE_CAIXA, "Frente de Caixa", 10))) \
    P(QString, CAMINHO_IMPRESSORA_CODIGO_BARRA, CaminhoImpressoraCodigoBarra, (QB_COLUNA(CAMINHO_IMPRESSORA_CODIGO_BARRA, "Caminho da impressora de código de barras", 100))) \
    P(QString, BALCAO, Balcao, (QB_COLUNA(BALCAO, "Balcão", 100))) \
    P(QString, FILTRA_EMPRESA, FiltraEmpresa, (QB_COLUNA(FILTRA_EMPRESA, "Filtra Empresa", 100))) \
    P(QString, DIVERSOS, Diversos, (QB_COLUNA(DIVERSOS, "Diversos", 100))) \
    P(QString, ORDEM_SERVICO, OrdemServico, (QB_COLUNA(ORDEM_SERVICO, "Ordem Servico", 100))) \
    P(QString, CELULAR_SMS, CelularSms, (QB_COLUNA(CELULAR_SMS, "Celulas SMS", 15))) \
    P(QString, SENHA, Senha, (QB_COLUNA(SENHA, "SEnha", 15))) \
    P(int, TIPO_INTEGRACAO, TipoIntegracao, (QB_COLUNA(TIPO_INTEGRACAO, "Tipo Integracao", 10)))

QB_DECLARA_VO(TParametrosVO, QB_COLUNAS_PARAMETROS)
