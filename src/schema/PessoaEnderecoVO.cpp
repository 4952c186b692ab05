#include "schema/PessoaEnderecoVO.h"

QB_DEFINE_VO(TPessoaEnderecoVO, PessoaEnderecoVO, "PESSOA_ENDERECO", QB_COLUNAS_PESSOA_ENDERECO)
