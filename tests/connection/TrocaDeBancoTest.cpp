// A server kind changed in "Conexao.ini" while the program runs: the next tick uses it, and the
// statements are built in its dialect from then on.
#include "connection/ConexaoBD.h"
#include "connection/UDataModule.h"
#include "persistence/OrvikORM.h"
#include "schema/GrupoVO.h"
#include "support/BancoDeTeste.h"
#include "support/PastaDePrograma.h"

#include <gtest/gtest.h>

namespace {

TEST(TrocaDeBancoTest, NextTickUsesTheNewKindAndItsDialect)
{
    BancoDeTeste mysql(FormaBanco::MySQL);
    BancoDeTeste firebird(FormaBanco::FirebirdEmbarcado);
    mysql.executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '/mysql/', '1')"));
    firebird.executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '/firebird/', '2')"));
    PastaDePrograma pasta;
    pasta.escreve(mysql.arquivoParametros(), mysql.parametros());
    pasta.escreve(firebird.arquivoParametros(), firebird.parametros());
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));

    TFDataModule dm;
    dm.DataModuleCreate();
    ASSERT_TRUE(dm.ConectaBalcao());
    EXPECT_EQ(dm.RemoteAppPath, QStringLiteral("/MYSQL/"));

    pasta.escreveConexaoIni(QStringLiteral("firebird"));
    ASSERT_TRUE(dm.ConectaBalcao());
    EXPECT_EQ(dm.RemoteAppPath, QStringLiteral("/FIREBIRD/"));
    EXPECT_EQ(dm.NumeroCaixa, 2);
    EXPECT_EQ(dm.Conexao.DriverName(), QStringLiteral("Firebird"));
    EXPECT_EQ(dm.bancoConectado(), QStringLiteral("Firebird"));
    // A write built for the new kind (RETURNING under Firebird) lands in the new database.
    TGrupoVO grupo;
    grupo.setDescricao(QStringLiteral("Trocado"));
    EXPECT_GT(TOrvikORM::Inserir(dm.Conexao, grupo), 0);
    EXPECT_EQ(firebird.valor(QStringLiteral("SELECT COUNT(*) FROM GRUPO")).toInt(), 1);

    pasta.escreveConexaoIni(QStringLiteral("MySQL"));
    ASSERT_TRUE(dm.ConectaBalcao());
    EXPECT_EQ(dm.RemoteAppPath, QStringLiteral("/MYSQL/"));
    EXPECT_EQ(dm.bancoConectado(), QStringLiteral("MySQL"));
    EXPECT_GT(TOrvikORM::Inserir(dm.Conexao, grupo), 0);
    EXPECT_EQ(mysql.valor(QStringLiteral("SELECT COUNT(*) FROM GRUPO")).toInt(), 1);
}

}  // namespace
