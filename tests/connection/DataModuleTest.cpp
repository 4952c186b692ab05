// The store connection on each real database form: start-up, the connection tick and the
// single-value lookups the tick relies on.
#include "connection/ConexaoBD.h"
#include "connection/UDataModule.h"
#include "persistence/Biblioteca.h"
#include "platform/Erro.h"
#include "support/BancoDeTeste.h"
#include "support/GravadorLog.h"
#include "support/PastaDePrograma.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include <memory>

namespace {

class DataModuleTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        banco = std::make_unique<BancoDeTeste>(GetParam());
        banco->executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, VERSAO, REMOTEAPP, ECFS_QUANTIDADE) "
                                      "VALUES (1, 10, '/srv/troca/ção/', '3')"));
        pasta.escreve(banco->arquivoParametros(), banco->parametros());
        pasta.escreveConexaoIni(banco->sgbd());
        dm = std::make_unique<TFDataModule>();
    }

    void TearDown() override
    {
        dm.reset();
        banco.reset();
    }

    /// A parameter file whose lines are those of the test database with one name changed.
    void trocaParametro(const QString& nome, const QString& valor)
    {
        QStringList linhas = banco->parametros();
        for (QString& linha : linhas) {
            if (linha.startsWith(nome + u'='))
                linha = nome + u'=' + valor;
        }
        pasta.escreve(banco->arquivoParametros(), linhas);
    }

    std::unique_ptr<BancoDeTeste> banco;
    PastaDePrograma pasta;
    std::unique_ptr<TFDataModule> dm;
};

TEST_P(DataModuleTest, StartUpConnectsAndTickRefreshesTheStoreContext)
{
    EXPECT_EQ(dm->bancoConectado(), QString());
    dm->DataModuleCreate();
    EXPECT_EQ(dm->bancoConectado(), banco->nomeBanco());
    EXPECT_EQ(dm->IdEmpresa, QStringLiteral("1"));
    EXPECT_TRUE(dm->Conexao.Connected());
    EXPECT_EQ(TDBExpress::getConexao(), &dm->Conexao);
    EXPECT_EQ(dm->Conexao.DriverName(), banco->nomeBanco());

    ASSERT_TRUE(dm->ConectaBalcao());
    // a to z upper-cased, every other character kept
    EXPECT_EQ(dm->RemoteAppPath, QStringLiteral("/SRV/TROCA/çãO/"));
    EXPECT_EQ(dm->NumeroCaixa, 3);
    EXPECT_EQ(dm->gsAppPath, pasta.caminho());
    EXPECT_TRUE(dm->Conexao.Connected());
    EXPECT_EQ(dm->bancoConectado(), banco->nomeBanco());
}

TEST_P(DataModuleTest, LowerCaseServerKindAndCompanyAreUpperCased)
{
    pasta.escreveConexaoIni(banco->sgbd().toLower(), QStringLiteral("a7"));
    dm->DataModuleCreate();
    EXPECT_EQ(dm->bancoConectado(), banco->nomeBanco());
    EXPECT_EQ(dm->IdEmpresa, QStringLiteral("A7"));
    EXPECT_TRUE(dm->ConectaBalcao());
}

TEST_P(DataModuleTest, TickFailsOnATillCountThatIsNotAWholeNumber)
{
    dm->DataModuleCreate();
    ASSERT_TRUE(dm->ConectaBalcao());
    for (const char* ecfs : {"3.0", "", " ", "3x"}) {
        banco->executa(QStringLiteral("UPDATE VERSAO_BANCO SET ECFS_QUANTIDADE = '%1', REMOTEAPP = '/novo/' WHERE ID = 1")
                           .arg(QLatin1String(ecfs)));
        GravadorLog log;
        EXPECT_FALSE(dm->ConectaBalcao()) << ecfs;
        // the exchange path was refreshed before the count failed; the count keeps its old value
        EXPECT_EQ(dm->RemoteAppPath, QStringLiteral("/NOVO/"));
        EXPECT_EQ(dm->NumeroCaixa, 3);
    }
    banco->executa(QStringLiteral("UPDATE VERSAO_BANCO SET ECFS_QUANTIDADE = NULL WHERE ID = 1"));
    EXPECT_FALSE(dm->ConectaBalcao());
    banco->executa(QStringLiteral("UPDATE VERSAO_BANCO SET ECFS_QUANTIDADE = '12' WHERE ID = 1"));
    EXPECT_TRUE(dm->ConectaBalcao());
    EXPECT_EQ(dm->NumeroCaixa, 12);
}

