#pragma once

#include "session/TabelaDrivers.h"

#include <QString>
#include <QStringList>

#include <utility>

class TSQLConnection;

/// The holder of the store connections and of the dialect name. Class operations only; the
/// connections themselves belong to the data module (`Conexao`, `Conexao2`).
class TDBExpress {
public:
    TDBExpress() = delete;

    /// Configures and opens the main connection for the database name `BD` (a row of the driver
    /// table, compared exactly) and, when the store context's `BancoAlternativo` is "SIM", the
    /// secondary one for `BD2`. Raises `Erro` on any failure; `getBanco` changes only once the
    /// main connection is open.
    static void Conectar(const QString& BD, const QString& BD2);
    static void Desconectar();
    /// The main connection `conexao` opened for the database name `BD`: from now on statements
    /// run on it in that dialect (a tick that connects, whatever happened at start-up).
    static void defineConexaoAberta(TSQLConnection& conexao, const QString& BD);

    static TSQLConnection* getConexao();
    static TSQLConnection* getConexao2();
    /// The database name of the main connection last opened ("MySQL", "Firebird"), by `Conectar`
    /// or by a connection tick; empty before any opened.
    static QString getBanco();
    static QString getBanco2();

    /// Steps shared by `Conectar` and the connection tick: sets `conexao` from the row of `BD`,
    /// reads the parameter file (stem + `sufixoArquivo`) from the executable folder, closes the
    /// connection and makes the file's lines its parameter set. Raises `Erro` when `BD` is not
    /// in the table or the file cannot be read.
    static void configura(TSQLConnection& conexao, const QString& BD,
                          const QString& sufixoArquivo = QStringLiteral("_DBExpress_conn.txt"));
    /// The row of `BD` in the driver table and the lines of its parameter file (stem +
    /// `sufixoArquivo`), as `configura` would set them. Raises `Erro` as `configura`.
    static std::pair<DriverInfo, QStringList> leConfiguracao(const QString& BD,
                                                             const QString& sufixoArquivo = QStringLiteral("_DBExpress_conn.txt"));

    /// Forgets the connections and the names (the data module that owned them is gone).
    static void esquece();
};
