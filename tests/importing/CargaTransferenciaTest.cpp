// Stock movements ("Trf") on each database form: the stock effect of each movement type, a
// movement imported any number of times moving its stock once, the header and item columns,
// and a file that fails leaving the database exactly as it was.
#include "importing/ImportaController.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

namespace {

using namespace estoque;

class CargaTransferenciaTest : public ::testing::TestWithParam<FormaBanco> {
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
        return loja->importa(&TImportaController::GravaCargaTransferencia, arquivos.escreve(QStringLiteral("0001.Trf"), linhas)).importado;
    }

    QVariant valor(const QString& sql) { return loja->banco.valor(sql); }
    int chaveDe(const QString& uid)
    {
        return valor(QStringLiteral("SELECT ID FROM MOV_INTERNA WHERE UID = '%1'").arg(uid)).toInt();
    }
    int itens(int chave)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ITENS_MOV_INTERNA WHERE ID_MOV_INTERNA = %1").arg(chave)).toInt();
    }
    QStringList logs() { return conteudo(*loja, QStringLiteral("SELECT LOG_ERRO FROM LOG_IMPORTACAO ORDER BY ID")); }
    Estoque mudou() { return mudancas(inicial, leEstoque(*loja)); }
    QStringList banco()
    {
        QStringList tudo;
        for (const char* tabela : {"MOV_INTERNA", "ITENS_MOV_INTERNA", "PRODUTO_EMPRESA", "PRODUTO_LOCAL"})
            tudo << conteudo(*loja, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(tabela)));
        return tudo;
    }

    std::unique_ptr<LojaDeTeste> loja;
    PastaDeArquivos arquivos;
    Estoque inicial;
    GravadorLog log;
};

TEST_P(CargaTransferenciaTest, StockEffectByTypeMovedOnceHoweverOftenTheFileComes)
{
    const struct {
        const char* caso;
        CabecalhoMovimento cabecalho;
        int produto;
        const char* pos9;
        Estoque esperado;
    } casos[] = {
        {"T: from company 1, location 2 to company 3, location 4", {"T", 1, 3, 2, 4}, kSimples, "S",
         {{pe(1, kSimples), -5}, {pe(3, kSimples), 5}, {pl(1, 2, kSimples), -5}, {pl(3, 4, kSimples), 5}}},
        {"T without location stock", {"T", 1, 3, 2, 4}, kSimples, "", {{pe(1, kSimples), -5}, {pe(3, kSimples), 5}}},
        {"T to location 0 arrives at location 1", {"T", 1, 3, 2, 0}, kSimples, "S",
         {{pe(1, kSimples), -5}, {pe(3, kSimples), 5}, {pl(1, 2, kSimples), -5}, {pl(3, 1, kSimples), 5}}},
        {"T from location 0 stays at 0", {"T", 1, 3, 0, 4}, kSimples, "S",
         {{pe(1, kSimples), -5}, {pe(3, kSimples), 5}, {pl(3, 4, kSimples), 5}}},
        {"T of a composite to location 0", {"T", 1, 3, 2, 0}, kCompostoBaixa1, "S",
         {{pe(1, kComponenteA), -10},
          {pe(1, kComponenteB), -2.5},
          {pe(3, kComponenteA), 10},
          {pe(3, kComponenteB), 2.5},
          {pl(1, 2, kCompostoBaixa1), -5},
          {pl(3, 1, kCompostoBaixa1), 5}}},
        {"E: off company 1 at the destination location", {"E", 1, 3, 2, 4}, kSimples, "S",
         {{pe(1, kSimples), -5}, {pl(1, 4, kSimples), -5}}},
        {"I: between the plain rows", {"I", 1, 3, 2, 4}, kSimples, "S", {{pl(3, 4, kSimples), 5}, {pl(1, 2, kSimples), -5}}},
        {"I without location stock moves nothing", {"I", 1, 3, 2, 4}, kSimples, "", {}},
        {"a lower-case t moves nothing", {"t", 1, 3, 2, 4}, kSimples, "S", {}},
    };
    int n = 0;
    for (const auto& caso : casos) {
        OpcoesEstoque opcoes(*loja->dm, caso.pos9);
        const QString uid = QStringLiteral("TRF-%1").arg(++n);
        const QStringList arquivo = {linhaTransf(uid, caso.cabecalho),
                                     linhaTransfDet(caso.produto, QStringLiteral("5"), {{QStringLiteral("ID_LOCAL"), QStringLiteral("9")}})};
        const Estoque antes = leEstoque(*loja);
        for (int vez = 1; vez <= 3; ++vez) {
            ASSERT_TRUE(importa(arquivo)) << caso.caso;
            EXPECT_EQ(mudancas(antes, leEstoque(*loja)), caso.esperado) << caso.caso << ", import " << vez;
        }
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MOV_INTERNA WHERE UID = '%1'").arg(uid)).toInt(), 1) << caso.caso;
        EXPECT_EQ(itens(chaveDe(uid)), 1) << caso.caso;
    }
    EXPECT_TRUE(logs().isEmpty());
}

