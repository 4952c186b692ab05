// Another session of the back office working on the same stock rows while an order imports: a
// deadlock, or a row held past the lock wait, ends the order's transaction. The file must then
// stay whole in the exchange folder with nothing of it in the database, and import once, with
// its stock moved once, after the other session has ended.
#include "session/TSQLConnection.h"
#include "session/TabelaDrivers.h"
#include "session/VigiaChamadas.h"
#include "importing/ImportaController.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"
#include "support/OutraSessao.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

using namespace estoque;
using namespace std::chrono_literals;

const QString kUid = QStringLiteral("PED-C");

class ConcorrenciaTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
        loja->banco.executa(QStringLiteral("CREATE TABLE PESO_TESTE (N INTEGER)"));
        // As in a store: without it every stock statement scans, and under MariaDB locks, every
        // row of the table, and the two sessions could never hold one row each.
        loja->banco.executa(QStringLiteral("CREATE INDEX PE_PRODUTO_EMPRESA ON PRODUTO_EMPRESA (ID_PRODUTO, ID_EMPRESA)"));
        inicial = leEstoque(*loja);
    }
    void TearDown() override
    {
        VigiaChamada::defineLimite(60s);
        loja.reset();
    }

    /// An order of two plain products: kSimples (3) first, then kTipo2 (2).
    bool importa()
    {
        return loja->importa(&TImportaController::GravaCargaPedido, arquivos.escreve(QStringLiteral("0001.Ped"), {linhaPedido(kUid, 1), linhaItem(kSimples, QStringLiteral("3"), 2),
                                                          linhaItem(kTipo2, QStringLiteral("2"), 2)})).importado;
    }
    QVariant valor(const QString& sql) { return loja->banco.valor(sql); }

    /// The file failed and left nothing; once the other session is gone (and the connection
    /// made again, as the next tick does) it imports once.
    void confereFalhaERecuperacao(OutraSessao& outra, bool falhou)
    {
        EXPECT_TRUE(falhou) << "the order's transaction ended under it, yet the file counted as imported";
        EXPECT_EQ(outra.termina(), QString());
        ASSERT_TRUE(loja->dm->ConectaBalcao());  // the next tick: a connection cut by the watchdog is made again
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_CAB")).toInt(), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET")).toInt(), 0);
        EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), Estoque{});
        EXPECT_TRUE(log.tudo().contains(QStringLiteral("falhou"))) << log.tudo().toStdString();

        ASSERT_TRUE(importa());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_CAB")).toInt(), 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET")).toInt(), 2);
        EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -3}, {pe(1, kTipo2), -2}}));
    }

    std::unique_ptr<LojaDeTeste> loja;
    PastaDeArquivos arquivos;
    Estoque inicial;
    GravadorLog log;
};

TEST_P(ConcorrenciaTest, DeadlockInAStockStatementFailsTheWholeFile)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    // Firebird finds a deadlock after its DeadlockTimeout (10 s): the watchdog must not come first.
    VigiaChamada::defineLimite(40s);
    // The other session holds the second product's row, and once the order waits for it, asks
    // for the first product's row, which the order holds: a deadlock. On Firebird the other
    // session may be the victim; then its commit makes the order's waiting update a conflict.
    OutraSessao outra(loja->banco, kTipo2, [](TSQLConnection& conexao) {
        QThread::msleep(1500);
        try {
            OutraSessao::executa(conexao, OutraSessao::atualiza(kSimples));
        } catch (const std::runtime_error&) {
        }
    });
    const bool falhou = !importa();
    confereFalhaERecuperacao(outra, falhou);
}

TEST_P(ConcorrenciaTest, RowHeldPastTheLockWaitFailsTheWholeFile)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    // MariaDB gives up the wait itself (and undoes the statement only); Firebird waits for ever,
    // and the watchdog ends the call.
    if (GetParam() == FormaBanco::MySQL)
        OutraSessao::executa(loja->conexao(), QStringLiteral("SET SESSION innodb_lock_wait_timeout = 2"));
    VigiaChamada::defineLimite(3s);
    OutraSessao outra(loja->banco, kTipo2, [](TSQLConnection&) { std::this_thread::sleep_for(6s); });
    const bool falhou = !importa();
    if (GetParam() != FormaBanco::MySQL) {
        EXPECT_TRUE(log.tudo().contains(QStringLiteral("sem responder"))) << log.tudo().toStdString();
    }
    confereFalhaERecuperacao(outra, falhou);
}

INSTANTIATE_TEST_SUITE_P(Bancos, ConcorrenciaTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
