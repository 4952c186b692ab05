#pragma once

#include "importing/VerificacaoInstalacao.h"

#include <QString>
#include <QStringList>

/// The program's command line, read before any application object exists. Without arguments
/// the program runs as it always did: with its window and tray when a display exists.
struct LinhaDeComando {
    enum class Acao {
        Executar,    ///< run the import cycle
        Ajuda,       ///< --help: print the usage and end
        Versao,      ///< --version: print the version and end
        Verificar,   ///< --check: check the installation, print a short report and end
        Invalida,    ///< an argument it does not know: print `erro` and the usage hint, end with 2
    };

    Acao acao = Acao::Executar;
    /// --headless: no window and no tray even when a display exists (how the service runs it).
    bool semTela = false;
    /// What is wrong with the command line (for `Acao::Invalida`).
    QString erro;

    /// Reads the arguments after the program name. --help wins over everything, then an invalid
    /// argument, then --version, then --check.
    static LinhaDeComando le(const QStringList& argumentos);

    /// The usage text, with `programa` as the name to type.
    static QString textoAjuda(const QString& programa);
    /// "quibral <version>".
    static QString textoVersao();

    /// Reads `argv` (the program name first).
    static LinhaDeComando le(int argc, char** argv);

    /// Does a one-shot action (help, version, check, invalid line) and gives the exit code. The
    /// check makes its own application object: call it before any exists.
    static int executaAcao(const LinhaDeComando& linha, int& argc, char** argv);

    /// Exit codes of the one-shot actions.
    static constexpr int kSaidaOk = 0;
    static constexpr int kSaidaFalha = 1;
    static constexpr int kSaidaUso = 2;
    /// --check: the program would import, but files are stuck and wait for a person.
    static constexpr int kSaidaAtencao = 3;

    /// The exit code of the check for its verdict.
    static int saidaDaVerificacao(VerificacaoInstalacao::Veredito veredito);
};
