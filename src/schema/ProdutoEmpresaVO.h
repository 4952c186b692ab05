#pragma once

#include "persistence/VO.h"

/// PRODUTO_EMPRESA: store data of a product, one row per product and company.
#define QB_COLUNAS_PRODUTO_EMPRESA(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_PRODUTO, IdProduto, (QB_COLUNA(ID_PRODUTO, "Id Produto", 10))) \
    P(int, ID_UNIDADE_PRODUTO, IdUnidadeProduto, (QB_COLUNA(ID_UNIDADE_PRODUTO, "Id Unidade Produto", 10))) \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10))) \
    P(QString, CODIGO_INTERNO, CodigoInterno, (QB_COLUNA(CODIGO_INTERNO, "Codigo Interno", 20))) \
    P(QString, NOME, Nome, (QB_COLUNA(NOME, "Nome", 100))) \
    P(QString, DESCRICAO_PDV, DescricaoPdv, (QB_COLUNA(DESCRICAO_PDV, "Descricao Pdv", 30))) \
    P(double, VALOR_VENDA, ValorVenda, (QB_COLUNA(VALOR_VENDA, "Valor Venda", 16))) \
    P(double, QTD_ESTOQUE, QtdEstoque, (QB_COLUNA(QTD_ESTOQUE, "Qtd Estoque", 16))) \
    P(double, QTD_ESTOQUE_ANTERIOR, QtdEstoqueAnterior, (QB_COLUNA(QTD_ESTOQUE_ANTERIOR, "Qtd Estoque Anterior", 16))) \
    P(double, ESTOQUE_MIN, EstoqueMin, (QB_COLUNA(ESTOQUE_MIN, "Estoque Min", 16))) \
    P(double, ESTOQUE_MAX, EstoqueMax, (QB_COLUNA(ESTOQUE_MAX, "Estoque Max", 16))) \
    P(QString, IAT, Iat, (QB_COLUNA(IAT, "Iat", 10))) \
    P(QString, IPPT, Ippt, (QB_COLUNA(IPPT, "Ippt", 10))) \
    P(int, ID_TIPO_ITEM_SPED, IdTipoItemSped, (QB_COLUNA(ID_TIPO_ITEM_SPED, "Id Tipo Item Sped", 10))) \
    P(QString, DATA_ESTOQUE, DataEstoque, (QB_COLUNA(DATA_ESTOQUE, "Data Estoque", 10))) \
    P(double, TAXA_IPI, TaxaIpi, (QB_COLUNA(TAXA_IPI, "Taxa Ipi", 16))) \
    P(double, TAXA_ISSQN, TaxaIssqn, (QB_COLUNA(TAXA_ISSQN, "Taxa Issqn", 16))) \
    P(double, TAXA_PIS, TaxaPis, (QB_COLUNA(TAXA_PIS, "Taxa Pis", 16))) \
    P(double, TAXA_COFINS, TaxaCofins, (QB_COLUNA(TAXA_COFINS, "Taxa Cofins", 16))) \
    P(double, TAXA_ICMS, TaxaIcms, (QB_COLUNA(TAXA_ICMS, "Taxa Icms", 16))) \
    P(int, CODIGO_BALANCA, CodigoBalanca, (QB_COLUNA(CODIGO_BALANCA, "Codigo Balanca", 10))) \
    P(QString, HASH_TRIPA, HashTripa, (QB_COLUNA(HASH_TRIPA, "Hash Tripa", 32))) \
    P(int, ID_IMPOSTO_ICMS, IdImpostoIcms, (QB_COLUNA(ID_IMPOSTO_ICMS, "Id Imposto Icms", 10))) \
    P(QString, DATA_ALTERACAO, DataAlteracao, (QB_COLUNA(DATA_ALTERACAO, "Data Alteracao", 10))) \
    P(double, CUSTO_MEDIO, CustoMedio, (QB_COLUNA(CUSTO_MEDIO, "Custo Medio", 16))) \
    P(double, PRECO_CUSTO, PrecoCusto, (QB_COLUNA(PRECO_CUSTO, "Preco Custo", 16))) \
    P(double, PERCENTUAL_LUCRO, PercentualLucro, (QB_COLUNA(PERCENTUAL_LUCRO, "Percentual Lucro", 16))) \
    P(double, PERCENTUAL_DESCONTO, PercentualDesconto, (QB_COLUNA(PERCENTUAL_DESCONTO, "Percentual Desconto", 16))) \
    P(double, PERCENTUAL_COMISSAO, PercentualComissao, (QB_COLUNA(PERCENTUAL_COMISSAO, "Percentual Comissao", 16))) \
    P(QString, DATA_ULTIMA_NF, DataUltimaNf, (QB_COLUNA(DATA_ULTIMA_NF, "Data Ultima Nf", 10))) \
    P(QString, NUMERO_ULTIMA_NF, NumeroUltimaNf, (QB_COLUNA(NUMERO_ULTIMA_NF, "Numero Ultima Nf", 20))) \
    P(QString, CNPJ_ULTIMO, CnpjUltimo, (QB_COLUNA(CNPJ_ULTIMO, "Cnpj Ultimo", 14))) \
    P(QString, FORNECEDOR_ULTIMO, FornecedorUltimo, (QB_COLUNA(FORNECEDOR_ULTIMO, "Fornecedor Ultimo", 50))) \
    P(double, VALOR_UN_NF, ValorUnNf, (QB_COLUNA(VALOR_UN_NF, "Valor Un Nf", 16))) \
    P(QString, UNIDADE_COMPRA, UnidadeCompra, (QB_COLUNA(UNIDADE_COMPRA, "Unidade Compra", 10))) \
    P(int, ID_CST_PIS_ENTRADA, IdCstPisEntrada, (QB_COLUNA(ID_CST_PIS_ENTRADA, "Id Cst Pis Entrada", 10))) \
    P(int, ID_CST_COFINS_ENTRADA, IdCstCofinsEntrada, (QB_COLUNA(ID_CST_COFINS_ENTRADA, "Id Cst Cofins Entrada", 10))) \
    P(int, ID_CST_IPI_ENTRADA, IdCstIpiEntrada, (QB_COLUNA(ID_CST_IPI_ENTRADA, "Id Cst Ipi Entrada", 10))) \
    P(double, PONTO_PEDIDO, PontoPedido, (QB_COLUNA(PONTO_PEDIDO, "Ponto Pedido", 16))) \
    P(double, PRECO_COMPRA, PrecoCompra, (QB_COLUNA(PRECO_COMPRA, "Preco Compra", 16))) \
    P(int, ID_GRUPO, IdGrupo, (QB_COLUNA(ID_GRUPO, "Id Grupo", 10))) \
    P(double, VALOR_VENDA2, ValorVenda2, (QB_COLUNA(VALOR_VENDA2, "Valor Venda2", 16))) \
    P(int, TIPO_PRODUTO, TipoProduto, (QB_COLUNA(TIPO_PRODUTO, "Tipo Produto", 10))) \
    P(QString, EXCLUIDO, Excluido, (QB_COLUNA(EXCLUIDO, "Excluido", 10))) \
    P(QString, INATIVO, Inativo, (QB_COLUNA(INATIVO, "Inativo", 10))) \
    P(QString, HORA_ALTERACAO, HoraAlteracao, (QB_COLUNA(HORA_ALTERACAO, "Hora Alteracao", 10))) \
    P(int, ID_GRUPO_TRIBUTARIO, IdGrupoTributario, (QB_COLUNA(ID_GRUPO_TRIBUTARIO, "Id Grupo Tributario", 10))) \
    P(QString, BALANCA_CHECKOUT, BalancaCheckout, (QB_COLUNA(BALANCA_CHECKOUT, "Balanca Checkout", 10))) \
    P(double, IVA, Iva, (QB_COLUNA(IVA, "Iva", 16))) \
    P(int, ID_CST_PIS_SAIDA, IdCstPisSaida, (QB_COLUNA(ID_CST_PIS_SAIDA, "Id Cst Pis Saida", 10))) \
    P(int, ID_CST_COFINS_SAIDA, IdCstCofinsSaida, (QB_COLUNA(ID_CST_COFINS_SAIDA, "Id Cst Cofins Saida", 10))) \
    P(int, ID_CST_IPI, IdCstIpi, (QB_COLUNA(ID_CST_IPI, "Id Cst Ipi", 10))) \
    P(double, LOTE_IDEAL, LoteIdeal, (QB_COLUNA(LOTE_IDEAL, "Lote Ideal", 16))) \
    P(double, MULTIPLO_IDEAL_LOTE, MultiploIdealLote, (QB_COLUNA(MULTIPLO_IDEAL_LOTE, "Multiplo Ideal Lote", 16))) \
    P(double, QTD_ATACADO, QtdAtacado, (QB_COLUNA(QTD_ATACADO, "Qtd Atacado", 16)))

QB_DECLARA_VO(TProdutoEmpresaVO, QB_COLUNAS_PRODUTO_EMPRESA)
