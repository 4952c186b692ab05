// The product catalogue load ("Pro" files) on real files, on each database form.
#include "importing/ImportaController.h"
#include "importing/LayoutsCadastro.h"
#include "persistence/OrvikORM.h"
#include "session/Dialeto.h"
#include "schema/GrupoTributarioVO.h"
#include "schema/GrupoVO.h"
#include "schema/ProdutoEmpresaVO.h"
#include "schema/ProdutoVO.h"
#include "support/AmostraDeRegistro.h"
#include "support/RegistroProduto.h"
#include "support/ArquivoIntercambio.h"
#include "support/GravadorLog.h"
#include "support/LojaDeTeste.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>

namespace {

constexpr int kEmpresaDaLoja = 1;
constexpr int kOutraEmpresa = 2;

// The record tables of a products file, row by row as the sender writes them. The tests build
// their records and read their results through these, not through the load's own layouts.
using C = TConversao;

const TLayout& tabelaProdutoEmpresa()
{
    static const TLayout tabela(TProdutoEmpresaVO::descritor(), camposDasFaixas({
        {{"ID", "ID_PRODUTO", "ID_UNIDADE_PRODUTO", "ID_EMPRESA"}, C::InteiroSenao},
        {{"CODIGO_INTERNO", "NOME", "DESCRICAO_PDV"}, C::Texto},
        {{"VALOR_VENDA", "QTD_ESTOQUE", "QTD_ESTOQUE_ANTERIOR", "ESTOQUE_MIN", "ESTOQUE_MAX"}, C::DecimalObrigatorio},
        {{"IAT", "IPPT"}, C::Texto},
        {{"ID_TIPO_ITEM_SPED"}, C::InteiroSenao},
        {{"DATA_ESTOQUE"}, C::Texto},
        {{"TAXA_IPI", "TAXA_ISSQN", "TAXA_PIS", "TAXA_COFINS", "TAXA_ICMS"}, C::DecimalObrigatorio},
        {{"CODIGO_BALANCA"}, C::InteiroSenao},
        {{"HASH_TRIPA"}, C::Texto},
        {{"ID_IMPOSTO_ICMS"}, C::InteiroSenao, 1},
        {{"DATA_ALTERACAO"}, C::Texto},
        {{"CUSTO_MEDIO", "PRECO_CUSTO", "PERCENTUAL_LUCRO", "PERCENTUAL_DESCONTO", "PERCENTUAL_COMISSAO"}, C::DecimalObrigatorio},
        {{"DATA_ULTIMA_NF", "NUMERO_ULTIMA_NF", "CNPJ_ULTIMO", "FORNECEDOR_ULTIMO"}, C::Texto},
        {{"VALOR_UN_NF"}, C::DecimalObrigatorio},
        {{"UNIDADE_COMPRA"}, C::Texto},
        {{"ID_CST_PIS_ENTRADA", "ID_CST_COFINS_ENTRADA", "ID_CST_IPI_ENTRADA"}, C::InteiroSenao, 1},
        {{"PONTO_PEDIDO", "PRECO_COMPRA"}, C::DecimalObrigatorio},
        {{"ID_GRUPO"}, C::InteiroSenao, 1},
        {{"VALOR_VENDA2"}, C::DecimalObrigatorio},
        {{"TIPO_PRODUTO"}, C::InteiroSenao, 1},
        {{"EXCLUIDO", "INATIVO", "HORA_ALTERACAO"}, C::Texto},
        {{"ID_GRUPO_TRIBUTARIO"}, C::InteiroSenao, 1},
        {{"BALANCA_CHECKOUT"}, C::Texto},
        {{"IVA"}, C::DecimalObrigatorio},
        {{"ID_CST_PIS_SAIDA"}, C::InteiroSenao},
        {{"ID_CST_COFINS_SAIDA"}, C::InteiroSenao, 1},
        {{"ID_CST_IPI"}, C::InteiroSenao},
        {{"LOTE_IDEAL", "MULTIPLO_IDEAL_LOTE", "QTD_ATACADO"}, C::DecimalObrigatorio},
    }));
    return tabela;
}

const TLayout& tabelaGrupo()
{
    static const TLayout tabela(TGrupoVO::descritor(), camposDasFaixas({
        {{"ID"}, C::InteiroObrigatorio},
        {{"DESCRICAO"}, C::Texto},
        {{"ID_IMPOSTO_ICMS", "ID_UNIDADE_PRODUTO"}, C::InteiroObrigatorio},
        {{"ESTOQUE_MIN", "ESTOQUE_MAX"}, C::DecimalObrigatorio},
        {{"IAT", "IPPT", "NCM", "TIPO_ITEM_SPED", "CST", "CSOSN"}, C::Texto},
        {{"CST_A", "VALIDADE"}, C::InteiroObrigatorio},
        {{"PERCENTUAL_LUCRO", "PERCENTUAL_DESCONTO", "PERCENTUAL_COMISSAO", "TAXA_IPI", "TAXA_ISSQN", "TAXA_PIS",
          "TAXA_COFINS"},
         C::DecimalObrigatorio},
        {{"CST_PIS_ENTRADA", "CST_IPI"}, C::Texto},
        {{"NR_CARACTER_COD_INTERNO", "TIPO_PRODUTO", "ID_CST_PIS", "ID_CST_COFINS", "ID_CST_IPI", "ID_GRUPO_TRIBUTARIO",
          "ID_SECAO", "ID_CATEGORIA", "ID_SUB_CATEGORIA", "ID_MARCA"},
         C::InteiroSenao},
        {{"FOTO"}, C::Texto},
    }));
    return tabela;
}

const TLayout& tabelaGrupoTributario()
{
    static const TLayout tabela(TGrupoTributarioVO::descritor(), camposDasFaixas({
        {{"ID"}, C::InteiroObrigatorio},
        {{"ID_EMPRESA"}, C::InteiroSenao},
        {{"DESCRICAO", "COMENTARIO"}, C::Texto},
    }));
    return tabela;
}

const QStringList kTabelasCatalogo = {QStringLiteral("GRUPO_TRIBUTARIO"), QStringLiteral("UNIDADE_PRODUTO"),
                                      QStringLiteral("GRUPO"), QStringLiteral("PRODUTO"),
                                      QStringLiteral("PRODUTO_EMPRESA")};

/// The columns a record rewrites in the store's own PRODUTO_EMPRESA row; its stock and fiscal
/// columns stay the store's.
const QSet<QString>& colunasDaLinhaPropria()
{
    static const QSet<QString> colunas = {
        QStringLiteral("ID_PRODUTO"),          QStringLiteral("ID_UNIDADE_PRODUTO"),  QStringLiteral("ID_EMPRESA"),
        QStringLiteral("CODIGO_INTERNO"),      QStringLiteral("NOME"),                QStringLiteral("DESCRICAO_PDV"),
        QStringLiteral("VALOR_VENDA"),         QStringLiteral("CODIGO_BALANCA"),      QStringLiteral("CUSTO_MEDIO"),
        QStringLiteral("PRECO_CUSTO"),         QStringLiteral("PERCENTUAL_LUCRO"),    QStringLiteral("PERCENTUAL_DESCONTO"),
        QStringLiteral("PERCENTUAL_COMISSAO"), QStringLiteral("ID_GRUPO"),            QStringLiteral("VALOR_VENDA2"),
        QStringLiteral("EXCLUIDO"),            QStringLiteral("INATIVO"),             QStringLiteral("ID_GRUPO_TRIBUTARIO"),
        QStringLiteral("QTD_ATACADO")};
    return colunas;
}

/// The sample values of a layout for `serie`, some of them replaced.
QMap<QString, QString> amostra(const TLayout& layout, int serie, const QMap<QString, QString>& trocas = {})
{
    QMap<QString, QString> valores = amostraDoLayout(layout, serie);
    for (auto troca = trocas.cbegin(); troca != trocas.cend(); ++troca)
        valores.insert(troca.key(), troca.value());
    return valores;
}

QMap<QString, QString> semId(QMap<QString, QString> valores)
{
    valores.remove(QStringLiteral("ID"));
    return valores;
}

QString texto(int n)
{
    return QString::number(n);
}

QString produto(int id, int serie, const QMap<QString, QString>& trocas = {})
{
    QMap<QString, QString> valores = amostra(tabelaProduto(), serie, trocas);
    valores.insert(QStringLiteral("ID"), texto(id));
    return registro(QStringLiteral("PRODUTO"), tabelaProduto(), valores);
}

QMap<QString, QString> produtoEmpresa(const QString& campo1, int idProduto, int idEmpresa, int serie,
                                      const QMap<QString, QString>& trocas = {})
{
    QMap<QString, QString> valores = amostra(tabelaProdutoEmpresa(), serie, trocas);
    valores.insert(QStringLiteral("ID"), campo1);
    valores.insert(QStringLiteral("ID_PRODUTO"), texto(idProduto));
    valores.insert(QStringLiteral("ID_EMPRESA"), texto(idEmpresa));
    return valores;
}

QString linhaProdutoEmpresa(const QMap<QString, QString>& valores)
{
    return registro(QStringLiteral("PRODUTO_EMPRESA"), tabelaProdutoEmpresa(), valores);
}

QString grupo(int id, int serie, const QMap<QString, QString>& trocas = {})
{
    QMap<QString, QString> valores = amostra(tabelaGrupo(), serie, {{QStringLiteral("ID"), texto(id)}});
    for (auto troca = trocas.cbegin(); troca != trocas.cend(); ++troca)
        valores.insert(troca.key(), troca.value());
    return registro(QStringLiteral("GRUPO"), tabelaGrupo(), valores);
}

QString grupoTributario(int id, int serie, const QMap<QString, QString>& trocas = {})
{
    QMap<QString, QString> valores = amostra(tabelaGrupoTributario(), serie, {{QStringLiteral("ID"), texto(id)}});
    for (auto troca = trocas.cbegin(); troca != trocas.cend(); ++troca)
        valores.insert(troca.key(), troca.value());
    return registro(QStringLiteral("GRUPO_TRIB"), tabelaGrupoTributario(), valores);
}

/// The rest of a record line after its tag.
QString depoisDaTag(const QString& linha)
{
    return linha.mid(linha.indexOf(u'|') + 1);
}

class CargaProdutosTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        loja->dm->Empresa.setId(kEmpresaDaLoja);
    }
    void TearDown() override { loja.reset(); }

    bool carrega(const QStringList& linhas)
    {
        ++arquivosEscritos;
        return loja->importa(&TImportaController::GravarCargaProdutos, arquivos.escreve(QStringLiteral("carga%1.Pro").arg(arquivosEscritos), linhas)).importado;
    }

    QStringList logs() { return loja->textosDoLog(); }

    QMap<QString, QVariant> linha(const QString& tabela, int id) { return linhaDoBanco(loja->conexao().banco(), tabela, id); }
    QStringList catalogo() { return conteudoDasTabelas(loja->conexao().banco(), kTabelasCatalogo); }
    QVariant valor(const QString& sql) { return loja->banco.valor(sql); }
    int conta(const QString& tabelaEFiltro) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabelaEFiltro).toInt(); }

    /// A row of every kind already in the store: tax group 3, unit 4, group 5, product 10.
    void cadastroExistente()
    {
        loja->banco.executa(insertDaAmostra(QStringLiteral("GRUPO_TRIBUTARIO"), 3, tabelaGrupoTributario(),
                                            amostra(tabelaGrupoTributario(), 8)));
        loja->banco.executa(QStringLiteral(
            "INSERT INTO UNIDADE_PRODUTO (ID, NOME, DESCRICAO, PODE_FRACIONAR) VALUES (4, 'UN', 'Unidade', 'N')"));
        loja->banco.executa(insertDaAmostra(QStringLiteral("GRUPO"), 5, tabelaGrupo(), amostra(tabelaGrupo(), 8)));
        loja->banco.executa(insertDaAmostra(QStringLiteral("PRODUTO"), 10, tabelaProduto(), amostra(tabelaProduto(), 8)));
    }

    std::unique_ptr<LojaDeTeste> loja;
    PastaDeArquivos arquivos;
    int arquivosEscritos = 0;
};

