#pragma once

#include "schema/Ddl.h"
#include "session/Dialeto.h"
#include "support/Impressao.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

/// The three ways the system reaches a store database.
enum class FormaBanco { MySQL, FirebirdEmbarcado, FirebirdServidor };

/// Name for test output: "MySQL", "FirebirdEmbarcado", "FirebirdServidor".
std::string nomeDaForma(FormaBanco forma);

/// Lets GoogleTest print the form by name.
inline void PrintTo(FormaBanco forma, std::ostream* saida) { *saida << nomeDaForma(forma); }

/// All three forms, for INSTANTIATE_TEST_SUITE_P.
const std::vector<FormaBanco>& todasAsFormas();

/// A fresh, uniquely named store database on a real server, with the tables that no value
/// object maps, dropped when the object goes. The servers are those that tools/test.sh starts;
/// their addresses and test accounts come from QB_TEST_* variables. A missing variable or an
/// unreachable server fails the test: nothing is skipped.
class BancoDeTeste {
public:
    explicit BancoDeTeste(FormaBanco forma);
    ~BancoDeTeste();
    BancoDeTeste(const BancoDeTeste&) = delete;
    BancoDeTeste& operator=(const BancoDeTeste&) = delete;

    FormaBanco forma() const { return m_forma; }
    const Dialeto& dialeto() const;
    /// Database name of the driver table: "MySQL" or "Firebird".
    QString nomeBanco() const;
    /// The server kind of "Conexao.ini": "MYSQL" or "FIREBIRD".
    QString sgbd() const;
    /// Name of the main parameter file: "MySQL_DBExpress_conn.txt" or "Firebird_DBExpress_conn.txt".
    QString arquivoParametros() const;
    /// Lines of a parameter file that reaches this database.
    QStringList parametros() const;
    /// The same lines reaching the server through another port of this machine (a relay): the
    /// MySQL "Port", the Firebird server's "host/port:path". Embedded Firebird has no port.
    QStringList parametrosPelaPorta(std::uint16_t porta) const;
    /// The port of the server of this form (none for embedded Firebird: 0).
    std::uint16_t portaDoServidor() const;
    /// The password of the test account (to check it never shows).
    QString senha() const;

    /// Keeps the database when the object goes (a tool that hands it to a running program).
    void preserva() { m_preservar = true; }
    /// Database name (MySQL) or file path (Firebird).
    const QString& nome() const { return m_nome; }

    /// Runs statements on a connection of the test's own (not the program's).
    void executa(const QString& sql);
    /// First column of the first row, or an invalid QVariant when none.
    QVariant valor(const QString& sql);

private:
    QSqlDatabase& admin();
    void criaMySql();
    void criaFirebird();

    FormaBanco m_forma;
    QString m_nome;        // database name (MySQL) or file path (Firebird)
    QString m_conexaoAdmin;
    QSqlDatabase m_admin;
    bool m_preservar = false;
};
