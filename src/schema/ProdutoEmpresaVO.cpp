#include "schema/ProdutoEmpresaVO.h"

QB_DEFINE_VO(TProdutoEmpresaVO, ProdutoEmpresaVO, "PRODUTO_EMPRESA", QB_COLUNAS_PRODUTO_EMPRESA)