TEST_P(CargaProdutosTest, InsertsAndUpdatesEveryRecordKind)
{
    cadastroExistente();
    const auto gt3 = amostra(tabelaGrupoTributario(), 1, {{QStringLiteral("ID"), texto(3)}});
    const auto gt30 = amostra(tabelaGrupoTributario(), 2, {{QStringLiteral("ID"), texto(30)}});
    const auto g5 = amostra(tabelaGrupo(), 1, {{QStringLiteral("ID"), texto(5)}});
    const auto g50 = amostra(tabelaGrupo(), 2, {{QStringLiteral("ID"), texto(50)}});
    const auto p10 = amostra(tabelaProduto(), 1, {{QStringLiteral("ID"), texto(10)}});
    const auto p11 = amostra(tabelaProduto(), 2, {{QStringLiteral("ID"), texto(11)}});
    const auto pe = produtoEmpresa(QStringLiteral("7777"), 11, kEmpresaDaLoja, 3);

    ASSERT_TRUE(carrega({registro(QStringLiteral("GRUPO_TRIB"), tabelaGrupoTributario(), gt3),
                         registro(QStringLiteral("GRUPO_TRIB"), tabelaGrupoTributario(), gt30),
                         QStringLiteral("UNIDADE|4|'KG'|'Quilograma'|'S'|"),
                         QStringLiteral("UNIDADE|40|'CX'|'Caixa com 12'|'N'|"),
                         registro(QStringLiteral("GRUPO"), tabelaGrupo(), g5),
                         registro(QStringLiteral("GRUPO"), tabelaGrupo(), g50),
                         registro(QStringLiteral("PRODUTO"), tabelaProduto(), p10),
                         registro(QStringLiteral("PRODUTO"), tabelaProduto(), p11), linhaProdutoEmpresa(pe)}));
    EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();

    EXPECT_EQ(diferencas(linha(QStringLiteral("GRUPO_TRIBUTARIO"), 3), tabelaGrupoTributario(), gt3), QStringList());
    EXPECT_EQ(diferencas(linha(QStringLiteral("GRUPO_TRIBUTARIO"), 30), tabelaGrupoTributario(), gt30), QStringList());
    EXPECT_EQ(diferencas(linha(QStringLiteral("GRUPO"), 5), tabelaGrupo(), g5), QStringList());
    EXPECT_EQ(diferencas(linha(QStringLiteral("GRUPO"), 50), tabelaGrupo(), g50), QStringList());
    // the stock quantities of an existing product follow the record too
    EXPECT_EQ(diferencas(linha(QStringLiteral("PRODUTO"), 10), tabelaProduto(), p10), QStringList());
    EXPECT_EQ(diferencas(linha(QStringLiteral("PRODUTO"), 11), tabelaProduto(), p11), QStringList());
    EXPECT_EQ(conta(QStringLiteral("PRODUTO")), 2);

    const auto unidade = [this](int id) {
        return QStringList{valor(QStringLiteral("SELECT NOME FROM UNIDADE_PRODUTO WHERE ID = %1").arg(id)).toString(),
                           valor(QStringLiteral("SELECT DESCRICAO FROM UNIDADE_PRODUTO WHERE ID = %1").arg(id)).toString(),
                           valor(QStringLiteral("SELECT PODE_FRACIONAR FROM UNIDADE_PRODUTO WHERE ID = %1").arg(id)).toString()};
    };
    EXPECT_EQ(unidade(4), (QStringList{QStringLiteral("KG"), QStringLiteral("Quilograma"), QStringLiteral("S")}));
    EXPECT_EQ(unidade(40), (QStringList{QStringLiteral("CX"), QStringLiteral("Caixa com 12"), QStringLiteral("N")}));

    // a new pair gets a key of the store's; the record's field 1 is not stored
    ASSERT_EQ(conta(QStringLiteral("PRODUTO_EMPRESA")), 1);
    const int id = valor(QStringLiteral("SELECT ID FROM PRODUTO_EMPRESA WHERE ID_PRODUTO = 11 AND ID_EMPRESA = 1")).toInt();
    EXPECT_NE(id, 7777);
    EXPECT_EQ(diferencas(linha(QStringLiteral("PRODUTO_EMPRESA"), id), tabelaProdutoEmpresa(), semId(pe)), QStringList());
}

