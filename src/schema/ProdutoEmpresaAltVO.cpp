#include "schema/ProdutoEmpresaAltVO.h"

QB_DEFINE_VO(TProdutoEmpresaAltVO, ProdutoEmpresaAltVO, "PRODUTO_EMPRESA", QB_COLUNAS_PRODUTO_EMPRESA_ALT)
