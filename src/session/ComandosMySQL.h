#pragma once

#include <QSqlError>
#include <QString>
#include <QVariant>

#include <list>
#include <unordered_map>
#include <utility>

struct st_mysql;
struct st_mysql_stmt;

/// Statements that change rows (inserts, updates, deletes), prepared once and run on the client
/// handle of a connection Qt's MySQL driver opened, through the client library directly.
///
/// Qt's driver sends a statement reset to the server before every execution of a prepared
/// statement: two round trips for every row the import writes. A statement that returns no rows
/// has nothing to reset between executions, so these go in one. They share the session (and so
/// the transaction, the savepoints and the session's settings) with everything Qt runs on that
/// connection, and bind values the way Qt's driver does.
class ComandosMySQL {
public:
    /// What one execution did.
    struct Execucao {
        bool executada = false;
        qint64 linhasAfetadas = -1;
        quint64 chaveGerada = 0;  // the key an auto-increment column got; 0 when none
        QSqlError erro;           // as Qt's driver words it, when not executada
    };

    ComandosMySQL() = default;
    ~ComandosMySQL();
    ComandosMySQL(const ComandosMySQL&) = delete;
    ComandosMySQL& operator=(const ComandosMySQL&) = delete;

    /// The client handle of a Qt MySQL connection (`QSqlDriver::handle()`), or nullptr when the
    /// driver is another or was built against a client library other than MariaDB's (the
    /// statements then go through Qt's driver).
    static st_mysql* handleDe(const QVariant& handleDoDriver);

    /// Runs `sql` (positional "?" placeholders, one value each) on `mysql`. The statement is
    /// prepared at its first use on that handle (`preparou` then true) and kept. A statement
    /// that returns rows is refused: this path reads none.
    Execucao executa(st_mysql* mysql, const QString& sql, const QVariantList& valores, bool& preparou);

    /// Closes every statement kept (before the connection closes, or when it changed).
    void esvazia();

private:
    st_mysql_stmt* preparado(st_mysql* mysql, const QString& sql, Execucao& falha, bool& preparou);

    // Statements kept for the handle they were prepared on; most recently used first, so that
    // texts with values pasted in cannot grow the set without bound.
    static constexpr std::size_t kCapacidade = 128;
    st_mysql* m_mysql = nullptr;
    std::list<std::pair<QString, st_mysql_stmt*>> m_lista;
    std::unordered_map<QString, decltype(m_lista)::iterator> m_indice;
};

/// A statement with named placeholders (":pId") turned into positional ones, outside quoted
/// texts, and its values put in the order the placeholders appear (a name used twice gives its
/// value twice). A name no value is given for raises `Erro`.
std::pair<QString, QVariantList> comMarcadoresPosicionais(const QString& sql,
                                                          const std::vector<std::pair<QString, QVariant>>& parametros);
