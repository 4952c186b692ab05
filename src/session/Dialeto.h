#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

/// What differs between the database kinds: in the statements the mapper builds, in what the
/// connection asks the server about its own session and transaction, in how a failure is read,
/// and in how the program's own tables and the store claim are made. The one place that knows
/// the kinds apart: the baseline serves any name that has no dialect of its own (standard SQL,
/// nothing the server numbers, no paging, no key retrieval); MySQL and Firebird override only
/// what differs. Chosen by the database name of the driver table ("MySQL", "Firebird"),
/// compared exactly; a connection tells its own (`TSQLConnection::dialeto`).
class Dialeto {
public:
    explicit Dialeto(const QString& nome) : m_nome(nome) {}
    virtual ~Dialeto() = default;

    /// The dialect of a database name that a driver of this program opens ("MySQL",
    /// "Firebird"). Raises `Erro` for an empty name or any other.
    static const Dialeto& comDriver(const QString& banco);
    /// The dialect of a database name ("MySQL", "Firebird", "Postgres", "MSSQL", anything else).
    static const Dialeto& doBanco(const QString& nome);

    /// The server kinds "Conexao.ini" names ([SGBD] BDBalcao, upper-cased), in the order the
    /// setup dialog offers them: "MYSQL", "FIREBIRD".
    static const QStringList& sgbds();
    /// The database name of the driver table for a server kind of "Conexao.ini" ("MYSQL" gives
    /// "MySQL", "FIREBIRD" gives "Firebird"); empty for any other text. Compared exactly.
    static QString doSgbd(const QString& sgbd);

    const QString& nome() const { return m_nome; }

    /// Firebird binds integer and floating-point values as numbers; the others bind every value
    /// as its text.
    virtual bool bindNumeros() const { return false; }
    /// The text written for a text property (Firebird turns dd/mm/yyyy dates into dd.mm.yyyy).
    virtual QString textoParaGravar(const QString& texto) const { return texto; }

    /// A number that a statement of the Parts writes into its text as `texto` (a quantity formatted
    /// with a point), bound instead: gives the placeholder `marcador` wrapped so that the server
    /// computes with it exactly as with that literal (a plain decimal is an exact decimal of its
    /// own scale, an exponent form is a double), and sets `valor` to what is bound to it. The
    /// statement text then depends only on the literal's kind and scale, so it is prepared once.
    virtual QString decimalComoLiteral(const QString& marcador, const QString& texto, QVariant& valor) const;

    /// How `Inserir` and `InserirComId` learn the new key.
    enum class Chave {
        Nenhuma,       ///< nothing is executed and the key is 0
        Returning,     ///< the insert carries "RETURNING ID" and is read as a query
        LastInsertId,  ///< "select LAST_INSERT_ID() as id" after the insert
        MaxId,         ///< "select Max(id) as id from <table>" after the insert
    };
    virtual Chave chaveInserir() const { return Chave::Nenhuma; }
    /// The same for `Inserir2`, which also knows Postgres and MSSQL.
    virtual Chave chaveInserir2() const { return chaveInserir(); }
    /// An insert with no column to list.
    virtual QString insertSemColunas(const QString& tabela) const;

    /// One statement that updates the row whose `chave` matches or inserts it, with a named
    /// parameter ":p" + column per column; empty where the dialect has none (the caller then
    /// looks the row up and updates or inserts).
    virtual QString atualizaOuInsere(const QString& /*tabela*/, const QStringList& /*colunas*/,
                                     const QString& /*chave*/) const
    {
        return {};
    }

    /// Object query: every column of the table, the filter, one page of `pagina` skipped rows.
    virtual QString consultaObjeto(const QString& tabela, const QString& filtro, int pagina) const;
    /// Text query: `consulta` extended by " and " + filter, paged.
    virtual QString consultaTexto(const QString& consulta, const QString& filtro, int pagina) const;
    /// `Consultar2`: the filter rewritten for the dialect; `pagina` already read as an integer.
    virtual QString consulta2(const QString& tabela, const QString& filtro, int pagina) const;

    static constexpr int kTamanhoPagina = 200;

    // ---- The connection's own bookkeeping -------------------------------------------------

    /// Opens `db` with the parameters of a connection beyond database, user and password, which
    /// the connection sets itself: `parametro` gives a parameter's value by name ("" when
    /// absent). The baseline sets nothing more.
    virtual void configuraAbertura(QSqlDatabase& /*db*/, const std::function<QString(const QString&)>& /*parametro*/) const {}
    /// Whether the server is named inside "Database" ("servidor:caminho") rather than by a
    /// "HostName" line of its own.
    virtual bool servidorNoDatabase() const { return false; }
    /// The database file on this machine that the connection opens, where the parameters name
    /// one by an absolute path: Firebird's embedded engine, or a Firebird server of this machine
    /// ("localhost:" or "127.0.0.1:"); empty otherwise (MySQL, a server elsewhere, an alias).
    /// `nesteProcesso`, when given, tells whether the engine that opens it runs inside this
    /// process (embedded).
    virtual QString arquivoNestaMaquina(const std::function<QString(const QString&)>& /*parametro*/,
                                        bool* nesteProcesso = nullptr) const
    {
        if (nesteProcesso)
            *nesteProcesso = false;
        return {};
    }

