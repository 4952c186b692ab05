// The stock ledger as a store meets it: the catalogue, the options or the breakdown rows change
// between an order (or movement) and its cancellation or re-send, and the give-back must return
// exactly what the import took. An order stored before the ledger existed falls back to
// recomputation and says so.
#include "importing/CicloImportacao.h"
#include "importing/ImportaController.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

namespace {

using namespace estoque;

const QString kUid = QStringLiteral("PED-L");

class LivroEstoqueTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
        inicial = leEstoque(*loja);
    }
    void TearDown() override { loja.reset(); }

    bool importa(const QStringList& linhas)
    {
        return loja->importa(&TImportaController::GravaCargaPedido, arquivos.escreve(QStringLiteral("0001.Ped"), linhas)).importado;
    }
    bool cancela()
    {
        return loja->importa(&TImportaController::GravaCargaPedidoCancelado, arquivos.escreve(QStringLiteral("0001.Can"), {linhaPedido(kUid, 0, {}, QStringLiteral("PEDIDO_CANCELADO"))})).importado;
    }
    bool transfere(const QStringList& linhas)
    {
        return loja->importa(&TImportaController::GravaCargaTransferencia, arquivos.escreve(QStringLiteral("0001.Trf"), linhas)).importado;
    }
    QVariant valor(const QString& sql) { return loja->banco.valor(sql); }
    Estoque mudou() { return mudancas(inicial, leEstoque(*loja)); }

    std::unique_ptr<LojaDeTeste> loja;
    PastaDeArquivos arquivos;
    Estoque inicial;
};

TEST_P(LivroEstoqueTest, CancellationAfterTheCompositeChangedItsKindGivesBackWhatWasTaken)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    ASSERT_TRUE(importa({linhaPedido(kUid, 1), linhaItem(kCompostoBaixa2, QStringLiteral("3"), 2)}));
    EXPECT_EQ(mudou(), (Estoque{{pe(1, kCompostoBaixa2), -3}, {pe(1, kComponenteA), -6}, {pe(1, kComponenteB), -1.5}}));
    // A product file then sets its kind to "components only", and its sheet changes.
    loja->banco.executa(QStringLiteral("UPDATE PRODUTO SET TIPO_BAIXA = '1' WHERE ID = %1").arg(kCompostoBaixa2));
    loja->banco.executa(QStringLiteral("DELETE FROM FICHA_TECNICA WHERE ID_PRODUTO = %1 AND ID_PRODUTO_FILHO = %2")
                            .arg(kCompostoBaixa2)
                            .arg(kComponenteB));
    ASSERT_TRUE(cancela());
    EXPECT_EQ(mudou(), Estoque{});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO_ESTOQUE")).toInt(), 0);
}

