// The autostart entry: written once when missing, never changed afterwards unless the program it
// names is gone, failures reported to the caller without an exception.
#include "platform/Autostart.h"

#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QString le(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return QStringLiteral("<não lido>");
    return QString::fromUtf8(arquivo.readAll());
}

/// The value of the Exec= line.
QString exec(const QString& conteudo)
{
    for (const QString& linha : conteudo.split(u'\n')) {
        if (linha.startsWith(QStringLiteral("Exec=")))
            return linha.mid(5);
    }
    return {};
}

TEST(AutostartTest, TheDefaultEntryIsTheMachineWideOne)
{
    EXPECT_EQ(Autostart::caminhoPadrao(), QStringLiteral("/etc/xdg/autostart/IniciarIntegracaoLojas.desktop"));
}

TEST(AutostartTest, AMissingEntryIsWrittenWithTheFixedProgramName)
{
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("etc/xdg/autostart/IniciarIntegracaoLojas.desktop"));
    QString motivo;
    ASSERT_TRUE(Autostart::registra(QStringLiteral("/opt/loja/"), destino, &motivo)) << motivo.toStdString();
    EXPECT_TRUE(motivo.isEmpty());
    const QString conteudo = le(destino);
    EXPECT_TRUE(conteudo.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_EQ(exec(conteudo), QStringLiteral("\"/opt/loja/quibral\""));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(destino).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode_t(0644));
}

TEST(AutostartTest, TheExecLineNamesTheFolderQuotedAndEscaped)
{
    const struct {
        QString pasta;
        QString exec;
    } casos[] = {
        {QStringLiteral("/opt/loja"), QStringLiteral("\"/opt/loja/quibral\"")},
        {QStringLiteral("/opt/Loja Centro/"), QStringLiteral("\"/opt/Loja Centro/quibral\"")},
        {QStringLiteral("/opt/ação/"), QStringLiteral("\"/opt/ação/quibral\"")},
        // '"', '`' and '$' get a backslash; every backslash is then doubled by the value escapes.
        {QStringLiteral("/opt/a\"b/"), QStringLiteral("\"/opt/a\\\\\"b/quibral\"")},
        {QStringLiteral("/opt/$HOME/"), QStringLiteral("\"/opt/\\\\$HOME/quibral\"")},
        {QStringLiteral("/opt/a`b/"), QStringLiteral("\"/opt/a\\\\`b/quibral\"")},
        {QStringLiteral("/opt/a\\b/"), QStringLiteral("\"/opt/a\\\\\\\\b/quibral\"")},
        {QStringLiteral("/opt/100%/"), QStringLiteral("\"/opt/100%%/quibral\"")},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(exec(Autostart::conteudo(caso.pasta)), caso.exec) << caso.pasta.toStdString();
}

TEST(AutostartTest, AnExistingEntryIsNeverChanged)
{
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("IniciarIntegracaoLojas.desktop"));
    {
        QFile arquivo(destino);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        // Another program that is there, in another folder.
        arquivo.write("[Desktop Entry]\nExec=/bin/sh\n");
    }
    QString motivo;
    EXPECT_FALSE(Autostart::registra(QStringLiteral("/opt/loja/"), destino, &motivo));
    EXPECT_TRUE(motivo.isEmpty()) << "an existing entry is not a failure";
    EXPECT_EQ(le(destino), QStringLiteral("[Desktop Entry]\nExec=/bin/sh\n"));

    // A link that points nowhere was put there on purpose too.
    const QString link = dir.filePath(QStringLiteral("link.desktop"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nao-existe")), link));
    EXPECT_FALSE(Autostart::registra(QStringLiteral("/opt/loja/"), link, &motivo));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nao-existe"))));
}

TEST(AutostartTest, TheProgramOfAnEntryIsReadBackAsWritten)
{
    for (const QString& pasta : {QStringLiteral("/opt/loja/"), QStringLiteral("/opt/Loja Centro/"), QStringLiteral("/opt/ação/"),
                                QStringLiteral("/opt/a\"b/"), QStringLiteral("/opt/$HOME/"), QStringLiteral("/opt/a`b/"),
                                QStringLiteral("/opt/a\\b/"), QStringLiteral("/opt/100%/")})
        EXPECT_EQ(Autostart::programaDoExec(Autostart::conteudo(pasta)), pasta + QStringLiteral("quibral")) << pasta.toStdString();
    const struct {
        const char* conteudo;
        const char* programa;
    } casos[] = {
        {"[Desktop Entry]\nExec=/usr/bin/prog --opcao %u\n", "/usr/bin/prog"},
        {"[Desktop Entry]\r\nName=x\r\nExec=\"/opt/a b/quibral\" --headless\r\n", "/opt/a b/quibral"},
        {"[Outra]\nExec=/nao/este\n[Desktop Entry]\nExec=prog\n", "prog"},
        {"[Desktop Entry]\nName=sem exec\n", ""},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Autostart::programaDoExec(QString::fromUtf8(caso.conteudo)), QString::fromUtf8(caso.programa)) << caso.conteudo;
}

TEST(AutostartTest, AnEntryWhoseProgramIsGoneIsWrittenAgainForTheProgramThatIsThere)
{
    QTemporaryDir dir;
    const QString programa = dir.filePath(QStringLiteral("novo/quibral"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("novo"))));
    {
        QFile arquivo(programa);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString novaPasta = dir.filePath(QStringLiteral("novo/"));
    const QString sumiu = QStringLiteral("[Desktop Entry]\nExec=\"%1\"\n").arg(dir.filePath(QStringLiteral("antigo/quibral")));
    const struct {
        const char* nome;
        QString existente;
        QString pasta;
        bool reescrita;
    } casos[] = {
        {"program gone, new one there", sumiu, novaPasta, true},
        {"program gone, new one not there either", sumiu, dir.filePath(QStringLiteral("vazia/")), false},
        {"program still there", QStringLiteral("[Desktop Entry]\nExec=/bin/sh -c true\n"), novaPasta, false},
        {"program looked up in PATH", QStringLiteral("[Desktop Entry]\nExec=quibral-que-nao-existe\n"), novaPasta, false},
        {"no Exec line", QStringLiteral("[Desktop Entry]\nName=x\n"), novaPasta, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString destino = dir.filePath(QStringLiteral("IniciarIntegracaoLojas.desktop"));
        QFile::remove(destino);
        {
            QFile arquivo(destino);
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(caso.existente.toUtf8());
        }
        QString motivo;
        EXPECT_EQ(Autostart::registra(caso.pasta, destino, &motivo), caso.reescrita);
        EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
        EXPECT_EQ(le(destino), caso.reescrita ? Autostart::conteudo(caso.pasta) : caso.existente);
    }
}

TEST(AutostartTest, AFailureIsReportedToTheCallerAndWritesNothing)
{
    QTemporaryDir dir;
    // A plain file where the folder should be: the folder cannot be made (as with no rights).
    const QString bloqueio = dir.filePath(QStringLiteral("autostart"));
    {
        QFile arquivo(bloqueio);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }
    const QString destino = bloqueio + QStringLiteral("/IniciarIntegracaoLojas.desktop");
    QString motivo;
    EXPECT_FALSE(Autostart::registra(QStringLiteral("/opt/loja/"), destino, &motivo));
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_TRUE(motivo.contains(QStringLiteral("IniciarIntegracaoLojas.desktop"))) << motivo.toStdString();
    EXPECT_FALSE(QFileInfo::exists(destino));
    // Without a place for the reason it still just says no.
    EXPECT_FALSE(Autostart::registra(QStringLiteral("/opt/loja/"), destino));
}

}  // namespace
