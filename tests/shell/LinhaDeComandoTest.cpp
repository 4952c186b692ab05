// The command line: the one-shot actions, --headless, and a mistyped option that must never
// start an importer instead of what was asked.
#include "shell/LinhaDeComando.h"

#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using Acao = LinhaDeComando::Acao;

TEST(LinhaDeComandoTest, ArgumentsGiveTheirAction)
{
    const struct {
        QStringList argumentos;
        Acao acao;
        bool semTela;
        const char* erro;
    } casos[] = {
        {{}, Acao::Executar, false, ""},
        {{QStringLiteral("--headless")}, Acao::Executar, true, ""},
        {{QStringLiteral("--check")}, Acao::Verificar, false, ""},
        {{QStringLiteral("--headless"), QStringLiteral("--check")}, Acao::Verificar, true, ""},
        {{QStringLiteral("--version")}, Acao::Versao, false, ""},
        {{QStringLiteral("-V")}, Acao::Versao, false, ""},
        {{QStringLiteral("--help")}, Acao::Ajuda, false, ""},
        {{QStringLiteral("-h")}, Acao::Ajuda, false, ""},
        // Help wins, then a wrong argument, then the version, then the check.
        {{QStringLiteral("--check"), QStringLiteral("--help"), QStringLiteral("--x")}, Acao::Ajuda, false, "--x"},
        {{QStringLiteral("--chek")}, Acao::Invalida, false, "argumento desconhecido: --chek"},
        {{QStringLiteral("--check"), QStringLiteral("loja")}, Acao::Invalida, false, "argumento desconhecido: loja"},
        {{QStringLiteral("--version"), QStringLiteral("--check")}, Acao::Versao, false, ""},
        {{QStringLiteral("-platform"), QStringLiteral("xcb")}, Acao::Invalida, false, "-platform"},
        {{QStringLiteral("--HEADLESS")}, Acao::Invalida, false, "--HEADLESS"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.argumentos.join(u' ').toStdString());
        const LinhaDeComando linha = LinhaDeComando::le(caso.argumentos);
        EXPECT_EQ(linha.acao, caso.acao);
        EXPECT_EQ(linha.semTela, caso.semTela);
        EXPECT_TRUE(linha.erro.contains(QString::fromUtf8(caso.erro))) << linha.erro.toStdString();
        EXPECT_EQ(linha.erro.isEmpty(), *caso.erro == '\0');
    }
}

TEST(LinhaDeComandoTest, VersionAndHelpTexts)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^quibral \\d+\\.\\d+\\.\\d+\\.\\d+$")).match(LinhaDeComando::textoVersao()).hasMatch())
        << LinhaDeComando::textoVersao().toStdString();
    const QString ajuda = LinhaDeComando::textoAjuda(QStringLiteral("quibral"));
    for (const char* opcao : {"--headless", "--check", "--version", "--help"})
        EXPECT_TRUE(ajuda.contains(QLatin1String(opcao))) << opcao;
    EXPECT_TRUE(ajuda.startsWith(QStringLiteral("Uso: quibral ")));
}

TEST(LinhaDeComandoTest, TheChecksVerdictGivesItsExitCode)
{
    // 0: it would import; 3: it would, but stuck files wait for a person; 1: it would not.
    EXPECT_EQ(LinhaDeComando::saidaDaVerificacao(VerificacaoInstalacao::Veredito::Ok), 0);
    EXPECT_EQ(LinhaDeComando::saidaDaVerificacao(VerificacaoInstalacao::Veredito::Atencao), 3);
    EXPECT_EQ(LinhaDeComando::saidaDaVerificacao(VerificacaoInstalacao::Veredito::Falha), 1);
    EXPECT_TRUE(LinhaDeComando::textoAjuda(QStringLiteral("quibral")).contains(QStringLiteral("com 3 quando")));
}

TEST(LinhaDeComandoTest, ArgvIsReadAfterTheProgramName)
{
    char programa[] = "/opt/quibral/quibral";
    char verificar[] = "--check";
    char* argv[] = {programa, verificar, nullptr};
    EXPECT_EQ(LinhaDeComando::le(2, argv).acao, Acao::Verificar);
    EXPECT_EQ(LinhaDeComando::le(1, argv).acao, Acao::Executar);
}

}  // namespace
