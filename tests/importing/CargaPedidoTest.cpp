// Sales orders ("Ped") and cancellations ("Can") on each database form: an order imported any
// number of times leaves its stock taken once, the customer and header rules, cancellation,
// and a file that fails leaves the database exactly as it was.
#include "importing/ImportaController.h"
#include "persistence/Biblioteca.h"
#include "schema/OrcamentoPedidoVendaCabVO.h"
#include "schema/TotalTipoPgtoVO.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using namespace estoque;

const QString kUid = QStringLiteral("PED-1");

/// An order of two items (a plain product and a composite taking itself too) and two payments.
QStringList pedido(const QString& uid = kUid, int empresa = 1, const QString& quantidadeComposto = QStringLiteral("1.5"))
{
    return {linhaPedido(uid, empresa,
                        {{QStringLiteral("ID"), QStringLiteral("77")},
                         {QStringLiteral("DATA_PREVISTA_ENTREGA"), QStringLiteral("2026-03-10")},
                         {QStringLiteral("VALIDADE"), QStringLiteral("null")},
                         {QStringLiteral("HORA_SAIDA"), QStringLiteral("99:99:99")},
                         {QStringLiteral("VALOR_TOTAL"), QStringLiteral("12.50")},
                         {QStringLiteral("STATUS_PEDIDO"), QStringLiteral("A")},
                         {QStringLiteral("SINCRONIZADO"), QStringLiteral("N")}}),
            linhaItem(kSimples, QStringLiteral("3"), 2,
                      {{QStringLiteral("ID"), QStringLiteral("501")},
                       {QStringLiteral("UID"), QStringLiteral("I-1")},
                       {QStringLiteral("SINCRONIZADO"), QStringLiteral("N")}}),
            linhaItem(kCompostoBaixa2, quantidadeComposto, 2, {{QStringLiteral("ID"), QStringLiteral("502")}}),
            linhaPagamento(QStringLiteral("10.00"),
                           {{QStringLiteral("ID"), QStringLiteral("601")},
                            {QStringLiteral("UID"), QStringLiteral("G-1")},
                            {QStringLiteral("DATA_SINCRONIZACAO"), QStringLiteral("01/01/2000")},
                            {QStringLiteral("SINCRONIZADO"), QStringLiteral("N")}}),
            linhaPagamento(QStringLiteral("2.50"))};
}

/// What `pedido()` takes from company `empresa` with location stock on.
Estoque tomadoPeloPedido(int empresa = 1)
{
    return {{pe(empresa, kSimples), -3},       {pl(empresa, 2, kSimples), -3},       {pe(empresa, kCompostoBaixa2), -1.5},
            {pe(empresa, kComponenteA), -3},   {pe(empresa, kComponenteB), -0.75}, {pl(empresa, 2, kCompostoBaixa2), -1.5}};
}

class CargaPedidoTest : public ::testing::TestWithParam<FormaBanco> {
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
    bool cancela(const QStringList& linhas)
    {
        return loja->importa(&TImportaController::GravaCargaPedidoCancelado, arquivos.escreve(QStringLiteral("0001.Can"), linhas)).importado;
    }

    QVariant valor(const QString& sql) { return loja->banco.valor(sql); }
    int chaveDe(const QString& uid)
    {
        return valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = '%1'").arg(uid)).toInt();
    }
    int cabecalhos(const QString& uid)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = '%1'").arg(uid)).toInt();
    }
    QStringList itens(int chave)
    {
        return conteudo(*loja, QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_DET WHERE ID_ORCAMENTO_VENDA_CABECALHO = %1 "
                                              "ORDER BY ID")
                                   .arg(chave));
    }
    QStringList pagamentos(int chave)
    {
        return conteudo(*loja, QStringLiteral("SELECT ID FROM TOTAL_TIPO_PGTO WHERE ID_ORCAMENTO_PEDIDO_VENDA_CAB = %1 ORDER BY ID")
                                   .arg(chave));
    }
    QStringList logs() { return conteudo(*loja, QStringLiteral("SELECT LOG_ERRO FROM LOG_IMPORTACAO ORDER BY ID")); }
    Estoque mudou() { return mudancas(inicial, leEstoque(*loja)); }

    /// Everything an order file can touch.
    QStringList banco()
    {
        QStringList tudo;
        for (const char* tabela : {"ORCAMENTO_PEDIDO_VENDA_CAB", "ORCAMENTO_PEDIDO_VENDA_DET", "TOTAL_TIPO_PGTO", "PESSOA",
                                   "PRODUTO_EMPRESA", "PRODUTO_LOCAL"})
            tudo << conteudo(*loja, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(tabela)));
        return tudo;
    }

    std::unique_ptr<LojaDeTeste> loja;
    PastaDeArquivos arquivos;
    Estoque inicial;
    GravadorLog log;
};

