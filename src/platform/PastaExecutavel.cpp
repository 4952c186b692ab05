#include "platform/PastaExecutavel.h"

#include <QCoreApplication>

namespace {
QString& pastaDefinida()
{
    static QString pasta;
    return pasta;
}

QString comBarraFinal(QString pasta)
{
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}
}  // namespace

QString PastaDoExecutavel()
{
    if (!pastaDefinida().isEmpty())
        return pastaDefinida();
    return comBarraFinal(QCoreApplication::applicationDirPath());
}

void DefinePastaDoExecutavel(const QString& pasta)
{
    pastaDefinida() = pasta.isEmpty() ? QString() : comBarraFinal(pasta);
}
