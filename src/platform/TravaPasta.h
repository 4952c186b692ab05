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
    /// Empty while the locks live in the program's own lock directory; otherwise why they do
    /// not (it is missing or not writable here) and where they went instead.
    const QString& aviso() const { return m_aviso; }

    /// The lock file of a folder.
    static QString arquivoDaTrava(const QString& pasta);
    /// The program's own lock directory, made by the package: only the program's group may
    /// create a lock there, so no other account can take a folder's lock first and hold it.
    static constexpr const char* kDiretorioDoPrograma = "/run/quibral-travas";
    /// The machine-wide lock directory: the folder that the environment variable
    /// QUIBRAL_DIRETORIO_TRAVAS names (tests keep their locks in folders of their own), else the
    /// program's own when this account may write there, else /run/lock (a program run without
    /// its package; `aviso` says so).
    static QString diretorio();

private:
    int m_fd = -1;
    QString m_pasta;
    QString m_motivo;
    QString m_aviso;
};
