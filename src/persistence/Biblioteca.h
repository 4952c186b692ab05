#pragma once

#include <QString>

/// Single-value lookups on the store connection: "SELECT <coluna> FROM <tabela> WHERE
/// <colunaChave> = :Parametro" with the key bound as text. Table and column names come from
/// the program's own code, never from outside input. Both raise `Erro` on a database error.

/// The integer in the first row; 0 when no row comes back or the value is null. A value that
/// is not a whole number raises `Erro`.
int ConsultaValorInteiro(const QString& coluna, const QString& tabela, const QString& colunaChave,
                         const QString& valorChave);

/// The value text of the first row; empty when no row comes back or the value is null. An
/// empty key sends nothing to the database and gives an empty text.
QString ConsultaValorTexto(const QString& coluna, const QString& tabela, const QString& colunaChave,
                           const QString& valorChave);
