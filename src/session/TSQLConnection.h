#pragma once

#include "session/TabelaDrivers.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

class QSqlError;
class QSqlQuery;
class ComandosMySQL;
struct st_mysql;
class Dialeto;
class TransacaoDoArquivo;
class TransacaoDoLote;
class TransacaoFirebird;

/// What a statement that changes rows did (`TSQLConnection::comando`): the rows it changed and the
/// key an insert generated, read only when asked (on some drivers asking costs a call).
class ResultadoComando {
public:
    ResultadoComando(qint64 linhas, quint64 chave) : m_linhas(linhas), m_chave(chave) {}
    explicit ResultadoComando(std::shared_ptr<QSqlQuery> consulta) : m_consulta(std::move(consulta)) {}
    ~ResultadoComando();
    ResultadoComando(ResultadoComando&&) noexcept = default;
    ResultadoComando& operator=(ResultadoComando&&) noexcept = default;

    qint64 linhasAfetadas() const;
    /// The key the database generated for an auto-increment column (MySQL), or null.
    QVariant chaveGerada() const;

private:
    std::shared_ptr<QSqlQuery> m_consulta;  // the driver's statement, where it ran through Qt
    qint64 m_linhas = -1;
    quint64 m_chave = 0;
};

/// A store connection configured the dbExpress way: a row of the driver table plus the lines
/// (Name=Value) of a parameter file. The dbExpress names are mapped onto the Qt driver when the
/// connection opens:
///   "HostName"  MySQL: the server (Firebird carries the server inside "Database");
///   "Database"  MySQL: the database name; Firebird: a local path (embedded engine) or
///               server:path (through the server);
///   "User_Name", "Password";
///   "Port"      MySQL only, when present;
///   "ConnectTimeout"  MySQL: seconds to wait for the server (5 when absent);
///   "RoleName"  Firebird: the SQL role.
/// The connection always talks Unicode with the server (MySQL utf8mb4, Firebird UTF8), which
/// converts to the columns' own character set; "ServerCharSet" and every other name are
/// ignored. The login prompt is always off and one connection serves every statement.
class TSQLConnection {
public:
    /// `nome` names the component ("Conexao", "Conexao2"); the Qt connection name is unique.
    explicit TSQLConnection(const QString& nome);
    ~TSQLConnection();
    TSQLConnection(const TSQLConnection&) = delete;
    TSQLConnection& operator=(const TSQLConnection&) = delete;

    /// Takes driver name, connection name, entry function and libraries from the row.
    void configuraDriver(const DriverInfo& linha);
    /// Replaces the whole parameter set.
    void defineParametros(const QStringList& linhas);

    /// The database name of the driver row configured ("MySQL", "Firebird"); empty before any.
    const QString& nomeBanco() const { return m_driver.databaseName; }
    const QString& DriverName() const { return m_driver.driverName; }
    const QString& ConnectionName() const { return m_driver.connectionName; }
    const QString& GetDriverFunc() const { return m_driver.getDriverFunc; }
    const QString& LibraryName() const { return m_driver.libraryName; }
    const QString& VendorLib() const { return m_driver.vendorLib; }
    const QStringList& Params() const { return m_parametros; }
    bool LoginPrompt() const { return false; }
    bool KeepConnection() const { return true; }

    /// Value of a parameter by name, without regard to case; empty when absent.
    QString parametro(const QString& nome) const;

    /// Opens with the current settings (nothing when already open). Raises `Erro` with the
    /// driver's reason; the password never appears in it.
    void Open();
    void Close();
    bool Connected() const;

    /// The Qt connection on which statements run; valid while `Connected()`. On Firebird the
    /// connection's transaction is the program's own, outside Qt's driver: a `QSqlQuery` on this
    /// connection run by itself runs outside it. Inside a transaction, run statements through
    /// `preparado`, `comando` or `executa`.
    QSqlDatabase banco() const;

    /// One transaction at a time: everything run on the connection until `Commit` or
    /// `Rollback` takes effect together. Raise `Erro` with the driver's reason.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_emTransacao; }
    /// How many transactions were started on this connection: numbers the one open now.
    quint64 transacoesIniciadas() const { return m_transacoesIniciadas; }