TEST_P(CargaProdutosTest, ALargeFileInsertsNewProductsAndUpdatesKnownOnesAsRecordByRecord)
{
    // Enough products that the file stops asking for each one: products the store has, new
    // ones, one sent twice (inserted, then updated) and one key far beyond the others.
    for (int id = 1; id <= 300; id += 2)
        loja->banco.executa(insertDaAmostra(QStringLiteral("PRODUTO"), id, tabelaProduto(), amostra(tabelaProduto(), 8)));
    QStringList linhas;
    std::map<int, QMap<QString, QString>> esperado;
    const auto produto = [&](int id, int serie) {
        const auto valores = amostra(tabelaProduto(), serie, {{QStringLiteral("ID"), texto(id)}});
        esperado[id] = valores;
        linhas << registro(QStringLiteral("PRODUTO"), tabelaProduto(), valores);
    };
    for (int id = 1; id <= 600; ++id)
        produto(id, 1 + id % 3);
    produto(450, 7);
    produto(5000000, 2);
    ASSERT_TRUE(carrega(linhas));
    EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("PRODUTO")), 601);
    for (int id : {1, 2, 299, 300, 301, 450, 600, 5000000})
        EXPECT_EQ(diferencas(linha(QStringLiteral("PRODUTO"), id), tabelaProduto(), esperado[id]), QStringList()) << id;
}

