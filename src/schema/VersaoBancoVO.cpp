#include "schema/VersaoBancoVO.h"

QB_DEFINE_VO(TVersaoBancoVO, VersaoBancoVO, "VERSAO_BANCO", QB_COLUNAS_VERSAO_BANCO)
