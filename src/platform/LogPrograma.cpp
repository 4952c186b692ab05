#include "platform/LogPrograma.h"

#include <QDateTime>

#include <cstdio>

namespace {
std::function<void(const QString&)>& destino()
{
    static std::function<void(const QString&)> d;
    return d;
}
}  // namespace

void escreveLogPrograma(const QString& linha)
{
    if (destino()) {
        destino()(linha);
        return;
    }
    const QString completa =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
        QStringLiteral(" quibral: ") + linha + u'\n';
    std::fputs(completa.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

void redirecionaLogPrograma(std::function<void(const QString&)> novo)
{
    destino() = std::move(novo);
}
