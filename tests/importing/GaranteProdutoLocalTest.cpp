// The stock-location guarantee on each database form.
#include "importing/GaranteProdutoLocal.h"
#include "persistence/Biblioteca.h"
#include "platform/Erro.h"
#include "schema/ProdutoLocalVO.h"
#include "session/TransacaoDoArquivo.h"
#include "support/GravadorLog.h"
#include "support/LojaDeTeste.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class GaranteProdutoLocalTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override { loja = std::make_unique<LojaDeTeste>(GetParam()); }
    void TearDown() override { loja.reset(); }
    TSQLConnection& conexao() { return loja->conexao(); }
    int linhas() { return loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO_LOCAL")).toInt(); }
    std::unique_ptr<LojaDeTeste> loja;
};

TProdutoLocalVO chaves(int empresa, int local, int produto, int tamanho, int cor)
{
    TProdutoLocalVO vo;
    vo.setIdEmpresa(empresa);
    vo.setIdLocal(local);
    vo.setIdProduto(produto);
    vo.setIdTamanho(tamanho);
    vo.setIdCor(cor);
    vo.setQtdEstoque(99);  // not copied: a new row starts at 0
    vo.setPontoPedido(7);
    return vo;
}

TEST_P(GaranteProdutoLocalTest, InsertsOnceForEachOfTheFiveKeys)
{
    const struct {
        int empresa, local, produto, tamanho, cor;
        bool insere;
    } casos[] = {
        {1, 2, 3, 4, 5, true},  {1, 2, 3, 4, 5, false},  // the same keys again: the row exists
        {9, 2, 3, 4, 5, true},  {1, 9, 3, 4, 5, true},   // each key on its own makes another row
        {1, 2, 9, 4, 5, true},  {1, 2, 3, 9, 5, true},  {1, 2, 3, 4, 9, true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(GaranteProdutoLocal(conexao(), chaves(c.empresa, c.local, c.produto, c.tamanho, c.cor)), c.insere)
            << c.empresa << ' ' << c.local << ' ' << c.produto << ' ' << c.tamanho << ' ' << c.cor;
    }
    EXPECT_EQ(linhas(), 6);
    // every row has exactly its five keys, with stock and order point 0
    for (const auto& c : casos) {
        EXPECT_EQ(loja->banco
                      .valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO_LOCAL WHERE ID_EMPRESA = %1 AND ID_LOCAL = %2 AND "
                                            "ID_PRODUTO = %3 AND ID_TAMANHO = %4 AND ID_COR = %5 AND QTD_ESTOQUE = 0 AND "
                                            "PONTO_PEDIDO = 0")
                                 .arg(c.empresa)
                                 .arg(c.local)
                                 .arg(c.produto)
                                 .arg(c.tamanho)
                                 .arg(c.cor))
                      .toInt(),
                  1);
    }
}

TEST_P(GaranteProdutoLocalTest, TheRowIsWrittenOnTheConnectionGiven)
{
    // In that connection's transaction: rolled back with it.
    conexao().StartTransaction();
    EXPECT_TRUE(GaranteProdutoLocal(conexao(), chaves(1, 1, 1, 1, 1)));
    conexao().Rollback();
    EXPECT_EQ(linhas(), 0);
    conexao().StartTransaction();
    EXPECT_TRUE(GaranteProdutoLocal(conexao(), chaves(1, 1, 1, 1, 1)));
    conexao().Commit();
    EXPECT_EQ(linhas(), 1);
}

TEST_P(GaranteProdutoLocalTest, FailureAlertsTwiceAndGivesFalseOrFailsTheFile)
{
    loja->banco.executa(QStringLiteral("DROP TABLE PRODUTO_LOCAL"));
    for (const bool dentroDeArquivo : {false, true}) {
        SCOPED_TRACE(dentroDeArquivo ? "inside a file" : "outside a file");
        QStringList alertas;
        conexao().defineAlertas([&](const QString& t) { alertas << t; });
        GravadorLog log;
        std::optional<TransacaoDoArquivo> transacao;
        if (dentroDeArquivo) {
            transacao.emplace(conexao());
            // the file's stock move cannot go on without its location row: the file fails whole
            EXPECT_THROW(GaranteProdutoLocal(conexao(), chaves(1, 1, 1, 1, 1)), FalhaDoArquivo);
            EXPECT_TRUE(transacao->encerrada());
        } else {
            EXPECT_FALSE(GaranteProdutoLocal(conexao(), chaves(1, 1, 1, 1, 1)));
        }
        transacao.reset();
        conexao().defineAlertas({});
        ASSERT_EQ(alertas.size(), 2);
        EXPECT_TRUE(alertas[0].startsWith(QStringLiteral("Erro na Verifica e Insere Produto Local, dentro da Biblioteca = ")));
        EXPECT_TRUE(alertas[1].startsWith(QStringLiteral("Erro ao verificar o cadastro por Local, produto, tamanho,cor = ")));
        EXPECT_TRUE(alertas[1].contains(QStringLiteral("PRODUTO_LOCAL"), Qt::CaseInsensitive));
    }
}

INSTANTIATE_TEST_SUITE_P(Bancos, GaranteProdutoLocalTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
