// The text routines of the shared unit: field splitter, character replacement and dates.
#include "persistence/Biblioteca.h"

#include "platform/DataCurta.h"

#include <QTime>

QString ExtraiCampo(const QString& delimitador, QString& linha)
{
    // Position counted from 1, 0 when the delimiter is missing (an empty one is never found).
    // The files' one-character delimiter is looked for as a character.
    const qsizetype p = delimitador.isEmpty()       ? 0
                        : delimitador.size() == 1 ? linha.indexOf(delimitador.front()) + 1
                                                  : linha.indexOf(delimitador) + 1;
    const QString campo = p > 1 ? linha.left(p - 1) : QString();
    linha.remove(0, p);
    return campo;
}

QString TrocaCaractere(QChar procura, QChar troca, const QString& texto)
{
    QString resultado = texto;
    resultado.replace(procura, troca);
    return resultado;
}

namespace {
const QDate kDataZero(1899, 12, 30);
const QString kTextoDataZero = QStringLiteral("0000-00-00");
}  // namespace

QString DataParaTextoSQL(const QDateTime& data)
{
    if (!data.isValid() || data.date() < kDataZero || (data.date() == kDataZero && data.time() == QTime(0, 0)))
        return kTextoDataZero;
    return data.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString DataParaTextoSQL(const QDate& data)
{
    if (!data.isValid() || data <= kDataZero)
        return kTextoDataZero;
    return data.toString(QStringLiteral("yyyy-MM-dd"));
}

bool DataValida(const QString& texto)
{
    return LeDataCurta(texto, QDate::currentDate().year()).has_value();
}
