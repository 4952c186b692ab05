#pragma once
// What every fuzz target shares: the Qt application object, a program log that goes nowhere
// (but is checked for runaway lines) and the way a broken invariant stops the run.

#include "platform/LogPrograma.h"
#include "platform/Windows1252.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

/// Reports the broken invariant and aborts: libFuzzer then keeps the input as a reproducer.
[[noreturn]] inline void falhaFuzz(const char* condicao, const QString& detalhe)
{
    std::fprintf(stderr, "fuzz: invariant broken: %s\n  %s\n", condicao,
                 detalhe.left(600).toUtf8().constData());
    std::abort();
}

/// Ends the run before any input when what the target needs cannot be had (no temporary
/// folder, no database): an exit, not a crash, so that no reproducer is written for it.
[[noreturn]] inline void abandonaFuzz(const char* oque, const QString& detalhe)
{
    std::fprintf(stderr, "fuzz: cannot start: %s\n  %s\n", oque, detalhe.left(600).toUtf8().constData());
    std::exit(2);
}

#define EXIGE(condicao, detalhe)                 \
    do {                                         \
        if (!(condicao))                         \
            falhaFuzz(#condicao, (detalhe));     \
    } while (0)

/// The application object the Qt file and SQL classes expect, and a silent program log whose
/// lines must stay short whatever the input.
inline void iniciaFuzz()
{
    static int argc = 1;
    static char nome[] = "quibral-fuzz";
    static char* argv[] = {nome, nullptr};
    static QCoreApplication* aplicacao = new QCoreApplication(argc, argv);
    (void)aplicacao;
    redirecionaLogPrograma([](const QString& linha) {
        EXIGE(linha.size() <= 4100, QStringLiteral("program log line of %1 characters").arg(linha.size()));
    });
}

/// The input as the interchange files carry text: Windows-1252 bytes.
inline QString textoDaEntrada(const std::uint8_t* dados, std::size_t tamanho)
{
    return decodificaWindows1252(QByteArrayView(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho)));
}
