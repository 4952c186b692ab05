// The movement record layouts (orders, their items and payments, cancelled orders, movements
// between stores or locations and their items) against the record tables typed here row by row
// as the sender writes them: a field out of place, a missing one or a wrong conversion shifts
// or corrupts every column after it, and the imports themselves would not tell.
#include "importing/LayoutsMovimento.h"
#include "schema/ItensMovInternaVO.h"
#include "schema/MovInternaVO.h"
#include "schema/OrcamentoPedidoVendaCabVO.h"
#include "schema/OrcamentoPedidoVendaDetVO.h"
#include "schema/TotalTipoPgtoVO.h"
#include "support/AmostraDeRegistro.h"

#include <gtest/gtest.h>

namespace {

using C = TConversao;

// Entry n is field n after the tag. Fields that the fillers hold aside or later overwrite (the
// UID of field 1, ID_KLOV, SINCRONIZADO, ...) still have their entry, with the column and
// conversion the record gives them.

/// PEDIDO, and PEDIDO_CANCELADO, which carries the same header: 48 fields.
const TLayout& tabelaPedido()
{
    static const TLayout tabela(TOrcamentoPedidoVendaCabVO::descritor(), camposDasFaixas({
        {{"UID"}, C::Texto},
        {{"ID", "ID_PESSOA", "ID_CONDICOES_PAGAMENTO", "ID_VENDEDOR"}, C::InteiroSenao},
        {{"CODIGO", "DATA_CADASTRO", "DATA_PREVISTA_ENTREGA", "DATA_FATURAMENTO", "DATA_SAIDA", "HORA_SAIDA",
          "VALIDADE", "TIPO_FRETE"},
         C::Texto},
        {{"VALOR_SUBTOTAL", "VALOR_FRETE", "TAXA_COMISSAO", "VALOR_COMISSAO", "TAXA_DESCONTO", "VALOR_DESCONTO",
          "VALOR_TOTAL"},
         C::DecimalObrigatorio},
        {{"OBSERVACOES"}, C::Texto},
        {{"BASE_CALCULO_ICMS_ST", "VALOR_ICMS_ST", "VALOR_IPI", "VALOR_SEGURO", "OUTRAS_DESPESAS"}, C::DecimalObrigatorio},
        {{"NUM_DIAS_PRIM_VENC", "INTERVALO_DIAS_PARCELAS", "QTD_PARCELAS"}, C::InteiroSenao},
        {{"LOCAL_ENTREGA", "LOCAL_COBRANCA", "STATUS_PEDIDO", "TIPO"}, C::Texto},
        {{"CMV_TOTAL"}, C::DecimalObrigatorio},
        {{"ID_TRANSPORTADOR"}, C::InteiroSenao},
        {{"VALOR_ACRESCIMO", "TAXA_ACRESCIMO"}, C::DecimalObrigatorio},
        {{"ID_EMPRESA", "CARTAO_CONSUMO"}, C::InteiroSenao},
        {{"ENTREGUE"}, C::Texto},
        {{"PESO_TOTAL", "QTD_VOLUME"}, C::InteiroComoDecimal},
        {{"ID_ENDERECO"}, C::InteiroSenao},
        {{"NOME", "CPF_CNPJ", "UID", "ID_KLOV", "SINCRONIZADO"}, C::Texto},
    }));
    return tabela;
}

/// PEDIDO_ITEM: 35 fields.
const TLayout& tabelaPedidoItem()
{
    static const TLayout tabela(TOrcamentoPedidoVendaDetVO::descritor(), camposDasFaixas({
        {{"UID"}, C::Texto},
        {{"ID", "ID_PRODUTO", "ID_ORCAMENTO_VENDA_CABECALHO"}, C::InteiroSenao},
        {{"QUANTIDADE", "VALOR_UNITARIO", "VALOR_SUBTOTAL", "TAXA_DESCONTO", "VALOR_DESCONTO", "VALOR_TOTAL",
          "TAXA_COMISSAO", "VALOR_COMISSAO", "BASE_CALCULO_ICMS_ST", "VALOR_ICMS_ST", "ALIQUOTA_IPI", "VALOR_IPI",
          "CMV_APURADO", "QTD_A_FATURAR"},
         C::DecimalObrigatorio},
        {{"ID_VENDEDOR", "ID_LOCAL"}, C::InteiroSenao},
        {{"VALOR_DESCONTO_RATEIO", "VALOR_ACRESCIMO_RATEIO"}, C::DecimalObrigatorio},
        {{"ID_GERENTE"}, C::InteiroSenao},
        {{"TAXA_ACRESCIMO", "VALOR_ACRESCIMO", "QTD_ENTREGUE"}, C::DecimalObrigatorio},
        {{"ID_UNID_CONVERSAO"}, C::InteiroSenao},
        {{"FATOR_CONVERSAO", "PESO"}, C::DecimalObrigatorio},
        {{"NUMERO_ITEM"}, C::InteiroSenao},
        {{"PRECO_CUSTO"}, C::DecimalObrigatorio},
        {{"CODIGO_INTERNO", "UID", "ID_KLOV", "SINCRONIZADO"}, C::Texto},
    }));
    return tabela;
}

/// PEDIDO_PGTO: 18 fields. HORA_SINCRONIZACAO has none.
const TLayout& tabelaPedidoPgto()
{
    static const TLayout tabela(TTotalTipoPgtoVO::descritor(), camposDasFaixas({
        {{"UID"}, C::Texto},
        {{"ID", "ID_PARCELA_RECEBER", "ID_ORCAMENTO_PEDIDO_VENDA_CAB", "ID_CONDICOES_PAGAMENTO"}, C::InteiroSenao},
        {{"VALOR"}, C::DecimalObrigatorio},
        {{"DATA", "HASH_TRIPA"}, C::Texto},
        {{"HASH_INCREMENTO"}, C::InteiroSenao},
        {{"DATA_SINCRONIZACAO"}, C::Texto},
        {{"ID_CONTA_CAIXA", "ID_EMPRESA", "ID_LANC_CONTABIL", "ID_ADM_CARTAO", "QTD_PARCELA"}, C::InteiroSenao},
        {{"UID", "ID_KLOV", "SINCRONIZADO"}, C::Texto},
    }));
    return tabela;
}

/// TRANSF: 16 fields; the destination company comes last, after SINCRONIZADO.
const TLayout& tabelaTransf()
{
    static const TLayout tabela(TMovInternaVO::descritor(), camposDasFaixas({
        {{"UID"}, C::Texto},
        {{"ID"}, C::InteiroSenao},
        {{"DATA"}, C::Texto},
        {{"ID_FORNECEDOR"}, C::InteiroSenao},
        {{"DOC", "TIPO_MOV"}, C::Texto},
        {{"TOTAL_PEDIDO"}, C::DecimalObrigatorio},
        {{"ID_EMPRESA", "ID_LOCAL_ORIGEM", "ID_LOCAL_DESTINO"}, C::InteiroSenao},
        {{"DESCONTO", "ACRESCIMO"}, C::DecimalObrigatorio},
        {{"UID", "ID_KLOV", "SINCRONIZADO"}, C::Texto},
        {{"ID_EMPRESA_DESTINO"}, C::InteiroSenao},
    }));
    return tabela;
}

/// TRANSFDET: field 1 goes nowhere and has no entry, so entry n here is field n + 1 (2 to 17).
const TLayout& tabelaTransfDet()
{
    static const TLayout tabela(TItensMovInternaVO::descritor(), camposDasFaixas({
        {{"ID", "ID_MOV_INTERNA", "ID_PRODUTO"}, C::InteiroSenao},
        {{"QTD", "PRECO_COMPRA", "CUSTO_MEDIO", "TOTAL_ITEM"}, C::DecimalObrigatorio},
        {{"ID_LOCAL"}, C::InteiroSenao},
        {{"DESCONTO", "ACRESCIMO", "TAXA_DESCONTO", "TAXA_ACRESCIMO"}, C::DecimalObrigatorio},
        {{"ID_LOCAL_DESTINO"}, C::InteiroSenao},
        {{"UID", "ID_KLOV", "SINCRONIZADO"}, C::Texto},
    }));
    return tabela;
}

TEST(LayoutsMovimentoTest, LayoutsFollowTheRecordTables)
{
    struct Caso {
        const char* registro;
        const TLayout& layout;
        const TLayout& tabela;
    };
    for (const Caso& caso : {Caso{"PEDIDO and PEDIDO_CANCELADO", layoutPedido(), tabelaPedido()},
                             Caso{"PEDIDO_ITEM", layoutPedidoItem(), tabelaPedidoItem()},
                             Caso{"PEDIDO_PGTO", layoutPedidoPgto(), tabelaPedidoPgto()},
                             Caso{"TRANSF", layoutTransf(), tabelaTransf()},
                             Caso{"TRANSFDET", layoutTransfDet(), tabelaTransfDet()}}) {
        SCOPED_TRACE(caso.registro);
        EXPECT_EQ(descricaoDosCampos(caso.layout), descricaoDosCampos(caso.tabela));
    }
}

}  // namespace
