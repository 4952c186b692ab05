#pragma once

#include <QVariant>

class QSqlQuery;

/// Whether `anterior`, bound at a statement's last run, is exactly `novo`: the same type, null
/// alike, the same value (a text's nullness and a decimal's sign included). A re-used statement
/// keeps its bound values, and Qt names every positional value it binds, which costs more than
/// this compare: only values that differ are bound again.
bool mesmoValorVinculado(const QVariant& anterior, const QVariant& novo);

/// Binds `valores` to the prepared statement by position, only those that differ from what its
/// last run bound (`mesmoValorVinculado`).
void vinculaPosicionais(QSqlQuery& consulta, const QVariantList& valores);
