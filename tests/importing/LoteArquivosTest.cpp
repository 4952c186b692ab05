// Several files of a kind share one database transaction, each in a savepoint of its own: a file
// that fails goes back alone, the others stay; nothing leaves the exchange folder before the
// commit; a connection lost in the middle undoes the whole batch and the next pass imports every
// file of it once; a file that fails only because of the batch (another session committed a row
// after the batch began) is tried again on its own.
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/ImportaController.h"
#include "session/LoteDeArquivos.h"
#include "session/TransacaoDoLote.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace estoque;

/// Files of each outcome, as the window hears of them.
struct Contagem : ObservadorCiclo {
    void arquivoTratado(const QString&, const QString& nome, bool importado, bool) override
    {
        (importado ? importados : falhos) << nome;
    }
    QStringList importados, falhos;
};

class LoteArquivosTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
        raiz = troca.path() + QStringLiteral("/pdv/");
        pastaEmpresa = loja->usaPastaDeTroca(raiz);
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, contagem);
        inicial = leEstoque(*loja);
    }
    void TearDown() override
    {
        ciclo.reset();
        loja.reset();
    }

    void entrega(const QString& nome, const QStringList& linhas)
    {
        QFile f(pastaEmpresa + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& linha : linhas)
            f.write(linha.toLatin1() + "\r\n");
    }
    /// An order of `quantidade` of `produto` at location 2.
    void entregaPedido(const QString& nome, const QString& uid, int produto, int quantidade)
    {
        entrega(nome, {linhaPedido(uid, 1), linhaItem(produto, QString::number(quantidade), 2)});
    }
    bool existe(const QString& nome) const { return QFileInfo::exists(pastaEmpresa + nome); }
    int conta(const QString& tabela) { return loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }
    int marcas() { return loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO_PDV WHERE IDENTIFICA LIKE 'ARQ:%'")).toInt(); }

    std::unique_ptr<LojaDeTeste> loja;
    std::unique_ptr<CicloImportacao> ciclo;
    Contagem contagem;
    QTemporaryDir troca;
    QString raiz, pastaEmpresa;
    Estoque inicial;
};

TEST_P(LoteArquivosTest, TheMarksOfABatchAreWrittenByItsCommitAndRemovedTogether)
{
    // More marks than the largest group, so that every group size is sent.
    QStringList identidades;
    for (int i = 0; i < 90; ++i)
        identidades << QStringLiteral("ARQ:%1").arg(i, 40, 10, QChar(u'0'));
    const auto grava = [this](const QStringList& lista) { TImportaController::MarcaArquivosImportados(loja->conexao(), lista); };
    {
        TransacaoDoLote lote(loja->conexao());
        lote.defineGravacaoDeMarcas(grava);
        for (const QString& identidade : identidades.mid(0, 30))
            ASSERT_TRUE(lote.acrescentaMarca(identidade));
    }
    EXPECT_EQ(marcas(), 0) << "a batch undone left marks";
    {
        TransacaoDoLote lote(loja->conexao());
        lote.defineGravacaoDeMarcas(grava);
        for (const QString& identidade : identidades)
            ASSERT_TRUE(lote.acrescentaMarca(identidade));
        lote.encerra(QStringLiteral("ended by a failure"));
        EXPECT_FALSE(lote.acrescentaMarca(QStringLiteral("ARQ:depois")));
        EXPECT_ANY_THROW(lote.confirma());
    }
    EXPECT_EQ(marcas(), 0) << "an ended batch wrote its marks";
    {
        TransacaoDoLote lote(loja->conexao());
        lote.defineGravacaoDeMarcas(grava);
        for (const QString& identidade : identidades)
            ASSERT_TRUE(lote.acrescentaMarca(identidade));
        lote.confirma();
    }
    EXPECT_EQ(marcas(), 90);
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(DISTINCT IDENTIFICA) FROM INTEGRACAO_PDV WHERE DATA_INTEGRACAO "
                                               "IS NOT NULL AND HORA_INTEGRACAO IS NOT NULL"))
                  .toInt(),
              90);

    ASSERT_TRUE(TImportaController::DesmarcaArquivosImportados(loja->conexao(), identidades.mid(0, 85)));
    QStringList restam;
    QSqlQuery consulta(loja->conexao().banco());
    ASSERT_TRUE(consulta.exec(QStringLiteral("SELECT IDENTIFICA FROM INTEGRACAO_PDV ORDER BY IDENTIFICA")));
    while (consulta.next())
        restam << consulta.value(0).toString();
    EXPECT_EQ(restam, identidades.mid(85));
}

