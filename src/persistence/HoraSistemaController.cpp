#include "persistence/HoraSistemaController.h"

#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/VigiaChamadas.h"
#include "persistence/Biblioteca.h"
#include "persistence/ComandoSql.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QSqlQuery>

#include <exception>
#include <optional>

namespace {

/// The server's date and time; nullopt when the query brings no row back.
std::optional<QDateTime> leRelogio(TSQLConnection& conexao, const QString& sql)
{
    conexao.Open();
    // Read for every payment of an order: the statement is prepared once and re-used like the
    // import's others (and is seen by the statement trace like them).
    const auto query = ExecutaSql(conexao, sql);
    if (!proximaLinha(*query)) {
        query->finish();
        return std::nullopt;
    }
    // The statement has one column; asking the result for its columns by name would make the
    // Firebird driver read the catalogue each time.
    const QVariant valor = query->value(0);
    query->finish();
    const QDateTime dataHora = valor.toDateTime();
    if (!dataHora.isValid())
        throw Erro(QStringLiteral("a hora do servidor não trouxe data e hora (\"%1\")").arg(valor.toString()));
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

QDateTime THoraSistemaController::GetDataServidor(TSQLConnection& conexao)
{
    QString sql;
    try {
        sql = conexao.dialeto().relogioSql();
    } catch (const Erro&) {
        // No database of a known kind configured: the local clock, as for an unknown kind.
    }
    if (sql.isEmpty())
        return QDateTime::currentDateTime();
    try {
        const std::optional<QDateTime> dataHora = leRelogio(conexao, sql);
        ultimoMotivo.clear();
        return dataHora ? *dataHora : QDateTime::currentDateTime();
    } catch (const Erro& erro) {
        anotaFalha(erro.mensagem());
    } catch (const FalhaDoArquivo&) {
        throw;  // the file's transaction ended: the local clock would not save the file
    } catch (const std::exception& erro) {
        anotaFalha(QString::fromLocal8Bit(erro.what()));
    }
    return QDateTime::currentDateTime();
}

QDateTime DataHoraServidor(TSQLConnection& conexao)
{
    return THoraSistemaController::GetDataServidor(conexao);
}
