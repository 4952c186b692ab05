// Re-deliveries, stuck files and the logs over years of unattended running: a delivery mark only
// covers a file between its commit and its deletion, so the same bytes delivered again later
// import like any file; a file that keeps failing unchanged is retried with a growing pause and
// its identical failure is written once, then as an hourly note; the work folder and the program
// log stay bounded and readable.
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/ImportaController.h"
#include "importing/ObservadorLogPrograma.h"
#include "platform/LogPrograma.h"
#include "platform/TravaPasta.h"
#include "support/CicloDeTeste.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

using namespace estoque;

class ReentregaTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
        raiz = troca.path() + QStringLiteral("/pdv/");
        pastaEmpresa = loja->usaPastaDeTroca(raiz);
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, observador);
        ciclo->defineRelogio([this] { return agoraMs; });
        inicial = leEstoque(*loja);
    }
    void TearDown() override
    {
        ciclo.reset();
        loja.reset();
    }

    /// Writes a file of the exchange folder with the given modification time (as a Windows copy
    /// keeps it).
    void entrega(const QString& nome, const QStringList& linhas, const QDateTime& quando)
    {
        QFile f(pastaEmpresa + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& linha : linhas)
            f.write(linha.toLatin1() + "\r\n");
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    bool existe(const QString& nome) const { return QFileInfo::exists(pastaEmpresa + nome); }
    QVariant valor(const QString& sql) { return loja->banco.valor(sql); }
    int marcas() { return valor(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO_PDV WHERE IDENTIFICA LIKE 'ARQ:%'")).toInt(); }
    int linhasDeLog() { return valor(QStringLiteral("SELECT COUNT(*) FROM LOG_IMPORTACAO")).toInt(); }

    std::unique_ptr<LojaDeTeste> loja;
    std::unique_ptr<CicloImportacao> ciclo;
    ObservadorCiclo observador;
    QTemporaryDir troca;
    QString raiz, pastaEmpresa;
    Estoque inicial;
    qint64 agoraMs = 0;
    const QDateTime quando = QDateTime::currentDateTime().addSecs(-3600);
};

TEST_P(ReentregaTest, CancelledOrderDeliveredAgainByteForByteImportsAgain)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    const QStringList pedido = {linhaPedido(QStringLiteral("P1"), 1), linhaItem(kSimples, QStringLiteral("3"), 2)};
    entrega(QStringLiteral("0001.Ped"), pedido, quando);
    ciclo->ExecutarImportacao();
    ASSERT_FALSE(existe(QStringLiteral("0001.Ped")));
    EXPECT_EQ(marcas(), 0) << "the mark outlived its file";
    entrega(QStringLiteral("0002.Can"), {linhaPedido(QStringLiteral("P1"), 0, {}, QStringLiteral("PEDIDO_CANCELADO"))}, quando);
    ciclo->ExecutarImportacao();
    ASSERT_EQ(mudancas(inicial, leEstoque(*loja)), Estoque{});

    // The till sends the order again: same name, same bytes, same time stamp.
    entrega(QStringLiteral("0001.Ped"), pedido, quando);
    ciclo->ExecutarImportacao();
    EXPECT_FALSE(existe(QStringLiteral("0001.Ped")));
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -3}}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET")).toInt(), 1);
    EXPECT_EQ(marcas(), 0);
}

