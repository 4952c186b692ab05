#pragma once

#include <QString>

/// One importer per exchange folder per machine. The per-user single instance does not stop two
/// users (or a service and a desktop session) each running one importer on the same folder,
/// which could import a file twice. Before a pass lists a company folder, the importer takes a
/// lock named after that resolved folder: a lock file in the machine-wide lock directory, taken
/// with flock, so that a process that dies (even killed) releases it. Held until the folder
/// changes or the object goes.
class TravaPasta {
public:
    enum class Resultado {
        Tomada,   ///< this importer holds the folder
        Ocupada,  ///< another importer of this machine holds it
        SemTrava, ///< no lock file could be made here (see `motivo`): nothing to take
    };

    TravaPasta() = default;
    ~TravaPasta();
    TravaPasta(const TravaPasta&) = delete;
    TravaPasta& operator=(const TravaPasta&) = delete;

    /// Takes (or keeps) the lock of `pasta` without waiting; a lock of another folder held before
    /// is released.
    Resultado toma(const QString& pasta);
    void solta();
    const QString& motivo() const { return m_motivo; }

    /// The lock file of a folder.
    static QString arquivoDaTrava(const QString& pasta);
    /// The machine-wide lock directory: /run/lock, or the folder that the environment variable
    /// QUIBRAL_DIRETORIO_TRAVAS names (tests and packaging keep their locks in folders of their own).
    static QString diretorio();

private:
    int m_fd = -1;
    QString m_pasta;
    QString m_motivo;
};
