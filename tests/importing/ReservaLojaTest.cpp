// One importer per store database: a pass claims the store in the database before it takes a
// file from the exchange folder (a pass with nothing to take claims nothing), and an importer of another machine (here: another connection of the test,
// as another machine's program would hold it) keeps it from importing until it lets go.
#include "connection/ReservaLoja.h"
#include "session/TSQLConnection.h"
#include "session/TabelaDrivers.h"
#include "importing/CicloImportacao.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

using namespace estoque;

/// A connection to the test store of its own: what another machine's program opens.
std::unique_ptr<TSQLConnection> outraConexao(const BancoDeTeste& banco, const QString& nome)
{
    auto conexao = std::make_unique<TSQLConnection>(nome);
    conexao->configuraDriver(*procuraDriver(banco.nomeBanco()));
    conexao->defineParametros(banco.parametros());
    conexao->Open();
    return conexao;
}

struct Estado : ObservadorCiclo {
    void lojaOcupada(bool ocupada) override { mudancas << ocupada; }
    QList<bool> mudancas;
};

class ReservaLojaTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
        pastaEmpresa = loja->usaPastaDeTroca(troca.path() + QStringLiteral("/pdv/"));
    }
    void TearDown() override { loja.reset(); }

    std::unique_ptr<LojaDeTeste> loja;
    QTemporaryDir troca;
    QString pastaEmpresa;
};

TEST_P(ReservaLojaTest, OneImporterAtATimeForAStoreAndCompanyAndALostSessionLetsGo)
{
    auto a = outraConexao(loja->banco, QStringLiteral("MaquinaA"));
    auto b = outraConexao(loja->banco, QStringLiteral("MaquinaB"));
    ReservaLoja reservaA(*a);
    ReservaLoja reservaB(*b);

    EXPECT_EQ(reservaA.toma(1), ReservaLoja::Resultado::Tomada);
    EXPECT_EQ(reservaA.toma(1), ReservaLoja::Resultado::Tomada) << "the holder asking again";
    EXPECT_EQ(reservaB.toma(1), ReservaLoja::Resultado::Ocupada);
    EXPECT_EQ(reservaB.toma(2), ReservaLoja::Resultado::Tomada) << "another company of the same database is another store";
    reservaB.libera();
    // Asked twice, let go once: free.
    reservaA.libera();
    EXPECT_EQ(reservaB.toma(1), ReservaLoja::Resultado::Tomada);
    EXPECT_EQ(reservaA.toma(1), ReservaLoja::Resultado::Ocupada);

    // The holder's session goes (its program stopped, its machine lost the network): on Firebird
    // the claim's own attachment, the newest of the database.
    if (GetParam() == FormaBanco::MySQL)
        b->Close();
    else
        loja->banco.executa(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                                           "(SELECT MAX(MON$ATTACHMENT_ID) FROM MON$ATTACHMENTS)"));
    // The server frees a closed session's lock as it ends the session, a moment later.
    ReservaLoja::Resultado depois = ReservaLoja::Resultado::Ocupada;
    for (int i = 0; i < 50 && depois == ReservaLoja::Resultado::Ocupada; ++i) {
        if (i > 0)
            QThread::msleep(100);
        depois = reservaA.toma(1);
    }
    EXPECT_EQ(depois, ReservaLoja::Resultado::Tomada);
    reservaA.libera();
}

TEST_P(ReservaLojaTest, APassFindingTheStoreTakenImportsNothingAndSaysSoOnce)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    {
        QFile f(pastaEmpresa + QStringLiteral("01.Ped"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhaPedido(QStringLiteral("R1"), 1) + QStringLiteral("\r\n") + linhaItem(kSimples, QStringLiteral("2"), 2)).toLatin1());
    }
    const Estoque inicial = leEstoque(*loja);
    Estado estado;
    CicloImportacao ciclo(*loja->dm, estado);
    auto outra = outraConexao(loja->banco, QStringLiteral("OutraMaquina"));
    auto reserva = std::make_unique<ReservaLoja>(*outra);
    ASSERT_EQ(reserva->toma(1), ReservaLoja::Resultado::Tomada);

    GravadorLog log;
    for (int i = 0; i < 3; ++i)
        ciclo.ExecutarImportacao();
    EXPECT_TRUE(QFileInfo::exists(pastaEmpresa + QStringLiteral("01.Ped")));
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), Estoque{});
    EXPECT_EQ(log.tudo().count(QStringLiteral("Outro integrador está importando para esta loja")), 1) << log.tudo().toStdString();

    reserva.reset();  // the other importer's pass ends
    ciclo.ExecutarImportacao();
    EXPECT_FALSE(QFileInfo::exists(pastaEmpresa + QStringLiteral("01.Ped")));
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -2}}));
    EXPECT_EQ(log.tudo().count(QStringLiteral("A loja está livre de novo")), 1) << log.tudo().toStdString();
    EXPECT_EQ(estado.mudancas, (QList<bool>{true, false}));

    // And this program's own claim is let go with its pass: the other machine takes the store.
    ReservaLoja depois(*outra);
    EXPECT_EQ(depois.toma(1), ReservaLoja::Resultado::Tomada);
}

TEST_P(ReservaLojaTest, AnIdlePassClaimsNothingAndAFileThatArrivesWaitsForTheClaim)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    Estado estado;
    CicloImportacao ciclo(*loja->dm, estado);
    ciclo.ExecutarImportacao();  // the first pass on the database claims it, folder empty or not
    auto outra = outraConexao(loja->banco, QStringLiteral("OutraMaquina"));
    auto reserva = std::make_unique<ReservaLoja>(*outra);
    ASSERT_EQ(reserva->toma(1), ReservaLoja::Resultado::Tomada);

    GravadorLog log;
    for (int i = 0; i < 3; ++i)
        ciclo.ExecutarImportacao();
    // With nothing to take, the store was not even asked for.
    EXPECT_FALSE(log.tudo().contains(QStringLiteral("Outro integrador"))) << log.tudo().toStdString();
    EXPECT_TRUE(estado.mudancas.isEmpty());

    {
        QFile f(pastaEmpresa + QStringLiteral("01.Ped"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((linhaPedido(QStringLiteral("R2"), 1) + QStringLiteral("\r\n") + linhaItem(kSimples, QStringLiteral("2"), 2)).toLatin1());
    }
    const Estoque inicial = leEstoque(*loja);
    ciclo.ExecutarImportacao();
    EXPECT_TRUE(QFileInfo::exists(pastaEmpresa + QStringLiteral("01.Ped"))) << "a file was taken without the store's claim";
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), Estoque{});
    EXPECT_EQ(log.tudo().count(QStringLiteral("Outro integrador está importando para esta loja")), 1) << log.tudo().toStdString();

    reserva.reset();
    ciclo.ExecutarImportacao();
    EXPECT_FALSE(QFileInfo::exists(pastaEmpresa + QStringLiteral("01.Ped")));
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -2}}));
    EXPECT_EQ(estado.mudancas, (QList<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(Bancos, ReservaLojaTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const ::testing::TestParamInfo<FormaBanco>& info) { return nomeDaForma(info.param); });

}  // namespace
