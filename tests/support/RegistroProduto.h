#pragma once

#include "schema/ProdutoVO.h"
#include "support/AmostraDeRegistro.h"

// The PRODUTO record of a products file, field by field as the sender writes it: the tests build
// their records and read their results through this table, not through the load's own layout.

namespace registro_produto {

using C = TConversao;

inline const TLayout& tabelaProduto()
{
    static const TLayout tabela(TProdutoVO::descritor(), camposDasFaixas({
        {{"ID", "ID_UNIDADE_PRODUTO"}, C::InteiroSenao},
        {{"GTIN", "CODIGO_INTERNO", "NOME", "DESCRICAO", "DESCRICAO_PDV"}, C::Texto},
        {{"VALOR_VENDA", "QTD_ESTOQUE", "QTD_ESTOQUE_ANTERIOR", "ESTOQUE_MIN", "ESTOQUE_MAX"}, C::DecimalObrigatorio},
        {{"IAT", "IPPT", "NCM", "TIPO_ITEM_SPED", "DATA_ESTOQUE"}, C::Texto},
        {{"TAXA_IPI", "TAXA_ISSQN", "TAXA_PIS", "TAXA_COFINS", "TAXA_ICMS"}, C::DecimalObrigatorio},
        {{"CST", "CSOSN", "TOTALIZADOR_PARCIAL", "ECF_ICMS_ST"}, C::Texto},
        {{"CODIGO_BALANCA"}, C::InteiroSenao},
        {{"PAF_P_ST", "HASH_TRIPA"}, C::Texto},
        {{"ID_IMPOSTO_ICMS"}, C::InteiroSenao, 1},
        {{"DATA_ALTERACAO"}, C::Texto},
        {{"CST_A", "CST_B", "VALIDADE"}, C::InteiroSenao},
        {{"CUSTO_MEDIO", "PRECO_CUSTO", "PERCENTUAL_LUCRO", "PERCENTUAL_DESCONTO", "PERCENTUAL_COMISSAO"}, C::DecimalObrigatorio},
        {{"DATA_ULTIMA_NF", "NUMERO_ULTIMA_NF", "CNPJ_ULTIMO", "FORNECEDOR_ULTIMO"}, C::Texto},
        {{"VALOR_UN_NF"}, C::DecimalObrigatorio},
        {{"UNIDADE_COMPRA"}, C::Texto},
        {{"ITEM_SPED"}, C::InteiroObrigatorio},
        {{"CST_PIS_CONFIS_SAIDA", "CST_PIS_CONFIS_ENTRADA", "CST_IPI"}, C::Texto},
        {{"PONTO_PEDIDO", "PRECO_COMPRA"}, C::DecimalObrigatorio},
        {{"ID_GRUPO"}, C::InteiroObrigatorio},
        {{"FOTO"}, C::Texto},
        {{"VALOR_VENDA2"}, C::DecimalObrigatorio},
        {{"TIPO_PRODUTO"}, C::InteiroSenao, 1},
        {{"EXCLUIDO", "INATIVO", "HORA_ALTERACAO"}, C::Texto},
        {{"ID_GRUPO_TRIBUTARIO"}, C::InteiroSenao, 1},
        {{"BALANCA_CHECKOUT"}, C::Texto},
        {{"IVA"}, C::DecimalObrigatorio},
        {{"ID_CST_PIS_SAIDA"}, C::InteiroSenao},
        {{"ID_CST_COFINS_SAIDA"}, C::InteiroSenao, 1},
        {{"ID_CST_IPI"}, C::InteiroSenao},
        {{"PRODUTO_SERVICO"}, C::InteiroSenao, 1},
        {{"PESO"}, C::DecimalObrigatorio},
        {{"USA_SERIAL", "EX", "COMBUSTIVEL", "COD_ANP", "CODIGO_GENERO", "COD_LISTA_SERVICO"}, C::Texto},
        {{"LOTE_IDEAL", "MULTIPLO_IDEAL_LOTE"}, C::DecimalObrigatorio},
        {{"ID_FORNECEDOR"}, C::InteiroSenao},
        {{"USA_VARIACAO", "VEICULO", "MEDICAMENTO", "ARMA", "CANA", "MULTI_TAMANHO"}, C::Texto},
        {{"TEMPO"}, C::DecimalObrigatorio},
        {{"COMPLEMENTO"}, C::Texto},
        {{"COMPRIMENTO", "ALTURA", "LARGURA", "ESPESSURA"}, C::DecimalObrigatorio},
        {{"UND_ESPESSURA", "UND_COMPRIMENTO", "UND_LARGURA", "UND_ALTURA"}, C::Texto},
        {{"ID_SECAO", "ID_CATEGORIA", "ID_SUB_CATEGORIA", "ID_MARCA"}, C::InteiroSenao},
        {{"QTD_ATACADO"}, C::DecimalObrigatorio},
        {{"TIPO_BAIXA", "CEST"}, C::Texto},
        {{"ID_SETOR_PRODUCAO"}, C::InteiroSenao},
        {{"PERCENTUAL_GAS"}, C::DecimalObrigatorio},
    }));
    return tabela;
}

}  // namespace registro_produto

using registro_produto::tabelaProduto;
