#pragma once

#include "persistence/VO.h"

/// GRUPO: product groups with the product data they propose.
#define QB_COLUNAS_GRUPO(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(QString, DESCRICAO, Descricao, (QB_COLUNA(DESCRICAO, "Descricao", 100))) \
    P(int, ID_IMPOSTO_ICMS, IdImpostoIcms, (QB_COLUNA(ID_IMPOSTO_ICMS, "Id Imposto Icms", 10))) \
    P(int, ID_UNIDADE_PRODUTO, IdUnidadeProduto, (QB_COLUNA(ID_UNIDADE_PRODUTO, "Id Unidade Produto", 10))) \
    P(double, ESTOQUE_MIN, EstoqueMin, (QB_COLUNA(ESTOQUE_MIN, "Estoque Min", 16))) \
    P(double, ESTOQUE_MAX, EstoqueMax, (QB_COLUNA(ESTOQUE_MAX, "Estoque Max", 16))) \
    P(QString, IAT, Iat, (QB_COLUNA(IAT, "Iat", 10))) \
    P(QString, IPPT, Ippt, (QB_COLUNA(IPPT, "Ippt", 10))) \
    P(QString, NCM, Ncm, (QB_COLUNA(NCM, "Ncm", 10))) \
    P(QString, TIPO_ITEM_SPED, TipoItemSped, (QB_COLUNA(TIPO_ITEM_SPED, "Tipo Item Sped", 10))) \
    P(QString, CST, Cst, (QB_COLUNA(CST, "Cst", 10))) \
    P(QString, CSOSN, Csosn, (QB_COLUNA(CSOSN, "Csosn", 10))) \
    P(int, CST_A, CstA, (QB_COLUNA(CST_A, "Cst A", 10))) \
    P(int, VALIDADE, Validade, (QB_COLUNA(VALIDADE, "Validade", 10))) \
    P(double, PERCENTUAL_LUCRO, PercentualLucro, (QB_COLUNA(PERCENTUAL_LUCRO, "Percentual Lucro", 16))) \
    P(double, PERCENTUAL_DESCONTO, PercentualDesconto, (QB_COLUNA(PERCENTUAL_DESCONTO, "Percentual Desconto", 16))) \
    P(double, PERCENTUAL_COMISSAO, PercentualComissao, (QB_COLUNA(PERCENTUAL_COMISSAO, "Percentual Comissao", 16))) \
    P(double, TAXA_IPI, TaxaIpi, (QB_COLUNA(TAXA_IPI, "Taxa Ipi", 16))) \
    P(double, TAXA_ISSQN, TaxaIssqn, (QB_COLUNA(TAXA_ISSQN, "Taxa Issqn", 16))) \
    P(double, TAXA_PIS, TaxaPis, (QB_COLUNA(TAXA_PIS, "Taxa Pis", 16))) \
    P(double, TAXA_COFINS, TaxaCofins, (QB_COLUNA(TAXA_COFINS, "Taxa Cofins", 16))) \
    P(QString, CST_PIS_ENTRADA, CstPisEntrada, (QB_COLUNA(CST_PIS_ENTRADA, "Cst Pis Entrada", 10))) \
    P(QString, CST_IPI, CstIpi, (QB_COLUNA(CST_IPI, "Cst Ipi", 10))) \
    P(int, NR_CARACTER_COD_INTERNO, NrCaracterCodInterno, (QB_COLUNA(NR_CARACTER_COD_INTERNO, "Nr Caracter Cod Interno", 10))) \
    P(int, TIPO_PRODUTO, TipoProduto, (QB_COLUNA(TIPO_PRODUTO, "Tipo Produto", 10))) \
    P(int, ID_CST_PIS, IdCstPis, (QB_COLUNA(ID_CST_PIS, "Id Cst Pis", 10))) \
    P(int, ID_CST_COFINS, IdCstCofins, (QB_COLUNA(ID_CST_COFINS, "Id Cst Cofins", 10))) \
    P(int, ID_CST_IPI, IdCstIpi, (QB_COLUNA(ID_CST_IPI, "Id Cst Ipi", 10))) \
    P(int, ID_GRUPO_TRIBUTARIO, IdGrupoTributario, (QB_COLUNA(ID_GRUPO_TRIBUTARIO, "Id Grupo Tributário", 10))) \
    P(int, ID_SECAO, IdSecao, (QB_COLUNA(ID_SECAO, "Id Secao", 10))) \
    P(int, ID_CATEGORIA, IdCategoria, (QB_COLUNA(ID_CATEGORIA, "Id Categoria", 10))) \
    P(int, ID_SUB_CATEGORIA, IdSubCategoria, (QB_COLUNA(ID_SUB_CATEGORIA, "Id Sub Categoria", 10))) \
    P(int, ID_MARCA, IdMarca, (QB_COLUNA(ID_MARCA, "Id Marca", 10))) \
    P(QString, FOTO, Foto, (QB_COLUNA(FOTO, "Local Foto", 100)))

QB_DECLARA_VO(TGrupoVO, QB_COLUNAS_GRUPO)
