#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable Qt values in GoogleTest failure messages.
inline void PrintTo(const QString& texto, std::ostream* saida)
{
    *saida << '"' << texto.toStdString() << '"';
}

inline void PrintTo(const QStringList& lista, std::ostream* saida)
{
    *saida << '[';
    for (qsizetype i = 0; i < lista.size(); ++i)
        *saida << (i ? ", \"" : "\"") << lista[i].toStdString() << '"';
    *saida << ']';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* saida)
{
    *saida << "0x" << bytes.toHex().toStdString();
}