TEST_P(CargaPedidoTest, SameFileTwiceLeavesOneOrderAndItsStockTakenOnce)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    ASSERT_TRUE(importa(pedido()));
    const int chave = chaveDe(kUid);
    ASSERT_GT(chave, 0);
    EXPECT_EQ(mudou(), tomadoPeloPedido());
    const QStringList primeirosItens = itens(chave);
    EXPECT_EQ(primeirosItens.size(), 2);
    EXPECT_EQ(pagamentos(chave).size(), 2);

    ASSERT_TRUE(importa(pedido()));
    EXPECT_EQ(cabecalhos(kUid), 1);
    EXPECT_EQ(chaveDe(kUid), chave) << "the header is updated in place";
    const QStringList novosItens = itens(chave);
    ASSERT_EQ(novosItens.size(), 2);
    for (const QString& item : novosItens)
        EXPECT_FALSE(primeirosItens.contains(item)) << "items are inserted again with new keys";
    EXPECT_EQ(pagamentos(chave).size(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TOTAL_TIPO_PGTO")).toInt(), 2);
    EXPECT_EQ(mudou(), tomadoPeloPedido());
    EXPECT_TRUE(logs().isEmpty());
}

TEST_P(CargaPedidoTest, ColumnsTheImportSets)
{
    OpcoesEstoque opcoes(*loja->dm, "");
    ASSERT_TRUE(importa(pedido()));
    const int chave = chaveDe(kUid);
    const QStringList cabecalho = conteudo(
        *loja, QStringLiteral("SELECT SINCRONIZADO, ID_KLOV, VALIDADE, VALOR_TOTAL, ID_PESSOA, ID_EMPRESA FROM "
                              "ORCAMENTO_PEDIDO_VENDA_CAB WHERE ID = %1")
                   .arg(chave));
    ASSERT_EQ(cabecalho.size(), 1);
    const QStringList c = cabecalho[0].split(u'|');
    EXPECT_EQ(c[0], QStringLiteral("S"));
    EXPECT_EQ(c[1], QStringLiteral("77"));
    EXPECT_EQ(c[2], QStringLiteral("2026-03-10"));
    EXPECT_EQ(c[3].toDouble(), 12.5);
    EXPECT_EQ(c[4].toInt(), kPessoaPadrao);
    EXPECT_EQ(c[5].toInt(), 1);
    const QString hora = valor(QStringLiteral("SELECT HORA_SAIDA FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE ID = %1").arg(chave)).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$")).match(hora).hasMatch()) << hora.toStdString();

    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT ID_ORCAMENTO_VENDA_CABECALHO, SINCRONIZADO, ID_KLOV, UID FROM "
                                             "ORCAMENTO_PEDIDO_VENDA_DET ORDER BY ID")),
              (QStringList{QStringLiteral("%1|S|501|I-1").arg(chave), QStringLiteral("%1|S|502|<null>").arg(chave)}));
    // The payment carries the server's date in the store's short form; the mapper hands such a
    // text to Firebird with dots.
    const QString hoje = DataHoraServidor(loja->conexao()).date().toString(QStringLiteral("dd/MM/yyyy"));
    QString resto = linhaPagamento(QStringLiteral("1"), {{QStringLiteral("DATA_SINCRONIZACAO"), QStringLiteral("01/01/2000")}})
                        .mid(QStringLiteral("PEDIDO_PGTO|").size());
    ContextoArquivo arquivo = loja->arquivo();
    const auto pagamento = TImportaController::PreencheObjetoPagtoPedido(arquivo, resto);
    ASSERT_TRUE(pagamento);
    EXPECT_EQ(pagamento->DataSincronizacao(), hoje);
    EXPECT_TRUE(pagamento->HoraSincronizacao().isEmpty());
    const QString gravada = GetParam() == FormaBanco::MySQL ? hoje : QString(hoje).replace(u'/', u'.');
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT ID_ORCAMENTO_PEDIDO_VENDA_CAB, SINCRONIZADO, ID_KLOV, UID, "
                                             "DATA_SINCRONIZACAO, HORA_SINCRONIZACAO FROM TOTAL_TIPO_PGTO ORDER BY ID")),
              (QStringList{QStringLiteral("%1|S|601|G-1|%2|<null>").arg(chave).arg(gravada),
                           QStringLiteral("%1|S|<null>|<null>|%2|<null>").arg(chave).arg(gravada)}));
}

