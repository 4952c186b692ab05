#pragma once

#include "persistence/VO.h"

/// VERSAO_BANCO: database version and installation data; no key (read by literal queries only).
#define QB_COLUNAS_VERSAO_BANCO(P) \
    P(int, VERSAO, Versao, (QB_COLUNA(VERSAO, "Versao", 10))) \
    P(int, SUB_VERSAO, SubVersao, (QB_COLUNA(SUB_VERSAO, "SubVersao", 10))) \
    P(QString, TEMP, Temp, (QB_COLUNA(TEMP, "Temp", 10))) \
    P(QString, NUMERO_EMPRESA, NumeroEmpresa, (QB_COLUNA(NUMERO_EMPRESA, "NumeroEmpresa", 10))) \
    P(QString, DATA_ABERTURA, DataAbertura, (QB_COLUNA(DATA_ABERTURA, "Data Abertura", 10)))

QB_DECLARA_VO(TVersaoBancoVO, QB_COLUNAS_VERSAO_BANCO)
