#pragma once

#include <QString>
#include <stdexcept>

/// An error raised by the connection and persistence layers. It carries a readable text
/// (a driver message, a file path and its error) up to the caller that decides what to do.
class Erro : public std::runtime_error {
public:
    explicit Erro(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}

    const QString& mensagem() const noexcept { return m_mensagem; }

private:
    QString m_mensagem;
};

/// A failure that fails the whole interchange file being imported: its transaction ended under
/// the program (a deadlock, a lock wait, a lost connection, a server-side rollback) or a stock
/// statement failed. Deliberately not an `Erro`: the record-level handlers catch `Erro` for a
/// record refused for its own data, and must let this one pass up to the reading loop.
class FalhaDoArquivo : public std::runtime_error {
public:
    explicit FalhaDoArquivo(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}

    const QString& mensagem() const noexcept { return m_mensagem; }

private:
    QString m_mensagem;
};
