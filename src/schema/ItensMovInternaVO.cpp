#include "schema/ItensMovInternaVO.h"

QB_DEFINE_VO(TItensMovInternaVO, ItensMovInternaVO, "ITENS_MOV_INTERNA", QB_COLUNAS_ITENS_MOV_INTERNA)