TEST_P(CargaPedidoTest, CustomerRules)
{
    OpcoesEstoque opcoes(*loja->dm, "");
    const struct {
        const char* caso;
        const char* idPessoa;
        const char* cpf;
        int esperado;  // -1: a person created for the document
    } casos[] = {
        {"5 is kept whatever the document", "5", "111", kPessoaPadrao},
        {"no document gives 5", "12", "", kPessoaPadrao},
        {"a known document gives its person", "12", "111", kPessoaComDocumento},
        {"an unknown document creates a person", "12", "999", -1},
    };
    int n = 0;
    for (const auto& caso : casos) {
        const QString uid = QStringLiteral("CLI-%1").arg(++n);
        ASSERT_TRUE(importa({linhaPedido(uid, 1,
                                         {{QStringLiteral("ID_PESSOA"), QLatin1String(caso.idPessoa)},
                                          {QStringLiteral("CPF_CNPJ"), QLatin1String(caso.cpf)},
                                          {QStringLiteral("NOME"), QStringLiteral("Bruno")}})}))
            << caso.caso;
        const int pessoa =
            valor(QStringLiteral("SELECT ID_PESSOA FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = '%1'").arg(uid)).toInt();
        if (caso.esperado >= 0) {
            EXPECT_EQ(pessoa, caso.esperado) << caso.caso;
            continue;
        }
        EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT ID, NOME, OBSERVACAO FROM PESSOA WHERE CPF_CNPJ = '999'")),
                  QStringList{QStringLiteral("%1|Bruno|Cliente Cadastrado na Loja: 1").arg(pessoa)})
            << caso.caso;
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PESSOA")).toInt(), 3);
}

