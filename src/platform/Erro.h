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
