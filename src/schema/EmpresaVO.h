#pragma once

#include "persistence/VO.h"

/// EMPRESA: the companies; each store of the chain is one company.
#define QB_COLUNAS_EMPRESA(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(QString, RAZAO_SOCIAL, RazaoSocial, (QB_COLUNA(RAZAO_SOCIAL, "Razao Social", 150))) \
    P(QString, NOME_FANTASIA, NomeFantasia, (QB_COLUNA(NOME_FANTASIA, "Nome Fantasia", 150))) \
    P(QString, CNPJ, Cnpj, (QB_COLUNA(CNPJ, "Cnpj", 14))) \
    P(QString, INSCRICAO_ESTADUAL, InscricaoEstadual, (QB_COLUNA(INSCRICAO_ESTADUAL, "Inscricao Estadual", 30))) \
    P(QString, INSCRICAO_ESTADUAL_ST, InscricaoEstadualSt, (QB_COLUNA(INSCRICAO_ESTADUAL_ST, "Inscricao Estadual St", 30))) \
    P(QString, INSCRICAO_MUNICIPAL, InscricaoMunicipal, (QB_COLUNA(INSCRICAO_MUNICIPAL, "Inscricao Municipal", 30))) \
    P(QString, INSCRICAO_JUNTA_COMERCIAL, InscricaoJuntaComercial, (QB_COLUNA(INSCRICAO_JUNTA_COMERCIAL, "Inscricao Junta Comercial", 30))) \
    P(QString, DATA_INSC_JUNTA_COMERCIAL, DataInscJuntaComercial, (QB_COLUNA(DATA_INSC_JUNTA_COMERCIAL, "Data Insc Junta Comercial", 10))) \
    P(QString, DATA_CADASTRO, DataCadastro, (QB_COLUNA(DATA_CADASTRO, "Data Cadastro", 10))) \
    P(QString, DATA_INICIO_ATIVIDADES, DataInicioAtividades, (QB_COLUNA(DATA_INICIO_ATIVIDADES, "Data Inicio Atividades", 10))) \
    P(QString, SUFRAMA, Suframa, (QB_COLUNA(SUFRAMA, "Suframa", 10))) \
    P(QString, EMAIL, Email, (QB_COLUNA(EMAIL, "Email", 250))) \
    P(QString, CRT, Crt, (QB_COLUNA(CRT, "Crt", 10))) \
    P(QString, TIPO_REGIME, TipoRegime, (QB_COLUNA(TIPO_REGIME, "Tipo Regime", 10))) \
    P(double, ALIQUOTA_PIS, AliquotaPis, (QB_COLUNA(ALIQUOTA_PIS, "Aliquota Pis", 16))) \
    P(double, ALIQUOTA_COFINS, AliquotaCofins, (QB_COLUNA(ALIQUOTA_COFINS, "Aliquota Cofins", 16))) \
    P(QString, LOGRADOURO, Logradouro, (QB_COLUNA(LOGRADOURO, "Logradouro", 250))) \
    P(QString, NUMERO, Numero, (QB_COLUNA(NUMERO, "Numero", 10))) \
    P(QString, COMPLEMENTO, Complemento, (QB_COLUNA(COMPLEMENTO, "Complemento", 100))) \
    P(QString, CEP, Cep, (QB_COLUNA(CEP, "Cep", 10))) \
    P(QString, BAIRRO, Bairro, (QB_COLUNA(BAIRRO, "Bairro", 100))) \
    P(QString, CIDADE, Cidade, (QB_COLUNA(CIDADE, "Cidade", 100))) \
    P(QString, UF, Uf, (QB_COLUNA(UF, "Uf", 10))) \
    P(QString, FONE, Fone, (QB_COLUNA(FONE, "Fone", 10))) \
    P(QString, FAX, Fax, (QB_COLUNA(FAX, "Fax", 10))) \
    P(QString, CONTATO, Contato, (QB_COLUNA(CONTATO, "Contato", 50))) \
    P(int, CODIGO_IBGE_CIDADE, CodigoIbgeCidade, (QB_COLUNA(CODIGO_IBGE_CIDADE, "Codigo Ibge Cidade", 10))) \
    P(int, CODIGO_IBGE_UF, CodigoIbgeUf, (QB_COLUNA(CODIGO_IBGE_UF, "Codigo Ibge Uf", 10))) \
    P(QString, DATA_MOVIMENTO, DataMovimento, (QB_COLUNA(DATA_MOVIMENTO, "Data Movimento", 10))) \
    P(int, VERSAO_BANCO1, VersaoBanco1, (QB_COLUNA(VERSAO_BANCO1, "Versao Banco1", 10))) \
    P(QString, ULTIMA_EXPORTACAO, UltimaExportacao, (QB_COLUNA(ULTIMA_EXPORTACAO, "Ultima Exportacao", 10))) \
    P(QString, CAMINHO_LOGO, CaminhoLogo, (QB_COLUNA(CAMINHO_LOGO, "Caminho Logo", 250))) \
    P(QString, CELULAR, Celular, (QB_COLUNA(CELULAR, "Celular", 11))) \
    P(QString, FONE1, Fone1, (QB_COLUNA(FONE1, "Fone1", 10))) \
    P(double, ALIQUOTA_CREDITO_SN, AliquotaCreditoSn, (QB_COLUNA(ALIQUOTA_CREDITO_SN, "Aliquota Credito Sn", 16))) \
    P(QString, DATA_ESTOQUE, DataEstoque, (QB_COLUNA(DATA_ESTOQUE, "Data Estoque", 10))) \
    P(QString, HORA_ESTOQUE, HoraEstoque, (QB_COLUNA(HORA_ESTOQUE, "Hora Estoque", 10))) \
    P(QString, NOTA_LEGAL_DF, NotaLegalDf, (QB_COLUNA(NOTA_LEGAL_DF, "Nota Legal Df", 10))) \
    P(QString, HASH_ESTOQUE, HashEstoque, (QB_COLUNA(HASH_ESTOQUE, "Hash Estoque", 32))) \
    P(int, ID_PLANO, IdPlano, (QB_COLUNA(ID_PLANO, "Id Plano", 10))) \
    P(QString, SINTEGRA, Sintegra, (QB_COLUNA(SINTEGRA, "Sintegra", 50))) \
    P(QString, VALIDADE, Validade, (QB_COLUNA(VALIDADE, "Validade", 20))) \
    P(QString, DATA_INI, DataIni, (QB_COLUNA(DATA_INI, "Data Ini", 10))) \
    P(QString, DATA_FIM, DataFim, (QB_COLUNA(DATA_FIM, "Data Fim", 10))) \
    P(int, ID_MATRIZ, IdMatriz, (QB_COLUNA(ID_MATRIZ, "Id Matriz", 10))) \
    P(QString, SPED_FISCAL, SpedFiscal, (QB_COLUNA(SPED_FISCAL, "Sped Fiscal", 80))) \
    P(QString, INDICADOR_ATIV_SPED, IndicadorAtivSped, (QB_COLUNA(INDICADOR_ATIV_SPED, "Indicador Ativ Sped", 10))) \
    P(int, ID_CONTADOR, IdContador, (QB_COLUNA(ID_CONTADOR, "Id Contador", 10))) \
    P(double, DESCONTO_ANTEC_ICMS, DescontoAntecIcms, (QB_COLUNA(DESCONTO_ANTEC_ICMS, "Desconto Antec Icms", 16))) \
    P(int, ID_FPAS, IdFpas, (QB_COLUNA(ID_FPAS, "Id Fpas", 10))) \
    P(QString, CEI, Cei, (QB_COLUNA(CEI, "Cei", 15))) \
    P(QString, ALTEROU_ENDERECO, AlterouEndereco, (QB_COLUNA(ALTEROU_ENDERECO, "Alterou Endereco", 10))) \
    P(QString, TIPO_INSCRICAO, TipoInscricao, (QB_COLUNA(TIPO_INSCRICAO, "Tipo Inscricao", 10))) \
    P(QString, TIPO_EMPRESA, TipoEmpresa, (QB_COLUNA(TIPO_EMPRESA, "Tipo Empresa", 10))) \
    P(QString, CPF, Cpf, (QB_COLUNA(CPF, "Cpf", 11))) \
    P(QString, CNAE_PRINCIPAL, CnaePrincipal, (QB_COLUNA(CNAE_PRINCIPAL, "Cnae Principal", 10))) \
    P(int, ID_COLABORADOR, IdColaborador, (QB_COLUNA(ID_COLABORADOR, "Id Colaborador", 10))) \
    P(QString, RG_EMPREGADOR_DOMESTICO, RgEmpregadorDomestico, (QB_COLUNA(RG_EMPREGADOR_DOMESTICO, "Rg Empregador Domestico", 20))) \
    P(QString, NACIONALIDADE_EMP_DOMESTICO, NacionalidadeEmpDomestico, (QB_COLUNA(NACIONALIDADE_EMP_DOMESTICO, "Nacionalidade Emp Domestico", 10))) \
    P(QString, NATUREZA_JURIDICA, NaturezaJuridica, (QB_COLUNA(NATUREZA_JURIDICA, "Natureza Juridica", 10))) \
    P(QString, COOPERATIVA, Cooperativa, (QB_COLUNA(COOPERATIVA, "Cooperativa", 10))) \
    P(QString, CONSTRUTORA, Construtora, (QB_COLUNA(CONSTRUTORA, "Construtora", 10))) \
    P(QString, ENTIDADE_ISENTA, EntidadeIsenta, (QB_COLUNA(ENTIDADE_ISENTA, "Entidade Isenta", 10))) \
    P(QString, SIGLA_MINISTERIO_ISENCAO, SiglaMinisterioIsencao, (QB_COLUNA(SIGLA_MINISTERIO_ISENCAO, "Sigla Ministerio Isencao", 10))) \
    P(QString, NR_CERTIFICADO_ISENCAO, NrCertificadoIsencao, (QB_COLUNA(NR_CERTIFICADO_ISENCAO, "Nr Certificado Isencao", 40))) \
    P(QString, DATA_EMISSAO_CERTIFICADO, DataEmissaoCertificado, (QB_COLUNA(DATA_EMISSAO_CERTIFICADO, "Data Emissao Certificado", 10))) \
    P(QString, DATA_VENCIMENTO_CERTIFICADO, DataVencimentoCertificado, (QB_COLUNA(DATA_VENCIMENTO_CERTIFICADO, "Data Vencimento Certificado", 10))) \
    P(QString, NR_PROTOCOLO_RENOVACAO, NrProtocoloRenovacao, (QB_COLUNA(NR_PROTOCOLO_RENOVACAO, "Nr Protocolo Renovacao", 40))) \
    P(QString, DATA_PROTOCOLO_RENOVACAO, DataProtocoloRenovacao, (QB_COLUNA(DATA_PROTOCOLO_RENOVACAO, "Data Protocolo Renovacao", 10))) \
    P(QString, DATA_DIARIO_OFICIAL, DataDiarioOficial, (QB_COLUNA(DATA_DIARIO_OFICIAL, "Data Diario Oficial", 10))) \
    P(QString, PAGINA_DIARIO_OFICIAL, PaginaDiarioOficial, (QB_COLUNA(PAGINA_DIARIO_OFICIAL, "Pagina Diario Oficial", 10))) \
    P(int, ID_CONTA_CAIXA, IdContaCaixa, (QB_COLUNA(ID_CONTA_CAIXA, "Id Conta Caixa", 10))) \
    P(QString, FINANCIA_FGTS, FinanciaFgts, (QB_COLUNA(FINANCIA_FGTS, "Financia Fgts", 10))) \
    P(QString, DEBITO_AUTOMATICO_FGTS, DebitoAutomaticoFgts, (QB_COLUNA(DEBITO_AUTOMATICO_FGTS, "Debito Automatico Fgts", 10))) \
    P(QString, AVISO_SMS_FGTS, AvisoSmsFgts, (QB_COLUNA(AVISO_SMS_FGTS, "Aviso Sms Fgts", 10))) \
    P(QString, AGENDA_RECOLHIMENTO_FGTS, AgendaRecolhimentoFgts, (QB_COLUNA(AGENDA_RECOLHIMENTO_FGTS, "Agenda Recolhimento Fgts", 10))) \
    P(QString, ESTADO_CIVIL_EMP_DOMESTICO, EstadoCivilEmpDomestico, (QB_COLUNA(ESTADO_CIVIL_EMP_DOMESTICO, "Estado Civil Emp Domestico", 10))) \
    P(QString, PROFISSAO_EMP_DOMESTICO, ProfissaoEmpDomestico, (QB_COLUNA(PROFISSAO_EMP_DOMESTICO, "Profissao Emp Domestico", 50))) \
    P(int, ID_CODIGO_GPS, IdCodigoGps, (QB_COLUNA(ID_CODIGO_GPS, "Id Codigo Gps", 10))) \
    P(double, PERCENTUAL_EMPRESA, PercentualEmpresa, (QB_COLUNA(PERCENTUAL_EMPRESA, "Percentual Empresa", 16))) \
    P(double, PERCENTUAL_AUTONOMO, PercentualAutonomo, (QB_COLUNA(PERCENTUAL_AUTONOMO, "Percentual Autonomo", 16))) \
    P(QString, LEI_12546, Lei12546, (QB_COLUNA(LEI_12546, "Lei 12546", 10))) \
    P(double, ALIQUOTA_LEI_12546, AliquotaLei12546, (QB_COLUNA(ALIQUOTA_LEI_12546, "Aliquota Lei 12546", 16))) \
    P(int, ID_SIND_PATRONAL, IdSindPatronal, (QB_COLUNA(ID_SIND_PATRONAL, "Id Sind Patronal", 10))) \
    P(int, ID_SIND_TRABALHADOR, IdSindTrabalhador, (QB_COLUNA(ID_SIND_TRABALHADOR, "Id Sind Trabalhador", 10))) \
    P(QString, EXPORTA_CAGED, ExportaCaged, (QB_COLUNA(EXPORTA_CAGED, "Exporta Caged", 10))) \
    P(QString, DECLARACAOCAGED, Declaracaocaged, (QB_COLUNA(DECLARACAOCAGED, "Declaracaocaged", 10))) \
    P(QString, ALTERACAOCAGED, Alteracaocaged, (QB_COLUNA(ALTERACAOCAGED, "Alteracaocaged", 10))) \
    P(QString, PORTEESTCAGED, Porteestcaged, (QB_COLUNA(PORTEESTCAGED, "Porteestcaged", 10))) \
    P(QString, COD_AGENCIA_SEFIP, CodAgenciaSefip, (QB_COLUNA(COD_AGENCIA_SEFIP, "Cod Agencia Sefip", 10))) \
    P(QString, AGENCIA_SEFIP, AgenciaSefip, (QB_COLUNA(AGENCIA_SEFIP, "Agencia Sefip", 100))) \
    P(QString, BANCO_SEFIP, BancoSefip, (QB_COLUNA(BANCO_SEFIP, "Banco Sefip", 100))) \
    P(QString, CONTA_SEFIP, ContaSefip, (QB_COLUNA(CONTA_SEFIP, "Conta Sefip", 10))) \
    P(QString, EXPORTA_SEFIP, ExportaSefip, (QB_COLUNA(EXPORTA_SEFIP, "Exporta Sefip", 10))) \
    P(QString, CATEGORIA_SEFIP, CategoriaSefip, (QB_COLUNA(CATEGORIA_SEFIP, "Categoria Sefip", 10))) \
    P(QString, CENTRALIZADOR_SEFIP, CentralizadorSefip, (QB_COLUNA(CENTRALIZADOR_SEFIP, "Centralizador Sefip", 10))) \
    P(QString, ENQUADRAMENTO_SEFIP, EnquadramentoSefip, (QB_COLUNA(ENQUADRAMENTO_SEFIP, "Enquadramento Sefip", 10))) \
    P(int, ID_CODIGO_RECOLHIMENTO, IdCodigoRecolhimento, (QB_COLUNA(ID_CODIGO_RECOLHIMENTO, "Id Codigo Recolhimento", 10))) \
    P(QString, MODALIDADE_SEFIP, ModalidadeSefip, (QB_COLUNA(MODALIDADE_SEFIP, "Modalidade Sefip", 10))) \
    P(double, PERCENTUAL_ISEN_FILANT, PercentualIsenFilant, (QB_COLUNA(PERCENTUAL_ISEN_FILANT, "Percentual Isen Filant", 16))) \
    P(QString, EXPORTA_RAIS, ExportaRais, (QB_COLUNA(EXPORTA_RAIS, "Exporta Rais", 10))) \
    P(QString, TOMADOR_SERVICO, TomadorServico, (QB_COLUNA(TOMADOR_SERVICO, "Tomador Servico", 10))) \
    P(int, NUMERO_PROPRIETARIO, NumeroProprietario, (QB_COLUNA(NUMERO_PROPRIETARIO, "Numero Proprietario", 10))) \
    P(int, DATA_BASE, DataBase, (QB_COLUNA(DATA_BASE, "Data Base", 10))) \
    P(QString, PAT, Pat, (QB_COLUNA(PAT, "Pat", 10))) \
    P(double, PERCENTUAL_SERVICO_PROPRIO, PercentualServicoProprio, (QB_COLUNA(PERCENTUAL_SERVICO_PROPRIO, "Percentual Servico Proprio", 16))) \
    P(double, PERCENTUAL_ADMIN_COZINHA, PercentualAdminCozinha, (QB_COLUNA(PERCENTUAL_ADMIN_COZINHA, "Percentual Admin Cozinha", 16))) \
    P(double, PERCENTUAL_REFEICAO_CONVENIO, PercentualRefeicaoConvenio, (QB_COLUNA(PERCENTUAL_REFEICAO_CONVENIO, "Percentual Refeicao Convenio", 16))) \
    P(double, PERC_REFEICAO_TRANSPORTADA, PercRefeicaoTransportada, (QB_COLUNA(PERC_REFEICAO_TRANSPORTADA, "Perc Refeicao Transportada", 16))) \
    P(double, PERCENTUAL_CESTA_ALIMENTO, PercentualCestaAlimento, (QB_COLUNA(PERCENTUAL_CESTA_ALIMENTO, "Percentual Cesta Alimento", 16))) \
    P(double, PERC_ALIMENTACAO_CONVENIO, PercAlimentacaoConvenio, (QB_COLUNA(PERC_ALIMENTACAO_CONVENIO, "Perc Alimentacao Convenio", 16))) \
    P(QString, ATIVIDADE_ANO_BASE, AtividadeAnoBase, (QB_COLUNA(ATIVIDADE_ANO_BASE, "Atividade Ano Base", 10))) \
    P(QString, CENTRALIZA_CONTRI_SINDICAL, CentralizaContriSindical, (QB_COLUNA(CENTRALIZA_CONTRI_SINDICAL, "Centraliza Contri Sindical", 10))) \
    P(int, ID_SINDICATO_SINDICAL, IdSindicatoSindical, (QB_COLUNA(ID_SINDICATO_SINDICAL, "Id Sindicato Sindical", 10))) \
    P(double, VALOR_SINDICAL, ValorSindical, (QB_COLUNA(VALOR_SINDICAL, "Valor Sindical", 16))) \
    P(int, ID_SINDICATO_ASSOCIATIVA, IdSindicatoAssociativa, (QB_COLUNA(ID_SINDICATO_ASSOCIATIVA, "Id Sindicato Associativa", 10))) \
    P(double, VALOR_ASSOCIATIVA, ValorAssociativa, (QB_COLUNA(VALOR_ASSOCIATIVA, "Valor Associativa", 16))) \
    P(int, ID_SINDICATO_ASSISTENCIAL, IdSindicatoAssistencial, (QB_COLUNA(ID_SINDICATO_ASSISTENCIAL, "Id Sindicato Assistencial", 10))) \
    P(double, VALOR_ASSISTENCIAL, ValorAssistencial, (QB_COLUNA(VALOR_ASSISTENCIAL, "Valor Assistencial", 16))) \
    P(int, ID_SINDICATO_CONFEDERATIVA, IdSindicatoConfederativa, (QB_COLUNA(ID_SINDICATO_CONFEDERATIVA, "Id Sindicato Confederativa", 10))) \
    P(double, VALOR_CONFEDERATIVA, ValorConfederativa, (QB_COLUNA(VALOR_CONFEDERATIVA, "Valor Confederativa", 16))) \
    P(int, ID_CLASSE_TRIBUTARIA, IdClasseTributaria, (QB_COLUNA(ID_CLASSE_TRIBUTARIA, "Id Classe Tributaria", 10))) \
    P(QString, CPF_CONTATO, CpfContato, (QB_COLUNA(CPF_CONTATO, "Cpf Contato", 11))) \
    P(QString, PROC_ADM_JUD_RAT, ProcAdmJudRat, (QB_COLUNA(PROC_ADM_JUD_RAT, "Proc Adm Jud Rat", 10))) \
    P(QString, TIPO_PROCESSO, TipoProcesso, (QB_COLUNA(TIPO_PROCESSO, "Tipo Processo", 10))) \
    P(QString, NR_PROCESSO, NrProcesso, (QB_COLUNA(NR_PROCESSO, "Nr Processo", 20))) \
    P(int, ID_SOFTWAREHOUSE, IdSoftwarehouse, (QB_COLUNA(ID_SOFTWAREHOUSE, "Id Softwarehouse", 10))) \
    P(QString, INFO_ORG_INTERNACIONAL, InfoOrgInternacional, (QB_COLUNA(INFO_ORG_INTERNACIONAL, "Info Org Internacional", 10))) \
    P(QString, IND_ACORDO_ISENCAO_MULTA, IndAcordoIsencaoMulta, (QB_COLUNA(IND_ACORDO_ISENCAO_MULTA, "Ind Acordo Isencao Multa", 10))) \
    P(QString, IND_SOCIO_OSTENSIVO, IndSocioOstensivo, (QB_COLUNA(IND_SOCIO_OSTENSIVO, "Ind Socio Ostensivo", 10))) \
    P(QString, IND_SITUACAO_ESPECIAL, IndSituacaoEspecial, (QB_COLUNA(IND_SITUACAO_ESPECIAL, "Ind Situacao Especial", 10))) \
    P(QString, MES_INVENTARIO, MesInventario, (QB_COLUNA(MES_INVENTARIO, "Mes Inventario", 10)))

QB_DECLARA_VO(TEmpresaVO, QB_COLUNAS_EMPRESA)
