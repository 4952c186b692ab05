#pragma once

#include "importing/ConversaoCampo.h"

// The record layouts of the movement files, as tables: field n of a record (counted from 1
// after the tag) goes to the column of entry n with its conversion. Whole numbers that are
// empty or not whole numbers read as 0; decimals must be well formed.

/// PEDIDO and PEDIDO_CANCELADO: 48 fields of the order header (field 1, the UID, is held aside by the filler).
const TLayout& layoutPedido();
/// PEDIDO_ITEM: 35 fields of an order item.
const TLayout& layoutPedidoItem();
/// PEDIDO_PGTO: 18 fields of a payment.
const TLayout& layoutPedidoPgto();
/// TRANSF: 16 fields of a movement header (field 1, the UID, is held aside by the filler).
const TLayout& layoutTransf();
/// TRANSFDET: fields 2 to 17 of a movement item; field 1 is taken off and not used.
const TLayout& layoutTransfDet();
