#pragma once

#include "persistence/VO.h"

/// TOTAL_TIPO_PGTO: payments of an order (ID_ORCAMENTO_PEDIDO_VENDA_CAB refers to the header).
#define QB_COLUNAS_TOTAL_TIPO_PGTO(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_PARCELA_RECEBER, IdParcelaReceber, (QB_COLUNA(ID_PARCELA_RECEBER, "Id Parcela Receber", 10))) \
    P(int, ID_ORCAMENTO_PEDIDO_VENDA_CAB, IdOrcamentoPedidoVendaCab, (QB_COLUNA(ID_ORCAMENTO_PEDIDO_VENDA_CAB, "Id Orcamento Pedido Venda Cab", 10))) \
    P(int, ID_CONDICOES_PAGAMENTO, IdCondicoesPagamento, (QB_COLUNA(ID_CONDICOES_PAGAMENTO, "Id Condicoes Pagamento", 10))) \
    P(double, VALOR, Valor, (QB_COLUNA(VALOR, "Valor", 16))) \
    P(QString, DATA, Data, (QB_COLUNA(DATA, "Data", 10))) \
    P(QString, HASH_TRIPA, HashTripa, (QB_COLUNA(HASH_TRIPA, "Hash Tripa", 32))) \
    P(int, HASH_INCREMENTO, HashIncremento, (QB_COLUNA(HASH_INCREMENTO, "Hash Incremento", 10))) \
    P(QString, DATA_SINCRONIZACAO, DataSincronizacao, (QB_COLUNA(DATA_SINCRONIZACAO, "Data Sincronizacao", 10))) \
    P(QString, HORA_SINCRONIZACAO, HoraSincronizacao, (QB_COLUNA(HORA_SINCRONIZACAO, "Hora Sincronizacao", 10))) \
    P(int, ID_CONTA_CAIXA, IdContaCaixa, (QB_COLUNA(ID_CONTA_CAIXA, "Id Conta Caixa", 10))) \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10))) \
    P(int, ID_LANC_CONTABIL, IdLancContabil, (QB_COLUNA(ID_LANC_CONTABIL, "Id Lanc Contabil", 10))) \
    P(int, ID_ADM_CARTAO, IdAdmCartao, (QB_COLUNA(ID_ADM_CARTAO, "Id Adm Cartao", 10))) \
    P(int, QTD_PARCELA, QtdParcela, (QB_COLUNA(QTD_PARCELA, "Qtd Parcela", 10))) \
    P(QString, UID, Uid, (QB_COLUNA(UID, "Uid", 100))) \
    P(QString, ID_KLOV, IdKlov, (QB_COLUNA(ID_KLOV, "Id Klov", 20))) \
    P(QString, SINCRONIZADO, Sincronizado, (QB_COLUNA(SINCRONIZADO, "Sincronizado", 10)))

QB_DECLARA_VO(TTotalTipoPgtoVO, QB_COLUNAS_TOTAL_TIPO_PGTO)
