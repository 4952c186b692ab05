#include "persistence/ComandoSql.h"

#include "session/ComandosMySQL.h"
#include "session/TSQLConnection.h"
#include "session/VigiaChamadas.h"
#include "persistence/OrvikORM.h"
#include "platform/Erro.h"

#include <QSqlError>

#include <cmath>

namespace {

constexpr qsizetype kMaximoCaracteres = 1000000;
constexpr double kMaiorDecimal = 1e12;

}  // namespace

void confereValoresParaGravar(const QVariantList& valores)
{
    qsizetype caracteres = 0;
    for (const QVariant& valor : valores) {
        switch (valor.typeId()) {
        case QMetaType::QString:
            caracteres += valor.toString().size();
            break;
        case QMetaType::QByteArray:
            caracteres += valor.toByteArray().size();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            if (!(std::fabs(valor.toDouble()) < kMaiorDecimal))
                throw Erro(QStringLiteral("Valor decimal fora da faixa do banco: %1").arg(valor.toDouble(), 0, 'g', 17));
            break;
        default:
            break;
        }
    }
    if (caracteres > kMaximoCaracteres)
        throw Erro(QStringLiteral("Textos de %1 caracteres numa só instrução: grandes demais para o banco").arg(caracteres));
}

namespace {

/// The statement and its named values to the trace, and the values checked before they are bound.
void rastreiaEConfere(const QString& sql, const std::vector<ParametroSql>& parametros)
{
    QVariantList valores;
    for (const ParametroSql& p : parametros)
        valores << p.second;
    TOrvikORM::rastreia(sql, valores);
    confereValoresParaGravar(valores);
}

/// Runs `sql` through Qt's driver with its values bound by name.
std::shared_ptr<QSqlQuery> executaComNomes(TSQLConnection& conexao, const QString& sql, const std::vector<ParametroSql>& parametros)
{
    std::shared_ptr<QSqlQuery> consulta = conexao.preparado(sql);
    for (const ParametroSql& p : parametros)
        consulta->bindValue(p.first, p.second);
    conexao.executa(*consulta, sql);
    return consulta;
}

}  // namespace

std::shared_ptr<QSqlQuery> ExecutaSql(TSQLConnection& conexao, const QString& sql, const std::vector<ParametroSql>& parametros)
{
    rastreiaEConfere(sql, parametros);
    return executaComNomes(conexao, sql, parametros);
}

std::shared_ptr<QSqlQuery> ExecutaSqlPosicional(TSQLConnection& conexao, const QString& sql, const QVariantList& valores)
{
    TOrvikORM::rastreia(sql, valores);
    confereValoresParaGravar(valores);
    std::shared_ptr<QSqlQuery> consulta = conexao.preparado(sql);
    for (qsizetype i = 0; i < valores.size(); ++i)
        consulta->bindValue(static_cast<int>(i), valores[i]);
    conexao.executa(*consulta, sql);
    return consulta;
}

ResultadoComando ExecutaComando(TSQLConnection& conexao, const QString& sql, const std::vector<ParametroSql>& parametros)
{
    rastreiaEConfere(sql, parametros);
    // Qt's driver takes the named values as they are; the client library wants them by position.
    if (!conexao.comandosPeloCliente())
        return ResultadoComando(executaComNomes(conexao, sql, parametros));
    auto [posicional, valores] = comMarcadoresPosicionais(sql, parametros);
    return conexao.comando(posicional, valores);
}

ResultadoComando ExecutaComandoPosicional(TSQLConnection& conexao, const QString& sql, const QVariantList& valores)
{
    TOrvikORM::rastreia(sql, valores);
    confereValoresParaGravar(valores);
    return conexao.comando(sql, valores);
}

int ExecutaTextoSql(TSQLConnection& conexao, const QString& sql)
{
    TOrvikORM::rastreia(sql, {});
    QSqlQuery consulta(conexao.banco());
    conexao.executa(consulta, sql, &sql);
    return consulta.numRowsAffected();
}

bool ExisteLinha(TSQLConnection& conexao, const QString& sql, const std::vector<ParametroSql>& parametros)
{
    const auto consulta = ExecutaSql(conexao, sql, parametros);
    const bool existe = proximaLinha(*consulta);
    consulta->finish();
    return existe;
}
