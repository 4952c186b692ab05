// The stock rules on each database form: which stock rows an item takes by product kind and
// option flags, the statements' exact text, failures inside the rule, and the give-back of an
// earlier order or movement as the exact mirror of its import.
#include "importing/ImportaController.h"
#include "persistence/OrvikORM.h"
#include "schema/OrcamentoPedidoVendaDetVO.h"
#include "schema/ProdutoLocalVO.h"
#include "importing/LivroEstoque.h"
#include "platform/Erro.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

namespace {

using namespace estoque;

class RegrasEstoqueTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
    }
    void TearDown() override { loja.reset(); }

    /// Takes one item off company `empresa` and gives what changed.
    Estoque baixa(int empresa, int produto, double quantidade, int local, int chaveItem = kItemSemVariacao)
    {
        const Estoque antes = leEstoque(*loja);
        ContextoArquivo arquivo = loja->arquivo();
        TImportaController::BaixarEstoque(arquivo, empresa, item(chaveItem, produto, quantidade, local));
        return mudancas(antes, leEstoque(*loja));
    }

    static TOrcamentoPedidoVendaDetVO item(int chave, int produto, double quantidade, int local)
    {
        TOrcamentoPedidoVendaDetVO vo;
        vo.setId(chave);
        vo.setIdProduto(produto);
        vo.setQuantidade(quantidade);
        vo.setIdLocal(local);
        return vo;
    }

    std::unique_ptr<LojaDeTeste> loja;
    GravadorLog log;
};

