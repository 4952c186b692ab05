// The import while the back office works on the same rows: products it inserts in the middle of a
// file, stock rows it holds or changes, a deadlock that undoes a batch. A file that met another
// session is never imported by halves, none of its records is skipped for it, and the pass takes
// no later kind, so that an order is always in before its cancellation.
#include "session/TSQLConnection.h"
#include "importing/CicloImportacao.h"
#include "session/LoteDeArquivos.h"
#include "persistence/OrvikORM.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"
#include "support/OutraSessao.h"
#include "support/RegistroProduto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <atomic>
#include <thread>

namespace {

using namespace estoque;
using namespace std::chrono_literals;

/// A database form, and for MariaDB the isolation of the program's session.
struct Caso {
    FormaBanco forma;
    bool leituraConfirmada = false;  // MariaDB READ COMMITTED instead of its REPEATABLE READ
};

std::vector<Caso> casos()
{
    std::vector<Caso> todos;
    for (FormaBanco forma : todasAsFormas()) {
        todos.push_back({forma, false});
        if (forma == FormaBanco::MySQL)
            todos.push_back({forma, true});
    }
    return todos;
}

std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& info)
{
    return nomeDaForma(info.param.forma) + (info.param.leituraConfirmada ? "LeituraConfirmada" : "");
}

struct Contagem : ObservadorCiclo {
    void arquivoTratado(const QString&, const QString& nome, bool importado, bool) override
    {
        (importado ? importados : falhos) << nome;
    }
    QStringList importados, falhos;
};

/// Runs `acao` just before the program sends a statement that `padrao` matches (the statement
/// and its values given), while it lives.
class AntesDoComando {
public:
    AntesDoComando(QRegularExpression padrao, std::function<void(const QString&, const QVariantList&)> acao)
        : m_padrao(std::move(padrao)), m_acao(std::move(acao))
    {
        TOrvikORM::defineRastreio(&AntesDoComando::anota, this);
    }
    ~AntesDoComando() { TOrvikORM::defineRastreio(nullptr, nullptr); }
    AntesDoComando(const AntesDoComando&) = delete;
    AntesDoComando& operator=(const AntesDoComando&) = delete;

private:
    static void anota(const QString& sql, const QVariantList& valores, void* eu)
    {
        auto* self = static_cast<AntesDoComando*>(eu);
        if (self->m_padrao.match(sql).hasMatch())
            self->m_acao(sql, valores);
    }
    QRegularExpression m_padrao;
    std::function<void(const QString&, const QVariantList&)> m_acao;
};

class AoLadoDaRetaguardaBase {
protected:
    void prepara(FormaBanco forma, bool leituraConfirmada = false)
    {
        loja = std::make_unique<LojaDeTeste>(forma);
        criaLoja(*loja);
        // As in a store: without it a MariaDB stock statement locks every row it scans.
        loja->banco.executa(QStringLiteral("CREATE INDEX PE_PRODUTO_EMPRESA ON PRODUTO_EMPRESA (ID_PRODUTO, ID_EMPRESA)"));
        pastaEmpresa = loja->usaPastaDeTroca(troca.path() + QStringLiteral("/pdv/"));
        if (leituraConfirmada) {
            QSqlQuery sessao(loja->conexao().banco());
            ASSERT_TRUE(sessao.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")));
        }
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, contagem);
        inicial = leEstoque(*loja);
    }

    void entrega(const QString& nome, const QStringList& linhas)
    {
        QFile f(pastaEmpresa + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& linha : linhas)
            f.write(linha.toLatin1() + "\r\n");
    }
    QStringList naPasta() const { return QDir(pastaEmpresa).entryList(QDir::Files, QDir::Name); }
    QVariant valor(const QString& sql) { return loja->banco.valor(sql); }
    QStringList cancelamento(const QString& uid)
    {
        return {linhaPedido(uid, 1, {{QStringLiteral("STATUS_PEDIDO"), QStringLiteral("C")}}, QStringLiteral("PEDIDO_CANCELADO"))};
    }
    QStringList situacoes()
    {
        return conteudo(*loja, QStringLiteral("SELECT UID, STATUS_PEDIDO FROM ORCAMENTO_PEDIDO_VENDA_CAB ORDER BY UID"));
    }

    std::unique_ptr<LojaDeTeste> loja;
    std::unique_ptr<CicloImportacao> ciclo;
    Contagem contagem;
    QTemporaryDir troca;
    QString pastaEmpresa;
    Estoque inicial;
};

// ---- Products the back office inserts while a file imports -------------------------------------

