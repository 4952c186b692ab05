// Stalls of the pickup that no retry mends, through real passes on each database form: what the
// program log, the state model (the window), the health answer and the metrics say of a missing
// exchange folder, a folder held by another importer, a file that cannot be copied or deleted,
// a name not valid in the system's encoding and a name with control characters; and that a file
// counts as imported once, when it is deleted.
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/EstadoIntegrador.h"
#include "importing/RelatorioEstado.h"
#include "platform/TravaPasta.h"
#include "support/GravadorLog.h"
#include "support/LojaDeTeste.h"
#include "support/SemPrivilegio.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kOnzeMinutosS = 11 * 60;

class ParadasVisiveisTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        raiz = troca.path() + QStringLiteral("/pdv/");
        loja->banco.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (1, 'Loja Um')"));
        pastaEmpresa = loja->usaPastaDeTroca(raiz);
        // Both clocks move together: the model's (health, "since") and the cycle's (pauses).
        estado.defineRelogio([this] { return QDateTime::currentDateTime().addSecs(avancoS); });
        novoCiclo();
    }
    /// A cycle on the same state model (a restart of the cycle alone).
    void novoCiclo()
    {
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, estado);
        ciclo->defineRelogio([this] { return avancoS * 1000; });
        ciclo->timeConexaoTimer();  // connected, company loaded
        ciclo->TimeIntegracao().stop();
    }
    void TearDown() override
    {
        chmod(QFile::encodeName(pastaEmpresa).constData(), 0755);
        ciclo.reset();
        loja.reset();
    }

    QString escreve(const QString& nome, const QByteArray& conteudo = {})
    {
        QFile f(pastaEmpresa + nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << f.fileName().toStdString();
        f.write(conteudo);
        return f.fileName();
    }
    void passa(qint64 segundos = 0)
    {
        avancoS += segundos;
        ciclo->ExecutarImportacao();
    }
    QJsonObject saude(int& status)
    {
        const RelatorioEstado::Resposta resposta = RelatorioEstado(estado, {}).saude();
        status = resposta.status;
        return QJsonDocument::fromJson(resposta.corpo).object();
    }
    QString motivos()
    {
        int status = 0;
        return saude(status).value(QStringLiteral("motivos")).toVariant().toStringList().join(u'\n');
    }
    int statusSaude()
    {
        int status = 0;
        saude(status);
        return status;
    }
    /// The value of a sample line of the metrics ("name value").
    QByteArray metrica(const QByteArray& nome)
    {
        for (const QByteArray& linha : RelatorioEstado(estado, {}).metricas().split('\n')) {
            if (linha.startsWith(nome + ' '))
                return linha.mid(nome.size() + 1);
        }
        return {};
    }
    qint64 importados(const QString& tipo)
    {
        const auto achado = estado.totais().find(tipo);
        return achado == estado.totais().end() ? 0 : achado->second.importados;
    }

    std::unique_ptr<LojaDeTeste> loja;
    QTemporaryDir troca;
    QString raiz, pastaEmpresa;
    EstadoIntegrador estado;
    std::unique_ptr<CicloImportacao> ciclo;
    qint64 avancoS = 0;
};

