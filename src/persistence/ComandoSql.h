#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

#include "session/TSQLConnection.h"

/// A named parameter and its value (":pID", 7).

using ParametroSql = std::pair<QString, QVariant>;

/// Runs one of the system's own literal statements on `conexao`, with its named parameters bound
/// (values never become statement text). The text is prepared once per connection and
/// transaction and re-used. Raises `Erro` with the driver's reason. The caller reads the rows,
/// if any, and lets the query go.
std::shared_ptr<QSqlQuery> ExecutaSql(TSQLConnection& conexao, const QString& sql,
                                      const std::vector<ParametroSql>& parametros = {});

/// The same with positional placeholders ("?"), `valores` bound in order.
std::shared_ptr<QSqlQuery> ExecutaSqlPosicional(TSQLConnection& conexao, const QString& sql, const QVariantList& valores);

/// Runs one of the system's statements that change rows and return none (insert, update,
/// delete), with its named parameters bound; what it did. On MySQL it takes one round trip
/// (`TSQLConnection::comando`). Raises `Erro` with the driver's reason (`FalhaDoArquivo` when the
/// failure ended the file's transaction).
ResultadoComando ExecutaComando(TSQLConnection& conexao, const QString& sql, const std::vector<ParametroSql>& parametros = {});

/// The same with positional placeholders ("?"), `valores` bound in order.
ResultadoComando ExecutaComandoPosicional(TSQLConnection& conexao, const QString& sql, const QVariantList& valores);

/// Refuses, raising `Erro`, the values of one statement that no store column can hold and
/// that would cost more than the statement: texts of more than a million characters in all (a
/// MySQL server drops the connection on a packet above its max_allowed_packet, and the rest of
/// the pass would fail with it) and decimals of 1e12 or more in magnitude (Firebird's driver
/// turns a bound decimal into a scaled 64-bit integer without a range check: an overflow would
/// store garbage). Run by every statement before its values are bound.
void confereValoresParaGravar(const QVariantList& valores);

/// Runs a statement text as it stands (no parameters) on `conexao`, seen by the statement trace
/// like the others; the number of rows it changed. Raises `Erro` with the driver's reason
/// (`FalhaDoArquivo` when the failure ended the file's transaction).
int ExecutaTextoSql(TSQLConnection& conexao, const QString& sql);

/// True when the statement gives at least one row.
bool ExisteLinha(TSQLConnection& conexao, const QString& sql, const std::vector<ParametroSql>& parametros);
