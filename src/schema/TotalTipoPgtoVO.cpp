#include "schema/TotalTipoPgtoVO.h"

QB_DEFINE_VO(TTotalTipoPgtoVO, TotalTipoPgtoVO, "TOTAL_TIPO_PGTO", QB_COLUNAS_TOTAL_TIPO_PGTO)
