// A till writes a file again after the program copied it, or is still writing it when the pass
// lists the folder: only the bytes imported are deleted, a file that is too young waits, and the
// newest bytes end in the store.
#include "importing/CicloImportacao.h"
#include "session/LoteDeArquivos.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace estoque;

class ArquivoReescritoTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
        pastaEmpresa = loja->usaPastaDeTroca(troca.path() + QStringLiteral("/pdv/"));
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, observador);
        ciclo->defineRelogio([this] { return agoraMs; });
        inicial = leEstoque(*loja);
    }
    void TearDown() override
    {
        CicloImportacao::defineIdadeMinimaMs(0);
        ciclo.reset();
        loja.reset();
    }

    /// Writes an order of `quantidade` of `produto`; gives the file's path.
    QString entregaPedido(const QString& nome, const QString& uid, int produto, int quantidade)
    {
        const QString caminho = pastaEmpresa + nome;
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& linha : {linhaPedido(uid, 1), linhaItem(produto, QString::number(quantidade), 2)})
            f.write(linha.toLatin1() + "\r\n");
        return caminho;
    }
    static void mudaHora(const QString& caminho, const QDateTime& quando)
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    QStringList naPasta() const { return QDir(pastaEmpresa).entryList(QDir::Files, QDir::Name); }
    int marcas() { return loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO_PDV WHERE IDENTIFICA LIKE 'ARQ:%'")).toInt(); }

    std::unique_ptr<LojaDeTeste> loja;
    std::unique_ptr<CicloImportacao> ciclo;
    ObservadorCiclo observador;
    QTemporaryDir troca;
    QString pastaEmpresa;
    Estoque inicial;
    qint64 agoraMs = 0;
};

TEST_P(ArquivoReescritoTest, AFileWrittenAgainBeforeItsBatchCommitsStaysAndItsNewBytesImport)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    struct Reescrita {
        const char* caso;
        bool mesmaHora;  // the till restores the time stamp: only the content tells
    };
    for (const Reescrita& r : {Reescrita{"new size or time stamp", false}, Reescrita{"same size and time stamp", true}}) {
        SCOPED_TRACE(r.caso);
        const QString uid = QStringLiteral("R%1").arg(r.mesmaHora);
        const Estoque antes = leEstoque(*loja);
        const QString primeiro = entregaPedido(QStringLiteral("01.Ped"), uid, kSimples, 3);
        mudaHora(primeiro, QDateTime::currentDateTime().addSecs(-60));
        const QDateTime horaOriginal = QFileInfo(primeiro).lastModified();
        entregaPedido(QStringLiteral("02.Ped"), uid + QStringLiteral("B"), kTipo2, 1);
        // The first file is in the batch, copied and imported but not committed, when the till
        // writes it again (the same order, another quantity: same length).
        ciclo->defineCopia([&](const QString& remoto, const QString& local) {
            if (remoto.endsWith(QStringLiteral("02.Ped"))) {
                entregaPedido(QStringLiteral("01.Ped"), uid, kSimples, 5);
                mudaHora(primeiro, r.mesmaHora ? horaOriginal : horaOriginal.addSecs(10));
            }
            return copiaArquivoEstavel(remoto, local);
        });
        GravadorLog log;
        ciclo->ExecutarImportacao();
        ciclo->defineCopia({});
        EXPECT_EQ(naPasta(), QStringList{QStringLiteral("01.Ped")}) << "the new version was deleted unimported";
        EXPECT_EQ(log.tudo().count(QStringLiteral("01.Ped mudou depois de copiado")), 1) << log.tudo().toStdString();

        ciclo->ExecutarImportacao();
        EXPECT_TRUE(naPasta().isEmpty()) << naPasta().join(u' ').toStdString();
        EXPECT_EQ(mudancas(antes, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -5}, {pe(1, kTipo2), -1}}));
        EXPECT_EQ(marcas(), 0);
    }
}

TEST_P(ArquivoReescritoTest, AFileStillBeingWrittenWaitsUntilItHasBeenLeftAlone)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    CicloImportacao::defineIdadeMinimaMs(2000);
    const QString novo = entregaPedido(QStringLiteral("01.Ped"), QStringLiteral("N1"), kSimples, 1);
    // A till whose clock is an hour ahead of this machine's.
    const QString adiantado = entregaPedido(QStringLiteral("02.Ped"), QStringLiteral("N2"), kSimples, 2);
    mudaHora(adiantado, QDateTime::currentDateTime().addSecs(3600));

    ciclo->ExecutarImportacao();
    EXPECT_EQ(naPasta().size(), 2) << "a file written just now was taken";
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), Estoque{});

    // The till goes on writing the first file; the second stays as it was.
    agoraMs += 1500;
    entregaPedido(QStringLiteral("01.Ped"), QStringLiteral("N1"), kSimples, 4);
    mudaHora(novo, QDateTime::currentDateTime().addMSecs(500));
    ciclo->ExecutarImportacao();
    agoraMs += 1000;
    ciclo->ExecutarImportacao();
    EXPECT_EQ(naPasta(), QStringList{QStringLiteral("01.Ped")}) << "the file left alone for 2.5 s was not taken, or the growing one was";

    mudaHora(novo, QDateTime::currentDateTime().addSecs(-3));
    ciclo->ExecutarImportacao();
    EXPECT_TRUE(naPasta().isEmpty()) << naPasta().join(u' ').toStdString();
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -6}}));
}

TEST_P(ArquivoReescritoTest, TheMarksOfABatchGoRightAfterItsFilesAreDeleted)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    const int porLote = LoteDeArquivos::arquivosPorLote();
    const qint64 idade = LoteDeArquivos::idadeMaximaMs();
    LoteDeArquivos::defineLimites(2, 3600 * 1000);
    for (int i = 1; i <= 4; ++i)
        entregaPedido(QStringLiteral("%1.Ped").arg(i, 2, 10, QChar(u'0')), QStringLiteral("M%1").arg(i), kSimples, 1);
    // A program stopped between a batch's deletions and the end of the pass must not leave the
    // marks of deleted files behind: the same bytes sent again would be taken for imported. The
    // first batch (01, 02) is committed as the third file is taken: by the fourth's copy its
    // files are gone, and so must be their marks.
    int marcasNaQuarta = -1;
    ciclo->defineCopia([&](const QString& remoto, const QString& local) {
        if (remoto.endsWith(QStringLiteral("04.Ped")))
            marcasNaQuarta = marcas();
        return copiaArquivoEstavel(remoto, local);
    });
    ciclo->ExecutarImportacao();
    LoteDeArquivos::defineLimites(porLote, idade);

    EXPECT_EQ(marcasNaQuarta, 0) << "the first batch's files were deleted but their marks stayed";
    EXPECT_TRUE(naPasta().isEmpty());
    EXPECT_EQ(marcas(), 0);
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -4}}));
}

INSTANTIATE_TEST_SUITE_P(Bancos, ArquivoReescritoTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const ::testing::TestParamInfo<FormaBanco>& info) { return nomeDaForma(info.param); });

}  // namespace
