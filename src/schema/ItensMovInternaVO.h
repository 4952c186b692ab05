#pragma once

#include "persistence/VO.h"

/// ITENS_MOV_INTERNA: items of a movement (ID_MOV_INTERNA refers to MOV_INTERNA.ID).
#define QB_COLUNAS_ITENS_MOV_INTERNA(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_MOV_INTERNA, IdMovInterna, (QB_COLUNA(ID_MOV_INTERNA, "Id Mov Interna", 10))) \
    P(int, ID_PRODUTO, IdProduto, (QB_COLUNA(ID_PRODUTO, "Id Produto", 10))) \
    P(double, QTD, Qtd, (QB_COLUNA(QTD, "Qtd", 16))) \
    P(double, PRECO_COMPRA, PrecoCompra, (QB_COLUNA(PRECO_COMPRA, "Preco Compra", 16))) \
    P(double, CUSTO_MEDIO, CustoMedio, (QB_COLUNA(CUSTO_MEDIO, "Custo Medio", 16))) \
    P(double, TOTAL_ITEM, TotalItem, (QB_COLUNA(TOTAL_ITEM, "Total Item", 16))) \
    P(int, ID_LOCAL, IdLocal, (QB_COLUNA(ID_LOCAL, "Id Local", 10))) \
    P(double, DESCONTO, Desconto, (QB_COLUNA(DESCONTO, "Desconto", 16))) \
    P(double, ACRESCIMO, Acrescimo, (QB_COLUNA(ACRESCIMO, "Acrescimo", 16))) \
    P(double, TAXA_DESCONTO, TaxaDesconto, (QB_COLUNA(TAXA_DESCONTO, "Taxa Desconto", 16))) \
    P(double, TAXA_ACRESCIMO, TaxaAcrescimo, (QB_COLUNA(TAXA_ACRESCIMO, "Taxa Acrescimo", 16))) \
    P(int, ID_LOCAL_DESTINO, IdLocalDestino, (QB_COLUNA(ID_LOCAL_DESTINO, "Id Local Destino", 10))) \
    P(QString, UID, Uid, (QB_COLUNA(UID, "Uid", 100))) \
    P(QString, ID_KLOV, IdKlov, (QB_COLUNA(ID_KLOV, "Id Klov", 20))) \
    P(QString, SINCRONIZADO, Sincronizado, (QB_COLUNA(SINCRONIZADO, "Sincronizado", 10)))

QB_DECLARA_VO(TItensMovInternaVO, QB_COLUNAS_ITENS_MOV_INTERNA)
