// The stock-location guarantee on each database form.
#include "persistence/Biblioteca.h"
#include "platform/CanalAlertas.h"
#include "schema/ProdutoLocalVO.h"
#include "support/GravadorLog.h"
#include "support/LojaDeTeste.h"

#include <gtest/gtest.h>

namespace {

class GaranteProdutoLocalTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override { loja = std::make_unique<LojaDeTeste>(GetParam()); }
    void TearDown() override { loja.reset(); }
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
    return vo;
}

TEST_P(GaranteProdutoLocalTest, InsertsOnceForEachOfTheFiveKeys)
{
    EXPECT_TRUE(GaranteProdutoLocal(chaves(1, 2, 3, 4, 5)));
    EXPECT_FALSE(GaranteProdutoLocal(chaves(1, 2, 3, 4, 5)));
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT QTD_ESTOQUE FROM PRODUTO_LOCAL")).toDouble(), 0.0);
    // each key on its own makes another row
    EXPECT_TRUE(GaranteProdutoLocal(chaves(9, 2, 3, 4, 5)));
    EXPECT_TRUE(GaranteProdutoLocal(chaves(1, 9, 3, 4, 5)));
    EXPECT_TRUE(GaranteProdutoLocal(chaves(1, 2, 9, 4, 5)));
    EXPECT_TRUE(GaranteProdutoLocal(chaves(1, 2, 3, 9, 5)));
    EXPECT_TRUE(GaranteProdutoLocal(chaves(1, 2, 3, 4, 9)));
    EXPECT_EQ(linhas(), 6);
    EXPECT_EQ(loja->dm->CDSProdutoLocal.FieldCount(), 8);
}

TEST_P(GaranteProdutoLocalTest, FailureAlertsTwiceAndGivesFalse)
{
    loja->banco.executa(QStringLiteral("DROP TABLE PRODUTO_LOCAL"));
    QStringList alertas;
    auto ligacao = QObject::connect(&CanalAlertas::instancia(), &CanalAlertas::alerta,
                                    [&](const QString& t) { alertas << t; });
    GravadorLog log;
    EXPECT_FALSE(GaranteProdutoLocal(chaves(1, 1, 1, 1, 1)));
    QObject::disconnect(ligacao);
    ASSERT_EQ(alertas.size(), 2);
    EXPECT_TRUE(alertas[0].startsWith(QStringLiteral("Erro na Verifica e Insere Produto Local, dentro da Biblioteca = ")));
    EXPECT_TRUE(alertas[1].startsWith(QStringLiteral("Erro ao verificar o cadastro por Local, produto, tamanho,cor = ")));
    EXPECT_TRUE(alertas[1].contains(QStringLiteral("PRODUTO_LOCAL"), Qt::CaseInsensitive));
}

INSTANTIATE_TEST_SUITE_P(Bancos, GaranteProdutoLocalTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
