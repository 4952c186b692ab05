#pragma once

#include "persistence/VO.h"

/// ORCAMENTO_PEDIDO_VENDA_CAB: sales order header; UID identifies an imported order across stores.
#define QB_COLUNAS_ORCAMENTO_PEDIDO_VENDA_CAB(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_PESSOA, IdPessoa, (QB_COLUNA(ID_PESSOA, "Id Pessoa", 10))) \
    P(int, ID_CONDICOES_PAGAMENTO, IdCondicoesPagamento, (QB_COLUNA(ID_CONDICOES_PAGAMENTO, "Id Condicoes Pagamento", 10))) \
    P(int, ID_VENDEDOR, IdVendedor, (QB_COLUNA(ID_VENDEDOR, "Id Vendedor", 10))) \
    P(QString, CODIGO, Codigo, (QB_COLUNA(CODIGO, "Codigo", 20))) \
    P(QString, DATA_CADASTRO, DataCadastro, (QB_COLUNA(DATA_CADASTRO, "Data Cadastro", 10))) \
    P(QString, DATA_PREVISTA_ENTREGA, DataPrevistaEntrega, (QB_COLUNA(DATA_PREVISTA_ENTREGA, "Data Prevista Entrega", 10))) \
    P(QString, DATA_FATURAMENTO, DataFaturamento, (QB_COLUNA(DATA_FATURAMENTO, "Data Faturamento", 10))) \
    P(QString, DATA_SAIDA, DataSaida, (QB_COLUNA(DATA_SAIDA, "Data Saida", 10))) \
    P(QString, HORA_SAIDA, HoraSaida, (QB_COLUNA(HORA_SAIDA, "Hora Saida", 10))) \
    P(QString, VALIDADE, Validade, (QB_COLUNA(VALIDADE, "Validade", 10))) \
    P(QString, TIPO_FRETE, TipoFrete, (QB_COLUNA(TIPO_FRETE, "Tipo Frete", 10))) \
    P(double, VALOR_SUBTOTAL, ValorSubtotal, (QB_COLUNA(VALOR_SUBTOTAL, "Valor Subtotal", 16))) \
    P(double, VALOR_FRETE, ValorFrete, (QB_COLUNA(VALOR_FRETE, "Valor Frete", 16))) \
    P(double, TAXA_COMISSAO, TaxaComissao, (QB_COLUNA(TAXA_COMISSAO, "Taxa Comissao", 16))) \
    P(double, VALOR_COMISSAO, ValorComissao, (QB_COLUNA(VALOR_COMISSAO, "Valor Comissao", 16))) \
    P(double, TAXA_DESCONTO, TaxaDesconto, (QB_COLUNA(TAXA_DESCONTO, "Taxa Desconto", 16))) \
    P(double, VALOR_DESCONTO, ValorDesconto, (QB_COLUNA(VALOR_DESCONTO, "Valor Desconto", 16))) \
    P(double, VALOR_TOTAL, ValorTotal, (QB_COLUNA(VALOR_TOTAL, "Valor Total", 16))) \
    P(QString, OBSERVACOES, Observacoes, (QB_COLUNA(OBSERVACOES, "Observacoes", 450))) \
    P(double, BASE_CALCULO_ICMS_ST, BaseCalculoIcmsSt, (QB_COLUNA(BASE_CALCULO_ICMS_ST, "Base Calculo Icms St", 16))) \
    P(double, VALOR_ICMS_ST, ValorIcmsSt, (QB_COLUNA(VALOR_ICMS_ST, "Valor Icms St", 16))) \
    P(double, VALOR_IPI, ValorIpi, (QB_COLUNA(VALOR_IPI, "Valor Ipi", 16))) \
    P(double, VALOR_SEGURO, ValorSeguro, (QB_COLUNA(VALOR_SEGURO, "Valor Seguro", 16))) \
    P(double, OUTRAS_DESPESAS, OutrasDespesas, (QB_COLUNA(OUTRAS_DESPESAS, "Outras Despesas", 16))) \
    P(int, NUM_DIAS_PRIM_VENC, NumDiasPrimVenc, (QB_COLUNA(NUM_DIAS_PRIM_VENC, "Num Dias Prim Venc", 10))) \
    P(int, INTERVALO_DIAS_PARCELAS, IntervaloDiasParcelas, (QB_COLUNA(INTERVALO_DIAS_PARCELAS, "Intervalo Dias Parcelas", 10))) \
    P(int, QTD_PARCELAS, QtdParcelas, (QB_COLUNA(QTD_PARCELAS, "Qtd Parcelas", 10))) \
    P(QString, LOCAL_ENTREGA, LocalEntrega, (QB_COLUNA(LOCAL_ENTREGA, "Local Entrega", 255))) \
    P(QString, LOCAL_COBRANCA, LocalCobranca, (QB_COLUNA(LOCAL_COBRANCA, "Local Cobranca", 255))) \
    P(QString, STATUS_PEDIDO, StatusPedido, (QB_COLUNA(STATUS_PEDIDO, "Status Pedido", 40))) \
    P(QString, TIPO, Tipo, (QB_COLUNA(TIPO, "Tipo", 10))) \
    P(double, CMV_TOTAL, CmvTotal, (QB_COLUNA(CMV_TOTAL, "Cmv Total", 16))) \
    P(int, ID_TRANSPORTADOR, IdTransportador, (QB_COLUNA(ID_TRANSPORTADOR, "Id Transportador", 10))) \
    P(double, VALOR_ACRESCIMO, ValorAcrescimo, (QB_COLUNA(VALOR_ACRESCIMO, "Valor Acrescimo", 16))) \
    P(double, TAXA_ACRESCIMO, TaxaAcrescimo, (QB_COLUNA(TAXA_ACRESCIMO, "Taxa Acrescimo", 16))) \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10))) \
    P(int, CARTAO_CONSUMO, CartaoConsumo, (QB_COLUNA(CARTAO_CONSUMO, "Cartao Consumo", 10))) \
    P(QString, ENTREGUE, Entregue, (QB_COLUNA(ENTREGUE, "Entregue", 10))) \
    P(double, PESO_TOTAL, PesoTotal, (QB_COLUNA(PESO_TOTAL, "Peso Total", 16))) \
    P(double, QTD_VOLUME, QtdVolume, (QB_COLUNA(QTD_VOLUME, "Qtd Volume", 16))) \
    P(int, ID_ENDERECO, IdEndereco, (QB_COLUNA(ID_ENDERECO, "Id Endereco", 10))) \
    P(QString, NOME, Nome, (QB_COLUNA(NOME, "Nome", 100))) \
    P(QString, CPF_CNPJ, CpfCnpj, (QB_COLUNA(CPF_CNPJ, "Cpf Cnpj", 14))) \
    P(QString, UID, Uid, (QB_COLUNA(UID, "Uid", 100))) \
    P(QString, ID_KLOV, IdKlov, (QB_COLUNA(ID_KLOV, "Id Klov", 20))) \
    P(QString, SINCRONIZADO, Sincronizado, (QB_COLUNA(SINCRONIZADO, "Sincronizado", 10)))

QB_DECLARA_VO(TOrcamentoPedidoVendaCabVO, QB_COLUNAS_ORCAMENTO_PEDIDO_VENDA_CAB)
