#include "schema/IntegracaoEstoqueVO.h"

QB_DEFINE_VO(TIntegracaoEstoqueVO, IntegracaoEstoqueVO, "INTEGRACAO_ESTOQUE", QB_COLUNAS_INTEGRACAO_ESTOQUE)
