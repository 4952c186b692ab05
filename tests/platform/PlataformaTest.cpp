// Our replacements of Windows behaviour: code page, INI files, text files, paths, numbers.
#include "platform/ArquivoIni.h"
#include "platform/ArquivoTexto.h"
#include "platform/CaminhoWindows.h"
#include "platform/Erro.h"
#include "platform/Numeros.h"
#include "platform/Windows1252.h"

#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void grava(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(Windows1252Test, DecodesTheWholeCodePageAndEncodesBack)
{
    EXPECT_EQ(decodificaWindows1252("A\xE7\xE3o \x80 \x93x\x94 \x9F"), QStringLiteral("Ação € “x” Ÿ"));
    EXPECT_EQ(decodificaWindows1252("\x81\x8D\x8F\x90\x9D"), QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"));
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos.append(static_cast<char>(b));
    EXPECT_EQ(codificaWindows1252(decodificaWindows1252(todos)), todos);
    EXPECT_EQ(codificaWindows1252(QStringLiteral("日")), QByteArray("?"));
}

TEST(ArquivoTextoTest, ByteOrderMarkChoosesTheEncodingAndAnyLineEndSplits)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("p.txt"));
    const struct {
        QByteArray bytes;
        QStringList linhas;
    } casos[] = {
        {"a=\xE7\r\nb=2\nc=3\rd=4", {QStringLiteral("a=ç"), "b=2", "c=3", "d=4"}},
        {"\xEF\xBB\xBF" "a=\xC3\xA7\r\n", {QStringLiteral("a=ç")}},
        {QByteArray("\xFF\xFE" "a\0=\0\xE7\0\r\0\n\0", 12), {QStringLiteral("a=ç")}},
        {QByteArray("\xFE\xFF\0a\0=\0\xE7", 8), {QStringLiteral("a=ç")}},
        {"", {}},
        {"x\r\n\r\ny", {"x", "", "y"}},
    };
    for (const auto& caso : casos) {
        grava(caminho, caso.bytes);
        EXPECT_EQ(leLinhasDeTexto(caminho), caso.linhas) << caso.bytes.toHex().constData();
    }
    try {
        leLinhasDeTexto(dir.filePath(QStringLiteral("falta.txt")));
        ADD_FAILURE() << "a missing file was read";
    } catch (const Erro& erro) {
        EXPECT_TRUE(erro.mensagem().contains(QStringLiteral("falta.txt")));
    }
}

TEST(ArquivoIniTest, WindowsRules)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("c.ini"));
    grava(caminho, "[Outra]\r\nBDBalcao=NAO\r\n[ sgbd ]\r\n;BDBalcao=comentado\r\nbdbalcao = Fire\xE7 \r\n"
                   "Aspas='x y'\r\nVazio=\r\nSemIgual\r\n");
    const ArquivoIni ini = ArquivoIni::ler(caminho);
    EXPECT_EQ(ini.valor("SGBD", "BDBalcao", "d"), QStringLiteral("Fireç"));
    EXPECT_EQ(ini.valor("SGBD", "Aspas", "d"), QStringLiteral("x y"));
    EXPECT_EQ(ini.valor("SGBD", "Vazio", "d"), QString());
    EXPECT_EQ(ini.valor("SGBD", "Falta", "d"), QStringLiteral("d"));
    EXPECT_EQ(ini.valor("EMPRESA_UNICA", "CODEMPRESA", "1"), QStringLiteral("1"));
    EXPECT_EQ(ArquivoIni::ler(dir.filePath("nada.ini")).valor("SGBD", "BDBalcao", ""), QString());
}

TEST(CaminhoWindowsTest, ResolvesEachComponentWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString raiz = dir.path();
    QDir(raiz).mkpath(QStringLiteral("Troca/Empresa1"));
    QDir(raiz).mkpath(QStringLiteral("Exato/a"));
    QDir(raiz).mkpath(QStringLiteral("EXATO/b"));
    EXPECT_EQ(resolveCaminhoWindows(raiz + QStringLiteral("\\TROCA\\EMPRESA1\\")), raiz + QStringLiteral("/Troca/Empresa1/"));
    EXPECT_EQ(resolveCaminhoWindows(raiz + QStringLiteral("/troca/empresa1/x.Ped")),
              raiz + QStringLiteral("/Troca/Empresa1/x.Ped"));
    // from the first missing component on, the rest is kept as written
    EXPECT_EQ(resolveCaminhoWindows(raiz + QStringLiteral("/TROCA/Novo\\Caixa1")),
              raiz + QStringLiteral("/Troca/Novo/Caixa1"));
    // an exact match wins over another spelling
    EXPECT_EQ(resolveCaminhoWindows(raiz + QStringLiteral("/EXATO/b")), raiz + QStringLiteral("/EXATO/b"));
    EXPECT_EQ(resolveCaminhoWindows(QString()), QString());
    // a folder renamed since it was last resolved is found under its new spelling, and a
    // spelling that became exact wins again
    ASSERT_TRUE(QDir(raiz).rename(QStringLiteral("Troca"), QStringLiteral("tRoca")));
    EXPECT_EQ(resolveCaminhoWindows(raiz + QStringLiteral("\\TROCA\\EMPRESA1\\")), raiz + QStringLiteral("/tRoca/Empresa1/"));
    ASSERT_TRUE(QDir(raiz).rename(QStringLiteral("tRoca"), QStringLiteral("TROCA")));
    EXPECT_EQ(resolveCaminhoWindows(raiz + QStringLiteral("\\TROCA\\EMPRESA1\\")), raiz + QStringLiteral("/TROCA/Empresa1/"));
    ASSERT_TRUE(QDir(raiz).rename(QStringLiteral("TROCA"), QStringLiteral("Troca")));
    EXPECT_EQ(resolveCaminhoWindows(raiz + QStringLiteral("/troca/empresa1/x.Ped")), raiz + QStringLiteral("/Troca/Empresa1/x.Ped"));
}

TEST(NumerosTest, WholeNumbersAsStrToIntTakesThem)
{
    const struct {
        const char* texto;
        std::optional<int> valor;
    } casos[] = {
        {"3", 3}, {"-12", -12}, {"+7", 7}, {"  42", 42}, {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"3.0", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"-", std::nullopt}, {"1e3", std::nullopt},
        {"12 ", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(textoParaInteiro(QString::fromLatin1(caso.texto)), caso.valor) << caso.texto;
}

}  // namespace
