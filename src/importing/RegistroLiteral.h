#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class TSQLConnection;

/// The value of a field that the sender writes as an SQL text literal ('Caixa d''água' gives
/// Caixa d'água). The value is always bound as a parameter, never pasted into a statement.
/// Other forms: the bare word NULL (any case) gives a database null; any other text without
/// enclosing quotes (a bare number, an empty field) is taken as it stands. A literal opened and
/// not closed raises `Erro` (the record fails).
QVariant valorDeLiteralSql(const QString& campo);

/// Writes a row keyed by ID on `conexao`, in its dialect's own way: one update-or-insert statement where the
/// dialect has one, otherwise `existe(id)` decides between an update of the other columns and
/// an insert of all of them. `colunas` holds the columns after ID with their values. Raises
/// `Erro` when the statement is refused.
void gravaPorId(TSQLConnection& conexao, const QString& tabela, int id, const std::vector<std::pair<QString, QVariant>>& colunas,
                const std::function<bool(int)>& existe);
