#pragma once

#include "persistence/VO.h"

/// MOV_INTERNA: internal stock movement or transfer between stores; UID identifies an imported
/// movement across stores.
#define QB_COLUNAS_MOV_INTERNA(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(QString, DATA, Data, (QB_COLUNA(DATA, "Data", 10))) \
    P(int, ID_FORNECEDOR, IdFornecedor, (QB_COLUNA(ID_FORNECEDOR, "Id Fornecedor", 10))) \
    P(QString, DOC, Doc, (QB_COLUNA(DOC, "Doc", 20))) \
    P(QString, TIPO_MOV, TipoMov, (QB_COLUNA(TIPO_MOV, "Tipo Mov", 10))) \
    P(double, TOTAL_PEDIDO, TotalPedido, (QB_COLUNA(TOTAL_PEDIDO, "Total Pedido", 16))) \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10))) \
    P(int, ID_LOCAL_ORIGEM, IdLocalOrigem, (QB_COLUNA(ID_LOCAL_ORIGEM, "Id Local Origem", 10))) \
    P(int, ID_LOCAL_DESTINO, IdLocalDestino, (QB_COLUNA(ID_LOCAL_DESTINO, "Id Local Destino", 10))) \
    P(double, DESCONTO, Desconto, (QB_COLUNA(DESCONTO, "Desconto", 16))) \
    P(double, ACRESCIMO, Acrescimo, (QB_COLUNA(ACRESCIMO, "Acrescimo", 16))) \
    P(QString, UID, Uid, (QB_COLUNA(UID, "Uid", 100))) \
    P(QString, ID_KLOV, IdKlov, (QB_COLUNA(ID_KLOV, "Id Klov", 20))) \
    P(QString, SINCRONIZADO, Sincronizado, (QB_COLUNA(SINCRONIZADO, "Sincronizado", 10))) \
    P(int, ID_EMPRESA_DESTINO, IdEmpresaDestino, (QB_COLUNA(ID_EMPRESA_DESTINO, "Id Empresa Destino", 10)))

QB_DECLARA_VO(TMovInternaVO, QB_COLUNAS_MOV_INTERNA)