TEST_P(DataModuleTest, TickFailsWithoutVersionRowOne)
{
    dm->DataModuleCreate();
    banco->executa(QStringLiteral("UPDATE VERSAO_BANCO SET ID = 2 WHERE ID = 1"));
    GravadorLog log;
    EXPECT_FALSE(dm->ConectaBalcao());
    EXPECT_EQ(dm->RemoteAppPath, QString());
    ASSERT_EQ(log.linhas.size(), 1);
    EXPECT_TRUE(log.linhas[0].contains(QStringLiteral("ECFS_QUANTIDADE"))) << log.tudo().toStdString();
    // the same reason again is not repeated every five seconds
    EXPECT_FALSE(dm->ConectaBalcao());
    EXPECT_EQ(log.linhas.size(), 1);
}

TEST_P(DataModuleTest, TickFailsWithoutAServerKindOrParameterFile)
{
    dm->DataModuleCreate();
    pasta.escreveConexaoIni(QStringLiteral("Oracle"));
    EXPECT_FALSE(dm->ConectaBalcao());
    pasta.escreveConexaoIni(banco->sgbd());
    EXPECT_TRUE(dm->ConectaBalcao());
    ASSERT_TRUE(QFile::remove(pasta.caminho() + banco->arquivoParametros()));
    EXPECT_FALSE(dm->ConectaBalcao());
}

TEST_P(DataModuleTest, TickReadsTheParameterFileAfresh)
{
    dm->DataModuleCreate();
    ASSERT_TRUE(dm->ConectaBalcao());
    trocaParametro(QStringLiteral("Database"), banco->forma() == FormaBanco::MySQL
                                                   ? QStringLiteral("qbt_nao_existe")
                                                   : QDir::tempPath() + QStringLiteral("/qbt_nao_existe.fdb"));
    GravadorLog log;
    EXPECT_FALSE(dm->ConectaBalcao());
    EXPECT_FALSE(dm->Conexao.Connected());
    pasta.escreve(banco->arquivoParametros(), banco->parametros());
    EXPECT_TRUE(dm->ConectaBalcao());
}

TEST_P(DataModuleTest, ServerThatIsDownFailsQuickly)
{
    dm->DataModuleCreate();
    if (GetParam() == FormaBanco::MySQL)
        trocaParametro(QStringLiteral("Port"), QStringLiteral("1"));
    else if (GetParam() == FormaBanco::FirebirdServidor)
        trocaParametro(QStringLiteral("Database"), QStringLiteral("localhost/1:/tmp/qbt_ninguem.fdb"));
    else
        trocaParametro(QStringLiteral("Database"), QStringLiteral("/tmp/qbt_pasta_que_nao_existe/x.fdb"));
    GravadorLog log;
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(dm->ConectaBalcao());
    // a hang guard, not a speed measurement: a refused connection must not wait for minutes
    EXPECT_LT(relogio.elapsed(), 15000);
}

TEST_P(DataModuleTest, AFailedStartUpNeverStopsTheProgramAndTheTicksKeepTrying)
{
    trocaParametro(QStringLiteral("Database"), banco->forma() == FormaBanco::MySQL
                                                   ? QStringLiteral("qbt_nao_existe")
                                                   : QStringLiteral("/tmp/qbt_nao_existe/x.fdb"));
    GravadorLog log;
    // Nothing is asked of anyone here: start-up goes on, says why, and the ticks keep trying.
    dm->DataModuleCreate();
    EXPECT_TRUE(dm->SemConexaoNaPartida);
    EXPECT_TRUE(dm->ultimaFalhaConexao().contains(QStringLiteral("qbt_nao_existe"))) << dm->ultimaFalhaConexao().toStdString();
    EXPECT_EQ(dm->bancoConectado(), QString());
    pasta.escreve(banco->arquivoParametros(), banco->parametros());
    EXPECT_TRUE(dm->ConectaBalcao());
    // the tick that connects sets the dialect of what it opened: statements are built for it
    EXPECT_EQ(dm->bancoConectado(), banco->nomeBanco());
}