class ProdutosDaRetaguardaTest : public AoLadoDaRetaguardaBase, public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override { prepara(GetParam().forma, GetParam().leituraConfirmada); }
    void TearDown() override
    {
        ciclo.reset();
        loja.reset();
    }

    static constexpr int kSerieDoArquivo = 1;
    static constexpr int kSerieDaRetaguarda = 8;

    static QString produto(int id)
    {
        QMap<QString, QString> valores = amostraDoLayout(tabelaProduto(), kSerieDoArquivo);
        valores.insert(QStringLiteral("ID"), QString::number(id));
        // The name tells the product apart from its neighbours and from the back office's row.
        valores.insert(QStringLiteral("NOME"), QStringLiteral("DO ARQUIVO %1").arg(id));
        return registro(QStringLiteral("PRODUTO"), tabelaProduto(), valores);
    }

    /// The back office inserts, with its own values, each product of `alvos` that the program is
    /// about to insert: after the program looked it up (or read the keys of the table) and
    /// found nothing.
    /// The back office inserts each product of `alvos` just before the program's insert of it
    /// runs (a statement, or a block of them, may carry many products: the key is the first of
    /// each row's columns).
    /// `inseridos` counts the rows it wrote.
    std::unique_ptr<AntesDoComando> retaguardaInsere(QSet<int> alvos, std::shared_ptr<int> inseridos = std::make_shared<int>())
    {
        auto restantes = std::make_shared<QSet<int>>(std::move(alvos));
        static const QRegularExpression insertProduto(QStringLiteral("\\binsert\\s+into\\s+PRODUTO\\s*\\(([^)]*)\\)"),
                                                      QRegularExpression::CaseInsensitiveOption);
        return std::make_unique<AntesDoComando>(insertProduto, [this, restantes, inseridos](const QString& sql, const QVariantList& valores) {
            const qsizetype colunas = insertProduto.match(sql).captured(1).count(u',') + 1;
            for (qsizetype i = 0; i < valores.size(); i += colunas) {
                const int id = valores[i].toInt();
                if (!restantes->remove(id))
                    continue;
                QMap<QString, QString> daRetaguarda = amostraDoLayout(tabelaProduto(), kSerieDaRetaguarda);
                daRetaguarda.insert(QStringLiteral("NOME"), QStringLiteral("DA RETAGUARDA"));
                loja->banco.executa(insertDaAmostra(QStringLiteral("PRODUTO"), id, tabelaProduto(), daRetaguarda));
                ++*inseridos;
            }
        });
    }

    /// Every product of `ids` holds the file's values, and no record was skipped.
    void confereProdutos(const std::vector<int>& ids, const GravadorLog& log)
    {
        for (int id : ids)
            EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM PRODUTO WHERE ID = %1").arg(id)).toString(),
                      QStringLiteral("DO ARQUIVO %1").arg(id))
                << "product " << id;
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE ID >= 500")).toInt(), static_cast<int>(ids.size()));
        EXPECT_FALSE(log.tudo().contains(QStringLiteral("Registro PRODUTO não importado"))) << log.tudo().toStdString();
    }
};

TEST_P(ProdutosDaRetaguardaTest, ProductsInsertedDuringABatchOfSmallFilesEndWithTheFilesValues)
{
    // Ten small files in one batch, fifteen products; the back office inserts every one of them
    // (but those of the first file) just after the program found it absent.
    std::vector<int> ids;
    QSet<int> alvos;
    int id = 500;
    for (int arquivo = 1; arquivo <= 10; ++arquivo) {
        QStringList linhas;
        for (int n = 0; n < (arquivo <= 5 ? 2 : 1); ++n) {
            linhas << produto(id);
            ids.push_back(id);
            if (arquivo > 1)
                alvos.insert(id);
            ++id;
        }
        entrega(QStringLiteral("%1.Pro").arg(arquivo, 2, 10, QChar(u'0')), linhas);
    }
    ASSERT_EQ(alvos.size(), 13);
    GravadorLog log;
    {
        const auto retaguarda = retaguardaInsere(alvos);
        ciclo->ExecutarImportacao();
    }
    // A file that failed only for the back office's row is taken again: alone at once, or at the
    // next pass (a file of two products meets the back office's second row when alone).
    ciclo->ExecutarImportacao();

    EXPECT_TRUE(naPasta().isEmpty()) << naPasta().join(u' ').toStdString();
    EXPECT_EQ(contagem.importados.size(), 10);
    confereProdutos(ids, log);
}

