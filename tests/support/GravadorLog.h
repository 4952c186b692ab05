#pragma once

#include "platform/LogPrograma.h"

#include <QStringList>

/// Records the program log while it lives (and keeps it off standard error).
class GravadorLog {
public:
    GravadorLog()
    {
        redirecionaLogPrograma([this](const QString& linha) { linhas << linha; });
    }
    ~GravadorLog() { redirecionaLogPrograma({}); }

    QString tudo() const { return linhas.join(u'\n'); }

    QStringList linhas;
};