TEST_P(LivroEstoqueTest, AnOrderOfManyItemsRecordsEachEffectOnceAndIsGivenBackWhole)
{
    // 62 items and the order's own row: 63 ledger rows, sent in groups of every size.
    OpcoesEstoque opcoes(*loja->dm, "N");
    QStringList linhas{linhaPedido(kUid, 1)};
    for (int i = 0; i < 62; ++i)
        linhas << linhaItem(kSimples, QStringLiteral("1"), 2);
    ASSERT_TRUE(importa(linhas));
    EXPECT_EQ(mudou(), (Estoque{{pe(1, kSimples), -62}}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO_ESTOQUE")).toInt(), 63);
    ASSERT_TRUE(cancela());
    EXPECT_EQ(mudou(), Estoque{});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO_ESTOQUE")).toInt(), 0);
}

TEST_P(LivroEstoqueTest, BreakdownRecordedAfterTheImportCreatesNoStockAtTheCancellation)
{
    OpcoesEstoque opcoes(*loja->dm, "S", "S");
    ASSERT_TRUE(importa({linhaPedido(kUid, 1), linhaItem(kSimples, QStringLiteral("3"), 2)}));
    const Estoque tomado = mudou();
    EXPECT_EQ(tomado, (Estoque{{pe(1, kSimples), -3}, {pl(1, 2, kSimples), -3}}));
    // The back office records a breakdown for the stored item afterwards.
    const int item = valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_DET")).toInt();
    loja->banco.executa(QStringLiteral("INSERT INTO OPVD_VARIACAO (ID_OPVD, ID_COR, CODIGO_TAMANHO, QUANTIDADE) "
                                       "VALUES (%1, %2, 'P', 3)")
                            .arg(item)
                            .arg(kCor));
    ASSERT_TRUE(cancela());
    EXPECT_EQ(mudou(), Estoque{});
}

TEST_P(LivroEstoqueTest, ResentOrderAndMovementAfterAnOptionChangeLeaveOnlyTheNewImport)
{
    {
        OpcoesEstoque opcoes(*loja->dm, "S");
        ASSERT_TRUE(importa({linhaPedido(kUid, 1), linhaItem(kSimples, QStringLiteral("3"), 2)}));
        ASSERT_TRUE(transfere({linhaTransf(QStringLiteral("TR-L"), {"T", 1, 2, 2, 4}), linhaTransfDet(kTipo2, QStringLiteral("5"))}));
    }
    // Location stock turned off, then both sent again: each gives back what it took (its
    // location rows included) and takes only what the rules take now.
    OpcoesEstoque opcoes(*loja->dm, "N");
    ASSERT_TRUE(importa({linhaPedido(kUid, 1), linhaItem(kSimples, QStringLiteral("3"), 2)}));
    ASSERT_TRUE(transfere({linhaTransf(QStringLiteral("TR-L"), {"T", 1, 2, 2, 4}), linhaTransfDet(kTipo2, QStringLiteral("5"))}));
    EXPECT_EQ(mudou(), (Estoque{{pe(1, kSimples), -3}, {pe(1, kTipo2), -5}, {pe(2, kTipo2), 5}}));
    ASSERT_TRUE(cancela());
    EXPECT_EQ(mudou(), (Estoque{{pe(1, kTipo2), -5}, {pe(2, kTipo2), 5}}));
}

TEST_P(LivroEstoqueTest, OrderStoredBeforeTheLedgerIsGivenBackByRecomputationAndSaysSo)
{
    OpcoesEstoque opcoes(*loja->dm, "S", "S");
    // Stored by an earlier version: header, item (with a breakdown under its own key, and one
    // under key 0), and its stock taken, but no ledger rows.
    loja->banco.executa(QStringLiteral("INSERT INTO ORCAMENTO_PEDIDO_VENDA_CAB (ID, ID_EMPRESA, UID) VALUES (900, 1, '%1')").arg(kUid));
    loja->banco.executa(QStringLiteral("INSERT INTO ORCAMENTO_PEDIDO_VENDA_DET (ID, ID_ORCAMENTO_VENDA_CABECALHO, ID_PRODUTO, "
                                       "QUANTIDADE, ID_LOCAL) VALUES (901, 900, %1, 3, 2)")
                            .arg(kSimples));
    loja->banco.executa(QStringLiteral("INSERT INTO OPVD_VARIACAO (ID_OPVD, ID_COR, CODIGO_TAMANHO, QUANTIDADE) "
                                       "VALUES (901, %1, 'P', 3)")
                            .arg(kCor));
    loja->banco.executa(QStringLiteral("UPDATE PRODUTO_EMPRESA SET PONTO_PEDIDO = 97 WHERE ID_EMPRESA = 1 AND ID_PRODUTO = %1")
                            .arg(kSimples));
    inicial = leEstoque(*loja);
    GravadorLog log;
    ASSERT_TRUE(cancela());
    // Company stock back; the item's own breakdown (key 901) is not read: key 0 has none, so
    // the plain location row is given back instead.
    EXPECT_EQ(mudou(), (Estoque{{pe(1, kSimples), 3}, {pl(1, 2, kSimples), 3}}));
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("sem registro em INTEGRACAO_ESTOQUE"))) << log.tudo().toStdString();
}

