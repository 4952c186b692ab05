#pragma once

#include "persistence/VO.h"

/// PRODUTO_LOCAL: stock of a product per company, stock location, size and colour.
#define QB_COLUNAS_PRODUTO_LOCAL(P)                                       \
    P(int, ID, Id, (QB_CHAVE_ID))                                         \
    P(int, ID_LOCAL, IdLocal, (QB_COLUNA(ID_LOCAL, "Id Local", 10)))      \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10))) \
    P(int, ID_COR, IdCor, (QB_COLUNA(ID_COR, "Id Cor", 10)))              \
    P(int, ID_TAMANHO, IdTamanho, (QB_COLUNA(ID_TAMANHO, "Id Tamanho", 10))) \
    P(int, ID_PRODUTO, IdProduto, (QB_COLUNA(ID_PRODUTO, "Id Produto", 10))) \
    P(double, QTD_ESTOQUE, QtdEstoque, (QB_COLUNA(QTD_ESTOQUE, "Qtd Estoque", 16))) \
    P(double, PONTO_PEDIDO, PontoPedido, (QB_COLUNA(PONTO_PEDIDO, "Ponto Pedido", 16)))

QB_DECLARA_VO(TProdutoLocalVO, QB_COLUNAS_PRODUTO_LOCAL)
