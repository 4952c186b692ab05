#pragma once

#include <QByteArray>
#include <QString>

/// A file name as it may be shown in a text (the program log, the import log, the window, the
/// check, the health answer): every control character (C0, DEL and C1) written as `\xNN`, so
/// that a name cannot move the cursor of a terminal, colour it, end a log line or look like
/// another name. Everything else stays as it is, a backslash included (an ordinary character of
/// a listed name).
QString nomeParaExibir(const QString& nome);

/// A name whose bytes are not valid in the system's encoding, shown byte for byte: printable
/// ASCII as it is, every other byte as `\xNN`.
QString bytesParaExibir(const QByteArray& bytes);
