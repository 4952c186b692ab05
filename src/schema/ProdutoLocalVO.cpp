#include "schema/ProdutoLocalVO.h"

QB_DEFINE_VO(TProdutoLocalVO, ProdutoLocalVO, "PRODUTO_LOCAL", QB_COLUNAS_PRODUTO_LOCAL)