TEST_P(LoteArquivosTest, AFileThatFailsAmongOthersIsTheOnlyOneLeft)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    entregaPedido(QStringLiteral("01.Ped"), QStringLiteral("L1"), kSimples, 3);
    // Items without their order: the whole file fails.
    entrega(QStringLiteral("02.Ped"), {linhaItem(kTipo2, QStringLiteral("7"), 2)});
    entregaPedido(QStringLiteral("03.Ped"), QStringLiteral("L3"), kTipo2, 2);
    GravadorLog log;

    ciclo->ExecutarImportacao();

    EXPECT_EQ(contagem.importados, (QStringList{QStringLiteral("01.Ped"), QStringLiteral("03.Ped")}));
    EXPECT_EQ(contagem.falhos, QStringList{QStringLiteral("02.Ped")});
    EXPECT_FALSE(existe(QStringLiteral("01.Ped")));
    EXPECT_TRUE(existe(QStringLiteral("02.Ped")));
    EXPECT_FALSE(existe(QStringLiteral("03.Ped")));
    EXPECT_EQ(conta(QStringLiteral("ORCAMENTO_PEDIDO_VENDA_CAB")), 2);
    EXPECT_EQ(conta(QStringLiteral("ORCAMENTO_PEDIDO_VENDA_DET")), 2);
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -3}, {pe(1, kTipo2), -2}}));
    EXPECT_EQ(loja->textosDoLog().size(), 1) << loja->textosDoLog().join(u'\n').toStdString();
    EXPECT_EQ(marcas(), 0);
    // The failure is written once, not once for its try beside the others and again alone.
    EXPECT_EQ(log.tudo().count(QStringLiteral("02.Ped falhou")), 1) << log.tudo().toStdString();
}

TEST_P(LoteArquivosTest, ADatabaseLostInTheMiddleOfABatchKeepsEveryFileOfItForTheNextPass)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    for (int i = 1; i <= 4; ++i)
        entregaPedido(QStringLiteral("%1.Ped").arg(i, 2, 10, QChar(u'0')), QStringLiteral("U%1").arg(i), kSimples, 1);
    // The program's session is ended at the server as the third file is picked up: the two
    // files before it are in the batch, not yet committed.
    QSqlQuery sessao(loja->conexao().banco());
    const bool firebird = GetParam() != FormaBanco::MySQL;
    ASSERT_TRUE(sessao.exec(firebird ? QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")
                                     : QStringLiteral("SELECT CONNECTION_ID()")) &&
                sessao.next());
    const qint64 idSessao = sessao.value(0).toLongLong();
    sessao.finish();
    int copias = 0;
    ciclo->defineCopia([&](const QString& remoto, const QString& local) {
        if (++copias == 3)
            loja->banco.executa(firebird ? QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(idSessao)
                                         : QStringLiteral("KILL CONNECTION %1").arg(idSessao));
        return copiaArquivoEstavel(remoto, local);
    });
    GravadorLog log;

    ciclo->ExecutarImportacao();

    for (const char* nome : {"01.Ped", "02.Ped", "03.Ped", "04.Ped"})
        EXPECT_TRUE(existe(QString::fromLatin1(nome))) << nome << " left the folder, yet nothing of it was committed";
    EXPECT_TRUE(contagem.importados.isEmpty()) << contagem.importados.join(u' ').toStdString();
    // The next tick connects again (the store is read through the program's connection).
    ASSERT_TRUE(loja->dm->ConectaBalcao());
    EXPECT_EQ(conta(QStringLiteral("ORCAMENTO_PEDIDO_VENDA_CAB")), 0);
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), Estoque{});
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("01.Ped, 02.Ped"))) << log.tudo().toStdString();

    // The next pass imports every file once.
    ciclo->defineCopia({});
    ciclo->ExecutarImportacao();
    for (const char* nome : {"01.Ped", "02.Ped", "03.Ped", "04.Ped"})
        EXPECT_FALSE(existe(QString::fromLatin1(nome))) << nome;
    EXPECT_EQ(conta(QStringLiteral("ORCAMENTO_PEDIDO_VENDA_CAB")), 4);
    EXPECT_EQ(conta(QStringLiteral("ORCAMENTO_PEDIDO_VENDA_DET")), 4);
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -4}}));
    EXPECT_EQ(marcas(), 0);
}

