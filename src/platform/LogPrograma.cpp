#include "platform/LogPrograma.h"

#include <QDateTime>

#include <cstdio>

namespace {

// A line carries a record's text at most in part: a record can be megabytes long, and the
// file it came from stays in the exchange folder for whoever needs the whole of it.
constexpr qsizetype kTamanhoMaximoLinha = 4000;

std::function<void(const QString&)>& destino()
{
    static std::function<void(const QString&)> d;
    return d;
}
}  // namespace

void escreveLogPrograma(const QString& linhaInteira)
{
    QString linha = linhaInteira;
    if (linha.size() > kTamanhoMaximoLinha) {
        linha = linhaInteira.left(kTamanhoMaximoLinha) +
                QStringLiteral("… (linha cortada: %1 caracteres)").arg(linhaInteira.size());
    }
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
