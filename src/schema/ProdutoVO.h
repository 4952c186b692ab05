#pragma once

#include "persistence/VO.h"

/// PRODUTO: the product catalogue, shared by all companies.
#define QB_COLUNAS_PRODUTO(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_UNIDADE_PRODUTO, IdUnidadeProduto, (QB_COLUNA(ID_UNIDADE_PRODUTO, "Id Unidade Produto", 10))) \
    P(QString, GTIN, Gtin, (QB_COLUNA(GTIN, "Gtin", 14))) \
    P(QString, CODIGO_INTERNO, CodigoInterno, (QB_COLUNA(CODIGO_INTERNO, "Codigo Interno", 20))) \
    P(QString, NOME, Nome, (QB_COLUNA(NOME, "Nome", 250))) \
    P(QString, DESCRICAO, Descricao, (QB_COLUNA(DESCRICAO, "Descricao", 450))) \
    P(QString, DESCRICAO_PDV, DescricaoPdv, (QB_COLUNA(DESCRICAO_PDV, "Descricao Pdv", 30))) \
    P(double, VALOR_VENDA, ValorVenda, (QB_COLUNA(VALOR_VENDA, "Valor Venda", 16))) \
    P(double, QTD_ESTOQUE, QtdEstoque, (QB_COLUNA(QTD_ESTOQUE, "Qtd Estoque", 16))) \
    P(double, QTD_ESTOQUE_ANTERIOR, QtdEstoqueAnterior, (QB_COLUNA(QTD_ESTOQUE_ANTERIOR, "Qtd Estoque Anterior", 16))) \
    P(double, ESTOQUE_MIN, EstoqueMin, (QB_COLUNA(ESTOQUE_MIN, "Estoque Min", 16))) \
    P(double, ESTOQUE_MAX, EstoqueMax, (QB_COLUNA(ESTOQUE_MAX, "Estoque Max", 16))) \
    P(QString, IAT, Iat, (QB_COLUNA(IAT, "Iat", 10))) \
    P(QString, IPPT, Ippt, (QB_COLUNA(IPPT, "Ippt", 10))) \
    P(QString, NCM, Ncm, (QB_COLUNA(NCM, "Ncm", 10))) \
    P(QString, TIPO_ITEM_SPED, TipoItemSped, (QB_COLUNA(TIPO_ITEM_SPED, "Tipo Item Sped", 10))) \
    P(QString, DATA_ESTOQUE, DataEstoque, (QB_COLUNA(DATA_ESTOQUE, "Data Estoque", 10))) \
    P(double, TAXA_IPI, TaxaIpi, (QB_COLUNA(TAXA_IPI, "Taxa Ipi", 16))) \
    P(double, TAXA_ISSQN, TaxaIssqn, (QB_COLUNA(TAXA_ISSQN, "Taxa Issqn", 16))) \
    P(double, TAXA_PIS, TaxaPis, (QB_COLUNA(TAXA_PIS, "Taxa Pis", 16))) \
    P(double, TAXA_COFINS, TaxaCofins, (QB_COLUNA(TAXA_COFINS, "Taxa Cofins", 16))) \
    P(double, TAXA_ICMS, TaxaIcms, (QB_COLUNA(TAXA_ICMS, "Taxa Icms", 16))) \
    P(QString, CST, Cst, (QB_COLUNA(CST, "Cst", 10))) \
    P(QString, CSOSN, Csosn, (QB_COLUNA(CSOSN, "Csosn", 10))) \
    P(QString, TOTALIZADOR_PARCIAL, TotalizadorParcial, (QB_COLUNA(TOTALIZADOR_PARCIAL, "Totalizador Parcial", 10))) \
    P(QString, ECF_ICMS_ST, EcfIcmsSt, (QB_COLUNA(ECF_ICMS_ST, "Ecf Icms St", 10))) \
    P(int, CODIGO_BALANCA, CodigoBalanca, (QB_COLUNA(CODIGO_BALANCA, "Codigo Balanca", 10))) \
    P(QString, PAF_P_ST, PafPSt, (QB_COLUNA(PAF_P_ST, "Paf P St", 10))) \
    P(QString, HASH_TRIPA, HashTripa, (QB_COLUNA(HASH_TRIPA, "Hash Tripa", 32))) \
    P(int, ID_IMPOSTO_ICMS, IdImpostoIcms, (QB_COLUNA(ID_IMPOSTO_ICMS, "Id Imposto Icms", 10))) \
    P(QString, DATA_ALTERACAO, DataAlteracao, (QB_COLUNA(DATA_ALTERACAO, "Data Alteracao", 10))) \
    P(int, CST_A, CstA, (QB_COLUNA(CST_A, "Cst A", 10))) \
    P(int, CST_B, CstB, (QB_COLUNA(CST_B, "Cst B", 10))) \
    P(int, VALIDADE, Validade, (QB_COLUNA(VALIDADE, "Validade", 10))) \
    P(double, CUSTO_MEDIO, CustoMedio, (QB_COLUNA(CUSTO_MEDIO, "Custo Medio", 16))) \
    P(double, PRECO_CUSTO, PrecoCusto, (QB_COLUNA(PRECO_CUSTO, "Preco Custo", 16))) \
    P(double, PERCENTUAL_LUCRO, PercentualLucro, (QB_COLUNA(PERCENTUAL_LUCRO, "Percentual Lucro", 16))) \
    P(double, PERCENTUAL_DESCONTO, PercentualDesconto, (QB_COLUNA(PERCENTUAL_DESCONTO, "Percentual Desconto", 16))) \
    P(double, PERCENTUAL_COMISSAO, PercentualComissao, (QB_COLUNA(PERCENTUAL_COMISSAO, "Percentual Comissao", 16))) \
    P(QString, DATA_ULTIMA_NF, DataUltimaNf, (QB_COLUNA(DATA_ULTIMA_NF, "Data Ultima Nf", 10))) \
    P(QString, NUMERO_ULTIMA_NF, NumeroUltimaNf, (QB_COLUNA(NUMERO_ULTIMA_NF, "Numero Ultima Nf", 20))) \
    P(QString, CNPJ_ULTIMO, CnpjUltimo, (QB_COLUNA(CNPJ_ULTIMO, "Cnpj Ultimo", 14))) \
    P(QString, FORNECEDOR_ULTIMO, FornecedorUltimo, (QB_COLUNA(FORNECEDOR_ULTIMO, "Fornecedor Ultimo", 255))) \
    P(double, VALOR_UN_NF, ValorUnNf, (QB_COLUNA(VALOR_UN_NF, "Valor Un Nf", 16))) \
    P(QString, UNIDADE_COMPRA, UnidadeCompra, (QB_COLUNA(UNIDADE_COMPRA, "Unidade Compra", 10))) \
    P(int, ITEM_SPED, ItemSped, (QB_COLUNA(ITEM_SPED, "Item Sped", 10))) \
    P(QString, CST_PIS_CONFIS_SAIDA, CstPisConfisSaida, (QB_COLUNA(CST_PIS_CONFIS_SAIDA, "Cst Pis Confis Saida", 10))) \
    P(QString, CST_PIS_CONFIS_ENTRADA, CstPisConfisEntrada, (QB_COLUNA(CST_PIS_CONFIS_ENTRADA, "Cst Pis Confis Entrada", 10))) \
    P(QString, CST_IPI, CstIpi, (QB_COLUNA(CST_IPI, "Cst Ipi", 10))) \
    P(double, PONTO_PEDIDO, PontoPedido, (QB_COLUNA(PONTO_PEDIDO, "Ponto Pedido", 16))) \
    P(double, PRECO_COMPRA, PrecoCompra, (QB_COLUNA(PRECO_COMPRA, "Preco Compra", 16))) \
    P(int, ID_GRUPO, IdGrupo, (QB_COLUNA(ID_GRUPO, "Id Grupo", 10))) \
    P(QString, FOTO, Foto, (QB_COLUNA(FOTO, "Foto", 100))) \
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
    P(int, PRODUTO_SERVICO, ProdutoServico, (QB_COLUNA(PRODUTO_SERVICO, "Produto Servico", 10))) \
    P(double, PESO, Peso, (QB_COLUNA(PESO, "Peso", 16))) \
    P(QString, USA_SERIAL, UsaSerial, (QB_COLUNA(USA_SERIAL, "Usa Serial", 10))) \
    P(QString, EX, Ex, (QB_COLUNA(EX, "Ex", 10))) \
    P(QString, COMBUSTIVEL, Combustivel, (QB_COLUNA(COMBUSTIVEL, "Combustivel", 10))) \
    P(QString, COD_ANP, CodAnp, (QB_COLUNA(COD_ANP, "Cod Anp", 12))) \
    P(QString, CODIGO_GENERO, CodigoGenero, (QB_COLUNA(CODIGO_GENERO, "Codigo Genero", 10))) \
    P(QString, COD_LISTA_SERVICO, CodListaServico, (QB_COLUNA(COD_LISTA_SERVICO, "Cod Lista Servico", 10))) \
    P(double, LOTE_IDEAL, LoteIdeal, (QB_COLUNA(LOTE_IDEAL, "Lote Ideal", 16))) \
    P(double, MULTIPLO_IDEAL_LOTE, MultiploIdealLote, (QB_COLUNA(MULTIPLO_IDEAL_LOTE, "Multiplo Ideal Lote", 16))) \
    P(int, ID_FORNECEDOR, IdFornecedor, (QB_COLUNA(ID_FORNECEDOR, "Id Fornecedor", 10))) \
    P(QString, USA_VARIACAO, UsaVariacao, (QB_COLUNA(USA_VARIACAO, "Usa Variacao", 10))) \
    P(QString, VEICULO, Veiculo, (QB_COLUNA(VEICULO, "Veiculo", 10))) \
    P(QString, MEDICAMENTO, Medicamento, (QB_COLUNA(MEDICAMENTO, "Medicamento", 10))) \
    P(QString, ARMA, Arma, (QB_COLUNA(ARMA, "Arma", 10))) \
    P(QString, CANA, Cana, (QB_COLUNA(CANA, "Cana", 10))) \
    P(QString, MULTI_TAMANHO, MultiTamanho, (QB_COLUNA(MULTI_TAMANHO, "Multi Tamanho", 10))) \
    P(double, TEMPO, Tempo, (QB_COLUNA(TEMPO, "Tempo", 16))) \
    P(QString, COMPLEMENTO, Complemento, (QB_COLUNA(COMPLEMENTO, "Complemento", 10))) \
    P(double, COMPRIMENTO, Comprimento, (QB_COLUNA(COMPRIMENTO, "Comprimento", 16))) \
    P(double, ALTURA, Altura, (QB_COLUNA(ALTURA, "Altura", 16))) \
    P(double, LARGURA, Largura, (QB_COLUNA(LARGURA, "Largura", 16))) \
    P(double, ESPESSURA, Espessura, (QB_COLUNA(ESPESSURA, "Espessura", 16))) \
    P(QString, UND_ESPESSURA, UndEspessura, (QB_COLUNA(UND_ESPESSURA, "Und Espessura", 10))) \
    P(QString, UND_COMPRIMENTO, UndComprimento, (QB_COLUNA(UND_COMPRIMENTO, "Und Comprimento", 10))) \
    P(QString, UND_LARGURA, UndLargura, (QB_COLUNA(UND_LARGURA, "Und Largura", 10))) \
    P(QString, UND_ALTURA, UndAltura, (QB_COLUNA(UND_ALTURA, "Und Altura", 10))) \
    P(int, ID_SECAO, IdSecao, (QB_COLUNA(ID_SECAO, "Id Secao", 10))) \
    P(int, ID_CATEGORIA, IdCategoria, (QB_COLUNA(ID_CATEGORIA, "Id Categoria", 10))) \
    P(int, ID_SUB_CATEGORIA, IdSubCategoria, (QB_COLUNA(ID_SUB_CATEGORIA, "Id Sub Categoria", 10))) \
    P(int, ID_MARCA, IdMarca, (QB_COLUNA(ID_MARCA, "Id Marca", 10))) \
    P(double, QTD_ATACADO, QtdAtacado, (QB_COLUNA(QTD_ATACADO, "Qtd Atacado", 16))) \
    P(QString, TIPO_BAIXA, TipoBaixa, (QB_COLUNA(TIPO_BAIXA, "Tipo Baixa", 10))) \
    P(QString, CEST, Cest, (QB_COLUNA(CEST, "Cest", 10))) \
    P(int, ID_SETOR_PRODUCAO, IdSetorProducao, (QB_COLUNA(ID_SETOR_PRODUCAO, "Id Setor Producao", 10))) \
    P(double, PERCENTUAL_GAS, PercentualGas, (QB_COLUNA(PERCENTUAL_GAS, "Percentual Gas", 16)))

QB_DECLARA_VO(TProdutoVO, QB_COLUNAS_PRODUTO)
