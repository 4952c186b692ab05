#include "schema/PessoaVO.h"

QB_DEFINE_VO(TPessoaVO, PessoaVO, "PESSOA", QB_COLUNAS_PESSOA)