TEST_P(RegrasEstoqueTest, CompanyStockByProductKind)
{
    OpcoesEstoque opcoes(*loja->dm, "");  // no location stock: only PRODUTO_EMPRESA moves
    const struct {
        const char* caso;
        int produto;
        double quantidade;
        Estoque esperado;
    } casos[] = {
        {"TIPO_BAIXA 1 takes the components only", kCompostoBaixa1, 3,
         {{pe(1, kComponenteA), -6}, {pe(1, kComponenteB), -1.5}}},
        {"TIPO_BAIXA 2 takes itself, then the components", kCompostoBaixa2, 3,
         {{pe(1, kCompostoBaixa2), -3}, {pe(1, kComponenteA), -6}, {pe(1, kComponenteB), -1.5}}},
        {"TIPO_BAIXA 3 takes nothing", kBaixa3, 3, {}},
        {"TIPO_PRODUTO 2 takes itself only, sheet or not", kTipo2, 3, {{pe(1, kTipo2), -3}}},
        {"an empty TIPO_PRODUTO counts as 1", kTipoVazio, 3, {{pe(1, kComponenteA), -6}, {pe(1, kComponenteB), -1.5}}},
        {"an empty TIPO_BAIXA counts as 0", kBaixaVazia, 3, {{pe(1, kBaixaVazia), -3}}},
        {"a plain product takes itself", kSimples, 3, {{pe(1, kSimples), -3}}},
        {"a fractional quantity: 1.5 x 2 gives 3", kCompostoBaixa1, 1.5,
         {{pe(1, kComponenteA), -3}, {pe(1, kComponenteB), -0.75}}},
        {"a negative quantity puts stock back", kCompostoBaixa2, -2,
         {{pe(1, kCompostoBaixa2), 2}, {pe(1, kComponenteA), 4}, {pe(1, kComponenteB), 1}}},
        {"a product without stock rows changes nothing", 77, 3, {}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(baixa(1, caso.produto, caso.quantidade, 2), caso.esperado) << caso.caso;
}

TEST_P(RegrasEstoqueTest, LocationStockByOptionFlags)
{
    const struct {
        const char* caso;
        const char* pos9;
        const char* pos10;
        const char* pos11;
        int chaveItem;
        int local;
        Estoque esperado;
    } casos[] = {
        {"9 alone: the plain row of the item's location, once", "S", "", "", kItemComVariacao, 2,
         {{pl(1, 2, kSimples), -3}}},
        {"10 with breakdown rows: each row at its colour and size", "", "S", "", kItemComVariacao, 2,
         {{pl(1, 2, kSimples, kCor, kTamanhoP), -2}, {pl(1, 2, kSimples, kCor, kTamanhoM), -1}}},
        {"11 works as 10", "", "", "S", kItemComVariacao, 2,
         {{pl(1, 2, kSimples, kCor, kTamanhoP), -2}, {pl(1, 2, kSimples, kCor, kTamanhoM), -1}}},
        {"10 without breakdown rows: no location stock", "", "S", "", kItemSemVariacao, 2, {}},
        {"9 and 10 with breakdown rows: the rows, not the plain row", "S", "S", "", kItemComVariacao, 2,
         {{pl(1, 2, kSimples, kCor, kTamanhoP), -2}, {pl(1, 2, kSimples, kCor, kTamanhoM), -1}}},
        {"9 and 10 without breakdown rows: the plain row", "S", "S", "", kItemSemVariacao, 2,
         {{pl(1, 2, kSimples), -3}}},
        {"no option: no location stock", "", "", "", kItemComVariacao, 2, {}},
        {"a location without rows changes nothing", "S", "", "", kItemSemVariacao, 3, {}},
    };
    for (const auto& caso : casos) {
        OpcoesEstoque opcoes(*loja->dm, caso.pos9, caso.pos10, caso.pos11);
        Estoque esperado = caso.esperado;
        esperado[pe(1, kSimples)] = -3;
        EXPECT_EQ(baixa(1, kSimples, 3, caso.local, caso.chaveItem), esperado) << caso.caso;
    }
}

TEST_P(RegrasEstoqueTest, UnknownSizeCodeTakesNothingButEnsuresThePlainRow)
{
    OpcoesEstoque opcoes(*loja->dm, "S", "S");
    // Location 3 has no rows: the breakdown makes its plain row (at 0), the unknown size takes
    // nothing, and the plain row is not taken since a breakdown row applied.
    const Estoque mudou = baixa(1, kSimples, 3, 3, kItemTamanhoDesconhecido);
    EXPECT_EQ(mudou, (Estoque{{pe(1, kSimples), -3}}));
    const Estoque depois = leEstoque(*loja);
    ASSERT_TRUE(depois.count(pl(1, 3, kSimples)));
    EXPECT_EQ(depois.at(pl(1, 3, kSimples)), 0.0);
    EXPECT_FALSE(depois.count(pl(1, 3, kSimples, kCor, 0)));
}

TEST_P(RegrasEstoqueTest, StatementsAndTheirBoundValues)
{
    OpcoesEstoque opcoes(*loja->dm, "S", "S");
    {
        RastroSql rastro;
        ContextoArquivo arquivo = loja->arquivo();
        TImportaController::BaixarEstoque(arquivo, 1, item(kItemSemVariacao, kCompostoBaixa2, 1.5, 2));
        EXPECT_EQ(rastro.estoqueComValores(), (QStringList{
                                                  "produto_empresa - 1.5 12 1",
                                                  "FICHA_TECNICA 12",
                                                  "produto_empresa - 3 20 1",
                                                  "produto_empresa - 0.75 21 1",
                                                  "OPVD_VARIACAO 999",
                                                  "produto_Local - 1.5 12 1 1 1 2",
                                              }));
    }
    {
        RastroSql rastro;
        ContextoArquivo arquivo = loja->arquivo();
        TImportaController::BaixarEstoque(arquivo, 1, item(kItemComVariacao, kSimples, -2, 2));
        EXPECT_EQ(rastro.estoqueComValores(), (QStringList{
                                                  "produto_empresa - -2 10 1",
                                                  "OPVD_VARIACAO 1000",
                                                  "produto_Local - 2 10 1 7 31 2",
                                                  "produto_Local - 1 10 1 7 32 2",
                                              }));
    }
    {
        RastroSql rastro;
        TProdutoLocalVO linha;
        linha.setIdEmpresa(3);
        linha.setIdLocal(4);
        linha.setIdProduto(10);
        linha.setIdCor(1);
        linha.setIdTamanho(1);
        linha.setPontoPedido(1e-7);
        ContextoArquivo arquivo = loja->arquivo();
        TImportaController::SomaLocalEstoque(arquivo, linha);
        linha.setPontoPedido(2.25);
        TImportaController::BaixaLocalEstoque(arquivo, linha);
        linha.setPontoPedido(0.5);
        TImportaController::BaixaLocalEstoque(arquivo, linha);
        EXPECT_EQ(rastro.estoqueComValores(), (QStringList{
                                                  "produto_Local + 1e-07 10 3 1 1 4",
                                                  "produto_Local - 2.25 10 3 1 1 4",
                                                  "produto_Local - 0.5 10 3 1 1 4",
                                              }));
        // The keys and the quantity are bound, not written in: quantities of the same form and
        // scale share one statement text, prepared once.
        EXPECT_EQ(rastro.sqls[1].contains(QStringLiteral("2.25")), false);
        EXPECT_EQ(rastro.sqls[0].contains(QStringLiteral("ID_PRODUTO = :pIdProduto")), true);
    }
    {
        // With nothing in the ledger for them, the give-backs read the stored items (an order's
        // by the item key 0, as stored before the ledger existed).
        RastroSql rastro;
        ContextoArquivo arquivo = loja->arquivo();
        TImportaController::DevolveEstoque(arquivo, QStringLiteral("42"));
        TImportaController::RetornaEstoque(arquivo, 43);
        const QString doLivro = QStringLiteral("select TABELA, ID_EMPRESA, ID_PRODUTO, ID_LOCAL, ID_COR, ID_TAMANHO, QUANTIDADE "
                                               "from INTEGRACAO_ESTOQUE where ORIGEM = :pOrigem and UID = :pUid order by ID");
        EXPECT_EQ(rastro.sqls,
                  (QStringList{
                      QStringLiteral("SELECT UID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE ID = :Parametro"), doLivro,
                      QStringLiteral("select ID_PRODUTO, QUANTIDADE, OPVD.ID_LOCAL, OPVC.ID_EMPRESA from ORCAMENTO_PEDIDO_VENDA_DET OPVD   "
                                     "inner join ORCAMENTO_PEDIDO_VENDA_CAB OPVC on (OPVC.ID = OPVD.ID_ORCAMENTO_VENDA_CABECALHO) "
                                     "where ID_ORCAMENTO_VENDA_CABECALHO = :pIdPedido"),
                      QStringLiteral("SELECT UID FROM MOV_INTERNA WHERE ID = :Parametro"), doLivro,
                      QStringLiteral("select  mi.id,  mi.doc,   mi.tipo_mov,  mi.id_empresa,  mi.id_empresa_Destino,  mi.id_local_origem, "
                                     "mi.id_local_destino,  mi.uid,  mit.id_produto,  mit.qtd,     mit.custo_medio, mit.preco_compra, "
                                     "mit.id_local,    mit.id_local_destino as id_local_destino2 from mov_interna mi   inner join "
                                     "itens_mov_interna Mit on (mi.id = mit.id_mov_interna) where mi.id = :pIdMovimento"),
                  }));
    }
    // The negative quantity really adds on both servers; the breakdown rows take their own
    // quantities whatever the item's sign; the exponent form runs.
    const Estoque atual = leEstoque(*loja);
    EXPECT_EQ(atual.at(pe(1, kSimples)), 102.0);
    EXPECT_EQ(atual.at(pl(1, 2, kSimples, kCor, kTamanhoP)), 48.0);
    EXPECT_EQ(atual.at(pl(3, 4, kSimples)), 47.25);
}

TEST_P(RegrasEstoqueTest, BoundQuantityLeavesWhatItsLiteralLeaves)
{
    // The stock statements bind the quantity they once wrote into their text. Whatever its form
    // (finer than the column's scale, a tie at the column's last place, an exponent, a negative
    // number), the row must end exactly where the literal statement leaves its twin row.
    const char* quantidades[] = {"1.5",        "-2",         "0.0000005",       "0.0000015", "1.23456789",
                                 "1E-7",       "5E-7",       "123456.123456789", "0.333333333333333",
                                 "-0.0000025", "1000.0000005"};
    for (const char* q : quantidades) {
        loja->banco.executa(QStringLiteral("UPDATE PRODUTO_EMPRESA SET PONTO_PEDIDO = 1000.5 WHERE ID_EMPRESA = 1 AND "
                                           "ID_PRODUTO IN (%1, %2)")
                                .arg(kSimples)
                                .arg(kTipo2));
        loja->banco.executa(QStringLiteral(" Update produto_empresa \r  Set PONTO_PEDIDO = PONTO_PEDIDO - %1\r Where "
                                           "ID_PRODUTO = %2 and ID_EMPRESA = 1")
                                .arg(QLatin1String(q))
                                .arg(kSimples));
        ContextoArquivo arquivo = loja->arquivo();
        TImportaController::EfetuaBaixa(arquivo, QLatin1String(q), kTipo2, 1);
        const auto linhas = consulta(*loja, QStringLiteral("SELECT ID_PRODUTO, PONTO_PEDIDO FROM PRODUTO_EMPRESA WHERE "
                                                           "ID_EMPRESA = 1 AND ID_PRODUTO IN (%1, %2) ORDER BY ID_PRODUTO")
                                                .arg(kSimples)
                                                .arg(kTipo2));
        ASSERT_EQ(linhas.size(), 2u);
        EXPECT_EQ(linhas[1][1].toString(), linhas[0][1].toString()) << "quantity " << q;
    }
}

TEST_P(RegrasEstoqueTest, FailingStatementAlertsTwiceAndFailsTheFile)
{
    loja->banco.executa(QStringLiteral("DROP TABLE PRODUTO"));
    OpcoesEstoque opcoes(*loja->dm, "S");
    GravadorAlertas alertas;
    const Estoque antes = leEstoque(*loja);
    ContextoArquivo arquivo = loja->arquivo();
    EXPECT_THROW(TImportaController::BaixarEstoque(arquivo, 1, item(kItemSemVariacao, kSimples, 3, 2)), FalhaDoArquivo);
    ASSERT_EQ(alertas.textos.size(), 2) << alertas.textos.join(u'\n').toStdString();
    EXPECT_EQ(alertas.textos[0], QStringLiteral("Erro na Baixa do Estoque = EDatabaseError"));
    EXPECT_TRUE(alertas.textos[1].startsWith(QStringLiteral("Erro  = "))) << alertas.textos[1].toStdString();
    EXPECT_TRUE(alertas.textos[1].contains(QStringLiteral("PRODUTO"), Qt::CaseInsensitive));
    EXPECT_EQ(leEstoque(*loja), antes) << "the rule stops at its first step";
}

TEST_P(RegrasEstoqueTest, MissingSheetFailsTheFileInsteadOfTakingPartOfTheItem)
{
    loja->banco.executa(QStringLiteral("DROP TABLE FICHA_TECNICA"));
    OpcoesEstoque opcoes(*loja->dm, "S");
    GravadorAlertas alertas;
    ContextoArquivo arquivo = loja->arquivo();
    EXPECT_THROW(TImportaController::BaixarEstoque(arquivo, 1, item(kItemSemVariacao, kCompostoBaixa2, 3, 2)), FalhaDoArquivo);
    EXPECT_EQ(alertas.textos.size(), 2) << alertas.textos.join(u'\n').toStdString();
}

/// An order stored by hand: header 1000 of company 1 with the items of the fixture's keys.
void gravaPedido(BancoDeTeste& banco)
{
    banco.executa(QStringLiteral("INSERT INTO ORCAMENTO_PEDIDO_VENDA_CAB (ID, ID_EMPRESA, UID) VALUES (1000, 1, 'A')"));
    const struct {
        int chave;
        int produto;
        const char* quantidade;
        int local;
    } itens[] = {{kItemComVariacao, kSimples, "3", 2}, {kItemSemVariacao, kCompostoBaixa2, "1.5", 2}, {1002, kTipo2, "2", 4}};
    for (const auto& i : itens)
        banco.executa(QStringLiteral("INSERT INTO ORCAMENTO_PEDIDO_VENDA_DET (ID, ID_ORCAMENTO_VENDA_CABECALHO, ID_PRODUTO, "
                                     "QUANTIDADE, ID_LOCAL) VALUES (%1, 1000, %2, %3, %4)")
                          .arg(i.chave)
                          .arg(i.produto)
                          .arg(QLatin1String(i.quantidade))
                          .arg(i.local));
}

TEST_P(RegrasEstoqueTest, OrderGiveBackMirrorsItsImport)
{
    gravaPedido(loja->banco);
    const Estoque inicial = leEstoque(*loja);
    const struct {
        const char* pos9;
        const char* pos10;
    } opcoes[] = {{"", ""}, {"S", ""}, {"", "S"}, {"S", "S"}};
    for (const auto& o : opcoes) {
        SCOPED_TRACE(std::string("options 9='") + o.pos9 + "' 10='" + o.pos10 + "'");
        OpcoesEstoque flags(*loja->dm, o.pos9, o.pos10);
        {
            // what the import takes, recorded under the order's UID: each item, with the key
            // of its breakdown, for the header's company
            ContextoArquivo arquivo = loja->arquivo();
            const livro::Origem origem(arquivo, livro::kPedido, QStringLiteral("A"));
            TImportaController::BaixarEstoque(arquivo, 1, item(kItemComVariacao, kSimples, 3, 2));
            TImportaController::BaixarEstoque(arquivo, 1, item(kItemSemVariacao, kCompostoBaixa2, 1.5, 2));
            TImportaController::BaixarEstoque(arquivo, 1, item(1002, kTipo2, 2, 4));
        }
        const Estoque tomado = mudancas(inicial, leEstoque(*loja));
        EXPECT_FALSE(tomado.empty());

        // The options change before the give-back: it follows the ledger, not them.
        OpcoesEstoque outras(*loja->dm, o.pos9[0] ? "" : "S", o.pos10[0] ? "" : "S");
        ContextoArquivo arquivo = loja->arquivo();
        TImportaController::DevolveEstoque(arquivo, QStringLiteral("1000"));
        EXPECT_EQ(leEstoque(*loja), inicial);
        EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM INTEGRACAO_ESTOQUE")).toInt(), 0);
    }
    // An order not stored gives nothing back.
    OpcoesEstoque flags(*loja->dm, "S", "S");
    ContextoArquivo arquivo = loja->arquivo();
    TImportaController::DevolveEstoque(arquivo, QStringLiteral("0"));
    TImportaController::DevolveEstoque(arquivo, QStringLiteral("4242"));
    EXPECT_EQ(leEstoque(*loja), inicial);
}

TEST_P(RegrasEstoqueTest, OrderGiveBackPutsTheItemsBack)
{
    gravaPedido(loja->banco);
    OpcoesEstoque opcoes(*loja->dm, "S");
    const Estoque antes = leEstoque(*loja);
    ContextoArquivo arquivo = loja->arquivo();
    TImportaController::DevolveEstoque(arquivo, QStringLiteral("1000"));
    EXPECT_EQ(mudancas(antes, leEstoque(*loja)),
              (Estoque{{pe(1, kSimples), 3},
                       {pl(1, 2, kSimples), 3},
                       {pe(1, kCompostoBaixa2), 1.5},
                       {pe(1, kComponenteA), 3},
                       {pe(1, kComponenteB), 0.75},
                       {pl(1, 2, kCompostoBaixa2), 1.5},
                       {pe(1, kTipo2), 2},
                       {pl(1, 4, kTipo2), 2}}));
}

TEST_P(RegrasEstoqueTest, MovementGiveBackByType)
{
    const struct {
        const char* caso;
        const char* tipo;
        int localDestino;
        int produto;
        const char* pos9;
        Estoque esperado;
    } casos[] = {
        {"T: back to the origin, off the destination", "T", 4, kSimples, "S",
         {{pe(1, kSimples), 5}, {pe(2, kSimples), -5}, {pl(1, 2, kSimples), 5}, {pl(2, 4, kSimples), -5}}},
        {"T without location stock", "T", 4, kSimples, "", {{pe(1, kSimples), 5}, {pe(2, kSimples), -5}}},
        {"T to location 0 gives back at location 1", "T", 0, kSimples, "S",
         {{pe(1, kSimples), 5}, {pe(2, kSimples), -5}, {pl(1, 2, kSimples), 5}, {pl(2, 1, kSimples), -5}}},
        {"T of a composite gives its components back", "T", 4, kCompostoBaixa1, "S",
         {{pe(1, kComponenteA), 10},
          {pe(1, kComponenteB), 2.5},
          {pe(2, kComponenteA), -10},
          {pe(2, kComponenteB), -2.5},
          {pl(1, 2, kCompostoBaixa1), 5},
          {pl(2, 4, kCompostoBaixa1), -5}}},
        {"E: back to the origin company at the destination location", "E", 4, kSimples, "S",
         {{pe(1, kSimples), 5}, {pl(1, 4, kSimples), 5}}},
        {"I: between the plain rows", "I", 4, kSimples, "S", {{pl(2, 4, kSimples), -5}, {pl(1, 2, kSimples), 5}}},
        {"I without location stock: nothing", "I", 4, kSimples, "", {}},
        {"a type the import does not move: nothing", "t", 4, kSimples, "S", {}},
    };
    int chave = 1000;
    for (const auto& caso : casos) {
        ++chave;
        loja->banco.executa(QStringLiteral("INSERT INTO MOV_INTERNA (ID, TIPO_MOV, ID_EMPRESA, ID_EMPRESA_DESTINO, "
                                           "ID_LOCAL_ORIGEM, ID_LOCAL_DESTINO, UID) VALUES (%1, '%2', 1, 2, 2, %3, 'M%1')")
                                .arg(chave)
                                .arg(QLatin1String(caso.tipo))
                                .arg(caso.localDestino));
        loja->banco.executa(QStringLiteral("INSERT INTO ITENS_MOV_INTERNA (ID, ID_MOV_INTERNA, ID_PRODUTO, QTD, ID_LOCAL) "
                                           "VALUES (%1, %1, %2, 5, 9)")
                                .arg(chave)
                                .arg(caso.produto));
        OpcoesEstoque opcoes(*loja->dm, caso.pos9);
        const Estoque antes = leEstoque(*loja);
        ContextoArquivo arquivo = loja->arquivo();
        TImportaController::RetornaEstoque(arquivo, chave);
        EXPECT_EQ(mudancas(antes, leEstoque(*loja)), caso.esperado) << caso.caso;
    }
}

INSTANTIATE_TEST_SUITE_P(Bancos, RegrasEstoqueTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