TEST_P(DataModuleTest, IntegerLookup)
{
    dm->DataModuleCreate();
    banco->executa(QStringLiteral("INSERT INTO PRODUTO_TAMANHO (ID, CODIGO) VALUES (7, 'GG')"));
    banco->executa(QStringLiteral("INSERT INTO PRODUTO_TAMANHO (ID, CODIGO) VALUES (8, NULL)"));
    const auto id = [&](const QString& codigo) {
        return ConsultaValorInteiro(dm->Conexao, QStringLiteral("ID"), QStringLiteral("PRODUTO_TAMANHO"), QStringLiteral("CODIGO"), codigo);
    };
    EXPECT_EQ(id(QStringLiteral("GG")), 7);
    EXPECT_EQ(id(QStringLiteral("PP")), 0);
    EXPECT_EQ(id(QStringLiteral("gg' OR '1'='1")), 0);  // the key is a value, never SQL
    EXPECT_EQ(ConsultaValorInteiro(dm->Conexao, QStringLiteral("ID"), QStringLiteral("PRODUTO_TAMANHO"), QStringLiteral("ID"),
                                   QStringLiteral("7")),
              7);
    EXPECT_EQ(ConsultaValorInteiro(dm->Conexao, QStringLiteral("VERSAO"), QStringLiteral("VERSAO_BANCO"), QStringLiteral("ID"),
                                   QStringLiteral("1")),
              10);
    EXPECT_EQ(ConsultaValorInteiro(dm->Conexao, QStringLiteral("SUB_VERSAO"), QStringLiteral("VERSAO_BANCO"), QStringLiteral("ID"),
                                   QStringLiteral("1")),
              0);  // null
    // a text that is no whole number, and a table that does not exist, raise
    EXPECT_THROW(ConsultaValorInteiro(dm->Conexao, QStringLiteral("REMOTEAPP"), QStringLiteral("VERSAO_BANCO"),
                                      QStringLiteral("ID"), QStringLiteral("1")),
                 Erro);
    EXPECT_EQ(id(QString()), 0);
    EXPECT_THROW(ConsultaValorInteiro(dm->Conexao, QStringLiteral("ID"), QStringLiteral("NAO_EXISTE"), QStringLiteral("ID"),
                                      QStringLiteral("1")),
                 Erro);
}

TEST_P(DataModuleTest, TextLookup)
{
    dm->DataModuleCreate();
    const auto texto = [&](const QString& coluna, const QString& chave) {
        return ConsultaValorTexto(dm->Conexao, coluna, QStringLiteral("VERSAO_BANCO"), QStringLiteral("ID"), chave);
    };
    EXPECT_EQ(texto(QStringLiteral("REMOTEAPP"), QStringLiteral("1")), QStringLiteral("/srv/troca/ção/"));
    EXPECT_EQ(texto(QStringLiteral("VERSAO"), QStringLiteral("1")), QStringLiteral("10"));
    EXPECT_EQ(texto(QStringLiteral("TEMP"), QStringLiteral("1")), QString());  // null
    EXPECT_EQ(texto(QStringLiteral("REMOTEAPP"), QStringLiteral("99")), QString());
    EXPECT_THROW(texto(QStringLiteral("NAO_EXISTE"), QStringLiteral("1")), Erro);
}

// The embedded Firebird engine checks no password: only the server forms refuse a wrong one.
class SenhaTest : public DataModuleTest {};

TEST_P(SenhaTest, WrongPasswordFailsWithoutShowingThePassword)
{
    dm->DataModuleCreate();
    const QString errada = QStringLiteral("SenhaErrada-9f3k");
    trocaParametro(QStringLiteral("Password"), errada);
    GravadorLog log;
    EXPECT_FALSE(dm->ConectaBalcao());
    ASSERT_FALSE(log.linhas.isEmpty());
    EXPECT_FALSE(log.tudo().contains(errada)) << log.tudo().toStdString();
    EXPECT_FALSE(log.tudo().contains(banco->senha()));

    dm->Conexao.Close();
    try {
        TDBExpress::Conectar(banco->nomeBanco(), banco->nomeBanco());
        ADD_FAILURE() << "Conectar accepted a wrong password";
    } catch (const Erro& erro) {
        EXPECT_FALSE(erro.mensagem().contains(errada)) << erro.mensagem().toStdString();
    }
    // a failed Conectar leaves the database name as it was
    EXPECT_EQ(dm->bancoConectado(), banco->nomeBanco());
}

INSTANTIATE_TEST_SUITE_P(Servidores, SenhaTest,
                         ::testing::Values(FormaBanco::MySQL, FormaBanco::FirebirdServidor),
                         [](const auto& info) { return nomeDaForma(info.param); });

INSTANTIATE_TEST_SUITE_P(Bancos, DataModuleTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
