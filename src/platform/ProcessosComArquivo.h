#pragma once

#include <QList>
#include <QString>

/// The processes of this machine that hold a file open, found through /proc: who keeps a
/// database file that only one process may open. Processes of other accounts are seen only by
/// root; `completo` says whether every process could be looked at.
struct ProcessosComArquivo {
    struct Processo {
        qint64 pid = 0;
        QString executavel;  ///< the program file it runs; empty when it cannot be read
    };
    QList<Processo> processos;
    /// False when some process could not be looked at (another account's, without root): the
    /// file may be held by one of them.
    bool completo = true;

    /// Looks for `caminho` (the same file under any name: by device and inode) among the open
    /// files of every process but this one.
    static ProcessosComArquivo de(const QString& caminho);
};
