#pragma once

#include <QString>

/// A failure's reason as a person reads it on a window or a tooltip: the store's wrapping of a
/// refused write, the statement text after the driver's message and the system's own text after
/// its Portuguese reason (`ErroTraduzido::completo`) dropped, blanks folded, at
/// most `limite` characters (an ellipsis marks a cut). The full text belongs in the logs.
QString motivoCurto(const QString& texto, int limite = 140);