    /// A statement prepared for `sql`. Inside a transaction, and always under MySQL, the same
    /// text gets the same prepared statement back until the connection closes (under Firebird,
    /// until the transaction ends: its statements are bound to the transaction that prepared
    /// them). Outside a transaction under Firebird every call prepares afresh, so the statement
    /// and its autocommit transaction end with the caller's last reference. Raises `Erro` when
    /// the database refuses the text.
    std::shared_ptr<QSqlQuery> preparado(const QString& sql);

    /// Runs a prepared statement (or, with `texto`, that text directly). Every statement of the
    /// program runs here: inside a file's transaction an ended transaction refuses it, and a
    /// failure is weighed by the transaction before it reaches the caller. Raises `Erro` with the
    /// driver's reason and `sql`, or `FalhaDoArquivo` when the failure ended the file's
    /// transaction. Under Firebird the call is watched (`VigiaChamada`).
    void executa(QSqlQuery& consulta, const QString& sql, const QString* texto = nullptr);

    /// Runs a statement that changes rows and returns none (insert, update, delete) with its
    /// positional values, under the same rules as `executa`. On MySQL it runs through the client
    /// library on this connection's own session (`ComandosMySQL`: one round trip where Qt's
    /// driver takes two); elsewhere as `preparado(sql)` with the values bound. Raises as
    /// `executa`.
    ResultadoComando comando(const QString& sql, const QVariantList& valores);
    /// Whether `comando` runs through the client library here (an open MySQL connection).
    bool comandosPeloCliente() const { return handleMySQL() != nullptr; }

    /// Work the file being imported holds back (rows it inserts together), done before the next
    /// statement runs here, so that every statement sees the rows as if each had gone at once.
    /// Done once; an empty function clears it (the file ended without it).
    void defineAntesDoProximo(std::function<void()> pendente) { m_antesDoProximo = std::move(pendente); }

    /// The transaction of the file being imported on this connection (set by it), or nullptr.
    void defineTransacaoArquivo(TransacaoDoArquivo* transacao) { m_transacaoArquivo = transacao; }
    TransacaoDoArquivo* transacaoArquivo() const { return m_transacaoArquivo; }
    /// The batch of files whose transaction is open on this connection (set by it), or nullptr.
    void defineTransacaoLote(TransacaoDoLote* lote) { m_transacaoLote = lote; }
    TransacaoDoLote* transacaoLote() const { return m_transacaoLote; }

    /// True once a statement failed because the connection itself failed (lost, cancelled by
    /// the watchdog); cleared when the connection opens again.
    bool perdida() const { return m_perdida; }
    /// Whether the database file the open connection reached, where it is a file of this
    /// machine (`Dialeto::arquivoNestaMaquina`), is no longer the one at its path: removed,
    /// renamed or replaced (a restored copy) since the connection opened. The connection would
    /// go on with the old file, which no other program sees any more.
    bool arquivoTrocado() const;
    /// Where the database is a file that the engine inside this process opens (embedded
    /// Firebird): its path when nothing is there any more (removed, renamed away); empty
    /// otherwise. The engine would still attach by that name to the database another attachment
    /// of this process holds open, so a vanished file is told by its path.
    QString arquivoAusente() const;

    /// Whether the driver row configured is Firebird's. A convenience for callers that still
    /// branch on the kind; what differs belongs in the dialect (`dialeto`).
    bool ehFirebird() const;
    /// What the statements run here differ in: the dialect of the database name of the driver
    /// row configured ("MySQL", "Firebird"). Raises `Erro` when no row is configured or its name
    /// is one no driver of this program opens: a statement would be built wrong or not at all.
    const Dialeto& dialeto() const;

    /// Where the texts go that would interrupt work with a box (a failed insert announced to the
    /// store): by default the program log; the data module hands them to the alert channel.
    void defineAlertas(std::function<void(const QString&)> alertas) { m_alertas = std::move(alertas); }
    void alerta(const QString& texto) const;
    /// The number of the transaction open on the connection, where the server numbers them
    /// (Firebird). Raises `Erro`.
    qint64 numeroDaTransacao();
    /// Whether the server has a transaction open for this session, where it tells (MySQL).
    /// Raises `Erro`.
    bool emTransacaoNoServidor();
    /// `StartTransaction`, and where the server numbers transactions (Firebird) the number of
    /// the transaction begun (0 otherwise), to
    /// tell later whether it is still the one open (`mesmaTransacaoNoServidor`). Raises `Erro`
    /// (with nothing left open).
    qint64 iniciaTransacaoNumerada();
    /// Whether the transaction begun (Firebird: numbered `numero`) is still the one open at the
    /// server. False when it cannot tell.
    bool mesmaTransacaoNoServidor(qint64 numero);

