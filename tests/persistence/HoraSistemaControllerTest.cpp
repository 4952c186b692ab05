// The server clock on each real database form, and the local clock when it cannot be read.
#include "connection/UDataModule.h"
#include "persistence/Biblioteca.h"
#include "persistence/HoraSistemaController.h"
#include "platform/Erro.h"
#include "session/Dialeto.h"
#include "support/BancoDeTeste.h"
#include "support/GravadorLog.h"
#include "support/PastaDePrograma.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdlib>
#include <memory>

namespace {

/// Both clocks run on this machine: a reading is "now" when it is within a few minutes.
constexpr qint64 kToleranciaSegundos = 300;

/// How far apart two wall-clock readings are, in seconds, ignoring their time zones.
qint64 distancia(const QDateTime& a, const QDateTime& b)
{
    const QDateTime x(a.date(), a.time(), Qt::UTC);
    const QDateTime y(b.date(), b.time(), Qt::UTC);
    return std::llabs(x.secsTo(y));
}

class HoraSistemaControllerTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        banco = std::make_unique<BancoDeTeste>(GetParam());
        banco->executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, VERSAO, REMOTEAPP, ECFS_QUANTIDADE) "
                                      "VALUES (1, 10, '/srv/troca/', '1')"));
        pasta.escreve(banco->arquivoParametros(), banco->parametros());
        pasta.escreveConexaoIni(banco->sgbd());
        dm = std::make_unique<TFDataModule>();
    }

    void TearDown() override
    {
        dm.reset();
        banco.reset();
    }

    std::unique_ptr<BancoDeTeste> banco;
    PastaDePrograma pasta;
    std::unique_ptr<TFDataModule> dm;
};

TEST_P(HoraSistemaControllerTest, ReadsTheServerClockOpeningTheConnection)
{
    dm->DataModuleCreate();
    ASSERT_EQ(dm->Conexao.dialeto().nome(), banco->nomeBanco());
    dm->Conexao.Close();
    GravadorLog log;

    const QDateTime servidor = THoraSistemaController::GetDataServidor(dm->Conexao);
    EXPECT_TRUE(dm->Conexao.Connected());  // the clock opened the closed connection
    ASSERT_TRUE(servidor.isValid());
    EXPECT_LT(distancia(servidor, QDateTime::currentDateTime()), kToleranciaSegundos);
    EXPECT_LT(distancia(DataHoraServidor(dm->Conexao), QDateTime::currentDateTime()), kToleranciaSegundos);
    EXPECT_TRUE(log.linhas.isEmpty()) << log.tudo().toStdString();
}

// Only a MySQL session can be given a clock of its own, which tells the server's answer apart
// from the local clock.
class RelogioDaSessaoTest : public HoraSistemaControllerTest {};

TEST_P(RelogioDaSessaoTest, TheTimeComesFromTheServerNotTheLocalClock)
{
    dm->DataModuleCreate();
    // A session time zone eight hours away from ours: the server's answer cannot be mistaken
    // for the local clock.
    const int horas = QDateTime::currentDateTime().offsetFromUtc() >= 0 ? -8 : 8;
    QSqlQuery sessao(dm->Conexao.banco());
    ASSERT_TRUE(sessao.exec(QStringLiteral("SET time_zone = '%1'")
                                .arg(horas < 0 ? QStringLiteral("-08:00") : QStringLiteral("+08:00"))))
        << sessao.lastError().text().toStdString();

    const QDateTime servidor = THoraSistemaController::GetDataServidor(dm->Conexao);
    const QDateTime esperado = QDateTime::currentDateTimeUtc().addSecs(qint64(horas) * 3600);
    EXPECT_LT(distancia(servidor, esperado), kToleranciaSegundos)
        << servidor.toString(Qt::ISODate).toStdString() << " vs " << esperado.toString(Qt::ISODate).toStdString();
}

TEST_P(HoraSistemaControllerTest, ServerDownGivesTheLocalClockAndOneLogLine)
{
    dm->DataModuleCreate();
    ASSERT_EQ(dm->Conexao.dialeto().nome(), banco->nomeBanco());
    // the next tick takes parameters that reach nothing; the connection keeps its dialect
    QStringList linhas = banco->parametros();
    for (QString& linha : linhas) {
        if (GetParam() == FormaBanco::MySQL && linha.startsWith(QStringLiteral("Port=")))
            linha = QStringLiteral("Port=1");
        else if (GetParam() == FormaBanco::FirebirdServidor && linha.startsWith(QStringLiteral("Database=")))
            linha = QStringLiteral("Database=localhost/1:/tmp/qbt_ninguem.fdb");
        else if (GetParam() == FormaBanco::FirebirdEmbarcado && linha.startsWith(QStringLiteral("Database=")))
            linha = QStringLiteral("Database=/tmp/qbt_pasta_que_nao_existe/x.fdb");
    }
    pasta.escreve(banco->arquivoParametros(), linhas);
    GravadorLog log;
    ASSERT_FALSE(dm->ConectaBalcao());
    ASSERT_EQ(dm->Conexao.dialeto().nome(), banco->nomeBanco());
    log.linhas.clear();

    QElapsedTimer relogio;
    relogio.start();
    for (int vez = 0; vez < 3; ++vez) {
        QDateTime hora;
        EXPECT_NO_THROW(hora = THoraSistemaController::GetDataServidor(dm->Conexao));
        ASSERT_TRUE(hora.isValid());
        EXPECT_LT(distancia(hora, QDateTime::currentDateTime()), kToleranciaSegundos);
    }
    // a hang guard, not a speed measurement: a refused connection must not wait for minutes
    EXPECT_LT(relogio.elapsed(), 15000);
    // the same reason is written once
    ASSERT_EQ(log.linhas.size(), 1) << log.tudo().toStdString();
    EXPECT_FALSE(log.tudo().contains(banco->senha()));

    // once the server answers again, a later failure is reported anew
    pasta.escreve(banco->arquivoParametros(), banco->parametros());
    ASSERT_TRUE(dm->ConectaBalcao());
    THoraSistemaController::GetDataServidor(dm->Conexao);
    pasta.escreve(banco->arquivoParametros(), linhas);
    ASSERT_FALSE(dm->ConectaBalcao());
    log.linhas.clear();
    THoraSistemaController::GetDataServidor(dm->Conexao);
    EXPECT_EQ(log.linhas.size(), 1) << log.tudo().toStdString();
}

TEST_P(HoraSistemaControllerTest, WithoutAConnectedDatabaseTheLocalClockIsUsedWithoutAQuery)
{
    // The connection was never configured: no dialect, so no clock query to send.
    ASSERT_THROW(dm->Conexao.dialeto(), Erro);
    GravadorLog log;

    const QDateTime hora = THoraSistemaController::GetDataServidor(dm->Conexao);
    EXPECT_LT(distancia(hora, QDateTime::currentDateTime()), kToleranciaSegundos);
    EXPECT_FALSE(dm->Conexao.Connected());  // nothing was sent
    EXPECT_TRUE(log.linhas.isEmpty()) << log.tudo().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servidores, RelogioDaSessaoTest, ::testing::Values(FormaBanco::MySQL),
                         [](const auto& info) { return nomeDaForma(info.param); });

INSTANTIATE_TEST_SUITE_P(Bancos, HoraSistemaControllerTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
