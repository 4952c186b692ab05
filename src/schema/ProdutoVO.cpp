#include "schema/ProdutoVO.h"

QB_DEFINE_VO(TProdutoVO, ProdutoVO, "PRODUTO", QB_COLUNAS_PRODUTO)