TEST_P(ReentregaTest, CatalogueFileAThenBThenAAgainLeavesA)
{
    const QStringList a = {QStringLiteral("UNIDADE|4|'KG'|'Quilo A'|'S'|")};
    const QStringList b = {QStringLiteral("UNIDADE|4|'KG'|'Quilo B'|'S'|")};
    for (const QStringList& arquivo : {a, b, a}) {
        entrega(QStringLiteral("precos.Pro"), arquivo, quando);
        ciclo->ExecutarImportacao();
        ASSERT_FALSE(existe(QStringLiteral("precos.Pro")));
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM UNIDADE_PRODUTO WHERE ID = 4")).toString(), QStringLiteral("Quilo A"));
}

TEST_P(ReentregaTest, StopBetweenCommitAndDeletionOnlyDeletesTheFileAndThenForgetsIt)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    const QStringList pedido = {linhaPedido(QStringLiteral("P2"), 1), linhaItem(kSimples, QStringLiteral("3"), 2)};
    entrega(QStringLiteral("0003.Ped"), pedido, quando);
    // The program committed the file with its mark and stopped before deleting it.
    const QString remoto = pastaEmpresa + QStringLiteral("0003.Ped");
    const QString copia = troca.path() + QStringLiteral("/copia.Ped");
    ASSERT_TRUE(QFile::copy(remoto, copia));
    ASSERT_TRUE(importaAvulso(loja->conexao(), loja->empresa(), copia, &TImportaController::GravaCargaPedido,
                              identidadeDaEntrega(QStringLiteral("Ped"), remoto, copia))
                    .importado);
    ASSERT_EQ(marcas(), 1);

    GravadorLog log;
    ciclo->ExecutarImportacao();
    EXPECT_FALSE(existe(QStringLiteral("0003.Ped")));
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("já importado"))) << log.tudo().toStdString();
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -3}})) << "imported twice";
    EXPECT_EQ(marcas(), 0);
}

TEST_P(ReentregaTest, MarksWithoutTheirFileAreClearedByThePass)
{
    // Left by an earlier version, which kept every mark for ever.
    loja->banco.executa(QStringLiteral("INSERT INTO INTEGRACAO_PDV (IDENTIFICA) VALUES ('ARQ:0123456789abcdef')"));
    loja->banco.executa(QStringLiteral("INSERT INTO INTEGRACAO_PDV (IDENTIFICA) VALUES ('OUTRA MARCA')"));
    ciclo->ExecutarImportacao();
    EXPECT_EQ(marcas(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO_PDV")).toInt(), 1) << "a marker of another kind went";
}

TEST_P(ReentregaTest, StuckFileIsRetriedWithAGrowingPauseAndItsFailureWrittenOnce)
{
    // Items with no header: the file fails the same way every time.
    const QStringList ruim = {linhaItem(kSimples, QStringLiteral("3"), 2)};
    entrega(QStringLiteral("ruim.Ped"), ruim, quando);
    int tentativas = 0;
    ciclo->defineCopia([&](const QString& remoto, const QString& local) {
        ++tentativas;
        return copiaArquivoEstavel(remoto, local);
    });
    GravadorLog log;
    // A minute of passes about every 7 seconds.
    std::vector<qint64> tentadasEm;
    for (agoraMs = 0; agoraMs <= 60000; agoraMs += 7000) {
        const int antes = tentativas;
        ciclo->ExecutarImportacao();
        if (tentativas > antes)
            tentadasEm.push_back(agoraMs);
    }
    EXPECT_TRUE(existe(QStringLiteral("ruim.Ped")));
    EXPECT_LE(linhasDeLog(), 4);
    EXPECT_EQ(linhasDeLog(), 1);
    EXPECT_EQ(log.tudo().count(QStringLiteral("ruim.Ped falhou")), 1) << log.tudo().toStdString();
    // Tried at once, at the next pass, then after pauses that grow.
    ASSERT_GE(tentadasEm.size(), 3u);
    EXPECT_EQ(tentadasEm[0], 0);
    EXPECT_EQ(tentadasEm[1], 7000);
    for (std::size_t i = 3; i < tentadasEm.size(); ++i)
        EXPECT_GT(tentadasEm[i] - tentadasEm[i - 1], tentadasEm[i - 1] - tentadasEm[i - 2]);
    ASSERT_TRUE(ciclo->falhas().contains(QStringLiteral("Ped/ruim.Ped")));
    EXPECT_LE(ciclo->falhas().value(QStringLiteral("Ped/ruim.Ped")).pausaMs, 5 * 60 * 1000);

    // Hours later, still stuck: a note now and then, no new rows.
    log.linhas.clear();
    for (int hora = 0; hora < 3 * 12; ++hora) {
        agoraMs += 5 * 60 * 1000;
        ciclo->ExecutarImportacao();
    }
    EXPECT_EQ(linhasDeLog(), 1);
    EXPECT_EQ(log.tudo().count(QStringLiteral("ainda falhando desde")), 3) << log.tudo().toStdString();
    EXPECT_EQ(ciclo->falhas().value(QStringLiteral("Ped/ruim.Ped")).pausaMs, 5 * 60 * 1000);

    // A changed file is tried at the next pass, and a new failure is written.
    const int antes = tentativas;
    agoraMs += 1000;
    entrega(QStringLiteral("ruim.Ped"), ruim + QStringList{linhaItem(kTipo2, QStringLiteral("1"), 2)}, quando.addSecs(60));
    ciclo->ExecutarImportacao();
    EXPECT_EQ(tentativas, antes + 1);
    EXPECT_EQ(linhasDeLog(), 2);

    // Once it imports, it is forgotten (and the log says it was freed).
    entrega(QStringLiteral("ruim.Ped"), {linhaPedido(QStringLiteral("P9"), 1)}, quando.addSecs(120));
    ciclo->ExecutarImportacao();
    EXPECT_FALSE(existe(QStringLiteral("ruim.Ped")));
    EXPECT_TRUE(ciclo->falhas().isEmpty());
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("importado após"))) << log.tudo().toStdString();
}

