#include "schema/ParametrosVO.h"

QB_DEFINE_VO(TParametrosVO, ParametrosVO, "PARAMETROS", QB_COLUNAS_PARAMETROS)
