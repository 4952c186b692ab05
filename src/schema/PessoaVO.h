#pragma once

#include "persistence/VO.h"

/// PESSOA: people: customers, suppliers, staff, carriers.
#define QB_COLUNAS_PESSOA(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_SITUACAO_PESSOA, IdSituacaoPessoa, (QB_COLUNA(ID_SITUACAO_PESSOA, "Id Situacao Pessoa", 10))) \
    P(QString, NOME, Nome, (QB_COLUNA(NOME, "Nome", 150))) \
    P(QString, FANTASIA, Fantasia, (QB_COLUNA(FANTASIA, "Fantasia", 150))) \
    P(QString, EMAIL, Email, (QB_COLUNA(EMAIL, "Email", 250))) \
    P(QString, CLIENTE, Cliente, (QB_COLUNA(CLIENTE, "Cliente", 10))) \
    P(QString, FORNECEDOR, Fornecedor, (QB_COLUNA(FORNECEDOR, "Fornecedor", 10))) \
    P(QString, COLABORADOR, Colaborador, (QB_COLUNA(COLABORADOR, "Colaborador", 10))) \
    P(QString, TIPO, Tipo, (QB_COLUNA(TIPO, "Tipo", 10))) \
    P(QString, CPF_CNPJ, CpfCnpj, (QB_COLUNA(CPF_CNPJ, "Cpf Cnpj", 14))) \
    P(QString, INSCRICAO_ESTADUAL, InscricaoEstadual, (QB_COLUNA(INSCRICAO_ESTADUAL, "Inscricao Estadual", 30))) \
    P(QString, INSCRICAO_MUNICIPAL, InscricaoMunicipal, (QB_COLUNA(INSCRICAO_MUNICIPAL, "Inscricao Municipal", 30))) \
    P(QString, CONTATO, Contato, (QB_COLUNA(CONTATO, "Contato", 50))) \
    P(QString, FONE1, Fone1, (QB_COLUNA(FONE1, "Fone1", 20))) \
    P(QString, FONE2, Fone2, (QB_COLUNA(FONE2, "Fone2", 20))) \
    P(QString, CELULAR, Celular, (QB_COLUNA(CELULAR, "Celular", 20))) \
    P(QString, RG, Rg, (QB_COLUNA(RG, "Rg", 20))) \
    P(QString, ORGAO_RG, OrgaoRg, (QB_COLUNA(ORGAO_RG, "Orgao Rg", 20))) \
    P(QString, DATA_EMISSAO_RG, DataEmissaoRg, (QB_COLUNA(DATA_EMISSAO_RG, "Data Emissao Rg", 10))) \
    P(QString, SEXO, Sexo, (QB_COLUNA(SEXO, "Sexo", 10))) \
    P(QString, DATA_CADASTRO, DataCadastro, (QB_COLUNA(DATA_CADASTRO, "Data Cadastro", 10))) \
    P(QString, FISICA_JURIDICA, FisicaJuridica, (QB_COLUNA(FISICA_JURIDICA, "Fisica Juridica", 10))) \
    P(QString, TRANSPORTADOR, Transportador, (QB_COLUNA(TRANSPORTADOR, "Transportador", 10))) \
    P(QString, PLACA_VEICULO, PlacaVeiculo, (QB_COLUNA(PLACA_VEICULO, "Placa Veiculo", 10))) \
    P(QString, UF_PLACA, UfPlaca, (QB_COLUNA(UF_PLACA, "Uf Placa", 10))) \
    P(double, LIMITE_CREDITO, LimiteCredito, (QB_COLUNA(LIMITE_CREDITO, "Limite Credito", 16))) \
    P(QString, CAMINHO_FOTO, CaminhoFoto, (QB_COLUNA(CAMINHO_FOTO, "Caminho Foto", 250))) \
    P(QString, DATA_NASCIMENTO, DataNascimento, (QB_COLUNA(DATA_NASCIMENTO, "Data Nascimento", 10))) \
    P(QString, OBSERVACAO, Observacao, (QB_COLUNA(OBSERVACAO, "Observacao", 450))) \
    P(int, CONTRIBUINTE_ICMS, ContribuinteIcms, (QB_COLUNA(CONTRIBUINTE_ICMS, "Contribuinte Icms", 10))) \
    P(QString, SUFRAMA, Suframa, (QB_COLUNA(SUFRAMA, "Suframa", 30))) \
    P(int, ID_VENDEDOR, IdVendedor, (QB_COLUNA(ID_VENDEDOR, "Id Vendedor", 10))) \
    P(int, ID_TABELA, IdTabela, (QB_COLUNA(ID_TABELA, "Id Tabela", 10))) \
    P(QString, TIPO_REGIME, TipoRegime, (QB_COLUNA(TIPO_REGIME, "Tipo Regime", 10))) \
    P(QString, CRT, Crt, (QB_COLUNA(CRT, "Crt", 10))) \
    P(int, ID_PAIS, IdPais, (QB_COLUNA(ID_PAIS, "Id Pais", 10))) \
    P(QString, ATIVO, Ativo, (QB_COLUNA(ATIVO, "Ativo", 10)))

QB_DECLARA_VO(TPessoaVO, QB_COLUNAS_PESSOA)
