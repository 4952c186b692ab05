#include "importing/LayoutsMovimento.h"

#include "schema/ItensMovInternaVO.h"
#include "schema/MovInternaVO.h"
#include "schema/OrcamentoPedidoVendaCabVO.h"
#include "schema/OrcamentoPedidoVendaDetVO.h"
#include "schema/TotalTipoPgtoVO.h"

const TLayout& layoutPedido()
{
    static const TLayout layout(TOrcamentoPedidoVendaCabVO::descritor(), {
        {"UID", TConversao::Texto},
        {"ID", TConversao::InteiroSenao},
        {"ID_PESSOA", TConversao::InteiroSenao},
        {"ID_CONDICOES_PAGAMENTO", TConversao::InteiroSenao},
        {"ID_VENDEDOR", TConversao::InteiroSenao},
        {"CODIGO", TConversao::Texto},
        {"DATA_CADASTRO", TConversao::Texto},
        {"DATA_PREVISTA_ENTREGA", TConversao::Texto},
        {"DATA_FATURAMENTO", TConversao::Texto},
        {"DATA_SAIDA", TConversao::Texto},
        {"HORA_SAIDA", TConversao::Texto},
        {"VALIDADE", TConversao::Texto},
        {"TIPO_FRETE", TConversao::Texto},
        {"VALOR_SUBTOTAL", TConversao::DecimalObrigatorio},
        {"VALOR_FRETE", TConversao::DecimalObrigatorio},
        {"TAXA_COMISSAO", TConversao::DecimalObrigatorio},
        {"VALOR_COMISSAO", TConversao::DecimalObrigatorio},
        {"TAXA_DESCONTO", TConversao::DecimalObrigatorio},
        {"VALOR_DESCONTO", TConversao::DecimalObrigatorio},
        {"VALOR_TOTAL", TConversao::DecimalObrigatorio},
        {"OBSERVACOES", TConversao::Texto},
        {"BASE_CALCULO_ICMS_ST", TConversao::DecimalObrigatorio},
        {"VALOR_ICMS_ST", TConversao::DecimalObrigatorio},
        {"VALOR_IPI", TConversao::DecimalObrigatorio},
        {"VALOR_SEGURO", TConversao::DecimalObrigatorio},
        {"OUTRAS_DESPESAS", TConversao::DecimalObrigatorio},
        {"NUM_DIAS_PRIM_VENC", TConversao::InteiroSenao},
        {"INTERVALO_DIAS_PARCELAS", TConversao::InteiroSenao},
        {"QTD_PARCELAS", TConversao::InteiroSenao},
        {"LOCAL_ENTREGA", TConversao::Texto},
        {"LOCAL_COBRANCA", TConversao::Texto},
        {"STATUS_PEDIDO", TConversao::Texto},
        {"TIPO", TConversao::Texto},
        {"CMV_TOTAL", TConversao::DecimalObrigatorio},
        {"ID_TRANSPORTADOR", TConversao::InteiroSenao},
        {"VALOR_ACRESCIMO", TConversao::DecimalObrigatorio},
        {"TAXA_ACRESCIMO", TConversao::DecimalObrigatorio},
        {"ID_EMPRESA", TConversao::InteiroSenao},
        {"CARTAO_CONSUMO", TConversao::InteiroSenao},
        {"ENTREGUE", TConversao::Texto},
        {"PESO_TOTAL", TConversao::InteiroComoDecimal},
        {"QTD_VOLUME", TConversao::InteiroComoDecimal},
        {"ID_ENDERECO", TConversao::InteiroSenao},
        {"NOME", TConversao::Texto},
        {"CPF_CNPJ", TConversao::Texto},
        {"UID", TConversao::Texto},
        {"ID_KLOV", TConversao::Texto},
        {"SINCRONIZADO", TConversao::Texto},
    });
    return layout;
}

