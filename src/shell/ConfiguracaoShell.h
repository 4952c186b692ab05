#pragma once

#include <QString>

/// Settings of the desktop shell, fixed when the program is built.
class ConfiguracaoShell {
public:
    ConfiguracaoShell() = delete;

    /// The application title: the operating system shows it for the program, and the default
    /// error report boxes carry it as their caption.
    static QString tituloAplicacao() { return QStringLiteral("Integração Entre Lojas"); }

    /// The vendor's web address shown in the main window's caption.
    static QString enderecoFornecedor() { return QStringLiteral("www.quibrals.example"); }

    /// How many recent alerts the main window keeps in its list.
    static constexpr int kAlertasRecentes = 5;
};