TEST_P(CargaProdutosTest, NewProductsSentManyToAStatementLeaveOutExactlyTheRefusedOnesInLineOrder)
{
    // Past the lookups after which new products are no longer asked for one by one, so that
    // they go many to a statement; three refused by the database for their own data (two in
    // one statement, one in the last, short one), one refused for a malformed price in between.
    const QString comprida(251, u'n');  // one more than NOME holds
    const QSet<int> recusar{1270, 1271, 1280, 1399};
    QStringList linhas;
    std::map<int, QMap<QString, QString>> esperado;
    QStringList recusados;
    for (int id = 1000; id < 1400; ++id) {
        QMap<QString, QString> valores = amostra(tabelaProduto(), 1 + id % 3, {{QStringLiteral("ID"), texto(id)}});
        if (id == 1280)
            valores.insert(QStringLiteral("VALOR_VENDA"), QStringLiteral("1,5"));
        else if (recusar.contains(id))
            valores.insert(QStringLiteral("NOME"), comprida);
        if (id == 1285)
            valores.insert(QStringLiteral("NOME"), QStringLiteral("AÇÃO ÑÉ ü €"));
        linhas << registro(QStringLiteral("PRODUTO"), tabelaProduto(), valores);
        if (recusar.contains(id))
            recusados << linhas.back().left(250);  // the record's line, as the import log keeps it
        else
            esperado[id] = valores;
    }
    int insertsDeProduto = 0;
    TOrvikORM::defineRastreio(
        [](const QString& sql, const QVariantList&, void* contador) {
            if (sql.startsWith(QStringLiteral("insert into PRODUTO "), Qt::CaseInsensitive))
                ++*static_cast<int*>(contador);
        },
        &insertsDeProduto);
    const bool importado = carrega(linhas);
    TOrvikORM::defineRastreio(nullptr, nullptr);

    ASSERT_TRUE(importado);
    EXPECT_EQ(logs(), recusados);
    EXPECT_EQ(conta(QStringLiteral("PRODUTO")), 396);
    EXPECT_EQ(conta(QStringLiteral("PRODUTO WHERE ID IN (1270, 1271, 1280, 1399)")), 0);
    for (int id : {1000, 1255, 1256, 1269, 1272, 1285, 1300, 1398})
        EXPECT_EQ(diferencas(linha(QStringLiteral("PRODUTO"), id), tabelaProduto(), esperado[id]), QStringList()) << id;
    // Row by row this file takes 400 inserts; many to a statement after the lookups, far fewer.
    if (loja->conexao().dialeto().insereLinhasJuntas()) {
        EXPECT_LT(insertsDeProduto, 340);
    }
}

