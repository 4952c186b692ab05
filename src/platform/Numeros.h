#pragma once

#include <QStringView>

#include <optional>

/// A whole number the way the class library's StrToInt takes it: optional blanks before,
/// an optional sign, decimal digits, nothing after, within 32 bits. "3.0", "" and "1e3" are
/// not whole numbers.
std::optional<int> textoParaInteiro(QStringView texto);
