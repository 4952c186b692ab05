#include "schema/MovInternaVO.h"

QB_DEFINE_VO(TMovInternaVO, MovInternaVO, "MOV_INTERNA", QB_COLUNAS_MOV_INTERNA)