TEST_P(CargaPedidoTest, HeaderFieldRules)
{
    OpcoesEstoque opcoes(*loja->dm, "");
    const struct {
        const char* campo;
        const char* texto;
        const QString& (TOrcamentoPedidoVendaCabVO::*le)() const;
        const char* esperado;
    } casos[] = {
        {"VALIDADE", "null", &TOrcamentoPedidoVendaCabVO::Validade, "2026-03-10"},
        {"VALIDADE", "0", &TOrcamentoPedidoVendaCabVO::Validade, "2026-03-10"},
        {"VALIDADE", "", &TOrcamentoPedidoVendaCabVO::Validade, "2026-03-10"},
        {"VALIDADE", "NULL", &TOrcamentoPedidoVendaCabVO::Validade, "NULL"},
        {"VALIDADE", "2026-04-01", &TOrcamentoPedidoVendaCabVO::Validade, "2026-04-01"},
        {"ID", "abc", &TOrcamentoPedidoVendaCabVO::IdKlov, "0"},
        {"ID", "", &TOrcamentoPedidoVendaCabVO::IdKlov, "0"},
        {"ID", "12", &TOrcamentoPedidoVendaCabVO::IdKlov, "12"},
        {"SINCRONIZADO", "N", &TOrcamentoPedidoVendaCabVO::Sincronizado, "S"},
        {"ID_KLOV", "99", &TOrcamentoPedidoVendaCabVO::IdKlov, "0"},
    };
    for (const auto& caso : casos) {
        QString resto = linhaPedido(QStringLiteral("REGRAS"), 1,
                                    {{QStringLiteral("DATA_PREVISTA_ENTREGA"), QStringLiteral("2026-03-10")},
                                     {QLatin1String(caso.campo), QLatin1String(caso.texto)}})
                            .mid(QStringLiteral("PEDIDO|").size());
        ContextoArquivo arquivo = loja->arquivo();
        const auto cabecalho = TImportaController::PreencheObjetoCabecalhoPedido(arquivo, resto);
        ASSERT_TRUE(cabecalho) << caso.campo << "=" << caso.texto;
        EXPECT_EQ(((*cabecalho).*caso.le)(), QLatin1String(caso.esperado)) << caso.campo << "=" << caso.texto;
        EXPECT_EQ(cabecalho->Uid(), QStringLiteral("REGRAS"));
    }
    const struct {
        const char* texto;
        double peso;
    } pesos[] = {{"2.5", 0}, {"3", 3}, {"", 0}, {"x", 0}};
    for (const auto& caso : pesos) {
        QString resto = linhaPedido(QStringLiteral("PESO"), 1, {{QStringLiteral("PESO_TOTAL"), QLatin1String(caso.texto)},
                                                               {QStringLiteral("QTD_VOLUME"), QLatin1String(caso.texto)}})
                            .mid(QStringLiteral("PEDIDO|").size());
        ContextoArquivo arquivo = loja->arquivo();
        const auto cabecalho = TImportaController::PreencheObjetoCabecalhoPedido(arquivo, resto);
        ASSERT_TRUE(cabecalho);
        EXPECT_EQ(cabecalho->PesoTotal(), caso.peso) << caso.texto;
        EXPECT_EQ(cabecalho->QtdVolume(), caso.peso) << caso.texto;
    }
}

TEST_P(CargaPedidoTest, CancellationGivesTheStockBackAndKeepsTheHeader)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    // "Ped" then "Can" of the same order, as one pass hands them in.
    ASSERT_TRUE(importa(pedido()));
    const int chave = chaveDe(kUid);
    const QStringList cancelamento = {
        linhaPedido(kUid, 1,
                    {{QStringLiteral("STATUS_PEDIDO"), QStringLiteral("C")}, {QStringLiteral("OBSERVACOES"), QStringLiteral("cancelado")}},
                    QStringLiteral("PEDIDO_CANCELADO")),
        linhaItem(kSimples, QStringLiteral("7"), 2),  // passed over: a cancellation writes no item
    };
    ASSERT_TRUE(cancela(cancelamento));
    EXPECT_EQ(mudou(), Estoque{});
    EXPECT_EQ(cabecalhos(kUid), 1);
    EXPECT_EQ(chaveDe(kUid), chave);
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT STATUS_PEDIDO, OBSERVACOES, SINCRONIZADO FROM ORCAMENTO_PEDIDO_VENDA_CAB")),
              QStringList{QStringLiteral("C|cancelado|S")});
    EXPECT_TRUE(itens(chave).isEmpty());
    EXPECT_TRUE(pagamentos(chave).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET")).toInt(), 0);

    // The same cancellation again changes nothing.
    ASSERT_TRUE(cancela(cancelamento));
    EXPECT_EQ(mudou(), Estoque{});
    EXPECT_EQ(cabecalhos(kUid), 1);

    // A later order file brings it back.
    ASSERT_TRUE(importa(pedido()));
    EXPECT_EQ(chaveDe(kUid), chave);
    EXPECT_EQ(mudou(), tomadoPeloPedido());
    EXPECT_EQ(itens(chave).size(), 2);
}

