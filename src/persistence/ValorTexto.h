#pragma once

#include <QString>
#include <QVariant>

/// The text form in which the system writes a number: the general format with at most 15
/// significant digits, '.' as separator whatever the locale, exponent form for very small or
/// very large magnitudes written like "1E-6" or "1.5E20" (no '+', no leading zeros), "0" for zero.
QString TextoDoNumero(double valor);

/// The value text of a database value or property: integers in decimal, floating point as
/// `TextoDoNumero`, dates as dd/MM/yyyy (date and time as dd/MM/yyyy HH:mm:ss, the time left
/// out at midnight), text unchanged, null as an empty text.
QString TextoDoValor(const QVariant& valor);
