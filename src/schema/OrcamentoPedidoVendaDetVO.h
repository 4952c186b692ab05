#pragma once

#include "persistence/VO.h"

/// ORCAMENTO_PEDIDO_VENDA_DET: sales order item (ID_ORCAMENTO_VENDA_CABECALHO refers to the header).
#define QB_COLUNAS_ORCAMENTO_PEDIDO_VENDA_DET(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_PRODUTO, IdProduto, (QB_COLUNA(ID_PRODUTO, "Id Produto", 10))) \
    P(int, ID_ORCAMENTO_VENDA_CABECALHO, IdOrcamentoVendaCabecalho, (QB_COLUNA(ID_ORCAMENTO_VENDA_CABECALHO, "Id Orcamento Venda Cabecalho", 10))) \
    P(double, QUANTIDADE, Quantidade, (QB_COLUNA(QUANTIDADE, "Quantidade", 16))) \
    P(double, VALOR_UNITARIO, ValorUnitario, (QB_COLUNA(VALOR_UNITARIO, "Valor Unitario", 16))) \
    P(double, VALOR_SUBTOTAL, ValorSubtotal, (QB_COLUNA(VALOR_SUBTOTAL, "Valor Subtotal", 16))) \
    P(double, TAXA_DESCONTO, TaxaDesconto, (QB_COLUNA(TAXA_DESCONTO, "Taxa Desconto", 16))) \
    P(double, VALOR_DESCONTO, ValorDesconto, (QB_COLUNA(VALOR_DESCONTO, "Valor Desconto", 16))) \
    P(double, VALOR_TOTAL, ValorTotal, (QB_COLUNA(VALOR_TOTAL, "Valor Total", 16))) \
    P(double, TAXA_COMISSAO, TaxaComissao, (QB_COLUNA(TAXA_COMISSAO, "Taxa Comissao", 16))) \
    P(double, VALOR_COMISSAO, ValorComissao, (QB_COLUNA(VALOR_COMISSAO, "Valor Comissao", 16))) \
    P(double, BASE_CALCULO_ICMS_ST, BaseCalculoIcmsSt, (QB_COLUNA(BASE_CALCULO_ICMS_ST, "Base Calculo Icms St", 16))) \
    P(double, VALOR_ICMS_ST, ValorIcmsSt, (QB_COLUNA(VALOR_ICMS_ST, "Valor Icms St", 16))) \
    P(double, ALIQUOTA_IPI, AliquotaIpi, (QB_COLUNA(ALIQUOTA_IPI, "Aliquota Ipi", 16))) \
    P(double, VALOR_IPI, ValorIpi, (QB_COLUNA(VALOR_IPI, "Valor Ipi", 16))) \
    P(double, CMV_APURADO, CmvApurado, (QB_COLUNA(CMV_APURADO, "Cmv Apurado", 16))) \
    P(double, QTD_A_FATURAR, QtdAFaturar, (QB_COLUNA(QTD_A_FATURAR, "Qtd A Faturar", 16))) \
    P(int, ID_VENDEDOR, IdVendedor, (QB_COLUNA(ID_VENDEDOR, "Id Vendedor", 10))) \
    P(int, ID_LOCAL, IdLocal, (QB_COLUNA(ID_LOCAL, "Id Local", 10))) \
    P(double, VALOR_DESCONTO_RATEIO, ValorDescontoRateio, (QB_COLUNA(VALOR_DESCONTO_RATEIO, "Valor Desconto Rateio", 16))) \
    P(double, VALOR_ACRESCIMO_RATEIO, ValorAcrescimoRateio, (QB_COLUNA(VALOR_ACRESCIMO_RATEIO, "Valor Acrescimo Rateio", 16))) \
    P(int, ID_GERENTE, IdGerente, (QB_COLUNA(ID_GERENTE, "Id Gerente", 10))) \
    P(double, TAXA_ACRESCIMO, TaxaAcrescimo, (QB_COLUNA(TAXA_ACRESCIMO, "Taxa Acrescimo", 16))) \
    P(double, VALOR_ACRESCIMO, ValorAcrescimo, (QB_COLUNA(VALOR_ACRESCIMO, "Valor Acrescimo", 16))) \
    P(double, QTD_ENTREGUE, QtdEntregue, (QB_COLUNA(QTD_ENTREGUE, "Qtd Entregue", 16))) \
    P(int, ID_UNID_CONVERSAO, IdUnidConversao, (QB_COLUNA(ID_UNID_CONVERSAO, "Id Unid Conversao", 10))) \
    P(double, FATOR_CONVERSAO, FatorConversao, (QB_COLUNA(FATOR_CONVERSAO, "Fator Conversao", 16))) \
    P(double, PESO, Peso, (QB_COLUNA(PESO, "Peso", 16))) \
    P(int, NUMERO_ITEM, NumeroItem, (QB_COLUNA(NUMERO_ITEM, "Numero Item", 10))) \
    P(double, PRECO_CUSTO, PrecoCusto, (QB_COLUNA(PRECO_CUSTO, "Preco Custo", 16))) \
    P(QString, CODIGO_INTERNO, CodigoInterno, (QB_COLUNA(CODIGO_INTERNO, "Codigo Interno", 20))) \
    P(QString, UID, Uid, (QB_COLUNA(UID, "Uid", 100))) \
    P(QString, ID_KLOV, IdKlov, (QB_COLUNA(ID_KLOV, "Id Klov", 20))) \
    P(QString, SINCRONIZADO, Sincronizado, (QB_COLUNA(SINCRONIZADO, "Sincronizado", 10)))

QB_DECLARA_VO(TOrcamentoPedidoVendaDetVO, QB_COLUNAS_ORCAMENTO_PEDIDO_VENDA_DET)
