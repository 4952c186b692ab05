#pragma once

#include "persistence/VO.h"

/// PRODUTO_EMPRESA, only the columns that the product load rewrites: an update through this class
/// leaves every other column of the row (the stock quantities among them) as it is.
#define QB_COLUNAS_PRODUTO_EMPRESA_ALT(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_PRODUTO, IdProduto, (QB_COLUNA(ID_PRODUTO, "Id Produto", 10))) \
    P(int, ID_UNIDADE_PRODUTO, IdUnidadeProduto, (QB_COLUNA(ID_UNIDADE_PRODUTO, "Id Unidade Produto", 10))) \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10))) \
    P(QString, CODIGO_INTERNO, CodigoInterno, (QB_COLUNA(CODIGO_INTERNO, "Codigo Interno", 20))) \
    P(QString, NOME, Nome, (QB_COLUNA(NOME, "Nome", 100))) \
    P(QString, DESCRICAO_PDV, DescricaoPdv, (QB_COLUNA(DESCRICAO_PDV, "Descricao Pdv", 30))) \
    P(double, VALOR_VENDA, ValorVenda, (QB_COLUNA(VALOR_VENDA, "Valor Venda", 16))) \
    P(int, CODIGO_BALANCA, CodigoBalanca, (QB_COLUNA(CODIGO_BALANCA, "Codigo Balanca", 10))) \
    P(double, CUSTO_MEDIO, CustoMedio, (QB_COLUNA(CUSTO_MEDIO, "Custo Medio", 16))) \
    P(double, PRECO_CUSTO, PrecoCusto, (QB_COLUNA(PRECO_CUSTO, "Preco Custo", 16))) \
    P(double, PERCENTUAL_LUCRO, PercentualLucro, (QB_COLUNA(PERCENTUAL_LUCRO, "Percentual Lucro", 16))) \
    P(double, PERCENTUAL_DESCONTO, PercentualDesconto, (QB_COLUNA(PERCENTUAL_DESCONTO, "Percentual Desconto", 16))) \
    P(double, PERCENTUAL_COMISSAO, PercentualComissao, (QB_COLUNA(PERCENTUAL_COMISSAO, "Percentual Comissao", 16))) \
    P(int, ID_GRUPO, IdGrupo, (QB_COLUNA(ID_GRUPO, "Id Grupo", 10))) \
    P(double, VALOR_VENDA2, ValorVenda2, (QB_COLUNA(VALOR_VENDA2, "Valor Venda2", 16))) \
    P(QString, EXCLUIDO, Excluido, (QB_COLUNA(EXCLUIDO, "Excluido", 10))) \
    P(QString, INATIVO, Inativo, (QB_COLUNA(INATIVO, "Inativo", 10))) \
    P(int, ID_GRUPO_TRIBUTARIO, IdGrupoTributario, (QB_COLUNA(ID_GRUPO_TRIBUTARIO, "Id Grupo Tributario", 10))) \
    P(double, QTD_ATACADO, QtdAtacado, (QB_COLUNA(QTD_ATACADO, "Qtd Atacado", 16)))

QB_DECLARA_VO(TProdutoEmpresaAltVO, QB_COLUNAS_PRODUTO_EMPRESA_ALT)