TEST_P(LoteArquivosTest, AFileRefusedOnlyBecauseOfTheBatchIsTriedAgainAlone)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    entregaPedido(QStringLiteral("01.Ped"), QStringLiteral("A1"), kTipo2, 2);
    entregaPedido(QStringLiteral("02.Ped"), QStringLiteral("A2"), kSimples, 3);
    // As in a store: without it a MariaDB stock statement locks every row it scans.
    loja->banco.executa(QStringLiteral("CREATE INDEX PE_PRODUTO_EMPRESA ON PRODUTO_EMPRESA (ID_PRODUTO, ID_EMPRESA)"));
    // Once the batch holds the first file, another session changes the second file's stock row
    // and commits. Under Firebird the batch's snapshot is older than that change, so the
    // second file's update conflicts inside the batch.
    int copias = 0;
    ciclo->defineCopia([&](const QString& remoto, const QString& local) {
        if (++copias == 2)
            loja->banco.executa(QStringLiteral("UPDATE PRODUTO_EMPRESA SET PONTO_PEDIDO = PONTO_PEDIDO + 5 "
                                               "WHERE ID_EMPRESA = 1 AND ID_PRODUTO = %1")
                                    .arg(kSimples));
        return copiaArquivoEstavel(remoto, local);
    });

    ciclo->ExecutarImportacao();

    EXPECT_EQ(contagem.importados, (QStringList{QStringLiteral("01.Ped"), QStringLiteral("02.Ped")}));
    EXPECT_TRUE(contagem.falhos.isEmpty());
    EXPECT_TRUE(loja->textosDoLog().isEmpty()) << loja->textosDoLog().join(u'\n').toStdString();
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), 5 - 3}, {pe(1, kTipo2), -2}}));
}

TEST_P(LoteArquivosTest, BatchesCloseAtTheirBoundAndEveryFileImportsOnce)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    const int porLote = LoteDeArquivos::arquivosPorLote();
    const qint64 idade = LoteDeArquivos::idadeMaximaMs();
    LoteDeArquivos::defineLimites(3, 3600 * 1000);
    for (int i = 1; i <= 8; ++i)
        entregaPedido(QStringLiteral("%1.Ped").arg(i, 2, 10, QChar(u'0')), QStringLiteral("B%1").arg(i), kSimples, 1);
    // A full batch is committed, and its files deleted, as the next file is taken.
    QStringList presentesNaCopia;
    ciclo->defineCopia([&](const QString& remoto, const QString& local) {
        presentesNaCopia << QString::number(QDir(pastaEmpresa).entryList(QDir::Files).size());
        return copiaArquivoEstavel(remoto, local);
    });
    ciclo->ExecutarImportacao();
    LoteDeArquivos::defineLimites(porLote, idade);

    EXPECT_EQ(presentesNaCopia.join(u' '), QStringLiteral("8 8 8 8 5 5 5 2"));
    EXPECT_EQ(contagem.importados.size(), 8);
    EXPECT_EQ(conta(QStringLiteral("ORCAMENTO_PEDIDO_VENDA_CAB")), 8);
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -8}}));
    EXPECT_TRUE(QDir(pastaEmpresa).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Bancos, LoteArquivosTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const ::testing::TestParamInfo<FormaBanco>& info) { return nomeDaForma(info.param); });

}  // namespace