    /// The number the server gives this connection's session, as one value; empty where there
    /// is none to ask.
    virtual QString sessaoSql() const { return {}; }
    /// Ends another session of the same account (one left with a transaction open by a lost
    /// connection); empty where the dialect cannot.
    virtual QString encerraSessaoSql(qint64 /*sessao*/) const { return {}; }
    /// Whether `consulta`, which ran `encerraSessaoSql`, ended a session that still existed.
    virtual bool sessaoEncerrada(const QSqlQuery& consulta) const;
    /// A trivial statement whose one row proves the connection answers.
    virtual QString pingSql() const { return QStringLiteral("SELECT 1"); }

    /// The number of the transaction open on the connection, as one value; empty where the
    /// server numbers no transactions (then `emTransacaoSql` tells instead).
    virtual QString numeroTransacaoSql() const { return {}; }
    /// Whether the server has a transaction open for the session (1 or 0), as one value; empty
    /// where it cannot be asked.
    virtual QString emTransacaoSql() const { return {}; }

    /// Whether a prepared statement belongs to the transaction that prepared it (it cannot be
    /// kept across a commit, and outside a transaction is best prepared afresh each time).
    virtual bool preparadoPorTransacao() const { return false; }
    /// Whether the server prepares every text it runs, so that a text run again and again (a
    /// savepoint per file) is worth preparing once.
    virtual bool preparaTodoTexto() const { return false; }
    /// Whether many new rows of a wide table are best sent in one statement
    /// (`insereLinhasSql`) rather than one insert each. Under MySQL a statement costs two round
    /// trips through Qt's driver whatever it carries; under Firebird (measured on the 100-column
    /// product rows, embedded and server) both the union of rows and a block of inserts were
    /// slower than single prepared inserts.
    virtual bool insereLinhasJuntas() const { return false; }

    /// Sets how long a statement waits for a row another session holds: about a second
    /// (`curta`) or the server's usual time. Empty where there is nothing to set.
    virtual QString esperaCurtaSql(bool /*curta*/) const { return {}; }

    /// What a failed statement says about the connection and its transaction.
    enum class Natureza {
        Dados,         ///< the statement was refused for what it holds (a key, a value, a column)
        Concorrencia,  ///< another session got in the way: deadlock, lock wait, update conflict,
                       ///< a duplicate key on a row the file's own lookup found absent
        Conexao,       ///< the connection itself failed: lost, closed by the server, cancelled
    };
    /// The baseline trusts the driver's own error type.
    virtual Natureza natureza(const QSqlError& erro) const;

    /// How the store is claimed for one pass against another importer on another machine.
    enum class Reserva {
        Nenhuma,         ///< the dialect has no way: the claim is refused
        TravaNomeada,    ///< a named lock of the session (MySQL GET_LOCK)
        LinhaSemEspera,  ///< a row written by a NO WAIT transaction of a second attachment (Firebird)
    };
    virtual Reserva reserva() const { return Reserva::Nenhuma; }

    // ---- The program's own statements -----------------------------------------------------

    /// Reads the server's date and time as the one column of one row; empty where the program
    /// keeps the local clock.
    virtual QString relogioSql() const { return {}; }
    /// What a select of constants reads from (" FROM RDB$DATABASE" under Firebird, whose select
    /// always names a table); empty where nothing is needed.
    virtual QString deNenhumaTabela() const { return {}; }
    /// Counts (one value) the tables named `tabela` (upper case) of the database.
    virtual QString contaTabelaSql(const QString& tabela) const;
    /// The numeric precision (one value) of column `coluna` of `tabela` (both upper case).
    virtual QString precisaoColunaSql(const QString& tabela, const QString& coluna) const;
    /// Changes the type of a column.
    virtual QString alteraTipoColunaSql(const QString& tabela, const QString& coluna, const QString& tipo) const;
    /// Counts (one value) the indexes of `tabela` whose first column is `coluna` (both upper case).
    virtual QString contaIndiceSql(const QString& tabela, const QString& coluna) const;
    /// "insert into tabela (colunas)" followed by `linhas` rows of `?` placeholders, one per
    /// column, in one statement. `tipos` gives each column's SQL type, for a dialect that must
    /// state it (the baseline writes one VALUES list of rows).
    virtual QString insereLinhasSql(const QString& tabela, const QStringList& colunas, const QStringList& tipos,
                                    std::size_t linhas) const;

    /// Column types of the program's own tables: a whole number, a quantity (up to twelve whole
    /// digits and six decimals, as the back-office stock columns) and what follows the type of
    /// an integer key the database generates (still accepting a value supplied).
    virtual QString tipoInteiro() const { return QStringLiteral("INTEGER"); }
    virtual QString tipoDecimal() const { return QStringLiteral("NUMERIC(18,6)"); }
    virtual QString chaveGerada() const { return QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY"); }

protected:
    /// "*" → "%", "|" → "/", backslash + double quote → double quote.
    static QString reescritaComum(QString filtro);

private:
    QString m_nome;
};
