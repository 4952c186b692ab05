#include "schema/OrcamentoPedidoVendaCabVO.h"

QB_DEFINE_VO(TOrcamentoPedidoVendaCabVO, OrcamentoPedidoVendaCabVO, "ORCAMENTO_PEDIDO_VENDA_CAB", QB_COLUNAS_ORCAMENTO_PEDIDO_VENDA_CAB)
