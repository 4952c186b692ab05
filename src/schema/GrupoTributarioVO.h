#pragma once

#include "persistence/VO.h"

/// GRUPO_TRIBUTARIO: tax groups.
#define QB_COLUNAS_GRUPO_TRIBUTARIO(P) \
    P(int, ID, Id, (QB_CHAVE_ID)) \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10))) \
    P(QString, DESCRICAO, Descricao, (QB_COLUNA(DESCRICAO, "Descricao", 100))) \
    P(QString, COMENTARIO, Comentario, (QB_COLUNA(COMENTARIO, "Comentario", 3000)))

QB_DECLARA_VO(TGrupoTributarioVO, QB_COLUNAS_GRUPO_TRIBUTARIO)