    /// How many statements failed because another session got in the way (a deadlock, a lock
    /// wait, an update conflict, a duplicate key on a row looked up as absent). A file that met
    /// one failed through no fault of its own: the pass stops after its kind and tries it again.
    quint64 falhasDeConcorrencia() const { return m_concorrencias; }

    /// Whether the connection still answers a trivial statement (after a failed commit: a
    /// connection that no longer answers may have lost the commit's answer, not the commit).
    bool respondendo();

    /// A statement waits at most about a second for a row another session holds (`curta`), or
    /// the server's usual time (MySQL: 50 s by default). A lock-wait timeout is a concurrency
    /// failure. Raises `Erro`. Nothing is changed where the dialect has nothing to set (Firebird).
    void defineEsperaCurta(bool curta);

    /// How many statements were prepared on this connection (to check that work is re-used).
    int preparacoes() const { return m_preparacoes; }

private:
    /// The last failure of the transaction's start, commit or rollback.
    QSqlError erroDaTransacao() const;
    /// The dialect of the row configured, the baseline for a row of no dialect (never raises).
    const Dialeto& meuDialeto() const;
    void esvaziaCache();
    /// The client handle of the open connection where Qt's MySQL driver opened it, or nullptr.
    st_mysql* handleMySQL() const;
    /// The server's number for this connection's session (MySQL thread, Firebird attachment).
    qint64 leSessao();
    /// A transaction that could not be ended (the connection broke under it) may live on at the
    /// server, holding its row locks until the server notices the client is gone, which on a
    /// half-open connection takes hours. The next connection ends that session itself.
    void marcaSessaoSuspeita();
    void encerraSessaoSuspeita();
    /// Inside a file: refuses (FalhaDoArquivo) unless the file's transaction is still open here.
    void exigeTransacaoDoArquivo();
    /// The first value of a statement of the connection's own bookkeeping; raises `Erro`.
    QVariant valorDeControle(const QString& sql);
    /// Weighs a failed statement and raises the error its caller gets.
    [[noreturn]] void falhou(const QSqlError& erro, const QString& sql);

    void aplicaParametros(QSqlDatabase& db) const;
    QString semSenha(QString texto) const;

    QString m_nome;
    QString m_nomeQt;
    QString m_driverQtCriado;
    DriverInfo m_driver;
    QStringList m_parametros;
    bool m_emTransacao = false;
    quint64 m_transacoesIniciadas = 0;
    bool m_perdida = false;
    TransacaoDoArquivo* m_transacaoArquivo = nullptr;
    TransacaoDoLote* m_transacaoLote = nullptr;
    int m_preparacoes = 0;
    std::function<void(const QString&)> m_alertas;
    std::function<void()> m_antesDoProximo;
    quint64 m_concorrencias = 0;
    bool m_esperaCurta = false;  // the session's lock wait is the short one
    // The database file opened, where it is one of this machine: its path and identity then.
    struct ArquivoAberto {
        QByteArray caminho;
        quint64 dispositivo = 0;
        quint64 inode = 0;
    };
    std::optional<ArquivoAberto> m_arquivoAberto;
    qint64 m_sessao = 0;          // read when the connection first starts a transaction
    qint64 m_sessaoSuspeita = 0;  // a session left with an unfinished transaction

    // Most recently used statements first; literal statements with values pasted in by their
    // callers would otherwise grow the cache without bound.
    static constexpr std::size_t kCapacidadeCache = 128;
    std::list<std::pair<QString, std::shared_ptr<QSqlQuery>>> m_cache;
    std::unordered_map<QString, decltype(m_cache)::iterator> m_indiceCache;
    // Firebird: the bookkeeping statements prepared in the open transaction (a file of a batch
    // asks for the transaction's number once or twice: not worth a prepare each time).
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_controle;
    // MySQL: the statements that change rows, run without Qt's driver (see `comando`).
    std::unique_ptr<ComandosMySQL> m_comandosMySQL;
    // Firebird: the program's transaction, kept outside Qt's driver (see `TransacaoFirebird`).
    std::unique_ptr<TransacaoFirebird> m_firebird;
};