TEST_P(CargaProdutosTest, StoreDataUpdatesTheRowItsProductAndCompanyIdentify)
{
    enum class Campo1 { LinhaDoPar, OutraLinha, NenhumaLinha, Vazio };
    const struct {
        const char* nome;
        int empresa;
        Campo1 campo1;
    } casos[] = {
        {"own company, field 1 is the pair's key", kEmpresaDaLoja, Campo1::LinhaDoPar},
        {"own company, field 1 is another row's key", kEmpresaDaLoja, Campo1::OutraLinha},
        {"own company, field 1 names no row", kEmpresaDaLoja, Campo1::NenhumaLinha},
        {"another company, field 1 is the pair's key", kOutraEmpresa, Campo1::LinhaDoPar},
        {"another company, field 1 is another row's key", kOutraEmpresa, Campo1::OutraLinha},
        {"another company, field 1 empty", kOutraEmpresa, Campo1::Vazio},
    };
    // Per case: the pair's row A (product 100 + k) and a row B of another product of the same
    // company, both already in the store with the values of series 8.
    QStringList linhas;
    std::vector<QMap<QString, QString>> antesA, antesB, registros;
    for (int k = 0; k < static_cast<int>(std::size(casos)); ++k) {
        const int idA = 600 + 10 * k;
        const int idB = idA + 1;
        antesA.push_back(produtoEmpresa(texto(idA), 100 + k, casos[k].empresa, 8));
        antesB.push_back(produtoEmpresa(texto(idB), 200 + k, casos[k].empresa, 9));
        loja->banco.executa(insertDaAmostra(QStringLiteral("PRODUTO_EMPRESA"), idA, tabelaProdutoEmpresa(), antesA.back()));
        loja->banco.executa(insertDaAmostra(QStringLiteral("PRODUTO_EMPRESA"), idB, tabelaProdutoEmpresa(), antesB.back()));
        const QString campo1 = casos[k].campo1 == Campo1::LinhaDoPar   ? texto(idA)
                               : casos[k].campo1 == Campo1::OutraLinha ? texto(idB)
                               : casos[k].campo1 == Campo1::NenhumaLinha ? QStringLiteral("9999")
                                                                         : QString();
        registros.push_back(produtoEmpresa(campo1, 100 + k, casos[k].empresa, k + 1));
        linhas << linhaProdutoEmpresa(registros.back());
    }
    ASSERT_TRUE(carrega(linhas));
    EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("PRODUTO_EMPRESA")), 2 * static_cast<int>(std::size(casos)));

    for (int k = 0; k < static_cast<int>(std::size(casos)); ++k) {
        SCOPED_TRACE(casos[k].nome);
        const int idA = 600 + 10 * k;
        QMap<QString, QString> esperadoA;
        for (auto campo = registros[k].cbegin(); campo != registros[k].cend(); ++campo) {
            if (campo.key() == u"ID")
                continue;
            const bool propria = casos[k].empresa == kEmpresaDaLoja;
            esperadoA.insert(campo.key(), !propria || colunasDaLinhaPropria().contains(campo.key())
                                              ? campo.value()
                                              : antesA[k].value(campo.key()));
        }
        EXPECT_EQ(diferencas(linha(QStringLiteral("PRODUTO_EMPRESA"), idA), tabelaProdutoEmpresa(), esperadoA), QStringList());
        EXPECT_EQ(diferencas(linha(QStringLiteral("PRODUTO_EMPRESA"), idA + 1), tabelaProdutoEmpresa(), antesB[k]),
                  QStringList())
            << "a row the record's field 1 names but its pair does not is left alone";
    }
}

TEST_P(CargaProdutosTest, NewStoreDataIsInsertedOnceAndLaterRecordsUpdateIt)
{
    QStringList linhas;
    for (const int empresa : {kEmpresaDaLoja, kOutraEmpresa}) {
        linhas << linhaProdutoEmpresa(produtoEmpresa(QStringLiteral("8888"), 300, empresa, 1))
               << linhaProdutoEmpresa(produtoEmpresa(QStringLiteral("8889"), 300, empresa, 2));
    }
    ASSERT_TRUE(carrega(linhas));
    EXPECT_EQ(conta(QStringLiteral("PRODUTO_EMPRESA WHERE ID IN (8888, 8889)")), 0);
    for (const int empresa : {kEmpresaDaLoja, kOutraEmpresa}) {
        SCOPED_TRACE(empresa);
        ASSERT_EQ(conta(QStringLiteral("PRODUTO_EMPRESA WHERE ID_PRODUTO = 300 AND ID_EMPRESA = %1").arg(empresa)), 1);
        const int id =
            valor(QStringLiteral("SELECT ID FROM PRODUTO_EMPRESA WHERE ID_PRODUTO = 300 AND ID_EMPRESA = %1").arg(empresa)).toInt();
        const auto primeiro = semId(produtoEmpresa({}, 300, empresa, 1));
        const auto segundo = semId(produtoEmpresa({}, 300, empresa, 2));
        QMap<QString, QString> esperado;
        for (auto campo = segundo.cbegin(); campo != segundo.cend(); ++campo) {
            // the store's own row takes its stock and fiscal columns only when it is inserted
            const bool doSegundo = empresa != kEmpresaDaLoja || colunasDaLinhaPropria().contains(campo.key());
            esperado.insert(campo.key(), doSegundo ? campo.value() : primeiro.value(campo.key()));
        }
        EXPECT_EQ(diferencas(linha(QStringLiteral("PRODUTO_EMPRESA"), id), tabelaProdutoEmpresa(), esperado), QStringList());
    }
}

