#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

/// The failures already written to the import log, kept in a small file of the program's own so
/// that a restart (a reboot, the service restarted after a crash) does not write the same failure
/// of the same unchanged file again. The import log itself cannot tell: its rows hold the failing
/// line's text, not which file wrote them.
class FalhasGravadas {
public:
    /// A failure as written: the file's size and time stamp, when it started failing, how many
    /// tries, and a digest of the texts it wrote.
    struct Falha {
        qint64 tamanho = 0;
        QDateTime modificado;
        QDateTime desde;
        int tentativas = 0;
        QByteArray resumo;
    };

    /// `caminho`: the file; `pasta`: the exchange folder the failures belong to (entries of
    /// another folder, written before CODEMPRESA or REMOTEAPP changed, are left out).
    FalhasGravadas(QString caminho, QString pasta);

    /// Reads the file (once); an unreadable one is said in the program log and counts as empty.
    void carrega();
    /// The failure written before for `chave` when the file is the same and failed the same way
    /// (then the caller writes nothing again); the entry is taken out either way.
    std::optional<Falha> retoma(const QString& chave, qint64 tamanho, const QDateTime& modificado,
                                const QStringList& registros);
    /// The entries read and not yet met again, by "kind/name" (the pass forgets those whose
    /// files left the folder, as it forgets its own failures).
    QHash<QString, Falha>& anteriores()
    {
        carrega();
        return m_anteriores;
    }
    /// The exchange folder the entries belong to.
    const QString& pasta() const { return m_pasta; }
    /// Writes the failures now known (`atuais`, by "kind/name") and those read and not yet met
    /// again; the file is rewritten only when its content changes.
    void grava(const QHash<QString, Falha>& atuais);

    static QByteArray resumo(const QStringList& registros);

private:
    QString m_caminho;
    QString m_pasta;
    bool m_carregado = false;
    QHash<QString, Falha> m_anteriores;
    QByteArray m_gravado;      // the content last read or written
    QString m_falhaDeEscrita;  // said once until the file can be written again
};
