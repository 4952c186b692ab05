#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// Windows-1252, the code page in which the tills and the back office write their text files.
/// Every byte decodes to one character; the five bytes the code page leaves undefined
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 control of the same number, as Windows does.
QString decodificaWindows1252(QByteArrayView bytes);

/// The inverse; a character the code page cannot hold becomes '?'.
QByteArray codificaWindows1252(const QString& texto);