const TLayout& layoutPedidoItem()
{
    static const TLayout layout(TOrcamentoPedidoVendaDetVO::descritor(), {
        {"UID", TConversao::Texto},
        {"ID", TConversao::InteiroSenao},
        {"ID_PRODUTO", TConversao::InteiroSenao},
        {"ID_ORCAMENTO_VENDA_CABECALHO", TConversao::InteiroSenao},
        {"QUANTIDADE", TConversao::DecimalObrigatorio},
        {"VALOR_UNITARIO", TConversao::DecimalObrigatorio},
        {"VALOR_SUBTOTAL", TConversao::DecimalObrigatorio},
        {"TAXA_DESCONTO", TConversao::DecimalObrigatorio},
        {"VALOR_DESCONTO", TConversao::DecimalObrigatorio},
        {"VALOR_TOTAL", TConversao::DecimalObrigatorio},
        {"TAXA_COMISSAO", TConversao::DecimalObrigatorio},
        {"VALOR_COMISSAO", TConversao::DecimalObrigatorio},
        {"BASE_CALCULO_ICMS_ST", TConversao::DecimalObrigatorio},
        {"VALOR_ICMS_ST", TConversao::DecimalObrigatorio},
        {"ALIQUOTA_IPI", TConversao::DecimalObrigatorio},
        {"VALOR_IPI", TConversao::DecimalObrigatorio},
        {"CMV_APURADO", TConversao::DecimalObrigatorio},
        {"QTD_A_FATURAR", TConversao::DecimalObrigatorio},
        {"ID_VENDEDOR", TConversao::InteiroSenao},
        {"ID_LOCAL", TConversao::InteiroSenao},
        {"VALOR_DESCONTO_RATEIO", TConversao::DecimalObrigatorio},
        {"VALOR_ACRESCIMO_RATEIO", TConversao::DecimalObrigatorio},
        {"ID_GERENTE", TConversao::InteiroSenao},
        {"TAXA_ACRESCIMO", TConversao::DecimalObrigatorio},
        {"VALOR_ACRESCIMO", TConversao::DecimalObrigatorio},
        {"QTD_ENTREGUE", TConversao::DecimalObrigatorio},
        {"ID_UNID_CONVERSAO", TConversao::InteiroSenao},
        {"FATOR_CONVERSAO", TConversao::DecimalObrigatorio},
        {"PESO", TConversao::DecimalObrigatorio},
        {"NUMERO_ITEM", TConversao::InteiroSenao},
        {"PRECO_CUSTO", TConversao::DecimalObrigatorio},
        {"CODIGO_INTERNO", TConversao::Texto},
        {"UID", TConversao::Texto},
        {"ID_KLOV", TConversao::Texto},
        {"SINCRONIZADO", TConversao::Texto},
    });
    return layout;
}

const TLayout& layoutPedidoPgto()
{
    static const TLayout layout(TTotalTipoPgtoVO::descritor(), {
        {"UID", TConversao::Texto},
        {"ID", TConversao::InteiroSenao},
        {"ID_PARCELA_RECEBER", TConversao::InteiroSenao},
        {"ID_ORCAMENTO_PEDIDO_VENDA_CAB", TConversao::InteiroSenao},
        {"ID_CONDICOES_PAGAMENTO", TConversao::InteiroSenao},
        {"VALOR", TConversao::DecimalObrigatorio},
        {"DATA", TConversao::Texto},
        {"HASH_TRIPA", TConversao::Texto},
        {"HASH_INCREMENTO", TConversao::InteiroSenao},
        {"DATA_SINCRONIZACAO", TConversao::Texto},
        {"ID_CONTA_CAIXA", TConversao::InteiroSenao},
        {"ID_EMPRESA", TConversao::InteiroSenao},
        {"ID_LANC_CONTABIL", TConversao::InteiroSenao},
        {"ID_ADM_CARTAO", TConversao::InteiroSenao},
        {"QTD_PARCELA", TConversao::InteiroSenao},
        {"UID", TConversao::Texto},
        {"ID_KLOV", TConversao::Texto},
        {"SINCRONIZADO", TConversao::Texto},
    });
    return layout;
}

const TLayout& layoutTransf()
{
    static const TLayout layout(TMovInternaVO::descritor(), {
        {"UID", TConversao::Texto},
        {"ID", TConversao::InteiroSenao},
        {"DATA", TConversao::Texto},
        {"ID_FORNECEDOR", TConversao::InteiroSenao},
        {"DOC", TConversao::Texto},
        {"TIPO_MOV", TConversao::Texto},
        {"TOTAL_PEDIDO", TConversao::DecimalObrigatorio},
        {"ID_EMPRESA", TConversao::InteiroSenao},
        {"ID_LOCAL_ORIGEM", TConversao::InteiroSenao},
        {"ID_LOCAL_DESTINO", TConversao::InteiroSenao},
        {"DESCONTO", TConversao::DecimalObrigatorio},
        {"ACRESCIMO", TConversao::DecimalObrigatorio},
        {"UID", TConversao::Texto},
        {"ID_KLOV", TConversao::Texto},
        {"SINCRONIZADO", TConversao::Texto},
        {"ID_EMPRESA_DESTINO", TConversao::InteiroSenao},
    });
    return layout;
}

const TLayout& layoutTransfDet()
{
    static const TLayout layout(TItensMovInternaVO::descritor(), {
        {"ID", TConversao::InteiroSenao},
        {"ID_MOV_INTERNA", TConversao::InteiroSenao},
        {"ID_PRODUTO", TConversao::InteiroSenao},
        {"QTD", TConversao::DecimalObrigatorio},
        {"PRECO_COMPRA", TConversao::DecimalObrigatorio},
        {"CUSTO_MEDIO", TConversao::DecimalObrigatorio},
        {"TOTAL_ITEM", TConversao::DecimalObrigatorio},
        {"ID_LOCAL", TConversao::InteiroSenao},
        {"DESCONTO", TConversao::DecimalObrigatorio},
        {"ACRESCIMO", TConversao::DecimalObrigatorio},
        {"TAXA_DESCONTO", TConversao::DecimalObrigatorio},
        {"TAXA_ACRESCIMO", TConversao::DecimalObrigatorio},
        {"ID_LOCAL_DESTINO", TConversao::InteiroSenao},
        {"UID", TConversao::Texto},
        {"ID_KLOV", TConversao::Texto},
        {"SINCRONIZADO", TConversao::Texto},
    });
    return layout;
}
