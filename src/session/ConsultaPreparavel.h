#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

class TransacaoFirebird;

/// A forward-only query on `banco` for a prepared statement, run the way the program runs them:
/// on a connection of Qt's MySQL driver through the client library on its session
/// (`ConsultaMySQL`); on Firebird, given the program's transaction (`firebird`, active), in it
/// (`ConsultaFirebird`); through Qt's driver otherwise.
std::unique_ptr<QSqlQuery> consultaPreparavel(const QSqlDatabase& banco, TransacaoFirebird* firebird = nullptr);
