#include "schema/ConfiguracaoVO.h"

QB_DEFINE_VO(TConfiguracaoVO, ConfiguracaoVO, "CONFIGURACAO", QB_COLUNAS_CONFIGURACAO)
