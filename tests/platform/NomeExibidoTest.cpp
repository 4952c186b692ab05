// File names as they enter a text, and the machine-wide lock of an exchange folder.
#include "platform/NomeExibido.h"
#include "platform/TravaPasta.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(NomeExibidoTest, ControlCharactersAreEscapedAndNothingElse)
{
    const struct {
        QString nome;
        QString exibido;
    } casos[] = {
        {QStringLiteral("0001.Ped"), QStringLiteral("0001.Ped")},
        {QStringLiteral("ação ñ €.Cli"), QStringLiteral("ação ñ €.Cli")},
        {QStringLiteral("a\\..\\..\\x.Ped"), QStringLiteral("a\\..\\..\\x.Ped")},  // a backslash is a character of the name
        {QStringLiteral("a\x1b[31mvermelho\x1b[0m.Ped"), QStringLiteral("a\\x1B[31mvermelho\\x1B[0m.Ped")},
        {QStringLiteral("linha\nnova\r.Pro"), QStringLiteral("linha\\x0Anova\\x0D.Pro")},
        {QString(QChar(0)) + QStringLiteral("\x7f\u0080\u009b\u00a0.Trf"), QStringLiteral("\\x00\\x7F\\x80\\x9B\u00a0.Trf")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome.toStdString());
        EXPECT_EQ(nomeParaExibir(caso.nome), caso.exibido);
    }
    EXPECT_EQ(bytesParaExibir(QByteArray("caixa\xff\xfe\x01 .Ped")), QStringLiteral("caixa\\xFF\\xFE\\x01 .Ped"));
}

TEST(TravaPastaTest, LockFileIsTheGroupsOnlyAndHeldAgainstASecondTaker)
{
    QTemporaryDir travas;
    const QByteArray antes = qgetenv("QUIBRAL_DIRETORIO_TRAVAS");
    qputenv("QUIBRAL_DIRETORIO_TRAVAS", travas.path().toLocal8Bit());
    const mode_t mascara = ::umask(022);
    {
        TravaPasta uma;
        TravaPasta outra;
        ASSERT_EQ(uma.toma(QStringLiteral("/SERVIDOR/TROCA/EMPRESA1/")), TravaPasta::Resultado::Tomada);
        EXPECT_TRUE(uma.aviso().isEmpty());
        EXPECT_EQ(outra.toma(QStringLiteral("/SERVIDOR/TROCA/EMPRESA1")), TravaPasta::Resultado::Ocupada);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(TravaPasta::arquivoDaTrava(QStringLiteral("/SERVIDOR/TROCA/EMPRESA1"))).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
        uma.solta();
        EXPECT_EQ(outra.toma(QStringLiteral("/SERVIDOR/TROCA/EMPRESA1")), TravaPasta::Resultado::Tomada);
    }
    ::umask(mascara);
    // Without the variable: the program's own directory when this account may write there, else
    // /run/lock (said by the lock as it is taken).
    qunsetenv("QUIBRAL_DIRETORIO_TRAVAS");
    const bool proprio = ::access(TravaPasta::kDiretorioDoPrograma, W_OK | X_OK) == 0;
    EXPECT_EQ(TravaPasta::diretorio(), proprio ? QString::fromLatin1(TravaPasta::kDiretorioDoPrograma) : QStringLiteral("/run/lock"));
    if (antes.isNull())
        qunsetenv("QUIBRAL_DIRETORIO_TRAVAS");
    else
        qputenv("QUIBRAL_DIRETORIO_TRAVAS", antes);
}

}  // namespace
