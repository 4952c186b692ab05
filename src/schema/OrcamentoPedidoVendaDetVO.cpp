#include "schema/OrcamentoPedidoVendaDetVO.h"

QB_DEFINE_VO(TOrcamentoPedidoVendaDetVO, OrcamentoPedidoVendaDetVO, "ORCAMENTO_PEDIDO_VENDA_DET", QB_COLUNAS_ORCAMENTO_PEDIDO_VENDA_DET)