TEST_P(LivroEstoqueTest, ALedgerOfAnEarlierVersionIsWidenedToHoldAnyStockQuantity)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    // The ledger as an earlier version created it: QUANTIDADE with nine whole digits, while the
    // stock columns hold twelve.
    const bool mysql = GetParam() == FormaBanco::MySQL;
    loja->banco.executa(QStringLiteral("DROP TABLE INTEGRACAO_ESTOQUE"));
    loja->banco.executa(mysql ? QStringLiteral("CREATE TABLE INTEGRACAO_ESTOQUE (ID INT AUTO_INCREMENT, ORIGEM VARCHAR(1), "
                                               "UID VARCHAR(100), TABELA VARCHAR(20), ID_EMPRESA INT, ID_PRODUTO INT, ID_LOCAL INT, "
                                               "ID_COR INT, ID_TAMANHO INT, QUANTIDADE DECIMAL(15,6), DATA_APLICACAO VARCHAR(19), "
                                               "PRIMARY KEY (ID))")
                              : QStringLiteral("CREATE TABLE INTEGRACAO_ESTOQUE (ID INTEGER GENERATED BY DEFAULT AS IDENTITY, "
                                               "ORIGEM VARCHAR(1), UID VARCHAR(100), TABELA VARCHAR(20), ID_EMPRESA INTEGER, "
                                               "ID_PRODUTO INTEGER, ID_LOCAL INTEGER, ID_COR INTEGER, ID_TAMANHO INTEGER, "
                                               "QUANTIDADE NUMERIC(15,6), DATA_APLICACAO VARCHAR(19), PRIMARY KEY (ID))"));
    GravadorLog log;
    // The program's next start: its first connected tick finds the narrow ledger.
    ObservadorCiclo observador;
    CicloImportacao ciclo(*loja->dm, observador);
    ciclo.conectaAgora();
    ASSERT_TRUE(ciclo.TimeIntegracao().isActive());
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("alargada"))) << log.tudo().toStdString();

    ASSERT_TRUE(importa({linhaPedido(kUid, 1), linhaItem(kSimples, QStringLiteral("36000291452"), 2)}));
    EXPECT_EQ(mudou(), (Estoque{{pe(1, kSimples), -36000291452.0}}));
    ASSERT_TRUE(cancela());
    EXPECT_EQ(mudou(), Estoque{});
}

INSTANTIATE_TEST_SUITE_P(Bancos, LivroEstoqueTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

TEST(LivroEstoqueCriacaoTest, TheProgramCreatesItsLedgerWhenTheDatabaseLacksIt)
{
    for (FormaBanco forma : todasAsFormas()) {
        SCOPED_TRACE(nomeDaForma(forma));
        BancoDeTeste banco(forma);
        EXPECT_THROW(banco.valor(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO_ESTOQUE")), std::runtime_error)
            << "the test schema must leave the ledger to the program";
        GravadorLog log;
        banco.executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '/tmp/', '1')"));
        banco.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (1, 'Loja')"));
        PastaDePrograma pasta;
        pasta.escreve(banco.arquivoParametros(), banco.parametros());
        pasta.escreveConexaoIni(banco.sgbd());
        {
            TFDataModule dm;
            dm.DataModuleCreate();
            EXPECT_TRUE(dm.EmpresaCarregada);
            ObservadorCiclo observador;
            CicloImportacao ciclo(dm, observador);
            ciclo.conectaAgora();  // the first tick that connects
            EXPECT_TRUE(ciclo.TimeIntegracao().isActive());
            EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO_ESTOQUE")).toInt(), 0);
            EXPECT_EQ(log.tudo().count(QStringLiteral("INTEGRACAO_ESTOQUE criada")), 1) << log.tudo().toStdString();
        }
        // Found by the next run: not created again.
        TFDataModule dm;
        dm.DataModuleCreate();
        ObservadorCiclo observador;
        CicloImportacao ciclo(dm, observador);
        ciclo.conectaAgora();
        EXPECT_EQ(log.tudo().count(QStringLiteral("INTEGRACAO_ESTOQUE criada")), 1);
    }
}

}  // namespace