TEST_P(ProdutosDaRetaguardaTest, ProductsInsertedDuringALargeFileStopThePassAndTheNextOneImportsItWhole)
{
    // Past the number of lookups after which the file reads every product key at once.
    std::vector<int> ids;
    QStringList linhas;
    for (int id = 500; id < 800; ++id) {
        linhas << produto(id);
        ids.push_back(id);
    }
    entrega(QStringLiteral("catalogo.Pro"), linhas);
    // An order waiting behind it: a later kind, not taken in a pass that stopped.
    entrega(QStringLiteral("01.Ped"), {linhaPedido(QStringLiteral("DEPOIS"), 1), linhaItem(kSimples, QStringLiteral("1"), 2)});
    OpcoesEstoque opcoes(*loja->dm, "N");
    GravadorLog log;
    QSet<int> alvos;
    for (int id = 770; id < 785; ++id)
        alvos.insert(id);
    const auto daRetaguarda = std::make_shared<int>(0);
    {
        const auto retaguarda = retaguardaInsere(alvos, daRetaguarda);
        ciclo->ExecutarImportacao();
    }
    EXPECT_EQ(naPasta(), (QStringList{QStringLiteral("01.Ped"), QStringLiteral("catalogo.Pro")}))
        << "the file met the back office's rows: nothing of it may be taken as imported, and no later kind runs";
    // The file stopped at the first statement that met a product the back office had inserted:
    // only the back office's rows are there.
    EXPECT_GE(*daRetaguarda, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE ID >= 500")).toInt(), *daRetaguarda);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE ID >= 500 AND NOME = 'DA RETAGUARDA'")).toInt(), *daRetaguarda);

    ciclo->ExecutarImportacao();
    EXPECT_TRUE(naPasta().isEmpty()) << naPasta().join(u' ').toStdString();
    confereProdutos(ids, log);
    // The one row of the import log is the file's own failure in the pass that stopped.
    EXPECT_LE(loja->textosDoLog().size(), 1) << loja->textosDoLog().join(u'\n').toStdString();
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -1}}));
}

INSTANTIATE_TEST_SUITE_P(Bancos, ProdutosDaRetaguardaTest, ::testing::ValuesIn(casos()), nomeDoCaso);

// ---- Stock rows the back office holds or changes ---------------------------------------------

class EstoqueDaRetaguardaTest : public AoLadoDaRetaguardaBase, public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override { prepara(GetParam()); }
    void TearDown() override
    {
        ciclo.reset();
        loja.reset();
    }
};

TEST_P(EstoqueDaRetaguardaTest, AnOrderThatMeetsAnUpdateConflictKeepsItsCancellationWaiting)
{
    OpcoesEstoque opcoes(*loja->dm, "N");
    entrega(QStringLiteral("01.Ped"), {linhaPedido(QStringLiteral("A"), 1), linhaItem(kSimples, QStringLiteral("3"), 2)});
    entrega(QStringLiteral("01.Can"), cancelamento(QStringLiteral("A")));
    // The back office changes the order's stock row and commits just as the order is about to
    // take from it: under Firebird the order's snapshot is older than that change (an update
    // conflict, even alone); MariaDB updates the newest row and goes on.
    bool tocou = false;
    {
        static const QRegularExpression baixa(QStringLiteral("^\\s*update\\s+produto_empresa"),
                                              QRegularExpression::CaseInsensitiveOption);
        AntesDoComando retaguarda(baixa, [&](const QString&, const QVariantList&) {
            if (std::exchange(tocou, true))
                return;
            loja->banco.executa(QStringLiteral("UPDATE PRODUTO_EMPRESA SET PONTO_PEDIDO = PONTO_PEDIDO + 1 "
                                               "WHERE ID_EMPRESA = 1 AND ID_PRODUTO = %1")
                                    .arg(kSimples));
        });
        ciclo->ExecutarImportacao();
    }
    ASSERT_TRUE(tocou);
    if (GetParam() != FormaBanco::MySQL) {
        // The order failed for the other session's change: its cancellation was not applied.
        EXPECT_EQ(naPasta(), (QStringList{QStringLiteral("01.Can"), QStringLiteral("01.Ped")}));
        EXPECT_TRUE(situacoes().isEmpty()) << situacoes().join(u' ').toStdString();
    }
    ciclo->ExecutarImportacao();
    ciclo->ExecutarImportacao();

    EXPECT_TRUE(naPasta().isEmpty()) << naPasta().join(u' ').toStdString();
    EXPECT_EQ(situacoes(), QStringList{QStringLiteral("A|C")});
    // The order ended cancelled, its stock back: only the back office's own change stays.
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), 1}}));
}

