// Settings, the driver table and the connection holder, where no database is needed.
#include "connection/ConexaoBD.h"
#include "connection/ConexaoIni.h"
#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/TabelaDrivers.h"
#include "connection/UDataModule.h"
#include "platform/Erro.h"
#include "support/GravadorLog.h"
#include "support/PastaDePrograma.h"

#include <gtest/gtest.h>

namespace {

TEST(ConexaoIniTest, MissingIniGivesEmptyKindAndCompanyOne)
{
    PastaDePrograma pasta;
    EXPECT_EQ(ConexaoIni::bdBalcao(), QString());
    EXPECT_EQ(ConexaoIni::codEmpresa(), QStringLiteral("1"));

    TFDataModule dm;
    GravadorLog log;
    dm.DataModuleCreate();
    EXPECT_EQ(dm.bancoConectado(), QString());
    EXPECT_EQ(dm.IdEmpresa, QStringLiteral("1"));
    EXPECT_TRUE(dm.SemConexaoNaPartida);
    EXPECT_EQ(log.linhas.size(), 1);  // no connection attempted, and the reason is logged
    EXPECT_FALSE(dm.ConectaBalcao());
}

TEST(ConexaoIniTest, TheKindOfTheIniNamesItsRowOfTheDriverTable)
{
    EXPECT_EQ(Dialeto::sgbds(), (QStringList{QStringLiteral("MYSQL"), QStringLiteral("FIREBIRD")}));
    for (const QString& sgbd : Dialeto::sgbds()) {
        ASSERT_NE(procuraDriver(Dialeto::doSgbd(sgbd)), nullptr) << sgbd.toStdString();
        EXPECT_EQ(Dialeto::doSgbd(sgbd).toUpper(), sgbd);
    }
    EXPECT_EQ(Dialeto::doSgbd(QStringLiteral("MySQL")), QString());  // the file's form is upper case
    EXPECT_EQ(Dialeto::doSgbd(QStringLiteral("ORACLE")), QString());
    EXPECT_EQ(Dialeto::doSgbd(QString()), QString());
}

TEST(ConexaoIniTest, IniIsReadAfreshAndWithoutRegardToCase)
{
    PastaDePrograma pasta;
    pasta.escreve(QStringLiteral("Conexao.ini"),
                  {QStringLiteral("; instalado pela loja"), QStringLiteral("[sgbd]"),
                   QStringLiteral("  bdbalcao =  FireBird  "), QStringLiteral("BD=x"), QStringLiteral("[Empresa_Unica]"),
                   QStringLiteral("CodEmpresa=\"12\"")});
    EXPECT_EQ(ConexaoIni::bdBalcao(), QStringLiteral("FIREBIRD"));
    EXPECT_EQ(ConexaoIni::bd(), QStringLiteral("x"));
    EXPECT_EQ(ConexaoIni::codEmpresa(), QStringLiteral("12"));
    pasta.escreveConexaoIni(QStringLiteral("mysql"));
    EXPECT_EQ(ConexaoIni::bdBalcao(), QStringLiteral("MYSQL"));
    EXPECT_EQ(ConexaoIni::codEmpresa(), QStringLiteral("1"));
}

TEST(TabelaDriversTest, NamesAreComparedExactly)
{
    ASSERT_NE(procuraDriver(QStringLiteral("MySQL")), nullptr);
    EXPECT_EQ(procuraDriver(QStringLiteral("MySQL"))->vendorLib, QStringLiteral("libmysql.dll"));
    EXPECT_EQ(procuraDriver(QStringLiteral("Firebird"))->getDriverFunc, QStringLiteral("getSQLDriverINTERBASE"));
    EXPECT_EQ(procuraDriver(QStringLiteral("DB2"))->driverName, QStringLiteral("Db2"));
    for (const char* nome : {"MYSQL", "mysql", "Firebird ", "FIREBIRD", ""})
        EXPECT_EQ(procuraDriver(QString::fromLatin1(nome)), nullptr) << nome;
    int quantidade = 0;
    tabelaDrivers(&quantidade);
    EXPECT_EQ(quantidade, 6);
}

TEST(TDBExpressTest, ConectarFailsForANameOutsideTheTableOrWithoutDriver)
{
    PastaDePrograma pasta;
    TFDataModule dm;
    EXPECT_EQ(dm.bancoConectado(), QString());
    EXPECT_THROW(TDBExpress::Conectar(QStringLiteral("MYSQL"), QStringLiteral("MYSQL")), Erro);
    // a row of the table with no working driver here: its parameter file exists, opening fails
    pasta.escreve(QStringLiteral("Oracle_DBExpress_conn.txt"), {QStringLiteral("Database=x")});
    EXPECT_THROW(TDBExpress::Conectar(QStringLiteral("Oracle"), QStringLiteral("Oracle")), Erro);
    // a missing parameter file
    EXPECT_THROW(TDBExpress::Conectar(QStringLiteral("MySQL"), QStringLiteral("MySQL")), Erro);
    EXPECT_EQ(dm.bancoConectado(), QString());
    EXPECT_EQ(TDBExpress::getBanco2(), QString());
}

TEST(TSQLConnectionTest, ParametersAreLooselyNamedAndReplacedWhole)
{
    TSQLConnection conexao(QStringLiteral("Conexao"));
    conexao.defineParametros({QStringLiteral("database=/x/y.fdb"), QStringLiteral("User_Name=SYSDBA"),
                              QStringLiteral("Password=a=b"), QStringLiteral("Custom=1")});
    EXPECT_EQ(conexao.parametro(QStringLiteral("Database")), QStringLiteral("/x/y.fdb"));
    EXPECT_EQ(conexao.parametro(QStringLiteral("PASSWORD")), QStringLiteral("a=b"));
    EXPECT_EQ(conexao.parametro(QStringLiteral("HostName")), QString());
    conexao.defineParametros({QStringLiteral("HostName=loja")});
    EXPECT_EQ(conexao.parametro(QStringLiteral("Database")), QString());
    EXPECT_FALSE(conexao.LoginPrompt());
}

}  // namespace
