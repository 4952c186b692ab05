#pragma once

#include <QString>

/// An error text of a database driver (MariaDB/MySQL client, Qt's QMYSQL and QIBASE, the
/// Firebird client) or of the system (Qt's network and file texts) said in Portuguese, with what
/// to do: server down or not reachable, access denied, unknown database, database file not found,
/// database file held by another process, permission denied, address in use. The driver's own
/// text stays available: the logs and the tooltips keep it after the Portuguese reason. A text
/// it does not know passes through unchanged.
class ErroTraduzido {
public:
    enum class Tipo {
        Desconhecido,
        ServidorInacessivel,   ///< server down, wrong host or port, network
        AcessoNegado,          ///< wrong user or password, or the user may not come from here
        BancoInexistente,      ///< a database name the server does not have
        ArquivoInexistente,    ///< a database file (or its folder) that does not exist
        ArquivoEmUso,          ///< the embedded Firebird engine of another process holds the file
        SemPermissao,          ///< the account may not open a file or folder
        EnderecoEmUso,         ///< a listening address another program holds
        EnderecoIndisponivel,  ///< a listening address that is not this machine's
        DiscoCheio,
        SomenteLeitura,
    };

    explicit ErroTraduzido(const QString& original);

    Tipo tipo() const { return m_tipo; }
    bool conhecido() const { return m_tipo != Tipo::Desconhecido; }
    /// The reason in Portuguese with what to do; the original text when it is not known.
    const QString& motivo() const { return m_motivo; }
    /// The driver's or the system's own text, as it came.
    const QString& original() const { return m_original; }
    /// The reason followed by the original text (`kMarcaOriginal`), for the logs and wherever
    /// the full text is wanted; the original alone when it is not known.
    QString completo() const;

    /// What separates the reason from the original text in `completo`.
    static const QString& marcaOriginal();
    /// The Portuguese part of a text that holds a `completo` (at its end); the text unchanged
    /// otherwise.
    static QString semOriginal(const QString& texto);
    /// `completo` of a text that is not one already (a text said in Portuguese stays as it is).
    static QString emPortugues(const QString& texto);

private:
    QString m_original;
    Tipo m_tipo = Tipo::Desconhecido;
    QString m_motivo;
};
