#include "schema/GrupoVO.h"

QB_DEFINE_VO(TGrupoVO, GrupoVO, "GRUPO", QB_COLUNAS_GRUPO)
