#pragma once

// The anchor of the import benchmark: the rows an import left in a store, loaded into an empty
// store with the same tables and indexes by single-row prepared inserts in one transaction. It is
// what the database needs to store the end state; import / anchor says how far the import is
// from it.

#include "schema/Ddl.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

/// How the rows are handed to the database.
struct ModoCarga {
    /// Only the columns a row holds are bound (its NULL columns left to their default, NULL);
    /// otherwise every column, NULL ones included.
    bool soPreenchidas = true;
    /// The clock also runs while the source rows are read and converted (the way the anchor was
    /// measured before; kept to show what that cost).
    bool relogioNaLeitura = false;
    /// Firebird: the inserts run as the import runs its statements, through the client library
    /// in a transaction of the program's own on the attachment of Qt's driver (`TransacaoFirebird`,
    /// `ConsultaFirebird`), without Qt's driver's cursor close before each execution.
    bool transacaoPropria = false;
};

struct ResultadoCarga {
    std::vector<double> segundos;  ///< by group
    std::vector<qint64> linhas;    ///< by group
    double total = 0;              ///< every group, and the commit
    qint64 linhasTotal = 0;
    int textos = 0;                ///< distinct insert texts prepared (one per table and column set)

    ResultadoCarga() = default;
    explicit ResultadoCarga(int grupos)
        : segundos(static_cast<std::size_t>(grupos), 0), linhas(static_cast<std::size_t>(grupos), 0)
    {
    }
    /// One row of `grupo` stored in `s` seconds.
    void conta(int grupo, double s)
    {
        segundos[static_cast<std::size_t>(grupo)] += s;
        total += s;
        ++linhas[static_cast<std::size_t>(grupo)];
        ++linhasTotal;
    }
};

/// Position of the key column "ID" in `tabela`, or -1.
int colunaId(const TabelaDdl& tabela);

/// The group of a row (0 when unknown), by table and key.
using GrupoDaLinha = std::function<int(const QString& tabela, qint64 chave)>;

/// The rows of a table that belong to the end state: the delivery marks live only between a
/// file's commit and its pass's clean-up, and are no part of it.
QString filtroDoEstado(const QString& tabela);

/// Creates on `destino` the secondary indexes that `origem` has on `tabelas` (primary keys come
/// with the tables), and says which: "TABLE (COLUMN, ...)".
QStringList copiaIndices(QSqlDatabase& origem, QSqlDatabase& destino, bool firebird, const std::vector<TabelaDdl>& tabelas);

/// The tables of `origem` outside `tabelas` that hold rows (the anchor would miss them).
QStringList tabelasDeFora(QSqlDatabase& origem, bool firebird, const std::vector<TabelaDdl>& tabelas);

/// Rows per table (end-state rows only), to check that two stores hold the same state.
QStringList contagens(QSqlDatabase& db, const std::vector<TabelaDdl>& tabelas);

/// Loads every end-state row of `tabelas` from `origem` into `destino` (empty, same tables and
/// indexes) in one transaction, one prepared single-row insert per row, each distinct column set
/// prepared once. Only the inserts and the commit are timed, unless `modo` says otherwise.
ResultadoCarga carregaEstado(QSqlDatabase& origem, QSqlDatabase& destino, const std::vector<TabelaDdl>& tabelas,
                             int grupos, const GrupoDaLinha& grupo, ModoCarga modo = {});

/// Where a MariaDB database is, for a connection of MariaDB's own client library.
struct EnderecoMariaDb {
    QString host;
    int porta = 0;
    QString usuario;
    QString senha;
    QString banco;
};

/// The same load as `carregaEstado` (only the columns a row holds), through MariaDB's client
/// library directly: one prepared statement per table and column set, one execution per row,
/// without the statement reset that Qt's driver sends before every execution.
ResultadoCarga carregaEstadoDireto(QSqlDatabase& origem, const EnderecoMariaDb& destino, const std::vector<TabelaDdl>& tabelas,
                                   int grupos, const GrupoDaLinha& grupo);
