#pragma once

#include <QString>
#include <QStringList>

#include <functional>

/// The program log: one line per event on standard error, with date and time. Everything a
/// window would show when there is none, and every failure that has no log row, ends here.
/// A line longer than 4000 characters is cut there, with its full length noted.
/// Never give it a password.
void escreveLogPrograma(const QString& linha);

/// Sends the program log elsewhere (a test that records it); an empty function restores
/// standard error.
void redirecionaLogPrograma(std::function<void(const QString&)> destino);

/// While it lives, program-log lines are held instead of written (the pickup decides whether a
/// failing file's lines are news or the same as at its last attempt). Dropped unless `libera`.
class RetencaoLogPrograma {
public:
    RetencaoLogPrograma();
    ~RetencaoLogPrograma();
    RetencaoLogPrograma(const RetencaoLogPrograma&) = delete;
    RetencaoLogPrograma& operator=(const RetencaoLogPrograma&) = delete;

    const QStringList& linhas() const { return m_linhas; }
    /// Stops holding and writes the held lines, in order.
    void libera();

private:
    friend void escreveLogPrograma(const QString& linha);
    QStringList m_linhas;
    RetencaoLogPrograma* m_anterior;
    bool m_ativa = true;
};

/// While it lives, program-log lines are written at once even inside a `RetencaoLogPrograma`
/// (lines about other files than the one whose lines are held).
class LogProgramaDireto {
public:
    LogProgramaDireto();
    ~LogProgramaDireto();
    LogProgramaDireto(const LogProgramaDireto&) = delete;
    LogProgramaDireto& operator=(const LogProgramaDireto&) = delete;

private:
    RetencaoLogPrograma* m_retencao;
};

/// Routes Qt's own messages (driver warnings and the like) into the program log, timestamped,
/// one line each.
void instalaMensagensQtNoLogPrograma();
