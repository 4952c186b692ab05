#include "session/ConsultaPreparavel.h"

#include "session/ComandosMySQL.h"
#include "session/ConsultaFirebird.h"
#include "session/ConsultaMySQL.h"
#include "session/TransacaoFirebird.h"

#include <QSqlDriver>

std::unique_ptr<QSqlQuery> consultaPreparavel(const QSqlDatabase& banco, TransacaoFirebird* firebird)
{
    std::unique_ptr<QSqlQuery> consulta;
    if (firebird && firebird->ativa())
        consulta = std::make_unique<QSqlQuery>(new ConsultaFirebird(banco.driver(), firebird));
    else if (st_mysql* mysql = banco.isOpen() ? ComandosMySQL::handleDe(banco.driver()->handle()) : nullptr)
        consulta = std::make_unique<QSqlQuery>(new ConsultaMySQL(banco.driver(), mysql));
    else
        consulta = std::make_unique<QSqlQuery>(banco);
    consulta->setForwardOnly(true);
    return consulta;
}
