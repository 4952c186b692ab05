#include "persistence/ComandoSql.h"

#include "connection/ConexaoBD.h"
#include "connection/TSQLConnection.h"
#include "persistence/OrvikORM.h"
#include "platform/Erro.h"

#include <QSqlError>

std::shared_ptr<QSqlQuery> ExecutaSql(const QString& sql, const std::vector<ParametroSql>& parametros)
{
    TSQLConnection* conexao = TDBExpress::getConexao();
    if (!conexao)
        throw Erro(QStringLiteral("A conexão com o banco não foi aberta"));
    return ExecutaSql(*conexao, sql, parametros);
}

std::shared_ptr<QSqlQuery> ExecutaSql(TSQLConnection& conexao, const QString& sql, const std::vector<ParametroSql>& parametros)
{
    QVariantList valores;
    for (const ParametroSql& p : parametros)
        valores << p.second;
    TOrvikORM::rastreia(sql, valores);
    std::shared_ptr<QSqlQuery> consulta;
    try {
        consulta = conexao.preparado(sql);
    } catch (const Erro& erro) {
        throw Erro(erro.mensagem() + QStringLiteral(" [") + sql + u']');
    }
    for (const ParametroSql& p : parametros)
        consulta->bindValue(p.first, p.second);
    if (!consulta->exec()) {
        const QString motivo = consulta->lastError().text();
        consulta->finish();
        throw Erro(motivo + QStringLiteral(" [") + sql + u']');
    }
    return consulta;
}

bool ExisteLinha(const QString& sql, const std::vector<ParametroSql>& parametros)
{
    const auto consulta = ExecutaSql(sql, parametros);
    const bool existe = consulta->next();
    consulta->finish();
    return existe;
}