TEST_P(CargaTransferenciaTest, HeaderAndItemColumns)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    ASSERT_TRUE(importa({linhaTransf(QStringLiteral("A"), {"T", 1, 3, 2, 0},
                                     {{QStringLiteral("ID"), QStringLiteral("88")},
                                      {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("4242")},
                                      {QStringLiteral("SINCRONIZADO"), QStringLiteral("N")},
                                      {QStringLiteral("ID_KLOV"), QStringLiteral("x")}}),
                         linhaTransfDet(kSimples, QStringLiteral("2"),
                                        {{QStringLiteral("ID"), QStringLiteral("301")},
                                         {QStringLiteral("ID_MOV_INTERNA"), QStringLiteral("4242")},
                                         {QStringLiteral("UID"), QStringLiteral("IT-1")},
                                         {QStringLiteral("SINCRONIZADO"), QStringLiteral("N")}},
                                        QStringLiteral("anything at all"))}));
    ASSERT_TRUE(importa({linhaTransf(QStringLiteral("B"), {"E", 1, 0, 0, 4}, {{QStringLiteral("ID_FORNECEDOR"), QStringLiteral("1000")}})}));
    const int a = chaveDe(QStringLiteral("A"));
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT UID, ID_KLOV, ID_FORNECEDOR, SINCRONIZADO, TIPO_MOV FROM MOV_INTERNA ORDER BY ID")),
              (QStringList{QStringLiteral("A|88|5|S|T"), QStringLiteral("B|<null>|1000|S|E")}))
        << "a supplier of no person becomes 5";
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT ID_MOV_INTERNA, ID_PRODUTO, ID_KLOV, UID, SINCRONIZADO FROM ITENS_MOV_INTERNA")),
              QStringList{QStringLiteral("%1|%2|301|IT-1|N").arg(a).arg(kSimples)})
        << "an item keeps the SINCRONIZADO its file gives";
    EXPECT_NE(valor(QStringLiteral("SELECT ID FROM ITENS_MOV_INTERNA")).toInt(), 301);
}

TEST_P(CargaTransferenciaTest, ResentWithAnotherTypeGivesBackWhatTheStoredMovementMoved)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    const QString uid = QStringLiteral("MUDA");
    const struct {
        CabecalhoMovimento cabecalho;
        Estoque esperado;
    } envios[] = {
        {{"T", 1, 3, 2, 4}, {{pe(1, kSimples), -5}, {pe(3, kSimples), 5}, {pl(1, 2, kSimples), -5}, {pl(3, 4, kSimples), 5}}},
        {{"I", 1, 3, 2, 4}, {{pl(3, 4, kSimples), 5}, {pl(1, 2, kSimples), -5}}},
        {{"E", 2, 3, 2, 1}, {{pe(2, kSimples), -5}, {pl(2, 1, kSimples), -5}}},
        {{"t", 1, 3, 2, 4}, {}},
        {{"I", 1, 3, 2, 4}, {{pl(3, 4, kSimples), 5}, {pl(1, 2, kSimples), -5}}},
    };
    for (const auto& envio : envios) {
        ASSERT_TRUE(importa({linhaTransf(uid, envio.cabecalho), linhaTransfDet(kSimples, QStringLiteral("5"))}));
        EXPECT_EQ(mudou(), envio.esperado) << "type " << envio.cabecalho.tipo.toStdString();
    }
}