TEST_P(EstoqueDaRetaguardaTest, ADeadlockThatUndoesABatchKeepsTheCancellationOfItsOrderWaiting)
{
    if (GetParam() != FormaBanco::MySQL)
        GTEST_SKIP() << "MariaDB undoes the whole transaction of a deadlock's victim; Firebird only its statement";
    OpcoesEstoque opcoes(*loja->dm, "N");
    loja->banco.executa(QStringLiteral("CREATE TABLE PESO_TESTE (N INTEGER)"));
    entrega(QStringLiteral("01.Ped"), {linhaPedido(QStringLiteral("A"), 1), linhaItem(kSimples, QStringLiteral("3"), 2)});
    entrega(QStringLiteral("02.Ped"), {linhaPedido(QStringLiteral("B"), 1), linhaItem(kTipo2, QStringLiteral("2"), 2)});
    entrega(QStringLiteral("01.Can"), cancelamento(QStringLiteral("A")));
    // Once the batch holds the first order (and its stock row), the back office takes the second
    // order's row and then asks for the first's: a deadlock whose victim is the batch.
    std::unique_ptr<OutraSessao> retaguarda;
    int copias = 0;
    ciclo->defineCopia([&](const QString& remoto, const QString& local) {
        if (remoto.endsWith(QStringLiteral("02.Ped")) && ++copias == 1)
            retaguarda = std::make_unique<OutraSessao>(loja->banco, kTipo2, [](TSQLConnection& conexao) {
                std::this_thread::sleep_for(300ms);
                OutraSessao::executa(conexao, OutraSessao::atualiza(kSimples));
            });
        return copiaArquivoEstavel(remoto, local);
    });
    ciclo->ExecutarImportacao();
    ASSERT_TRUE(retaguarda);
    EXPECT_EQ(retaguarda->termina(), QString());
    EXPECT_TRUE(naPasta().contains(QStringLiteral("01.Can"))) << "the cancellation ran in the pass that undid its order";

    ciclo->defineCopia({});
    ciclo->ExecutarImportacao();
    ciclo->ExecutarImportacao();
    EXPECT_TRUE(naPasta().isEmpty()) << naPasta().join(u' ').toStdString();
    EXPECT_EQ(situacoes(), (QStringList{QStringLiteral("A|C"), QStringLiteral("B|<null>")}));
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kTipo2), -2}}));
}

TEST_P(EstoqueDaRetaguardaTest, AFileWaitingForARowDoesNotHoldTheFilesBeforeIt)
{
    if (GetParam() != FormaBanco::MySQL)
        GTEST_SKIP() << "the short lock wait is MariaDB's session setting (Qt's Firebird driver sets no lock timeout)";
    OpcoesEstoque opcoes(*loja->dm, "N");
    loja->banco.executa(QStringLiteral("CREATE TABLE PESO_TESTE (N INTEGER)"));
    entrega(QStringLiteral("01.Ped"), {linhaPedido(QStringLiteral("A"), 1), linhaItem(kSimples, QStringLiteral("3"), 2)});
    entrega(QStringLiteral("02.Ped"), {linhaPedido(QStringLiteral("B"), 1), linhaItem(kTipo2, QStringLiteral("2"), 2)});
    // The back office holds the second order's row for 4 s; after 2.5 s it looks whether the
    // first order, imported before, is committed and its file gone.
    std::unique_ptr<OutraSessao> retaguarda;
    std::atomic<bool> primeiroConfirmado{false};
    const QString primeiro = pastaEmpresa + QStringLiteral("01.Ped");
    ciclo->defineCopia([&](const QString& remoto, const QString& local) {
        if (remoto.endsWith(QStringLiteral("02.Ped")) && !retaguarda) {
            retaguarda = std::make_unique<OutraSessao>(loja->banco, kTipo2, [&, primeiro](TSQLConnection& conexao) {
                std::this_thread::sleep_for(2500ms);
                QSqlQuery q(conexao.banco());
                primeiroConfirmado = !QFileInfo::exists(primeiro) &&
                                     q.exec(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'A'")) &&
                                     q.next() && q.value(0).toInt() == 1;
                std::this_thread::sleep_for(1500ms);
            });
        }
        return copiaArquivoEstavel(remoto, local);
    });
    ciclo->ExecutarImportacao();
    ASSERT_TRUE(retaguarda);
    EXPECT_EQ(retaguarda->termina(), QString());
    EXPECT_TRUE(primeiroConfirmado) << "the order before the waiting one stayed uncommitted while it waited";
    EXPECT_TRUE(naPasta().isEmpty()) << naPasta().join(u' ').toStdString();
    EXPECT_EQ(mudancas(inicial, leEstoque(*loja)), (Estoque{{pe(1, kSimples), -3}, {pe(1, kTipo2), -2}}));
}

INSTANTIATE_TEST_SUITE_P(Bancos, EstoqueDaRetaguardaTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const ::testing::TestParamInfo<FormaBanco>& info) { return nomeDaForma(info.param); });

}  // namespace
