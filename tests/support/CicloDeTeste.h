#pragma once

#include "importing/CicloImportacao.h"

/// What the program's two timers do, `n` times over: a connection tick and, when it armed the
/// integration timer, the pass.
inline void rodaCiclos(CicloImportacao& ciclo, int n)
{
    for (int i = 0; i < n; ++i) {
        ciclo.timeConexaoTimer();
        if (ciclo.TimeIntegracao().isActive())
            ciclo.TimeIntegracaoTimer();
    }
}