TEST_P(ParadasVisiveisTest, EachStallFailsHealthAfterTenMinutesAndShowsInTheMetrics)
{
    std::optional<TravaPasta> outroImportador;
    const struct {
        const char* caso;
        std::function<void()> para;
        std::function<void()> solta;
        QString motivo;  ///< in the health answer past 10 minutes
        QByteArray metrica;
    } casos[] = {
        // First: a file's failure is dated by the wall clock, which the model's clock leaves
        // behind as the cases advance it.
        {"cópia que falha",
         [&] {
             escreve(QStringLiteral("a.Pro"), "UNIDADE|7|'UN'|'Unidade'|'S'|\r\n");
             ciclo->defineCopia([](const QString& remoto, const QString& local) {
                 const EscritaDaCopia cheio = [](int, const char*, qint64) {
                     errno = ENOSPC;
                     return false;
                 };
                 return copiaArquivoEstavel(remoto, local, cheio);
             });
         },
         [&] { ciclo->defineCopia({}); }, QStringLiteral("a.Pro (Pro) falhando desde"), "quibral_files_not_copied"},
        {"pasta da empresa ausente", [&] { QDir(pastaEmpresa).removeRecursively(); }, [&] { QDir().mkpath(pastaEmpresa); },
         QStringLiteral("pasta de troca ausente desde"), "quibral_exchange_folder_missing"},
        {"raiz não montada", [&] { loja->dm->RemoteAppPath = troca.path() + QStringLiteral("/naomontada/"); },
         [&] { loja->dm->RemoteAppPath = raiz; }, QStringLiteral("pasta de troca ausente desde"), "quibral_exchange_folder_missing"},
        {"outro importador com a pasta",
         [&] {
             // Taken first by the other one: this cycle holds the folder it took until it goes.
             ciclo.reset();
             ASSERT_EQ(outroImportador.emplace().toma(pastaEmpresa), TravaPasta::Resultado::Tomada);
             novoCiclo();
         },
         [&] { outroImportador.reset(); }, QStringLiteral("outro importador desta máquina usa a pasta de troca"),
         "quibral_exchange_folder_busy"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        passa();
        ASSERT_EQ(statusSaude(), 200) << motivos().toStdString();
        caso.para();
        passa();
        // A short outage is not a stall yet.
        EXPECT_EQ(statusSaude(), 200) << motivos().toStdString();
        EXPECT_EQ(metrica(caso.metrica), QByteArray("1"));
        passa(kOnzeMinutosS);
        EXPECT_EQ(statusSaude(), 503);
        EXPECT_TRUE(motivos().contains(caso.motivo)) << motivos().toStdString();
        EXPECT_EQ(estado.aspecto(), caso.metrica == "quibral_exchange_folder_busy" ? EstadoIntegrador::Aspecto::Pausado
                                                                                    : EstadoIntegrador::Aspecto::Falhando);
        caso.solta();
        passa(kOnzeMinutosS);
        EXPECT_EQ(statusSaude(), 200) << motivos().toStdString();
        EXPECT_EQ(metrica(caso.metrica), QByteArray("0"));
    }
    EXPECT_FALSE(QFileInfo::exists(pastaEmpresa + QStringLiteral("a.Pro")));
    EXPECT_EQ(importados(QStringLiteral("Pro")), 1);
}

TEST_P(ParadasVisiveisTest, FileNotDeletedIsSaidOnceAndCountedOnceWhenItGoes)
{
    for (const char* nome : {"a.Pro", "b.Pro", "c.Pro"})
        escreve(QString::fromLatin1(nome), "UNIDADE|7|'UN'|'Unidade'|'S'|\r\n");
    ASSERT_EQ(chmod(QFile::encodeName(pastaEmpresa).constData(), 0555), 0);
    GravadorLog log;
    // The passes run as the service account of a store would: without root's right to write
    // into a read-only folder.
    auto passaSemPrivilegio = [&](qint64 segundos) {
        SemPrivilegioDeLeitura reduzido;
        passa(segundos);
    };
    {
        SemPrivilegioDeLeitura reduzido;
        const QString teste = pastaEmpresa + QStringLiteral("teste");
        const int fd = ::open(QFile::encodeName(teste).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(QFile::encodeName(teste).constData());
            GTEST_SKIP() << "this thread writes into a read-only folder (root whose capabilities cannot be dropped)";
        }
    }
    // Many passes, past every pause: the files are met again through their delivery marks.
    for (int i = 0; i < 8; ++i)
        passaSemPrivilegio(6 * 60);
    EXPECT_EQ(importados(QStringLiteral("Pro")), 0);
    EXPECT_EQ(log.linhas.filter(QStringLiteral("não apagado")).size(), 3) << log.tudo().toStdString();
    EXPECT_EQ(log.linhas.filter(QString::fromLocal8Bit(std::strerror(EACCES))).size(), 3);
    EXPECT_TRUE(log.linhas.filter(QStringLiteral("já importado")).isEmpty()) << log.tudo().toStdString();
    ASSERT_EQ(estado.falhas().size(), 3);
    for (const EstadoIntegrador::Falha& falha : estado.falhas())
        EXPECT_EQ(falha.etapa, FalhaArquivo::Etapa::Remocao);
    EXPECT_EQ(metrica("quibral_files_not_deleted"), QByteArray("3"));
    EXPECT_EQ(statusSaude(), 503);
    EXPECT_TRUE(motivos().contains(QStringLiteral("não apagado"))) << motivos().toStdString();
    // Imported once: the import-log has nothing, the unit was written once.
    EXPECT_TRUE(loja->textosDoLog().isEmpty());

    ASSERT_EQ(chmod(QFile::encodeName(pastaEmpresa).constData(), 0755), 0);
    passaSemPrivilegio(6 * 60);
    EXPECT_TRUE(QDir(pastaEmpresa).isEmpty());
    EXPECT_EQ(importados(QStringLiteral("Pro")), 3);
    EXPECT_TRUE(estado.falhas().isEmpty());
    EXPECT_EQ(log.linhas.filter(QStringLiteral("apagado da pasta de troca após")).size(), 3) << log.tudo().toStdString();
    passa(6 * 60);
    passa(6 * 60);
    EXPECT_EQ(importados(QStringLiteral("Pro")), 3);
    EXPECT_EQ(metrica("quibral_files_imported_total{kind=\"Pro\"}"), QByteArray("3"));
    EXPECT_EQ(statusSaude(), 200) << motivos().toStdString();
}

TEST_P(ParadasVisiveisTest, NameNotValidInTheSystemEncodingIsReportedOnceAndNeverImported)
{
    const QByteArray bruto = QFile::encodeName(pastaEmpresa) + "caixa\xff\xfe.Pro";
    const int fd = ::open(bruto.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::close(fd);
    escreve(QStringLiteral("bom.Pro"));
    GravadorLog log;
    passa();
    passa(6 * 60);
    const QString exibido = QStringLiteral("caixa\\xFF\\xFE.Pro");
    EXPECT_EQ(log.linhas.filter(exibido).size(), 1) << log.tudo().toStdString();
    EXPECT_TRUE(log.linhas.filter(QStringLiteral("nunca é importado")).size() == 1);
    struct stat st {};
    EXPECT_EQ(::stat(bruto.constData(), &st), 0);  // left where it is
    EXPECT_FALSE(QFileInfo::exists(pastaEmpresa + QStringLiteral("bom.Pro")));
    ASSERT_EQ(estado.falhas().size(), 1);
    EXPECT_EQ(estado.falhas()[0].nome, exibido);
    EXPECT_EQ(estado.falhas()[0].etapa, FalhaArquivo::Etapa::Nome);
    EXPECT_TRUE(EstadoIntegrador::textoFalha(estado.falhas()[0]).contains(exibido));
    EXPECT_EQ(metrica("quibral_files_undecodable_name"), QByteArray("1"));
    EXPECT_EQ(importados(QStringLiteral("Pro")), 1);

    ASSERT_EQ(::unlink(bruto.constData()), 0);
    passa();
    EXPECT_TRUE(estado.falhas().isEmpty());
    EXPECT_EQ(metrica("quibral_files_undecodable_name"), QByteArray("0"));
}

TEST_P(ParadasVisiveisTest, ControlCharactersOfANameReachNoTextRaw)
{
    // A movement file with items and no header fails: its name goes to every text.
    const QString nome = QStringLiteral("a\x1b[31m\x07\u0085.Ped");
    const QString exibido = QStringLiteral("a\\x1B[31m\\x07\\x85.Ped");
    escreve(nome, "PEDIDO_ITEM|1|\r\n");
    GravadorLog log;
    passa();
    passa(2 * 3600);  // failing for more than an hour: in the health answer too
    ASSERT_EQ(estado.falhas().size(), 1);
    EXPECT_EQ(estado.falhas()[0].nome, exibido);
    EXPECT_TRUE(log.tudo().contains(exibido)) << log.tudo().toStdString();
    auto semControles = [](const QString& texto) {
        for (const QChar c : texto) {
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
                return false;
        }
        return true;
    };
    for (const QString& linha : log.linhas)
        EXPECT_TRUE(semControles(linha)) << linha.toStdString();
    EXPECT_TRUE(semControles(estado.linhaBandeja()));
    EXPECT_TRUE(semControles(EstadoIntegrador::textoFalha(estado.falhas()[0])));
    const QString saude = motivos();
    EXPECT_TRUE(saude.contains(exibido)) << saude.toStdString();
    EXPECT_TRUE(semControles(saude));
}

INSTANTIATE_TEST_SUITE_P(Bancos, ParadasVisiveisTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
