#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

/// What a technician asks first after installing: "would this program import here?". Reads the
/// settings of the program folder, connects and loads the company context exactly as the
/// program does (the data module's start-up and one tick of the import cycle), resolves the
/// exchange folder, counts the files waiting per kind, and reports the semaphore, another
/// importer holding the folder, and the files that seem stuck. It imports nothing and takes no
/// file; like the program's first connection, it creates the program's own stock-ledger table
/// when the database lacks it, and it looks at the folder's lock by taking it for an instant.
class VerificacaoInstalacao {
public:
    /// The last line: "OK:" (exit 0), "ATENÇÃO:" when it would import but files are stuck, a
    /// person must look at them (exit 3), "FALHA:" when it would not import (exit 1).
    enum class Veredito { Ok, Atencao, Falha };

    struct Resultado {
        /// True when the program, started now with these settings, would import (or, with an
        /// embedded Firebird database, imports already: it holds the database).
        bool importaria = false;
        Veredito veredito = Veredito::Falha;
        /// The reason in one line when it would not.
        QString motivo;
        /// The report, one line per item, the verdict last.
        QStringList relatorio;

        /// Files waiting, by kind ("Cli", "Pro", "Trf", "Ped", "Can"), when the folder was listed.
        QMap<QString, int> esperando;
        /// Waiting files that seem stuck, as "<name>: <why>".
        QStringList parados;
        bool semaforo = false;
        /// Another importer of this machine (the service, a desktop session) holds the folder now.
        bool outroImportador = false;
        /// The embedded database file is held by the program running now (the embedded engine
        /// lets one process open it): it reached the database with these settings; what depends
        /// on the database was not checked.
        bool bancoNoProgramaEmExecucao = false;
    };

    /// A file waiting longer than this (in seconds) counts as stuck: a running importer takes a
    /// file within seconds and retries a failing one at least every five minutes.
    static constexpr qint64 kIdadeParadoSegundos = 10 * 60;

    /// Runs the check on the settings of the program folder (`PastaDoExecutavel`). The program
    /// log of the steps goes where it always goes (standard error); the reasons of the report
    /// come from the data module and the cycle.
    static Resultado executa(qint64 idadeParadoSegundos = kIdadeParadoSegundos);
};
