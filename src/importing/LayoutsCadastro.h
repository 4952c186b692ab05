#pragma once

#include "importing/ConversaoCampo.h"

// The record layouts of the master-data files, as tables: field n of a record (counted from 1
// after the tag) goes to the column of entry n with its conversion.

/// PRODUTO: 100 fields, every mapped column of the product in its own order.
const TLayout& layoutProduto();
/// PRODUTO_EMPRESA: 56 fields, every mapped column of the store data in its own order.
const TLayout& layoutProdutoEmpresa();
/// GRUPO: 34 fields (field 1, the key, is also tested for existence before the rest is read).
const TLayout& layoutGrupo();
/// GRUPO_TRIB: 4 fields (field 1 as for GRUPO).
const TLayout& layoutGrupoTributario();
/// PESSOA: 37 fields in the record's own order, not the person's property order.
const TLayout& layoutPessoa();
/// PESSOA_ENDERECO: 16 fields; PRINCIPAL is not carried.
const TLayout& layoutPessoaEndereco();