TEST_P(CargaProdutosTest, MalformedRecordsAreLoggedAndTheNextLineLoads)
{
    // A long description makes each failing line longer than the 250 characters the log keeps.
    const QString longa(300, u'd');
    const auto falho = [&](int id, const char* coluna, const char* campo) {
        return produto(id, 1, {{QStringLiteral("DESCRICAO"), longa}, {QString::fromLatin1(coluna), QString::fromLatin1(campo)}});
    };
    const QStringList falhas = {
        falho(20, "VALOR_VENDA", "12,50"),
        falho(21, "VALOR_VENDA", ""),
        falho(22, "QTD_ESTOQUE", "NaN"),
        falho(23, "TAXA_ICMS", "Inf"),
        falho(24, "PERCENTUAL_GAS", "0x1A"),
        falho(25, "ITEM_SPED", "1.5"),
        falho(26, "ID_GRUPO", ""),
        linhaProdutoEmpresa(produtoEmpresa(QString(), 20, kEmpresaDaLoja, 1,
                                           {{QStringLiteral("NOME"), longa}, {QStringLiteral("QTD_ESTOQUE"), QStringLiteral("1,5")}})),
        QStringLiteral("UNIDADE|abc|'X'|'Y'|'N'|"),
        QStringLiteral("UNIDADE|41|'aberto|'Sem aspa final'|'S'|"),
    };
    QStringList linhas;
    for (int i = 0; i < falhas.size(); ++i)
        linhas << falhas[i] << produto(30 + i, 2);
    ASSERT_TRUE(carrega(linhas));

    QStringList esperados;
    for (const QString& falha : falhas)
        esperados << falha.left(250);
    EXPECT_EQ(logs(), esperados);
    EXPECT_EQ(conta(QStringLiteral("PRODUTO")), falhas.size());
    EXPECT_EQ(conta(QStringLiteral("PRODUTO WHERE ID < 30")), 0);
    EXPECT_EQ(conta(QStringLiteral("PRODUTO_EMPRESA")), 0);
    EXPECT_EQ(conta(QStringLiteral("UNIDADE_PRODUTO")), 0);

    // a file whose every record failed and was logged still counts as imported
    EXPECT_TRUE(carrega(falhas));
    EXPECT_EQ(logs().size(), 2 * falhas.size());
}

TEST_P(CargaProdutosTest, GroupFieldFailureStopsTheFileAndUndoesIt)
{
    cadastroExistente();
    const QString longo(300, u'f');
    const QString produtoVirgula = produto(14, 1, {{QStringLiteral("VALOR_VENDA"), QStringLiteral("9,99")}});
    const struct {
        const char* nome;
        QString linha;
    } casos[] = {
        {"group with an empty ESTOQUE_MIN", grupo(5, 3, {{QStringLiteral("ESTOQUE_MIN"), QString()}, {QStringLiteral("FOTO"), longo}})},
        {"group with letters in ID_IMPOSTO_ICMS",
         grupo(60, 3, {{QStringLiteral("ID_IMPOSTO_ICMS"), QStringLiteral("x")}, {QStringLiteral("FOTO"), longo}})},
        {"group with a decimal CST_A", grupo(60, 3, {{QStringLiteral("CST_A"), QStringLiteral("1.5")}, {QStringLiteral("FOTO"), longo}})},
        {"group with an empty key", grupo(60, 3, {{QStringLiteral("ID"), QString()}, {QStringLiteral("FOTO"), longo}})},
        {"group with letters as its key", grupo(60, 3, {{QStringLiteral("ID"), QStringLiteral("abc")}, {QStringLiteral("FOTO"), longo}})},
        {"tax group with an empty key",
         grupoTributario(3, 3, {{QStringLiteral("ID"), QString()}, {QStringLiteral("COMENTARIO"), longo}})},
        {"tax group with a malformed key",
         grupoTributario(3, 3, {{QStringLiteral("ID"), QStringLiteral("7x")}, {QStringLiteral("COMENTARIO"), longo}})},
        // a text that only begins with a stored key is no key: MySQL would compare it equal
        {"group whose malformed key begins with a stored key",
         grupo(5, 3, {{QStringLiteral("ID"), QStringLiteral("5abc")}, {QStringLiteral("FOTO"), longo}})},
        {"tax group whose malformed key begins with a stored key",
         grupoTributario(3, 3, {{QStringLiteral("ID"), QStringLiteral("3x")}, {QStringLiteral("COMENTARIO"), longo}})},
    };
    const QStringList antes = catalogo();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qsizetype logsAntes = logs().size();
        EXPECT_FALSE(carrega({grupoTributario(3, 4), QStringLiteral("UNIDADE|4|'KG'|'Quilograma'|'S'|"),
                              QStringLiteral("UNIDADE|44|'CX'|'Caixa'|'N'|"), produto(10, 4), produto(12, 4),
                              linhaProdutoEmpresa(produtoEmpresa(QString(), 12, kEmpresaDaLoja, 4)), grupo(5, 4),
                              grupo(61, 4), produtoVirgula, caso.linha, produto(13, 4)}));
        EXPECT_EQ(catalogo(), antes) << "the file is imported whole or not at all";
        // the rows that arose in the file survive it, in order; a group's row carries the whole
        // record after its tag, not cut to 250 characters
        EXPECT_EQ(logs().mid(logsAntes), (QStringList{produtoVirgula.left(250), depoisDaTag(caso.linha)}));
        EXPECT_FALSE(loja->conexao().InTransaction());
    }
}

