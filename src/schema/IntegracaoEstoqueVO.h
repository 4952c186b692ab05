#pragma once

#include "persistence/VO.h"

/// INTEGRACAO_ESTOQUE: the program's own stock ledger (not a table of the back office). One row
/// per stock effect an import applied: the source (ORIGEM "P" for an order, "M" for a stock
/// movement, and its UID), the stock row moved (TABELA PRODUTO_EMPRESA or PRODUTO_LOCAL and the
/// row's identifying columns) and the signed quantity applied to its PONTO_PEDIDO. Each import of
/// a source also leaves one row with TABELA "IMPORTACAO" and quantity 0, so that an import that
/// moved nothing is still known to have been recorded.
#define QB_COLUNAS_INTEGRACAO_ESTOQUE(P)                                                    \
    P(int, ID, Id, (QB_CHAVE_ID))                                                           \
    P(QString, ORIGEM, Origem, (QB_COLUNA(ORIGEM, "Origem", 1)))                            \
    P(QString, UID, Uid, (QB_COLUNA(UID, "Uid", 100)))                                      \
    P(QString, TABELA, Tabela, (QB_COLUNA(TABELA, "Tabela", 20)))                           \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10)))                \
    P(int, ID_PRODUTO, IdProduto, (QB_COLUNA(ID_PRODUTO, "Id Produto", 10)))                \
    P(int, ID_LOCAL, IdLocal, (QB_COLUNA(ID_LOCAL, "Id Local", 10)))                        \
    P(int, ID_COR, IdCor, (QB_COLUNA(ID_COR, "Id Cor", 10)))                                \
    P(int, ID_TAMANHO, IdTamanho, (QB_COLUNA(ID_TAMANHO, "Id Tamanho", 10)))                \
    P(double, QUANTIDADE, Quantidade, (QB_COLUNA(QUANTIDADE, "Quantidade", 16)))            \
    P(QString, DATA_APLICACAO, DataAplicacao, (QB_COLUNA(DATA_APLICACAO, "Data Aplicacao", 19)))

QB_DECLARA_VO(TIntegracaoEstoqueVO, QB_COLUNAS_INTEGRACAO_ESTOQUE)