TEST_P(CargaTransferenciaTest, FailingItemLeavesTheDatabaseAsBeforeTheFile)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    const QString uid = QStringLiteral("FALHA");
    ASSERT_TRUE(importa({linhaTransf(uid, {"T", 1, 3, 2, 4}), linhaTransfDet(kCompostoBaixa2, QStringLiteral("2"))}));
    const QStringList antes = banco();

    const QString itemRuim = linhaTransfDet(kSimples, QStringLiteral("1,5"));
    QStringList arquivo = {linhaTransf(uid, {"E", 1, 0, 0, 2}), linhaTransfDet(kTipo2, QStringLiteral("3")), itemRuim};
    const ResultadoImportacao falhou =
        loja->importa(&TImportaController::GravaCargaTransferencia, arquivos.escreve(QStringLiteral("0001.Trf"), arquivo));
    EXPECT_FALSE(falhou.importado);
    EXPECT_EQ(falhou.motivo, QStringLiteral("Um item da transferência foi recusado: QTD \"1,5\" não é um número decimal"));
    EXPECT_EQ(banco(), antes);
    const QString resto = itemRuim.mid(QStringLiteral("TRANSFDET|").size());
    EXPECT_EQ(logs(), (QStringList{resto, resto}));

    arquivo[2] = linhaTransfDet(kSimples, QStringLiteral("1.5"));
    ASSERT_TRUE(importa(arquivo));
    EXPECT_EQ(mudou(), (Estoque{{pe(1, kTipo2), -3}, {pl(1, 2, kTipo2), -3}, {pe(1, kSimples), -1.5}, {pl(1, 2, kSimples), -1.5}}));
    EXPECT_EQ(itens(chaveDe(uid)), 2);
}

TEST_P(CargaTransferenciaTest, ResentMovementWithoutDestinationKeepsItsStockOnce)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    // A file that leaves the destination location out (0) does not change the stored header's;
    // the stock follows the movement as stored, so that giving it back later puts back what
    // was moved.
    const QString uid = QStringLiteral("DESTINO");
    const Estoque paraLocal4 = {{pe(1, kSimples), -5}, {pe(3, kSimples), 5}, {pl(1, 2, kSimples), -5}, {pl(3, 4, kSimples), 5}};
    ASSERT_TRUE(importa({linhaTransf(uid, {"T", 1, 3, 2, 4}), linhaTransfDet(kSimples, QStringLiteral("5"))}));
    ASSERT_TRUE(importa({linhaTransf(uid, {"T", 1, 3, 2, 0}), linhaTransfDet(kSimples, QStringLiteral("5"))}));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_LOCAL_DESTINO FROM MOV_INTERNA")).toInt(), 4);
    EXPECT_EQ(mudou(), paraLocal4);
    ASSERT_TRUE(importa({linhaTransf(uid, {"T", 1, 3, 2, 4}), linhaTransfDet(kSimples, QStringLiteral("5"))}));
    EXPECT_EQ(mudou(), paraLocal4);
}

TEST_P(CargaTransferenciaTest, BreakdownRowsOfKeyZeroAreGivenBackAsTaken)
{
    // A movement item reaches the stock rule with key 0, so the breakdown rows of key 0 apply
    // to it, at both ends of a "T", each taking its own quantity.
    loja->banco.executa(QStringLiteral("INSERT INTO OPVD_VARIACAO (ID_OPVD, ID_COR, CODIGO_TAMANHO, QUANTIDADE) "
                                       "VALUES (0, %1, 'P', 1)")
                            .arg(kCor));
    OpcoesEstoque opcoes(*loja->dm, "S", "S");
    const QStringList arquivo = {linhaTransf(QStringLiteral("VAR"), {"T", 1, 3, 2, 4}), linhaTransfDet(kSimples, QStringLiteral("5"))};
    for (int vez = 1; vez <= 3; ++vez) {
        ASSERT_TRUE(importa(arquivo));
        EXPECT_EQ(mudou(), (Estoque{{pe(1, kSimples), -5}, {pe(3, kSimples), 5}, {pl(1, 2, kSimples, kCor, kTamanhoP), -1}}))
            << "import " << vez;
    }
}

TEST_P(CargaTransferenciaTest, FileWithoutHeaderFailsAndWritesNothing)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    EXPECT_FALSE(importa({linhaTransfDet(kSimples, QStringLiteral("5")), linhaTransfDet(kTipo2, QStringLiteral("1"))}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MOV_INTERNA")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENS_MOV_INTERNA")).toInt(), 0);
    EXPECT_EQ(mudou(), Estoque{});
}

INSTANTIATE_TEST_SUITE_P(Bancos, CargaTransferenciaTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
