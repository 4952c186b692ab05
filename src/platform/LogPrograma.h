#pragma once

#include <QString>

#include <functional>

/// The program log: one line per event on standard error, with date and time. Everything a
/// window would show when there is none, and every failure that has no log row, ends here.
/// A line longer than 4000 characters is cut there, with its full length noted.
/// Never give it a password.
void escreveLogPrograma(const QString& linha);

/// Sends the program log elsewhere (a test that records it); an empty function restores
/// standard error.
void redirecionaLogPrograma(std::function<void(const QString&)> destino);
