#pragma once

#include <QDate>
#include <QStringView>

#include <optional>

/// Reads a date in the store's short date format dd/MM/yyyy the way the class library's date
/// conversion does, and gives nullopt when the text is not one. The rules, in reading order:
///  - blanks (spaces only) may stand before each number and before each '/', and at the end;
///  - the day: one or more decimal digits (ASCII), read while the value is below 1000, so
///    "001" is day 1 and a fifth significant digit is left unread (the text then fails);
///  - '/', then the month, read the same way;
///  - optionally '/' and the year, read the same way. Without it the year is `anoCorrente`.
///    A year written with one or two digits lies in the 100-year window that starts 50 years
///    before `anoCorrente` (with 2026: 76 is 1976, 75 is 2075, 0 is 2000); three or four
///    digits are taken as written ("0023" is the year 23);
///  - one more '/' may follow ("25/12/2023/"), then blanks;
///  - nothing else may follow: a time part, a letter or a second date make the text fail;
///  - the day, month and year must form a real date from year 1 to 9999 (31/02/2023 and the
///    year 0 fail).
std::optional<QDate> LeDataCurta(QStringView texto, int anoCorrente);