TEST_P(ReentregaTest, AnUnchangedFailureIsNotWrittenAgainAfterARestart)
{
    const QStringList ruim = {linhaItem(kSimples, QStringLiteral("3"), 2)};
    entrega(QStringLiteral("ruim.Ped"), ruim, quando);
    GravadorLog log;
    ciclo->ExecutarImportacao();
    ASSERT_EQ(linhasDeLog(), 1);
    // Restarted twice (the service after a crash, the machine rebooted), the first time before
    // any pass could run: the same bytes fail the same way, the import log has it already.
    for (int reinicio = 0; reinicio < 2; ++reinicio) {
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, observador);
        ciclo->defineRelogio([this] { return agoraMs; });
    }
    ciclo->ExecutarImportacao();
    ciclo->ExecutarImportacao();
    EXPECT_EQ(linhasDeLog(), 1);
    EXPECT_EQ(log.tudo().count(QStringLiteral("ruim.Ped falhou")), 1) << log.tudo().toStdString();
    EXPECT_EQ(log.tudo().count(QStringLiteral("já registrada em LOG_IMPORTACAO")), 1) << log.tudo().toStdString();
    EXPECT_EQ(ciclo->falhas().value(QStringLiteral("Ped/ruim.Ped")).tentativas, 3);

    // Changed while the program was down: a new failure, written.
    ciclo.reset();
    entrega(QStringLiteral("ruim.Ped"), ruim + QStringList{linhaItem(kTipo2, QStringLiteral("1"), 2)}, quando.addSecs(60));
    ciclo = std::make_unique<CicloImportacao>(*loja->dm, observador);
    ciclo->ExecutarImportacao();
    EXPECT_EQ(linhasDeLog(), 2);

    // Taken away and delivered again after another restart: forgotten when it was gone.
    QFile::remove(pastaEmpresa + QStringLiteral("ruim.Ped"));
    ciclo->ExecutarImportacao();
    entrega(QStringLiteral("ruim.Ped"), ruim + QStringList{linhaItem(kTipo2, QStringLiteral("1"), 2)}, quando.addSecs(60));
    ciclo = std::make_unique<CicloImportacao>(*loja->dm, observador);
    ciclo->ExecutarImportacao();
    EXPECT_EQ(linhasDeLog(), 3);
}

