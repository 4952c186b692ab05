#include "schema/EmpresaVO.h"

QB_DEFINE_VO(TEmpresaVO, EmpresaVO, "EMPRESA", QB_COLUNAS_EMPRESA)
