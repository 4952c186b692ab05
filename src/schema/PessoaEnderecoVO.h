#pragma once

#include "persistence/VO.h"

// Every address column is shown in the grid, combo boxes and lookups, and the codes are
// displayed as six centred digits.
#define QB_EXIBICAO_ENDERECO TLocalDisplayColumn{ldGrid, ldComboBox, ldLookup}
#define QB_COLUNA_ENDERECO(COLUNA, CAPTION, TAMANHO) \
    TColumn(QStringLiteral(#COLUNA), QStringLiteral(CAPTION), TAMANHO, QB_EXIBICAO_ENDERECO, false)
#define QB_FORMATO_CODIGO TFormatter(QStringLiteral("000000"), taCenter)

/// PESSOA_ENDERECO: addresses of a person (ID_PESSOA refers to PESSOA.ID).
#define QB_COLUNAS_PESSOA_ENDERECO(P) \
    P(int, ID, Id, (TId(QStringLiteral("ID"), QB_EXIBICAO_ENDERECO), TGeneratedValue(QStringLiteral("auto")), QB_FORMATO_CODIGO)) \
    P(int, ID_PESSOA, IdPessoa, (QB_COLUNA_ENDERECO(ID_PESSOA, "Id Pessoa", 10), QB_FORMATO_CODIGO)) \
    P(int, ID_TIPO_ENDERECO, IdTipoEndereco, (QB_COLUNA_ENDERECO(ID_TIPO_ENDERECO, "Id Tipo Endereco", 10), QB_FORMATO_CODIGO)) \
    P(QString, LOGRADOURO, Logradouro, (QB_COLUNA_ENDERECO(LOGRADOURO, "Logradouro", 450))) \
    P(QString, NUMERO, Numero, (QB_COLUNA_ENDERECO(NUMERO, "Numero", 48))) \
    P(QString, COMPLEMENTO, Complemento, (QB_COLUNA_ENDERECO(COMPLEMENTO, "Complemento", 400))) \
    P(QString, CEP, Cep, (QB_COLUNA_ENDERECO(CEP, "Cep", 64), TFormatter(QStringLiteral("##.###-####;0;_"), taLeftJustify))) \
    P(QString, BAIRRO, Bairro, (QB_COLUNA_ENDERECO(BAIRRO, "Bairro", 450))) \
    P(QString, CIDADE, Cidade, (QB_COLUNA_ENDERECO(CIDADE, "Cidade", 450))) \
    P(QString, UF, Uf, (QB_COLUNA_ENDERECO(UF, "Uf", 16))) \
    P(int, CODIGO_IBGE_CIDADE, CodigoIbgeCidade, (QB_COLUNA_ENDERECO(CODIGO_IBGE_CIDADE, "Codigo Ibge Cidade", 10), QB_FORMATO_CODIGO)) \
    P(int, CODIGO_IBGE_UF, CodigoIbgeUf, (QB_COLUNA_ENDERECO(CODIGO_IBGE_UF, "Codigo Ibge Uf", 10), QB_FORMATO_CODIGO)) \
    P(QString, PRINCIPAL, Principal, (QB_COLUNA_ENDERECO(PRINCIPAL, "Principal", 8))) \
    P(int, ID_ROTA, IdRota, (QB_COLUNA_ENDERECO(ID_ROTA, "Id Rota", 10), QB_FORMATO_CODIGO)) \
    P(int, ID_TIPO_LOGRADOURO, IdTipoLogradouro, (QB_COLUNA_ENDERECO(ID_TIPO_LOGRADOURO, "Id Tipo Logradouro", 10), QB_FORMATO_CODIGO)) \
    P(QString, CODIGO_PAIS, CodigoPais, (QB_COLUNA_ENDERECO(CODIGO_PAIS, "Codigo Pais", 32))) \
    P(QString, INSCRICAO_ESTADUAL, InscricaoEstadual, (QB_COLUNA_ENDERECO(INSCRICAO_ESTADUAL, "Inscricao Estadual", 240)))

QB_DECLARA_VO(TPessoaEnderecoVO, QB_COLUNAS_PESSOA_ENDERECO)