TEST_P(CargaProdutosTest, RefusedGroupWriteIsLoggedAndTheLoadGoesOn)
{
    const QString comprida(101, u'g');  // one more than the column holds
    const QString grupoRecusado = grupo(70, 1, {{QStringLiteral("DESCRICAO"), comprida}});
    const QString grupoTribRecusado = grupoTributario(71, 1, {{QStringLiteral("DESCRICAO"), comprida}});
    GravadorLog log;
    ASSERT_TRUE(carrega({grupoRecusado, grupoTribRecusado, grupo(72, 2), produto(40, 2)}));
    EXPECT_EQ(logs(), (QStringList{depoisDaTag(grupoRecusado), depoisDaTag(grupoTribRecusado)}));
    EXPECT_EQ(conta(QStringLiteral("GRUPO")), 1);
    EXPECT_EQ(conta(QStringLiteral("GRUPO WHERE ID = 72")), 1);
    EXPECT_EQ(conta(QStringLiteral("GRUPO_TRIBUTARIO")), 0);
    EXPECT_EQ(conta(QStringLiteral("PRODUTO WHERE ID = 40")), 1);
    // each refusal's reason, the refused statement with it, reaches the program log
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("INSERT INTO GRUPO ("))) << log.tudo().toStdString();
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("INSERT INTO GRUPO_TRIBUTARIO ("))) << log.tudo().toStdString();
}

TEST_P(CargaProdutosTest, UnitFieldsAreTakenAsSqlLiterals)
{
    const struct {
        const char* campo;
        std::optional<QString> valor;  // nullopt: a database null
    } casos[] = {
        {"'Caixa d''água'", QStringLiteral("Caixa d'água")},
        {"''''", QStringLiteral("'")},
        {"'a''''b'", QStringLiteral("a''b")},
        {"''", QStringLiteral("")},
        {"'  com brancos  '", QStringLiteral("  com brancos  ")},
        {"NULL", std::nullopt},
        {"null", std::nullopt},
        {"'NULL'", QStringLiteral("NULL")},
        {"Quilo", QStringLiteral("Quilo")},
        {"12", QStringLiteral("12")},
    };
    QStringList linhas;
    for (int k = 0; k < static_cast<int>(std::size(casos)); ++k) {
        // unit 100 + k is new, unit 200 + k exists
        loja->banco.executa(QStringLiteral("INSERT INTO UNIDADE_PRODUTO (ID, NOME, DESCRICAO, PODE_FRACIONAR) "
                                           "VALUES (%1, 'XX', 'velha', 'N')")
                                .arg(200 + k));
        for (const int id : {100 + k, 200 + k})
            linhas << QStringLiteral("UNIDADE|%1|'UN'|%2|'S'|").arg(id).arg(QString::fromUtf8(casos[k].campo));
    }
    ASSERT_TRUE(carrega(linhas));
    EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("UNIDADE_PRODUTO")), 2 * static_cast<int>(std::size(casos)));
    for (int k = 0; k < static_cast<int>(std::size(casos)); ++k) {
        SCOPED_TRACE(casos[k].campo);
        for (const int id : {100 + k, 200 + k}) {
            const auto unidade = linha(QStringLiteral("UNIDADE_PRODUTO"), id);
            EXPECT_EQ(unidade.value(QStringLiteral("NOME")).toString(), QStringLiteral("UN"));
            EXPECT_EQ(unidade.value(QStringLiteral("PODE_FRACIONAR")).toString(), QStringLiteral("S"));
            const QVariant descricao = unidade.value(QStringLiteral("DESCRICAO"));
            EXPECT_EQ(descricao.isNull(), !casos[k].valor.has_value());
            if (casos[k].valor) {
                EXPECT_EQ(descricao.toString(), *casos[k].valor);
            }
        }
    }
}

