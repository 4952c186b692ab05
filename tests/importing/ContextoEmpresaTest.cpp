// The company context a pass depends on: the option flags come from the served company's own
// parameters however the context is loaded, a parameters query that fails stops the passes
// instead of running the stock rules with the options off, and a CODEMPRESA that names no
// company is said loudly and imports nothing.
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "persistence/Biblioteca.h"
#include "support/CicloDeTeste.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace estoque;

class ContextoEmpresaTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);  // companies 1, 2 and 3
        loja->banco.executa(QStringLiteral("UPDATE VERSAO_BANCO SET REMOTEAPP = '%1/' WHERE ID = 1").arg(troca.path()));
        // Company 2's row first, company 1's last: a query that lost its company filter would
        // take company 1's flags.
        loja->banco.executa(QStringLiteral("INSERT INTO PARAMETROS (ID, ID_EMPRESA, DIVERSOS) VALUES (1, 2, 'NNNNNNNNNNN')"));
        loja->banco.executa(QStringLiteral("INSERT INTO PARAMETROS (ID, ID_EMPRESA, DIVERSOS) VALUES (2, 1, 'NNNNNNNNSNS')"));
    }
    void TearDown() override
    {
        ciclo.reset();
        loja.reset();
    }

    /// The program started again on "Conexao.ini" serving `codigo`.
    void partePara(const QString& codigo)
    {
        ciclo.reset();
        loja->pasta.escreveConexaoIni(loja->banco.sgbd(), codigo);
        loja->dm.reset();
        loja->dm = std::make_unique<TFDataModule>();
        loja->dm->DataModuleCreate();
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, observador);
    }
    void ciclos(int n) { rodaCiclos(*ciclo, n); }
    QString escreve(const QString& pasta, const QString& nome)
    {
        QDir().mkpath(troca.path() + u'/' + pasta);
        const QString caminho = troca.path() + u'/' + pasta + u'/' + nome;
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(linhaPedido(QStringLiteral("PED-E"), 1).toLatin1() + "\r\n");
        return caminho;
    }

    std::unique_ptr<LojaDeTeste> loja;
    std::unique_ptr<CicloImportacao> ciclo;
    ObservadorCiclo observador;
    QTemporaryDir troca;
};

TEST_P(ContextoEmpresaTest, OptionFlagsAreTheServedCompanysAtStartAndAtAReloadByTheTick)
{
    const struct {
        const char* codigo;
        const char* pos9;
        const char* pos11;
    } casos[] = {{"2", "N", "N"}, {"1", "S", "S"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        partePara(QString::fromLatin1(caso.codigo));
        ASSERT_TRUE(loja->dm->EmpresaCarregada);
        // What a file picked up now is imported with.
        ContextoEmpresa empresa = ciclo->contextoDaEmpresa();
        EXPECT_EQ(empresa.id, QString::fromLatin1(caso.codigo).toInt());
        EXPECT_EQ(empresa.diversosPos9, QLatin1String(caso.pos9));
        EXPECT_EQ(empresa.diversosPos11, QLatin1String(caso.pos11));

        // Loaded again by the tick (as after a start without the database).
        loja->dm->Parametros.setDiversos(QStringLiteral("???????????"));
        loja->dm->EmpresaCarregada = false;
        ciclos(1);
        ASSERT_TRUE(loja->dm->EmpresaCarregada);
        empresa = ciclo->contextoDaEmpresa();
        EXPECT_EQ(empresa.diversosPos9, QLatin1String(caso.pos9));
        EXPECT_EQ(empresa.diversosPos11, QLatin1String(caso.pos11));
    }
}

TEST_P(ContextoEmpresaTest, FailingParametersQueryStopsThePasses)
{
    loja->banco.executa(QStringLiteral("DROP TABLE PARAMETROS"));
    GravadorLog log;
    partePara(QStringLiteral("1"));
    EXPECT_FALSE(loja->dm->EmpresaCarregada);
    const QString arquivo = escreve(QStringLiteral("EMPRESA1"), QStringLiteral("0001.Ped"));
    ciclos(3);
    EXPECT_TRUE(QFileInfo::exists(arquivo)) << "a pass ran with the stock options unknown";
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_CAB")).toInt(), 0);
    EXPECT_EQ(log.tudo().count(QStringLiteral("Parâmetros da empresa 1 não carregados")), 1) << log.tudo().toStdString();
}

TEST_P(ContextoEmpresaTest, CompanyThatDoesNotExistIsSaidOnceAndImportsNothing)
{
    const struct {
        const char* codigo;
        const char* diz;
    } casos[] = {{"9", "não existe no banco"}, {"A7", "não é um número"}};
    for (const auto& [codigo, diz] : casos) {
        SCOPED_TRACE(codigo);
        GravadorAlertas alertas;
        partePara(QString::fromLatin1(codigo));
        EXPECT_FALSE(loja->dm->EmpresaCarregada);
        const QString daEmpresa = escreve(QStringLiteral("EMPRESA9"), QStringLiteral("0001.Ped"));
        const QString daZero = escreve(QStringLiteral("EMPRESA0"), QStringLiteral("0001.Ped"));
        ciclos(3);
        EXPECT_TRUE(QFileInfo::exists(daEmpresa));
        EXPECT_TRUE(QFileInfo::exists(daZero));
        ASSERT_EQ(alertas.textos.size(), 1) << alertas.textos.join(u'\n').toStdString();
        EXPECT_TRUE(alertas.textos[0].contains(QLatin1String(codigo))) << alertas.textos[0].toStdString();
        EXPECT_TRUE(alertas.textos[0].contains(QString::fromUtf8(diz))) << alertas.textos[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Bancos, ContextoEmpresaTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
