// "Conexao.ini" is read again at every tick: a corrected CODEMPRESA, or the company it names
// created in the database afterwards, is served from the next tick on, without a restart: the
// state the window, the tray and /health show, and the folder the passes import from.
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/EstadoIntegrador.h"
#include "importing/RelatorioEstado.h"
#include "support/CicloDeTeste.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace estoque;

class EmpresaDoIniTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);  // companies 1, 2 and 3
        loja->banco.executa(QStringLiteral("UPDATE VERSAO_BANCO SET REMOTEAPP = '%1/' WHERE ID = 1").arg(troca.path()));
    }
    void TearDown() override
    {
        ciclo.reset();
        relatorio.reset();
        estado.reset();
        loja.reset();
    }

    /// The program started on "Conexao.ini" serving `codigo`, its state model listening.
    void partePara(const QString& codigo)
    {
        loja->pasta.escreveConexaoIni(loja->banco.sgbd(), codigo);
        loja->dm.reset();
        loja->dm = std::make_unique<TFDataModule>();
        loja->dm->DataModuleCreate();
        estado = std::make_unique<EstadoIntegrador>(loja->dm.get());
        QObject::connect(estado.get(), &EstadoIntegrador::mudou, [this] { ++mudancas; });
        relatorio = std::make_unique<RelatorioEstado>(*estado, [] { return QString(); });
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, *estado);
    }
    void serve(const QString& codigo) { loja->pasta.escreveConexaoIni(loja->banco.sgbd(), codigo); }
    void ciclos(int n) { rodaCiclos(*ciclo, n); }

    /// An order (header and payment) in company `empresa`'s exchange folder.
    QString pedidoNaPasta(int empresa)
    {
        const QString pasta = troca.path() + QStringLiteral("/EMPRESA%1/").arg(empresa);
        QDir().mkpath(pasta);
        QFile f(pasta + QStringLiteral("0001.Ped"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhaPedido(QStringLiteral("PED-E%1").arg(empresa), empresa).toLatin1() + "\r\n" +
                linhaPagamento(QStringLiteral("10.00")).toLatin1() + "\r\n");
        return f.fileName();
    }
    int pedidosImportados(int empresa)
    {
        return loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'PED-E%1'").arg(empresa))
            .toInt();
    }
    QString saude() const { return QString::fromUtf8(relatorio->saude().corpo); }

    std::unique_ptr<LojaDeTeste> loja;
    std::unique_ptr<EstadoIntegrador> estado;
    std::unique_ptr<RelatorioEstado> relatorio;
    std::unique_ptr<CicloImportacao> ciclo;
    QTemporaryDir troca;
    int mudancas = 0;
};

TEST_P(EmpresaDoIniTest, CorrectedCompanyIsServedFromTheNextTick)
{
    GravadorLog log;
    partePara(QStringLiteral("9"));
    const QString daNove = pedidoNaPasta(9);
    const QString daUm = pedidoNaPasta(1);
    const QString daDois = pedidoNaPasta(2);
    ciclos(2);
    ASSERT_FALSE(loja->dm->EmpresaCarregada);
    EXPECT_TRUE(estado->textoEmpresa().contains(QStringLiteral("\"9\""))) << estado->textoEmpresa().toStdString();
    EXPECT_TRUE(relatorio->motivosDeFalha().join(u'\n').contains(QStringLiteral("não existe")));
    EXPECT_TRUE(QFileInfo::exists(daNove) && QFileInfo::exists(daUm));

    // 9 corrected to 1: the very next tick serves company 1, and its pass imports from its folder.
    serve(QStringLiteral("1"));
    ciclos(1);
    ASSERT_TRUE(loja->dm->EmpresaCarregada) << log.tudo().toStdString();
    EXPECT_EQ(estado->textoEmpresa(), QStringLiteral("Empresa 1 - Loja 1"));
    EXPECT_TRUE(estado->linhaBandeja().contains(QStringLiteral("empresa 1 - Loja 1"))) << estado->linhaBandeja().toStdString();
    EXPECT_TRUE(saude().contains(QStringLiteral("1 - Loja 1"))) << saude().toStdString();
    EXPECT_FALSE(relatorio->motivosDeFalha().join(u'\n').contains(QStringLiteral("empresa"), Qt::CaseInsensitive))
        << relatorio->motivosDeFalha().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(daUm)) << log.tudo().toStdString();
    EXPECT_EQ(pedidosImportados(1), 1);
    EXPECT_TRUE(QFileInfo::exists(daNove));
    EXPECT_TRUE(QFileInfo::exists(daDois));
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("passou de \"9\" para \"1\""))) << log.tudo().toStdString();

    // From one company that exists to another: the window is told, the folder is the new one's.
    const int antes = mudancas;
    serve(QStringLiteral("2"));
    ciclos(1);
    ASSERT_TRUE(loja->dm->EmpresaCarregada);
    EXPECT_GT(mudancas, antes);
    EXPECT_EQ(estado->textoEmpresa(), QStringLiteral("Empresa 2 - Loja 2"));
    EXPECT_TRUE(saude().contains(QStringLiteral("2 - Loja 2"))) << saude().toStdString();
    EXPECT_FALSE(QFileInfo::exists(daDois));
    EXPECT_EQ(pedidosImportados(2), 1);
    EXPECT_EQ(ciclo->contextoDaEmpresa().id, 2);
}

TEST_P(EmpresaDoIniTest, CompanyCreatedLaterIsServedAtTheNextTick)
{
    partePara(QStringLiteral("9"));
    const QString daNove = pedidoNaPasta(9);
    ciclos(2);
    ASSERT_FALSE(loja->dm->EmpresaCarregada);
    EXPECT_TRUE(QFileInfo::exists(daNove));

    loja->banco.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (9, 'Loja 9')"));
    ciclos(1);
    ASSERT_TRUE(loja->dm->EmpresaCarregada);
    EXPECT_EQ(estado->textoEmpresa(), QStringLiteral("Empresa 9 - Loja 9"));
    EXPECT_TRUE(saude().contains(QStringLiteral("9 - Loja 9"))) << saude().toStdString();
    EXPECT_FALSE(QFileInfo::exists(daNove));
    EXPECT_EQ(pedidosImportados(9), 1);
}

INSTANTIATE_TEST_SUITE_P(Bancos, EmpresaDoIniTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
