// The connection tick keeps the connection of the previous tick while nothing changed, and still
// notices at the very next tick a database that went away or came back, a database file
// replaced under it, and settings that name another database.
#include "connection/UDataModule.h"
#include "session/Dialeto.h"
#include "support/GravadorLog.h"
#include "support/LojaDeTeste.h"
#include "support/RevezamentoTcp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

namespace {

class ConexaoMantidaTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        // The program reaches a server through a relay, which can play the server going away.
        if (loja->banco.forma() != FormaBanco::FirebirdEmbarcado) {
            revezamento = std::make_unique<RevezamentoTcp>("127.0.0.1", loja->banco.portaDoServidor());
            loja->pasta.escreve(loja->banco.arquivoParametros(), loja->banco.parametrosPelaPorta(revezamento->porta()));
        }
        ASSERT_TRUE(dm().ConectaBalcao()) << log.tudo().toStdString();
        ASSERT_EQ(dm().RemoteAppPath, QStringLiteral("/TMP/"));
    }
    void TearDown() override
    {
        loja.reset();
        revezamento.reset();
    }

    TFDataModule& dm() { return *loja->dm; }

    /// The server's number for the program's session (MySQL thread, Firebird attachment).
    qint64 sessao()
    {
        QSqlQuery consulta(dm().Conexao.banco());
        if (!consulta.exec(dm().Conexao.dialeto().sessaoSql()) || !consulta.next())
            return -1;
        return consulta.value(0).toLongLong();
    }

    /// The store database goes away: its server stops answering (MySQL, Firebird server) or its
    /// file leaves its path (embedded Firebird).
    void bancoSome()
    {
        if (revezamento)
            revezamento->desliga();
        else
            ASSERT_TRUE(QFile::rename(loja->banco.nome(), loja->banco.nome() + QStringLiteral(".fora")));
    }
    void bancoVolta()
    {
        if (revezamento)
            revezamento->volta();
        else
            ASSERT_TRUE(QFile::rename(loja->banco.nome() + QStringLiteral(".fora"), loja->banco.nome()));
    }

    /// Another database of the same form whose exchange root is `raiz`.
    std::unique_ptr<BancoDeTeste> outroBanco(const QString& raiz)
    {
        auto outro = std::make_unique<BancoDeTeste>(GetParam());
        outro->executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '%1', '4')").arg(raiz));
        return outro;
    }

    GravadorLog log;
    std::unique_ptr<RevezamentoTcp> revezamento;
    std::unique_ptr<LojaDeTeste> loja;
};

TEST_P(ConexaoMantidaTest, IdleTicksKeepTheSessionAndSeeTheDatabaseAsItIsNow)
{
    const qint64 primeira = sessao();
    ASSERT_GT(primeira, 0);
    for (int tick = 0; tick < 3; ++tick)
        ASSERT_TRUE(dm().ConectaBalcao()) << log.tudo().toStdString();
    EXPECT_EQ(sessao(), primeira);
    // What the store changes meanwhile is read at the next tick all the same.
    loja->banco.executa(QStringLiteral("UPDATE VERSAO_BANCO SET REMOTEAPP = '/loja/nova/', ECFS_QUANTIDADE = '7' WHERE ID = 1"));
    ASSERT_TRUE(dm().ConectaBalcao());
    EXPECT_EQ(dm().RemoteAppPath, QStringLiteral("/LOJA/NOVA/"));
    EXPECT_EQ(dm().NumeroCaixa, 7);
    EXPECT_EQ(sessao(), primeira);
}

TEST_P(ConexaoMantidaTest, DatabaseThatGoesAndComesBackIsNoticedAtTheNextTick)
{
    ASSERT_NO_FATAL_FAILURE(bancoSome());
    EXPECT_FALSE(dm().ConectaBalcao()) << "the tick after the database went still reported it connected" << log.tudo().toStdString();
    EXPECT_FALSE(dm().ultimaFalhaConexao().isEmpty());
    EXPECT_FALSE(dm().ConectaBalcao());

    ASSERT_NO_FATAL_FAILURE(bancoVolta());
    loja->banco.executa(QStringLiteral("UPDATE VERSAO_BANCO SET REMOTEAPP = '/de/volta/' WHERE ID = 1"));
    EXPECT_TRUE(dm().ConectaBalcao()) << log.tudo().toStdString();
    EXPECT_EQ(dm().RemoteAppPath, QStringLiteral("/DE/VOLTA/"));
    EXPECT_TRUE(dm().ultimaFalhaConexao().isEmpty());
    EXPECT_TRUE(dm().Conexao.Connected());
}

TEST_P(ConexaoMantidaTest, SessionEndedBetweenTicksIsReplacedInTheSameTick)
{
    // The server restarted, or an administrator ended the session, while the program waited.
    const qint64 primeira = sessao();
    if (revezamento)
        revezamento->corta();
    else
        loja->banco.executa(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(primeira));
    EXPECT_TRUE(dm().ConectaBalcao()) << log.tudo().toStdString();
    EXPECT_NE(sessao(), primeira);
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("deixou de responder"))) << log.tudo().toStdString();
    EXPECT_TRUE(dm().ConectaBalcao());
}

TEST_P(ConexaoMantidaTest, ChangedParameterFileIsFollowedAtTheNextTick)
{
    const std::unique_ptr<BancoDeTeste> outro = outroBanco(QStringLiteral("/outro/"));
    const QStringList original = revezamento ? loja->banco.parametrosPelaPorta(revezamento->porta()) : loja->banco.parametros();
    loja->pasta.escreve(outro->arquivoParametros(), outro->parametros());
    ASSERT_TRUE(dm().ConectaBalcao()) << log.tudo().toStdString();
    EXPECT_EQ(dm().RemoteAppPath, QStringLiteral("/OUTRO/"));
    EXPECT_EQ(dm().NumeroCaixa, 4);

    loja->pasta.escreve(loja->banco.arquivoParametros(), original);
    ASSERT_TRUE(dm().ConectaBalcao());
    EXPECT_EQ(dm().RemoteAppPath, QStringLiteral("/TMP/"));
}

/// Firebird databases of this machine are files the program can watch.
class ArquivoDoBancoTest : public ConexaoMantidaTest {};

TEST_P(ArquivoDoBancoTest, DatabaseFileReplacedAtItsPathIsOpenedAtTheNextTick)
{
    // A restored copy put in place of the file the program had open.
    const std::unique_ptr<BancoDeTeste> copia = outroBanco(QStringLiteral("/restaurado/"));
    ASSERT_EQ(std::rename(QFile::encodeName(copia->nome()).constData(), QFile::encodeName(loja->banco.nome()).constData()), 0);
    ASSERT_TRUE(dm().ConectaBalcao()) << log.tudo().toStdString();
    EXPECT_EQ(dm().RemoteAppPath, QStringLiteral("/RESTAURADO/"));
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("substituído"))) << log.tudo().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Bancos, ConexaoMantidaTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });
INSTANTIATE_TEST_SUITE_P(Firebird, ArquivoDoBancoTest,
                         ::testing::Values(FormaBanco::FirebirdEmbarcado, FormaBanco::FirebirdServidor),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
