// A connection that breaks in the middle of a transaction without the server noticing (a
// half-open connection): the session it leaves at the server holds its row locks, and the
// next connection must end it instead of waiting on those locks for hours.
#include "session/TSQLConnection.h"
#include "session/TabelaDrivers.h"
#include "platform/Erro.h"
#include "support/BancoDeTeste.h"
#include "support/GravadorLog.h"
#include "support/RevezamentoTcp.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class SessaoPerdidaTest : public ::testing::TestWithParam<FormaBanco> {};

/// Sessions on the test database other than the one asking.
int outrasSessoes(BancoDeTeste& banco)
{
    const QString sql = banco.forma() == FormaBanco::MySQL
                            ? QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                             "WHERE DB = '%1' AND ID <> CONNECTION_ID()")
                                  .arg(banco.nome())
                            : QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS "
                                             "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
    return banco.valor(sql).toInt();
}

int esperaOutrasSessoes(BancoDeTeste& banco, int esperadas)
{
    QElapsedTimer relogio;
    relogio.start();
    int n = outrasSessoes(banco);
    while (n != esperadas && relogio.elapsed() < 10000) {
        QThread::msleep(100);
        n = outrasSessoes(banco);
    }
    return n;
}

TEST_P(SessaoPerdidaTest, NextConnectionEndsTheSessionLeftWithAnOpenTransaction)
{
    BancoDeTeste banco(GetParam());
    banco.executa(QStringLiteral("CREATE TABLE TRAVA_TESTE (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)"));
    banco.executa(QStringLiteral("INSERT INTO TRAVA_TESTE (ID, V) VALUES (1, 1)"));
    RevezamentoTcp revezamento("127.0.0.1", banco.portaDoServidor());
    GravadorLog log;

    TSQLConnection conexao(QStringLiteral("Conexao"));
    conexao.configuraDriver(*procuraDriver(banco.nomeBanco()));
    conexao.defineParametros(banco.parametrosPelaPorta(revezamento.porta()));
    conexao.Open();
    conexao.StartTransaction();
    ASSERT_TRUE(conexao.preparado(QStringLiteral("UPDATE TRAVA_TESTE SET V = 2 WHERE ID = 1"))->exec());

    revezamento.corta();
    EXPECT_THROW(conexao.preparado(QStringLiteral("UPDATE TRAVA_TESTE SET V = 3 WHERE ID = 1")), Erro);
    try {
        conexao.Rollback();  // the Firebird client may call a rollback it could not send done
    } catch (const Erro&) {
    }
    ASSERT_EQ(esperaOutrasSessoes(banco, 1), 1) << "the server should still hold the broken session";

    conexao.Close();
    conexao.Open();
    conexao.Close();
    EXPECT_EQ(esperaOutrasSessoes(banco, 0), 0);
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("foi encerrada"))) << log.tudo().toStdString();
    // The row is free again and kept its committed value.
    ASSERT_FALSE(HasFailure());
    banco.executa(QStringLiteral("UPDATE TRAVA_TESTE SET V = 4 WHERE ID = 1"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT V FROM TRAVA_TESTE WHERE ID = 1")).toInt(), 4);
}

TEST_P(SessaoPerdidaTest, CleanEndsLeaveNothingToEnd)
{
    BancoDeTeste banco(GetParam());
    GravadorLog log;
    TSQLConnection conexao(QStringLiteral("Conexao"));
    conexao.configuraDriver(*procuraDriver(banco.nomeBanco()));
    conexao.defineParametros(banco.parametros());
    conexao.Open();
    conexao.StartTransaction();
    conexao.Rollback();
    conexao.StartTransaction();
    conexao.Commit();
    conexao.Close();
    conexao.Open();
    // Closed in the middle of a transaction on a sound connection: undone, nothing left to end.
    conexao.StartTransaction();
    conexao.Close();
    conexao.Open();
    conexao.Close();
    EXPECT_EQ(esperaOutrasSessoes(banco, 0), 0);
    EXPECT_FALSE(log.tudo().contains(QStringLiteral("foi encerrada"))) << log.tudo().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servidores, SessaoPerdidaTest,
                         ::testing::Values(FormaBanco::MySQL, FormaBanco::FirebirdServidor),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