TEST_P(CargaProdutosTest, InjectionLookingTextsAreStoredVerbatim)
{
    const QString ataque = QStringLiteral("x'); DROP TABLE PRODUTO; -- /* */ OR '1'='1'; :pID \"y\" \\' #");
    QString literal = ataque;
    literal.replace(u'\'', QStringLiteral("''"));
    ASSERT_TRUE(carrega({produto(50, 1, {{QStringLiteral("NOME"), ataque}}),
                         grupo(51, 1, {{QStringLiteral("DESCRICAO"), ataque}}),
                         grupoTributario(52, 1, {{QStringLiteral("COMENTARIO"), ataque}}),
                         QStringLiteral("UNIDADE|53|'UN'|'%1'|'S'|").arg(literal)}));
    EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM PRODUTO WHERE ID = 50")).toString(), ataque);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM GRUPO WHERE ID = 51")).toString(), ataque);
    EXPECT_EQ(valor(QStringLiteral("SELECT COMENTARIO FROM GRUPO_TRIBUTARIO WHERE ID = 52")).toString(), ataque);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM UNIDADE_PRODUTO WHERE ID = 53")).toString(), ataque);
    EXPECT_EQ(conta(QStringLiteral("PRODUTO")), 1);
}

TEST_P(CargaProdutosTest, TagsMatchExactly)
{
    cadastroExistente();
    const QStringList registros = {grupoTributario(3, 1), QStringLiteral("UNIDADE|4|'KG'|'Quilo'|'S'|"), grupo(5, 1),
                                   produto(10, 1), linhaProdutoEmpresa(produtoEmpresa(QString(), 10, kEmpresaDaLoja, 1))};
    QStringList linhas;
    for (const QString& registro : registros) {
        const QString tag = registro.left(registro.indexOf(u'|'));
        const QString resto = registro.mid(tag.size());
        for (const QString& outra : {tag.toLower(), tag.left(1) + tag.mid(1).toLower(), tag + u'S', tag + u'X',
                                     u' ' + tag, tag.left(tag.size() - 1)})
            linhas << outra + resto;
    }
    linhas << QStringLiteral("   ") << QStringLiteral("\t");
    const QStringList antes = catalogo();
    EXPECT_TRUE(carrega(linhas));
    EXPECT_EQ(catalogo(), antes);
    EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();
}

TEST_P(CargaProdutosTest, TaxGroupKnownOnlyAsAGroupIsInserted)
{
    loja->banco.executa(insertDaAmostra(QStringLiteral("GRUPO"), 7, tabelaGrupo(), amostra(tabelaGrupo(), 8)));
    const QStringList grupoAntes = conteudoDasTabelas(loja->conexao().banco(), {QStringLiteral("GRUPO")});
    const auto gt7 = amostra(tabelaGrupoTributario(), 1, {{QStringLiteral("ID"), texto(7)}});
    ASSERT_TRUE(carrega({registro(QStringLiteral("GRUPO_TRIB"), tabelaGrupoTributario(), gt7)}));
    EXPECT_EQ(diferencas(linha(QStringLiteral("GRUPO_TRIBUTARIO"), 7), tabelaGrupoTributario(), gt7), QStringList());
    EXPECT_EQ(conteudoDasTabelas(loja->conexao().banco(), {QStringLiteral("GRUPO")}), grupoAntes);
}

TEST_P(CargaProdutosTest, FailedKeyLookupStopsTheFile)
{
    loja->banco.executa(QStringLiteral("DROP TABLE GRUPO_TRIBUTARIO"));
    const QString grupoTrib = grupoTributario(3, 1);
    GravadorLog log;
    EXPECT_FALSE(carrega({produto(10, 1), grupoTrib, produto(11, 1)}));
    EXPECT_EQ(conta(QStringLiteral("PRODUTO")), 0);
    EXPECT_EQ(logs(), QStringList{depoisDaTag(grupoTrib)});
}

TEST_P(CargaProdutosTest, LostLogRowReachesTheProgramLog)
{
    loja->banco.executa(QStringLiteral("DROP TABLE LOG_IMPORTACAO"));
    const QString virgula = produto(11, 1, {{QStringLiteral("VALOR_VENDA"), QStringLiteral("1,5")}});
    const QString falho = grupo(5, 1, {{QStringLiteral("ESTOQUE_MIN"), QString()}});
    GravadorLog log;
    EXPECT_FALSE(carrega({produto(10, 1), virgula, falho}));
    EXPECT_EQ(log.tudo().count(QStringLiteral("Linha do log de importação perdida")), 2) << log.tudo().toStdString();
    EXPECT_TRUE(log.tudo().contains(virgula.left(250)));
    EXPECT_TRUE(log.tudo().contains(depoisDaTag(falho)));
    EXPECT_EQ(conta(QStringLiteral("PRODUTO")), 0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, CargaProdutosTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

TEST(LayoutsProdutosTest, LayoutsFollowTheRecordTables)
{
    EXPECT_EQ(descricaoDosCampos(layoutProduto()), descricaoDosCampos(tabelaProduto()));
    EXPECT_EQ(descricaoDosCampos(layoutProdutoEmpresa()), descricaoDosCampos(tabelaProdutoEmpresa()));
    EXPECT_EQ(descricaoDosCampos(layoutGrupo()), descricaoDosCampos(tabelaGrupo()));
    EXPECT_EQ(descricaoDosCampos(layoutGrupoTributario()), descricaoDosCampos(tabelaGrupoTributario()));
}

}  // namespace
