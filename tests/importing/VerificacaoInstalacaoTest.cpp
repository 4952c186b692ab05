// The installation check ("quibral --check"): it connects and loads the company as the program
// does, says in one line why the program would not import, counts the waiting files as a pass
// would take them, points at stuck files, and changes nothing (no file taken, no row written).
#include "importing/CicloImportacao.h"
#include "importing/VerificacaoInstalacao.h"
#include "platform/ProcessosComArquivo.h"
#include "platform/TravaPasta.h"
#include "support/BancoDeTeste.h"
#include "support/PastaDePrograma.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <pwd.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

class VerificacaoInstalacaoTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        banco = std::make_unique<BancoDeTeste>(GetParam());
        banco->executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (1, 'Loja Centro')"));
        banco->executa(QStringLiteral("INSERT INTO PARAMETROS (ID, ID_EMPRESA, DIVERSOS) VALUES (1, 1, 'NNNNNNNNSNN')"));
        banco->executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '%1/', '2')")
                           .arg(troca.path()));
        QDir().mkpath(empresa());
        configuraPadrao();
    }
    void TearDown() override { banco.reset(); }

    /// The settings of a store that imports.
    void configuraPadrao()
    {
        pasta.escreveConexaoIni(banco->sgbd(), QStringLiteral("1"));
        pasta.escreve(banco->arquivoParametros(), banco->parametros());
        QFile::setPermissions(pasta.caminho() + banco->arquivoParametros(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QString empresa() const { return troca.path() + QStringLiteral("/EMPRESA1"); }
    QString escreve(const QString& nome, const QByteArray& conteudo = "PEDIDO|1|\r\n")
    {
        const QString caminho = empresa() + u'/' + nome;
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write(conteudo);
        return caminho;
    }
    int linhas(const char* tabela) { return banco->valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt(); }
    void naoMostraSenha(const VerificacaoInstalacao::Resultado& r)
    {
        const QString tudo = r.relatorio.join(u'\n') + r.motivo;
        EXPECT_FALSE(tudo.contains(banco->senha())) << "the database password shows in the report";
    }

    std::unique_ptr<BancoDeTeste> banco;
    PastaDePrograma pasta;
    QTemporaryDir troca;
};

TEST_P(VerificacaoInstalacaoTest, AStoreThatWouldImportGetsItsFilesCountedAndNothingTaken)
{
    const QStringList arquivos = {escreve(QStringLiteral("0001.Ped")), escreve(QStringLiteral("0002.PED")),
                                  escreve(QStringLiteral("0001.Cli")), escreve(QStringLiteral(".oculto.Ped")),
                                  escreve(QStringLiteral("nota.txt"))};
    QDir().mkpath(empresa() + QStringLiteral("/pasta.Can"));

    const VerificacaoInstalacao::Resultado r = VerificacaoInstalacao::executa();

    EXPECT_TRUE(r.importaria) << r.relatorio.join(u'\n').toStdString();
    EXPECT_TRUE(r.motivo.isEmpty());
    const QMap<QString, int> esperados{{QStringLiteral("Cli"), 1}, {QStringLiteral("Pro"), 0}, {QStringLiteral("Trf"), 0},
                                       {QStringLiteral("Ped"), 2}, {QStringLiteral("Can"), 0}};
    EXPECT_EQ(r.esperando, esperados);
    EXPECT_TRUE(r.parados.isEmpty()) << r.parados.join(u'\n').toStdString();
    EXPECT_FALSE(r.semaforo);
    EXPECT_FALSE(r.outroImportador);
    ASSERT_FALSE(r.relatorio.isEmpty());
    EXPECT_TRUE(r.relatorio.last().startsWith(QStringLiteral("OK:"))) << r.relatorio.last().toStdString();
    EXPECT_EQ(r.veredito, VerificacaoInstalacao::Veredito::Ok);
    EXPECT_TRUE(r.relatorio.join(u'\n').contains(QStringLiteral("Loja Centro")));
    EXPECT_TRUE(r.relatorio.join(u'\n').contains(QStringLiteral("Cli 1, Pro 0, Trf 0, Ped 2, Can 0 (total 3)")))
        << r.relatorio.join(u'\n').toStdString();
    naoMostraSenha(r);

    for (const QString& arquivo : arquivos)
        EXPECT_TRUE(QFileInfo::exists(arquivo)) << arquivo.toStdString();
    EXPECT_EQ(linhas("ORCAMENTO_PEDIDO_VENDA_CAB"), 0);
    EXPECT_EQ(linhas("LOG_IMPORTACAO"), 0);
    EXPECT_EQ(linhas("INTEGRACAO_PDV"), 0);
    // The folder's lock was only looked at: a pass can take it at once.
    TravaPasta trava;
    EXPECT_EQ(trava.toma(empresa()), TravaPasta::Resultado::Tomada);
}

TEST_P(VerificacaoInstalacaoTest, SaysInOneLineWhyItWouldNotImport)
{
    const bool senhaConferida = GetParam() != FormaBanco::FirebirdEmbarcado;
    const QString senhaErrada = QStringLiteral("Errada-7f3k9q");
    const struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* motivo;  // what the reason says; nullptr: the program would import
    } casos[] = {
        {"no Conexao.ini", [&] { QFile::remove(pasta.caminho() + QStringLiteral("Conexao.ini")); },
         "Conexao.ini não encontrado"},
        {"no server kind", [&] { pasta.escreveConexaoIni(QStringLiteral("ORACLE"), QStringLiteral("1")); },
         "não indica o banco: SGBD/BDBalcao = \"ORACLE\""},
        {"no parameter file", [&] { QFile::remove(pasta.caminho() + banco->arquivoParametros()); },
         "não existe ou não pode ser lido"},
        {"wrong password",
         [&] {
             QStringList parametros = banco->parametros();
             for (QString& linha : parametros) {
                 if (linha.startsWith(QStringLiteral("Password=")))
                     linha = QStringLiteral("Password=") + senhaErrada;
             }
             pasta.escreve(banco->arquivoParametros(), parametros);
         },
         // The embedded engine checks no password. The reason in Portuguese, the driver's text after it.
         senhaConferida ? "Acesso negado" : nullptr},
        {"company that does not exist", [&] { pasta.escreveConexaoIni(banco->sgbd(), QStringLiteral("9")); },
         "Empresa não carregada: A empresa \"9\" de Conexao.ini"},
        {"company that is not a number", [&] { pasta.escreveConexaoIni(banco->sgbd(), QStringLiteral("abc")); },
         "Empresa não carregada: O código da empresa \"ABC\" de Conexao.ini (EMPRESA_UNICA/CODEMPRESA) não é um número"},
        {"no VERSAO_BANCO row", [&] { banco->executa(QStringLiteral("DELETE FROM VERSAO_BANCO")); },
         "Sem conexão com o banco: VERSAO_BANCO.ECFS_QUANTIDADE"},
        {"exchange root missing",
         [&] { banco->executa(QStringLiteral("UPDATE VERSAO_BANCO SET REMOTEAPP = '%1/nao-existe/'").arg(troca.path())); },
         "NAO-EXISTE/ (VERSAO_BANCO.REMOTEAPP) não existe: o compartilhamento não está montado?"},
        {"company folder missing", [&] { QDir(empresa()).removeRecursively(); }, "EMPRESA1/ não existe"},
        {"relative exchange root", [&] { banco->executa(QStringLiteral("UPDATE VERSAO_BANCO SET REMOTEAPP = 'TROCA/'")); },
         "não é um caminho absoluto"},
        {"semaphore present", [&] { QDir().mkpath(troca.path() + QStringLiteral("/Semaforo")); }, "Semáforo "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        configuraPadrao();
        banco->executa(QStringLiteral("DELETE FROM VERSAO_BANCO"));
        banco->executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '%1/', '2')")
                           .arg(troca.path()));
        QDir(troca.path() + QStringLiteral("/Semaforo")).removeRecursively();
        QDir().mkpath(empresa());
        caso.prepara();

        const VerificacaoInstalacao::Resultado r = VerificacaoInstalacao::executa();
        const std::string relatorio = r.relatorio.join(u'\n').toStdString();
        naoMostraSenha(r);
        EXPECT_FALSE(r.relatorio.join(u'\n').contains(senhaErrada));
        if (!caso.motivo) {
            EXPECT_TRUE(r.importaria) << relatorio;
            continue;
        }
        EXPECT_FALSE(r.importaria) << relatorio;
        EXPECT_EQ(r.veredito, VerificacaoInstalacao::Veredito::Falha);
        EXPECT_TRUE(r.motivo.contains(QString::fromUtf8(caso.motivo))) << r.motivo.toStdString();
        EXPECT_FALSE(r.motivo.contains(u'\n')) << r.motivo.toStdString();
        ASSERT_FALSE(r.relatorio.isEmpty());
        EXPECT_EQ(r.relatorio.last(), QStringLiteral("FALHA: ") + r.motivo);
    }
}