TEST_P(ReentregaTest, OldCopiesInTheWorkFolderGoExceptThoseOfFilesStillFailing)
{
    entrega(QStringLiteral("ruim.Ped"), {linhaItem(kSimples, QStringLiteral("3"), 2)}, quando);
    ciclo->ExecutarImportacao();  // fails: its copy stays in the work folder
    const QString trabalho = CicloImportacao::pastaDeTrabalho() + u'/';
    const QDateTime velho = QDateTime::currentDateTime().addDays(-31);
    for (const char* nome : {"velho.Ped", "ruim.Ped", "recente.Cli"}) {
        QFile f(trabalho + QLatin1String(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("x");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (qstrcmp(nome, "recente.Cli") != 0) {
            ASSERT_TRUE(f.setFileTime(velho, QFileDevice::FileModificationTime));
        }
    }
    // A new day: the first pass cleans up.
    ciclo = std::make_unique<CicloImportacao>(*loja->dm, observador);
    ciclo->ExecutarImportacao();
    EXPECT_FALSE(QFileInfo::exists(trabalho + QStringLiteral("velho.Ped")));
    EXPECT_TRUE(QFileInfo::exists(trabalho + QStringLiteral("recente.Cli")));
    EXPECT_TRUE(QFileInfo::exists(trabalho + QStringLiteral("ruim.Ped"))) << "the copy of a file still failing went";
}

TEST_P(ReentregaTest, AnIdleMinuteWithoutADisplayLogsNoLineTwice)
{
    ObservadorLogPrograma semTela;
    CicloImportacao cicloSemTela(*loja->dm, semTela);
    GravadorLog log;
    rodaCiclos(cicloSemTela, 12);
    QStringList vistas;
    for (const QString& linha : log.linhas) {
        EXPECT_FALSE(vistas.contains(linha)) << "repeated: " << linha.toStdString() << "\n" << log.tudo().toStdString();
        vistas << linha;
    }
    EXPECT_LE(log.linhas.size(), 4) << log.tudo().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Bancos, ReentregaTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

TEST(LogProgramaTest, QtMessagesArriveInTheProgramLogOneLineEach)
{
    GravadorLog log;
    instalaMensagensQtNoLogPrograma();
    qWarning("QSqlQuery::prepare: database not open");
    escreveLogPrograma(QStringLiteral("Ocorreu um erro na gravação. Favor informar a mensagem abaixo : \n\nMensagem : x"));
    qInstallMessageHandler(nullptr);
    ASSERT_EQ(log.linhas.size(), 2) << log.tudo().toStdString();
    EXPECT_TRUE(log.linhas[0].contains(QStringLiteral("QSqlQuery::prepare: database not open")));
    EXPECT_EQ(log.linhas[1], QStringLiteral("Ocorreu um erro na gravação. Favor informar a mensagem abaixo : Mensagem : x"));
}

}  // namespace

namespace {

TEST_P(ReentregaTest, AnotherImporterOfTheMachineOnTheSameFolderMakesThePassesWait)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    entrega(QStringLiteral("0001.Ped"), {linhaPedido(QStringLiteral("P1"), 1), linhaItem(kSimples, QStringLiteral("3"), 2)},
            quando);
    // Another process holds the folder's lock (flock(1), as another importer would).
    const QString trava = TravaPasta::arquivoDaTrava(ciclo->pastaDeTroca());
    QProcess outro;
    // -o: flock itself holds it, so that killing it is killing the holder.
    outro.start(QStringLiteral("flock"),
                {QStringLiteral("-n"), QStringLiteral("-o"), trava, QStringLiteral("sleep"), QStringLiteral("15")});
    ASSERT_TRUE(outro.waitForStarted());
    QThread::msleep(300);
    GravadorLog log;
    ciclo->ExecutarImportacao();
    ciclo->ExecutarImportacao();
    EXPECT_TRUE(existe(QStringLiteral("0001.Ped"))) << "two importers worked on one folder";
    EXPECT_EQ(log.tudo().count(QStringLiteral("Outro importador")), 1) << log.tudo().toStdString();

    // The other one is killed: its lock goes with it and the passes go on.
    outro.kill();
    outro.waitForFinished();
    ciclo->ExecutarImportacao();
    EXPECT_FALSE(existe(QStringLiteral("0001.Ped"))) << log.tudo().toStdString();
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("livre"))) << log.tudo().toStdString();

    // And while this one holds it, a second importer in its place waits.
    TravaPasta segunda;
    EXPECT_EQ(segunda.toma(ciclo->pastaDeTroca()), TravaPasta::Resultado::Ocupada);
}

}  // namespace
