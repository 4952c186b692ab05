#include "schema/GrupoTributarioVO.h"

QB_DEFINE_VO(TGrupoTributarioVO, GrupoTributarioVO, "GRUPO_TRIBUTARIO", QB_COLUNAS_GRUPO_TRIBUTARIO)
