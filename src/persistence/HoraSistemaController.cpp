#include "persistence/HoraSistemaController.h"

#include "connection/ConexaoBD.h"
#include "connection/UDataModule.h"
#include "persistence/Biblioteca.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>
#include <optional>

namespace {

/// The statement that reads the server's clock and the field that carries it.
struct ConsultaRelogio {
    QString sql;
    QString campo;
};

std::optional<ConsultaRelogio> consultaDoBanco(const QString& banco)
{
    if (banco == u"Firebird")
        return ConsultaRelogio{QStringLiteral("SELECT current_timestamp FROM RDB$DATABASE"),
                               QStringLiteral("current_timestamp")};
    if (banco == u"MySQL")
        return ConsultaRelogio{QStringLiteral("SELECT NOW() AS DataHota"), QStringLiteral("DataHota")};
    return std::nullopt;
}

/// The server's date and time; nullopt when the query brings no row back.
std::optional<QDateTime> leRelogio(const ConsultaRelogio& consulta)
{
    if (!FDataModule)
        throw Erro(QStringLiteral("O módulo de dados não foi criado"));
    TSQLConnection& conexao = FDataModule->Conexao;
    conexao.Open();
    QSqlQuery query(conexao.banco());
    query.setForwardOnly(true);
    if (!query.exec(consulta.sql))
        throw Erro(query.lastError().text());
    if (!query.next())
        return std::nullopt;
    const QVariant valor = query.record().value(consulta.campo);  // the name without regard to case
    const QDateTime dataHora = valor.toDateTime();
    if (!dataHora.isValid())
        throw Erro(QStringLiteral("o campo %1 não trouxe data e hora (\"%2\")").arg(consulta.campo, valor.toString()));
    return dataHora;
}

/// The clock is read for every payment: a server that stays down is reported once, not at
/// every line; after a successful reading the next failure is reported again.
QString ultimoMotivo;

void anotaFalha(const QString& motivo)
{
    if (motivo == ultimoMotivo)
        return;
    ultimoMotivo = motivo;
    escreveLogPrograma(QStringLiteral("Hora do servidor não lida, vale a hora local: ") + motivo);
}

}  // namespace

QDateTime THoraSistemaController::GetDataServidor()
{
    const std::optional<ConsultaRelogio> consulta = consultaDoBanco(TDBExpress::getBanco());
    if (!consulta)
        return QDateTime::currentDateTime();
    try {
        const std::optional<QDateTime> dataHora = leRelogio(*consulta);
        ultimoMotivo.clear();
        return dataHora ? *dataHora : QDateTime::currentDateTime();
    } catch (const Erro& erro) {
        anotaFalha(erro.mensagem());
    } catch (const std::exception& erro) {
        anotaFalha(QString::fromLocal8Bit(erro.what()));
    }
    return QDateTime::currentDateTime();
}

QDateTime DataHoraServidor()
{
    return THoraSistemaController::GetDataServidor();
}
