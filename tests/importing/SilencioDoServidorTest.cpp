// A Firebird server connection that goes silent in the middle of a file (a router that drops the
// connection's traffic and closes nothing): the Firebird client would wait for ever. The watchdog
// ends the call, the file fails whole, the next tick reconnects and ends the session left at the
// server, and the store ends exactly as a run without the outage.
#include "session/VigiaChamadas.h"
#include "importing/CicloImportacao.h"
#include "persistence/OrvikORM.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"
#include "support/RevezamentoTcp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

namespace {

using namespace estoque;
using namespace std::chrono_literals;

/// Goes silent at the `n`-th statement the program sends from the moment it is armed.
struct SilencioNoMeio {
    RevezamentoTcp* revezamento = nullptr;
    int restantes = -1;
    static void anota(const QString&, const QVariantList&, void* contexto)
    {
        auto* eu = static_cast<SilencioNoMeio*>(contexto);
        if (eu->restantes > 0 && --eu->restantes == 0)
            eu->revezamento->silencia();
    }
};

TEST(SilencioDoServidorTest, SilentFirebirdServerInTheMiddleOfAFileIsCutAndTheStoreEndsAsWithoutTheOutage)
{
    LojaDeTeste loja(FormaBanco::FirebirdServidor);
    criaLoja(loja);
    QTemporaryDir troca;
    const QString pastaEmpresa = troca.path() + QStringLiteral("/EMPRESA1/");
    QDir().mkpath(pastaEmpresa);
    loja.banco.executa(QStringLiteral("UPDATE VERSAO_BANCO SET REMOTEAPP = '%1/' WHERE ID = 1").arg(troca.path()));
    // Stock per location on (the tick loads the store's own options).
    loja.banco.executa(QStringLiteral("INSERT INTO PARAMETROS (ID, ID_EMPRESA, DIVERSOS) VALUES (1, 1, 'NNNNNNNNSNN')"));
    const Estoque inicial = leEstoque(loja);

    // The program reaches the server through the relay: "host/port:path".
    RevezamentoTcp revezamento("127.0.0.1", 3050);
    loja.pasta.escreve(loja.banco.arquivoParametros(), loja.banco.parametrosPelaPorta(revezamento.porta()));
    ObservadorCiclo observador;
    CicloImportacao ciclo(*loja.dm, observador);
    VigiaChamada::defineLimite(4s);

    for (int n = 1; n <= 3; ++n) {
        QFile f(pastaEmpresa + QStringLiteral("000%1.Ped").arg(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& linha : {linhaPedido(QStringLiteral("PED-%1").arg(n), 1), linhaItem(kSimples, QStringLiteral("3"), 2),
                                     linhaItem(kCompostoBaixa2, QStringLiteral("1"), 2), linhaPagamento(QStringLiteral("5.00"))})
            f.write(linha.toLatin1() + "\r\n");
    }

    GravadorLog log;
    SilencioNoMeio silencio{&revezamento, -1};
    TOrvikORM::defineRastreio(&SilencioNoMeio::anota, &silencio);
    // The first file goes through; the connection goes silent some statements into the second.
    ciclo.defineCopia([&](const QString& remoto, const QString& local) {
        if (remoto.endsWith(QStringLiteral("0002.Ped")) && silencio.restantes < 0)
            silencio.restantes = 12;
        return copiaArquivoEstavel(remoto, local);
    });
    QElapsedTimer relogio;
    relogio.start();
    for (int tick = 0; tick < 6 && QDir(pastaEmpresa).entryList(QDir::Files).size() > 0; ++tick) {
        ciclo.timeConexaoTimer();
        if (ciclo.TimeIntegracao().isActive())
            ciclo.TimeIntegracaoTimer();
    }
    TOrvikORM::defineRastreio(nullptr, nullptr);
    VigiaChamada::defineLimite(60s);

    EXPECT_EQ(silencio.restantes, 0) << "the relay never went silent";
    EXPECT_TRUE(QDir(pastaEmpresa).entryList(QDir::Files).isEmpty()) << log.tudo().toStdString();
    EXPECT_LT(relogio.elapsed(), 120000);
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("sem responder"))) << log.tudo().toStdString();

    // As a run without the outage: three orders, each once, their stock taken three times.
    EXPECT_EQ(loja.banco.valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_CAB")).toInt(), 3);
    EXPECT_EQ(loja.banco.valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET")).toInt(), 6);
    EXPECT_EQ(loja.banco.valor(QStringLiteral("SELECT COUNT(*) FROM TOTAL_TIPO_PGTO")).toInt(), 3);
    EXPECT_EQ(mudancas(inicial, leEstoque(loja)),
              (Estoque{{pe(1, kSimples), -9},
                       {pl(1, 2, kSimples), -9},
                       {pe(1, kCompostoBaixa2), -3},
                       {pe(1, kComponenteA), -6},
                       {pe(1, kComponenteB), -1.5},
                       {pl(1, 2, kCompostoBaixa2), -3}}));
}

}  // namespace
