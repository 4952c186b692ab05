#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TSQLConnection;

/// The rules of the connection setup dialog (`TFConfigConexao`), which only shows them: what it
/// reads at creation, how a test configures the store connection and how a confirmation
/// rewrites the parameter file of the chosen server kind. Server kinds are those of
/// "Conexao.ini" (`Dialeto::sgbds`): "MYSQL" and "FIREBIRD".
class RegrasConfigConexao {
public:
    RegrasConfigConexao() = delete;

    /// Server and database as the dialog's boxes show them.
    struct ServidorEBanco {
        QString servidor;
        QString caminho;
        bool remoto = false;  ///< Firebird: the line names a server (otherwise a file of this machine)
        QString porta;        ///< MySQL: the last "Port=" line's value
        QString usuario;      ///< MySQL: the last "User_Name=" line's value (the password is never read back)
    };

    /// The account a MySQL form edits: the parameter file's "Port", "User_Name" and "Password"
    /// (keys matched at the start of a line, in any letter case; a line missing is added when its
    /// value is not empty). An empty password keeps the stored one: the dialog never reads it.
    struct Acesso {
        QString porta;
        QString usuario;
        QString senha;
    };

    /// The controls the form of a kind shows.
    struct Formulario {
        bool procuraArquivo = false;  ///< the browse button: the database is a file (Firebird)
        bool acesso = false;          ///< port, user and password (MySQL)
    };
    static Formulario formulario(const QString& sgbd);

    /// What the dialog says when it opens because the program could not connect: "Sem conexão
    /// com o banco: " and the short reason (in Portuguese where it is known; the driver's own
    /// text belongs in the tooltip); empty when there is no failure.
    static QString textoDoMotivo(const QString& falha);

    /// Why a confirmation stops before writing anything.
    enum class Falta { Nada, Servidor, Caminho, Porta };

    /// The entries of the kind list, in order: "MYSQL", "FIREBIRD".
    static const QStringList& bancos();

    /// [SGBD] BDBalcao of "Conexao.ini", upper-cased (the key "BD" is read too, unused).
    static QString sgbdConfigurado();

    /// The main parameter file of a kind: the executable folder + "MySQL_DBExpress_conn.txt" or
    /// "Firebird_DBExpress_conn.txt"; empty for any other kind.
    static QString arquivoParametros(const QString& sgbd);

    /// Server and database from the lines of a parameter file. The last line that begins with
    /// "Database=" counts and, for MySQL, the last that begins with "HostName=". Firebird: with
    /// fewer than two colons in that line the server is "localhost" and the database everything
    /// after the first '='; with two or more, the server is the text between the first '=' and
    /// the first colon and the database everything after that colon.
    static ServidorEBanco separa(const QStringList& linhas, const QString& sgbd);

    /// Reads the parameter file of `sgbd` and separates it. Raises `Erro` when it cannot be read
    /// or the kind has no parameter file.
    static ServidorEBanco leParametros(const QString& sgbd);

    /// The lines a test hands to the driver: a line that CONTAINS "HostName=" anywhere becomes
    /// "HostName=" + servidor (MySQL), one that contains "Database=" becomes "Database=" +
    /// caminho (MySQL) or "Database=" + servidor + ":" + caminho (Firebird through a server);
    /// Firebird with no server gives "Database=" + caminho, the file opened by the embedded
    /// engine, as the program opens a local path. Nothing is added.
    static QStringList linhasDoTeste(QStringList linhas, const QString& sgbd, const QString& servidor,
                                     const QString& caminho, const std::optional<Acesso>& acesso = std::nullopt);

    /// The lines a confirmation writes: as `linhasDoTeste`, but only lines that BEGIN with the
    /// key are replaced.
    static QStringList linhasConfirmadas(QStringList linhas, const QString& sgbd, const QString& servidor,
                                         const QString& caminho, const std::optional<Acesso>& acesso = std::nullopt);

    /// Configures `conexao` from the driver table row of the kind and the kind's parameter file
    /// with the boxes' values (the file itself is not changed) and opens it: exactly the lines a
    /// confirmation would let the program open. Raises `Erro` with the file's error when the
    /// file cannot be read, and `Erro` "Falha na Conexão!" followed, after a blank line, by the
    /// driver's short reason (never the password; the full text goes to the program log) when
    /// the connection does not open. On success the connection stays open.
    static void testa(TSQLConnection& conexao, const QString& sgbd, const QString& servidor,
                      const QString& caminho, const std::optional<Acesso>& acesso = std::nullopt);

    /// The boxes are checked after trimming blanks: server first, then database, then a port
    /// that is given but is not a number from 1 to 65535.
    static Falta confere(const QString& servidor, const QString& caminho, const QString& porta = {});

    /// Rewrites the kind's parameter file with the boxes' values (untrimmed), in the encoding
    /// and with the line ends it was read with, replaced whole (never half-written) and with
    /// its permissions kept. Raises `Erro` when it cannot be read or written.
    static void grava(const QString& sgbd, const QString& servidor, const QString& caminho,
                      const std::optional<Acesso>& acesso = std::nullopt);

    /// The parameter files in the executable folder (every stem of the driver table, main and
    /// secondary) that users other than the owner may read. They hold the database password.
    static QStringList arquivosExpostos();

    /// Writes one program-log line per parameter file that others may read.
    static void avisaArquivosExpostos();
};