TEST_P(VerificacaoInstalacaoTest, TheSemaphoreStopsTheImportButTheFilesAreStillCounted)
{
    escreve(QStringLiteral("0001.Trf"));
    QFile semaforo(troca.path() + QStringLiteral("/SEMAFORO"));  // found without regard to case
    ASSERT_TRUE(semaforo.open(QIODevice::WriteOnly));
    semaforo.close();
    const VerificacaoInstalacao::Resultado r = VerificacaoInstalacao::executa();
    EXPECT_FALSE(r.importaria);
    EXPECT_TRUE(r.semaforo);
    EXPECT_EQ(r.esperando.value(QStringLiteral("Trf")), 1);
    EXPECT_TRUE(r.motivo.contains(QStringLiteral("nenhum arquivo é tomado"))) << r.motivo.toStdString();
}

TEST_P(VerificacaoInstalacaoTest, StuckFilesAreNamedWithTheirReason)
{
    const QString velho = escreve(QStringLiteral("0001.Ped"));
    {
        QFile arquivo(velho);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(arquivo.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600 - 300), QFileDevice::FileModificationTime));
    }
    // Imported and committed, but never deleted (no right to delete, the program stopped).
    const QString importado = escreve(QStringLiteral("0002.Ped"), "PEDIDO|2|\r\n");
    banco->executa(QStringLiteral("INSERT INTO INTEGRACAO_PDV (IDENTIFICA) VALUES ('%1')")
                       .arg(identidadeDaEntrega(QStringLiteral("Ped"), importado, importado)));
    escreve(QStringLiteral("0003.Ped"), "PEDIDO|3|\r\n");  // new: just waiting
    // A name not valid in the system's encoding, and one with control characters (that one
    // waiting for long): both shown escaped.
    const QByteArray bruto = QFile::encodeName(empresa()) + "/0004\xff.Ped";
    const int fd = ::open(bruto.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString controle = escreve(QStringLiteral("0005\x1b]0;x\x07.Ped"));
    {
        QFile arquivo(controle);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(arquivo.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    const VerificacaoInstalacao::Resultado r = VerificacaoInstalacao::executa();
    EXPECT_TRUE(r.importaria) << "stuck files do not keep the others from being imported";
    ASSERT_EQ(r.parados.size(), 4) << r.parados.join(u'\n').toStdString();
    EXPECT_TRUE(r.parados[2].startsWith(QStringLiteral("0005\\x1B]0;x\\x07.Ped: esperando há 1 h"))) << r.parados[2].toStdString();
    EXPECT_EQ(r.parados[3], QStringLiteral("0004\\xFF.Ped: nome inválido na codificação do sistema: nunca é importado (renomeie-o)"));
    for (const QString& linha : r.relatorio)
        EXPECT_FALSE(linha.contains(u'\x1b') || linha.contains(u'\x07')) << linha.toStdString();
    EXPECT_TRUE(r.parados[0].startsWith(QStringLiteral("0001.Ped: esperando há 2 h 05 min"))) << r.parados[0].toStdString();
    EXPECT_EQ(r.parados[1], QStringLiteral("0002.Ped: já importado, falta apagá-lo da pasta de troca"));
    EXPECT_EQ(r.esperando.value(QStringLiteral("Ped")), 4);
    EXPECT_TRUE(r.relatorio.contains(QStringLiteral("  ") + r.parados[1])) << r.relatorio.join(u'\n').toStdString();
    // Stuck files wait for a person: no "OK" under them, and an exit code of their own.
    EXPECT_EQ(r.veredito, VerificacaoInstalacao::Veredito::Atencao);
    EXPECT_EQ(r.relatorio.last(), QStringLiteral("ATENÇÃO: o programa importaria, mas 4 arquivos estão parados (veja acima; "
                                                 "o motivo de uma falha está em LOG_IMPORTACAO e no log do programa)"));
    for (const QString& linha : r.relatorio)
        EXPECT_FALSE(linha.startsWith(QStringLiteral("OK"))) << linha.toStdString();
}

TEST_P(VerificacaoInstalacaoTest, ACheckRunAsAnotherAccountThanTheSettingsOwnerSaysSo)
{
    const QString ini = pasta.caminho() + QStringLiteral("Conexao.ini");
    EXPECT_FALSE(VerificacaoInstalacao::executa().relatorio.join(u'\n').contains(QStringLiteral("verificado como")));
    const passwd* outra = ::getpwnam("nobody");
    ASSERT_NE(outra, nullptr);
    ASSERT_EQ(::chown(QFile::encodeName(ini).constData(), outra->pw_uid, static_cast<gid_t>(-1)), 0)
        << "the tests run as root, as tools/test.sh does";
    const VerificacaoInstalacao::Resultado r = VerificacaoInstalacao::executa();
    EXPECT_TRUE(r.relatorio.join(u'\n').contains(QStringLiteral("mas Conexao.ini é de nobody: verifique como a conta que executa "
                                                                 "o programa (sudo -u nobody quibral --check)")))
        << r.relatorio.join(u'\n').toStdString();
}

TEST_P(VerificacaoInstalacaoTest, AnotherImporterOnTheFolderIsSaidButIsNoFailure)
{
    TravaPasta outro;
    ASSERT_EQ(outro.toma(empresa()), TravaPasta::Resultado::Tomada);
    const VerificacaoInstalacao::Resultado r = VerificacaoInstalacao::executa();
    EXPECT_TRUE(r.importaria) << r.relatorio.join(u'\n').toStdString();
    EXPECT_TRUE(r.outroImportador);
    EXPECT_TRUE(r.relatorio.last().contains(QStringLiteral("outro importador"))) << r.relatorio.last().toStdString();
}

/// The embedded engine lets one process open a database file: while the program runs, the
/// check meets the file held.
class VerificacaoBancoEmUsoTest : public VerificacaoInstalacaoTest {
protected:
    /// Starts `programa` holding the database open (Firebird's own interactive tool, waiting on
    /// its input) and waits until it holds it.
    void segura(const QString& programa)
    {
        // The test's own connections let go of the file first.
        for (const QString& nome : QSqlDatabase::connectionNames())
            QSqlDatabase::database(nome, false).close();
        dono.setProgram(programa);
        // The embedded engine checks no password: none on the command line.
        dono.setArguments({QStringLiteral("-q"), QStringLiteral("-user"), qEnvironmentVariable("QB_TEST_FB_USER"),
                           banco->nome()});
        dono.start();
        ASSERT_TRUE(dono.waitForStarted());
        for (int i = 0; i < 200 && ProcessosComArquivo::de(banco->nome()).processos.isEmpty(); ++i)
            QThread::msleep(50);
        ASSERT_FALSE(ProcessosComArquivo::de(banco->nome()).processos.isEmpty()) << "the holder never opened the database";
    }
    void TearDown() override
    {
        dono.closeWriteChannel();
        dono.kill();
        dono.waitForFinished();
        VerificacaoInstalacaoTest::TearDown();
    }
    QProcess dono;
    QTemporaryDir instalacao;
};

TEST_P(VerificacaoBancoEmUsoTest, TheRunningProgramHoldingTheEmbeddedDatabaseIsAWorkingSetup)
{
    // The holder stands in for the program: a process whose program file is named "quibral".
    const QString programa = instalacao.path() + QStringLiteral("/quibral");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/isql-fb"), programa));
    QFile::setPermissions(programa, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    segura(programa);

    const VerificacaoInstalacao::Resultado r = VerificacaoInstalacao::executa();
    const std::string relatorio = r.relatorio.join(u'\n').toStdString();
    EXPECT_FALSE(r.relatorio.join(u'\n').contains(QStringLiteral("Sem conexão"))) << relatorio;
    EXPECT_TRUE(r.bancoNoProgramaEmExecucao) << relatorio;
    EXPECT_TRUE(r.importaria) << relatorio;
    EXPECT_EQ(r.veredito, VerificacaoInstalacao::Veredito::Ok) << relatorio;
    EXPECT_TRUE(r.relatorio.join(u'\n').contains(
        QStringLiteral("Banco: em uso pelo programa em execução (processo %1, %2)").arg(dono.processId()).arg(programa)))
        << relatorio;
    EXPECT_TRUE(r.relatorio.last().startsWith(QStringLiteral("OK: o programa em execução tem o banco aberto"))) << relatorio;
    naoMostraSenha(r);
}

TEST_P(VerificacaoBancoEmUsoTest, AnotherProgramHoldingTheEmbeddedDatabaseIsAFailureThatNamesIt)
{
    segura(QStringLiteral("/usr/bin/isql-fb"));

    const VerificacaoInstalacao::Resultado r = VerificacaoInstalacao::executa();
    EXPECT_FALSE(r.importaria);
    EXPECT_FALSE(r.bancoNoProgramaEmExecucao);
    EXPECT_EQ(r.veredito, VerificacaoInstalacao::Veredito::Falha);
    EXPECT_TRUE(r.motivo.startsWith(QStringLiteral("O banco %1 está aberto por outro programa (processo %2, /usr/bin/isql-fb)")
                                        .arg(banco->nome())
                                        .arg(dono.processId())))
        << r.motivo.toStdString();
    naoMostraSenha(r);
}

INSTANTIATE_TEST_SUITE_P(Embarcado, VerificacaoBancoEmUsoTest, ::testing::Values(FormaBanco::FirebirdEmbarcado),
                         [](const auto& info) { return nomeDaForma(info.param); });

INSTANTIATE_TEST_SUITE_P(Bancos, VerificacaoInstalacaoTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