TEST_P(CargaPedidoTest, CancellationOfAnUnknownOrderInsertsItsHeader)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    ASSERT_TRUE(cancela({linhaPedido(QStringLiteral("NUNCA"), 1, {}, QStringLiteral("PEDIDO_CANCELADO"))}));
    EXPECT_EQ(cabecalhos(QStringLiteral("NUNCA")), 1);
    EXPECT_EQ(mudou(), Estoque{});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET")).toInt(), 0);
}

TEST_P(CargaPedidoTest, FailingItemLeavesTheDatabaseAsBeforeTheFile)
{
    OpcoesEstoque opcoes(*loja->dm, "S", "S");
    ASSERT_TRUE(importa(pedido()));
    const QStringList antes = banco();

    // The order sent again, changed, with a new customer and a malformed item quantity.
    const QString itemRuim = linhaItem(kSimples, QStringLiteral("1,5"), 2);
    const QString pagamento = linhaPagamento(QStringLiteral("1.00"));
    QStringList arquivo = {linhaPedido(kUid, 1,
                                       {{QStringLiteral("ID_PESSOA"), QStringLiteral("12")},
                                        {QStringLiteral("CPF_CNPJ"), QStringLiteral("999")}}),
                           linhaItem(kTipo2, QStringLiteral("4"), 4), itemRuim, pagamento};
    const ResultadoImportacao falhou =
        loja->importa(&TImportaController::GravaCargaPedido, arquivos.escreve(QStringLiteral("0001.Ped"), arquivo));
    EXPECT_FALSE(falhou.importado);
    // The window and the health answer show the file's reason: it names the field and the value.
    EXPECT_EQ(falhou.motivo, QStringLiteral("Um item do pedido foi recusado: QUANTIDADE \"1,5\" não é um número decimal"));
    EXPECT_EQ(banco(), antes) << "the earlier import's items, payments and stock stay; no person is created";
    EXPECT_EQ(logs(), (QStringList{itemRuim.mid(QStringLiteral("PEDIDO_ITEM|").size()),
                                   pagamento.mid(QStringLiteral("PEDIDO_PGTO|").size())}))
        << "the filler's row, then the file's with the text of its last line";
    EXPECT_FALSE(loja->conexao().InTransaction());

    // Mended, the file replaces the order.
    arquivo[2] = linhaItem(kSimples, QStringLiteral("1.5"), 2);
    ASSERT_TRUE(importa(arquivo));
    EXPECT_EQ(mudou(), (Estoque{{pe(1, kTipo2), -4}, {pl(1, 4, kTipo2), -4}, {pe(1, kSimples), -1.5}, {pl(1, 2, kSimples), -1.5}}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE CPF_CNPJ = '999'")).toInt(), 1);
    EXPECT_EQ(itens(chaveDe(kUid)).size(), 2);
    EXPECT_EQ(pagamentos(chaveDe(kUid)).size(), 1);
}

TEST_P(CargaPedidoTest, AnItemOrPaymentTheDatabaseRefusesFailsTheWholeFile)
{
    // Items and payments may go to the database many to a statement: a row it refuses for its
    // own data still fails the file, and nothing of the file stays.
    ASSERT_TRUE(importa(pedido()));
    const QStringList antes = banco();
    const QString longo21(21, u'x');  // CODIGO_INTERNO holds 20
    const QString longo33(33, u'y');  // HASH_TRIPA holds 32
    const struct {
        const char* nome;
        QStringList linhas;
    } casos[] = {
        {"the second of three items",
         {linhaPedido(kUid, 1), linhaItem(kSimples, QStringLiteral("1"), 2),
          linhaItem(kTipo2, QStringLiteral("2"), 4, {{QStringLiteral("CODIGO_INTERNO"), longo21}}),
          linhaItem(kSimples, QStringLiteral("3"), 2), linhaPagamento(QStringLiteral("1.00"))}},
        {"the last of three payments",
         {linhaPedido(kUid, 1), linhaItem(kSimples, QStringLiteral("1"), 2), linhaPagamento(QStringLiteral("1.00")),
          linhaPagamento(QStringLiteral("2.00")), linhaPagamento(QStringLiteral("3.00"), {{QStringLiteral("HASH_TRIPA"), longo33}})}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_FALSE(importa(caso.linhas));
        EXPECT_EQ(banco(), antes) << "the earlier import's order, items, payments and stock stay as they were";
        EXPECT_FALSE(loja->conexao().InTransaction());
    }
}

TEST_P(CargaPedidoTest, FailingHeaderFailsTheFileAtItsLine)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    ASSERT_TRUE(importa(pedido()));
    const QStringList antes = banco();
    const QString cabecalhoRuim = linhaPedido(kUid, 1, {{QStringLiteral("VALOR_TOTAL"), QStringLiteral("1,5")}});
    EXPECT_EQ(loja->importa(&TImportaController::GravaCargaPedido,
                            arquivos.escreve(QStringLiteral("0001.Ped"), {cabecalhoRuim, linhaItem(kSimples, QStringLiteral("9"), 2)}))
                  .motivo,
              QStringLiteral("Cabeçalho do pedido recusado: VALOR_TOTAL \"1,5\" não é um número decimal"));
    EXPECT_FALSE(cancela({linhaPedido(kUid, 1, {{QStringLiteral("VALOR_TOTAL"), QStringLiteral("1,5")}}, QStringLiteral("PEDIDO_CANCELADO"))}));
    EXPECT_EQ(banco(), antes);
    const QString resto = cabecalhoRuim.mid(QStringLiteral("PEDIDO|").size());
    EXPECT_EQ(logs(), (QStringList{resto, resto, resto, resto}));
}

TEST_P(CargaPedidoTest, FailingStockRuleAlertsAndFailsTheWholeFile)
{
    loja->banco.executa(QStringLiteral("DROP TABLE PRODUTO_LOCAL"));
    OpcoesEstoque opcoes(*loja->dm, "S");
    GravadorAlertas alertas;
    const QStringList linhas = {linhaPedido(kUid, 1), linhaItem(kSimples, QStringLiteral("3"), 2),
                                linhaItem(kTipo2, QStringLiteral("2"), 2)};
    EXPECT_FALSE(importa(linhas));
    // The first item's location step fails: alerted as ever, and nothing after it runs.
    ASSERT_EQ(alertas.textos.size(), 2) << alertas.textos.join(u'\n').toStdString();
    EXPECT_EQ(alertas.textos[0], QStringLiteral("Erro na Baixa do Estoque = EDatabaseError"));
    EXPECT_TRUE(alertas.textos[1].startsWith(QStringLiteral("Erro  = "))) << alertas.textos[1].toStdString();
    // Nothing of the order stays: no header, no items, the company stock taken before the
    // failing step is back.
    EXPECT_EQ(cabecalhos(kUid), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT PONTO_PEDIDO FROM PRODUTO_EMPRESA WHERE ID_EMPRESA = 1 AND ID_PRODUTO = %1").arg(kSimples)).toDouble(), 100.0);
    // One import-log row, with the log text the last record left (its line after the tag).
    EXPECT_EQ(logs(), QStringList{linhas.last().mid(QStringLiteral("PEDIDO_ITEM|").size())});
}

TEST_P(CargaPedidoTest, ResentOrderWithoutCompanyKeepsItsStockOnce)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    // The stored header keeps its company when a file leaves the company out (0); the stock
    // follows the order as stored, so that giving it back later puts back what was taken.
    ASSERT_TRUE(importa(pedido(kUid, 1)));
    ASSERT_TRUE(importa(pedido(kUid, 0)));
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_EMPRESA FROM ORCAMENTO_PEDIDO_VENDA_CAB")).toInt(), 1);
    EXPECT_EQ(mudou(), tomadoPeloPedido(1));
    ASSERT_TRUE(importa(pedido(kUid, 1)));
    EXPECT_EQ(mudou(), tomadoPeloPedido(1));
    ASSERT_TRUE(cancela({linhaPedido(kUid, 0, {}, QStringLiteral("PEDIDO_CANCELADO"))}));
    EXPECT_EQ(mudou(), Estoque{});
}

INSTANTIATE_TEST_SUITE_P(Bancos, CargaPedidoTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
