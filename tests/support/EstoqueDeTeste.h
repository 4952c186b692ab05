#pragma once

// A small store with stock, for the stock rules and the movement imports: products of every
// kind the rules tell apart, one technical sheet, stock per company (PRODUTO_EMPRESA) and per
// location (PRODUTO_LOCAL), sizes, colour and size breakdown rows, and the people an order
// can end up with. Plus the recorders the tests of those rules share: stock snapshots and
// their differences, the option flags, the alert channel and the statements sent.

#include "importing/LayoutsMovimento.h"
#include "persistence/Biblioteca.h"
#include "persistence/OrvikORM.h"
#include "platform/CanalAlertas.h"
#include "support/ArquivoIntercambio.h"
#include "support/LojaDeTeste.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>
#include <QStringList>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace estoque {

// Products. Every composite below has the same sheet: 2 of kComponenteA and 0.5 of
// kComponenteB per unit.
constexpr int kSimples = 10;          ///< TIPO_PRODUTO 1, TIPO_BAIXA 0: itself
constexpr int kCompostoBaixa1 = 11;   ///< TIPO_PRODUTO 1, TIPO_BAIXA 1: its components only
constexpr int kCompostoBaixa2 = 12;   ///< TIPO_PRODUTO 1, TIPO_BAIXA 2: itself and its components
constexpr int kBaixa3 = 13;           ///< TIPO_PRODUTO 1, TIPO_BAIXA 3: nothing
constexpr int kTipo2 = 14;            ///< TIPO_PRODUTO 2, TIPO_BAIXA 1: itself only
constexpr int kTipoVazio = 15;        ///< TIPO_PRODUTO empty (counts as 1), TIPO_BAIXA 1: components
constexpr int kBaixaVazia = 16;       ///< TIPO_PRODUTO 1, TIPO_BAIXA empty (counts as 0): itself
constexpr int kComponenteA = 20;
constexpr int kComponenteB = 21;
constexpr double kPorUnidadeA = 2;
constexpr double kPorUnidadeB = 0.5;

inline const std::vector<int>& produtos()
{
    static const std::vector<int> todos = {kSimples, kCompostoBaixa1, kCompostoBaixa2, kBaixa3, kTipo2,
                                           kTipoVazio, kBaixaVazia, kComponenteA, kComponenteB};
    return todos;
}

/// Companies with stock rows, and the locations with plain rows (colour 1, size 1) in each.
/// Location 3 has no rows at all.
inline const std::vector<int>& empresas()
{
    static const std::vector<int> todas = {1, 2, 3};
    return todas;
}
inline const std::vector<int>& locais()
{
    static const std::vector<int> todos = {1, 2, 4};
    return todos;
}

constexpr double kEstoqueEmpresa = 100;
constexpr double kEstoqueLocal = 50;

// Colour and size breakdown: product kSimples in company 1, location 2 has rows for colour 7 in
// sizes 31 ("P") and 32 ("M"). Order item 1000 breaks down into 2 "P" and 1 "M"; item 1001
// into 1 of size "XG", a code no size has; item 999 has no breakdown.
constexpr int kCor = 7;
constexpr int kTamanhoP = 31;
constexpr int kTamanhoM = 32;
constexpr int kItemComVariacao = 1000;
constexpr int kItemTamanhoDesconhecido = 1001;
constexpr int kItemSemVariacao = 999;

// People: 5 is the customer of orders without a document; 1000 holds document "111".
constexpr int kPessoaPadrao = 5;
constexpr int kPessoaComDocumento = 1000;

/// Runs statements of the test's own in one transaction on the program's connection (one
/// commit instead of one per row: each Firebird commit waits for the disk).
class Carga {
public:
    explicit Carga(LojaDeTeste& loja) : m_loja(loja) { loja.conexao().StartTransaction(); }
    ~Carga()
    {
        if (m_loja.conexao().InTransaction())
            m_loja.conexao().Rollback();
    }
    Carga(const Carga&) = delete;
    Carga& operator=(const Carga&) = delete;

    void executa(const QString& sql)
    {
        QSqlQuery q(m_loja.conexao().banco());
        if (!q.exec(sql))
            throw std::runtime_error("test statement failed: " + sql.toStdString() + ": " + q.lastError().text().toStdString());
    }
    void confirma() { m_loja.conexao().Commit(); }

private:
    LojaDeTeste& m_loja;
};

/// Fills the store. Rows of tables where an import generates keys are inserted without a key,
/// or with keys far above the ones the imports will generate.
inline void criaLoja(LojaDeTeste& loja)
{
    Carga banco(loja);
    for (int empresa : empresas())
        banco.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (%1, 'Loja %1')").arg(empresa));
    banco.executa(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (5, 'Consumidor')"));
    banco.executa(QStringLiteral("INSERT INTO PESSOA (ID, NOME, CPF_CNPJ) VALUES (1000, 'Ana', '111')"));

    const struct {
        int id;
        const char* tipoProduto;
        const char* tipoBaixa;
    } tipos[] = {{kSimples, "1", "'0'"},        {kCompostoBaixa1, "1", "'1'"}, {kCompostoBaixa2, "1", "'2'"},
                 {kBaixa3, "1", "'3'"},         {kTipo2, "2", "'1'"},          {kTipoVazio, "NULL", "'1'"},
                 {kBaixaVazia, "1", "NULL"},    {kComponenteA, "1", "'0'"},    {kComponenteB, "1", "'0'"}};
    for (const auto& tipo : tipos)
        banco.executa(QStringLiteral("INSERT INTO PRODUTO (ID, NOME, TIPO_PRODUTO, TIPO_BAIXA) VALUES (%1, 'P%1', %2, %3)")
                          .arg(tipo.id)
                          .arg(QLatin1String(tipo.tipoProduto), QLatin1String(tipo.tipoBaixa)));
    for (int composto : {kCompostoBaixa1, kCompostoBaixa2, kBaixa3, kTipo2, kTipoVazio}) {
        banco.executa(QStringLiteral("INSERT INTO FICHA_TECNICA (ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) VALUES (%1, %2, 2)")
                          .arg(composto)
                          .arg(kComponenteA));
        banco.executa(QStringLiteral("INSERT INTO FICHA_TECNICA (ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) VALUES (%1, %2, 0.5)")
                          .arg(composto)
                          .arg(kComponenteB));
    }

    int chave = 1000;
    for (int empresa : empresas()) {
        for (int produto : produtos()) {
            banco.executa(QStringLiteral("INSERT INTO PRODUTO_EMPRESA (ID, ID_PRODUTO, ID_EMPRESA, PONTO_PEDIDO) "
                                         "VALUES (%1, %2, %3, 100)")
                              .arg(chave++)
                              .arg(produto)
                              .arg(empresa));
            for (int local : locais())
                banco.executa(QStringLiteral("INSERT INTO PRODUTO_LOCAL (ID_EMPRESA, ID_LOCAL, ID_PRODUTO, ID_COR, "
                                             "ID_TAMANHO, PONTO_PEDIDO) VALUES (%1, %2, %3, 1, 1, 50)")
                                  .arg(empresa)
                                  .arg(local)
                                  .arg(produto));
        }
    }
    for (int tamanho : {kTamanhoP, kTamanhoM})
        banco.executa(QStringLiteral("INSERT INTO PRODUTO_LOCAL (ID_EMPRESA, ID_LOCAL, ID_PRODUTO, ID_COR, ID_TAMANHO, "
                                     "PONTO_PEDIDO) VALUES (1, 2, %1, %2, %3, 50)")
                          .arg(kSimples)
                          .arg(kCor)
                          .arg(tamanho));

    banco.executa(QStringLiteral("INSERT INTO PRODUTO_TAMANHO (ID, CODIGO) VALUES (1, 'U')"));
    banco.executa(QStringLiteral("INSERT INTO PRODUTO_TAMANHO (ID, CODIGO) VALUES (%1, 'P')").arg(kTamanhoP));
    banco.executa(QStringLiteral("INSERT INTO PRODUTO_TAMANHO (ID, CODIGO) VALUES (%1, 'M')").arg(kTamanhoM));
    const struct {
        int item;
        const char* codigo;
        const char* quantidade;
    } variacoes[] = {{kItemComVariacao, "P", "2"}, {kItemComVariacao, "M", "1"}, {kItemTamanhoDesconhecido, "XG", "1"}};
    for (const auto& v : variacoes)
        banco.executa(QStringLiteral("INSERT INTO OPVD_VARIACAO (ID_OPVD, ID_COR, CODIGO_TAMANHO, QUANTIDADE) "
                                     "VALUES (%1, %2, '%3', %4)")
                          .arg(v.item)
                          .arg(kCor)
                          .arg(QLatin1String(v.codigo), QLatin1String(v.quantidade)));
    banco.confirma();
}

/// Stock quantities (PONTO_PEDIDO) by row: "E<company>/P<product>" for PRODUTO_EMPRESA,
/// "L<company>/<location>/P<product>/<colour>/<size>" for PRODUTO_LOCAL.
using Estoque = std::map<std::string, double>;

inline std::string pe(int empresa, int produto)
{
    return "E" + std::to_string(empresa) + "/P" + std::to_string(produto);
}

inline std::string pl(int empresa, int local, int produto, int cor = 1, int tamanho = 1)
{
    return "L" + std::to_string(empresa) + "/" + std::to_string(local) + "/P" + std::to_string(produto) + "/" +
           std::to_string(cor) + "/" + std::to_string(tamanho);
}

/// The rows of a query on the program's connection (committed data, outside any file), as
/// their values. The columns are described once: under Firebird each description of a result
/// queries the catalogue.
inline std::vector<QVariantList> consulta(LojaDeTeste& loja, const QString& sql)
{
    QSqlQuery q(loja.conexao().banco());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw std::runtime_error("test query failed: " + sql.toStdString() + ": " + q.lastError().text().toStdString());
    const int colunas = q.record().count();
    std::vector<QVariantList> linhas;
    while (q.next()) {
        QVariantList valores;
        for (int i = 0; i < colunas; ++i)
            valores << q.value(i);
        linhas.push_back(valores);
    }
    return linhas;
}

/// Each row of a query as its values joined by "|" (null as "<null>"), to compare table contents.
inline QStringList conteudo(LojaDeTeste& loja, const QString& sql)
{
    QStringList linhas;
    for (const QVariantList& r : consulta(loja, sql)) {
        QStringList valores;
        for (const QVariant& v : r)
            valores << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        linhas << valores.join(u'|');
    }
    return linhas;
}

inline double arredonda(double v)
{
    return std::round(v * 1e6) / 1e6;
}

inline Estoque leEstoque(LojaDeTeste& loja)
{
    Estoque estoque;
    for (const QVariantList& r : consulta(loja, QStringLiteral("SELECT ID_EMPRESA, ID_PRODUTO, PONTO_PEDIDO FROM PRODUTO_EMPRESA")))
        estoque[pe(r[0].toInt(), r[1].toInt())] = arredonda(r[2].toDouble());
    for (const QVariantList& r : consulta(loja, QStringLiteral("SELECT ID_EMPRESA, ID_LOCAL, ID_PRODUTO, ID_COR, ID_TAMANHO, "
                                                               "PONTO_PEDIDO FROM PRODUTO_LOCAL")))
        estoque[pl(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4].toInt())] = arredonda(r[5].toDouble());
    return estoque;
}

/// What changed from `antes` to `depois`: the rows whose quantity differs (a new row counts
/// from 0); rows that did not change are left out.
inline Estoque mudancas(const Estoque& antes, const Estoque& depois)
{
    Estoque diferenca;
    for (const auto& [chave, valor] : depois) {
        const auto anterior = antes.find(chave);
        const double delta = arredonda(valor - (anterior == antes.end() ? 0.0 : anterior->second));
        if (delta != 0)
            diferenca[chave] = delta;
    }
    for (const auto& [chave, valor] : antes) {
        if (!depois.count(chave))
            diferenca[chave] = -valor;
    }
    return diferenca;
}

/// Sets the three option flags of the store's parameters (positions 9, 10 and 11 of
/// `Parametros.Diversos`, as the company load read them; the pickup and `LojaDeTeste::empresa`
/// read them from there); "" leaves a flag off.
inline void defineOpcoesEstoque(TFDataModule& dm, const char* pos9, const char* pos10 = "", const char* pos11 = "")
{
    QString diversos = dm.Parametros.Diversos().leftJustified(11, u' ');
    const auto marca = [](const char* valor) { return valor[0] ? QChar::fromLatin1(valor[0]) : QChar(u' '); };
    diversos[8] = marca(pos9);
    diversos[9] = marca(pos10);
    diversos[10] = marca(pos11);
    dm.Parametros.setDiversos(diversos);
}

/// The same for its lifetime: the earlier text is put back.
class OpcoesEstoque {
public:
    OpcoesEstoque(TFDataModule& dm, const char* pos9, const char* pos10 = "", const char* pos11 = "")
        : m_dm(dm), m_antes(dm.Parametros.Diversos())
    {
        defineOpcoesEstoque(dm, pos9, pos10, pos11);
    }
    ~OpcoesEstoque() { m_dm.Parametros.setDiversos(m_antes); }
    OpcoesEstoque(const OpcoesEstoque&) = delete;
    OpcoesEstoque& operator=(const OpcoesEstoque&) = delete;

private:
    TFDataModule& m_dm;
    QString m_antes;
};

/// Records the texts of the alert channel while it lives.
class GravadorAlertas {
public:
    GravadorAlertas()
        : m_ligacao(QObject::connect(&CanalAlertas::instancia(), &CanalAlertas::alerta,
                                     [this](const QString& texto) { textos << texto; }))
    {
    }
    ~GravadorAlertas() { QObject::disconnect(m_ligacao); }
    GravadorAlertas(const GravadorAlertas&) = delete;
    GravadorAlertas& operator=(const GravadorAlertas&) = delete;

    QStringList textos;

private:
    QMetaObject::Connection m_ligacao;
};

/// Records the statements sent to the store database while it lives.
class RastroSql {
public:
    RastroSql() { TOrvikORM::defineRastreio(&RastroSql::anota, this); }
    ~RastroSql() { TOrvikORM::defineRastreio(nullptr, nullptr); }
    RastroSql(const RastroSql&) = delete;
    RastroSql& operator=(const RastroSql&) = delete;

    /// The statements of the stock rules: their updates and the reads of the sheet and breakdown.
    QStringList estoque() const
    {
        QStringList escolhidos;
        for (const QString& sql : sqls) {
            if (sql.startsWith(QStringLiteral(" Update")) || sql.contains(QStringLiteral("FICHA_TECNICA")) ||
                sql.contains(QStringLiteral("OPVD_VARIACAO")))
                escolhidos << sql;
        }
        return escolhidos;
    }

    /// The stock statements as what they do: the table, the operation and the values bound to
    /// them in order ("produto_empresa - 1.5 12 1"), so that a statement reads the same whatever
    /// placeholder form the dialect gives its quantity; the reads of the sheet and breakdown as
    /// their table and bound key.
    QStringList estoqueComValores() const
    {
        QStringList descritos;
        for (qsizetype i = 0; i < sqls.size(); ++i) {
            const QString& sql = sqls[i];
            QStringList partes;
            if (sql.startsWith(QStringLiteral(" Update"))) {
                partes << sql.section(u' ', 2, 2);
                partes << (sql.contains(QStringLiteral("PONTO_PEDIDO + ")) ? QStringLiteral("+") : QStringLiteral("-"));
            } else if (sql.contains(QStringLiteral("FICHA_TECNICA"))) {
                partes << QStringLiteral("FICHA_TECNICA");
            } else if (sql.contains(QStringLiteral("OPVD_VARIACAO"))) {
                partes << QStringLiteral("OPVD_VARIACAO");
            } else {
                continue;
            }
            for (const QVariant& valor : valores[i])
                partes << QString::number(valor.toDouble(), 'g', 15);
            descritos << partes.join(u' ');
        }
        return descritos;
    }

    QStringList sqls;
    std::vector<QVariantList> valores;

private:
    static void anota(const QString& sql, const QVariantList& valores, void* eu)
    {
        static_cast<RastroSql*>(eu)->sqls << sql;
        static_cast<RastroSql*>(eu)->valores.push_back(valores);
    }
};

// ---- Record lines ----------------------------------------------------------------------

/// A PEDIDO (or PEDIDO_CANCELADO) line: order `uid` of company `empresa` for person 5.
inline QString linhaPedido(const QString& uid, int empresa, QMap<QString, QString> valores = {},
                           const QString& tag = QStringLiteral("PEDIDO"))
{
    valores.insert(QStringLiteral("UID"), uid);
    if (!valores.contains(QStringLiteral("ID_EMPRESA")))
        valores.insert(QStringLiteral("ID_EMPRESA"), QString::number(empresa));
    if (!valores.contains(QStringLiteral("ID_PESSOA")))
        valores.insert(QStringLiteral("ID_PESSOA"), QString::number(kPessoaPadrao));
    return registro(tag, layoutPedido(), valores);
}

/// A PEDIDO_ITEM line; the quantity is written as given (so "1,5" makes a malformed record).
inline QString linhaItem(int produto, const QString& quantidade, int local, QMap<QString, QString> valores = {})
{
    valores.insert(QStringLiteral("ID_PRODUTO"), QString::number(produto));
    valores.insert(QStringLiteral("QUANTIDADE"), quantidade);
    valores.insert(QStringLiteral("ID_LOCAL"), QString::number(local));
    return registro(QStringLiteral("PEDIDO_ITEM"), layoutPedidoItem(), valores);
}

inline QString linhaPagamento(const QString& valor, QMap<QString, QString> valores = {})
{
    valores.insert(QStringLiteral("VALOR"), valor);
    return registro(QStringLiteral("PEDIDO_PGTO"), layoutPedidoPgto(), valores);
}

/// The companies and locations of a movement header.
struct CabecalhoMovimento {
    QString tipo;
    int empresa = 0;
    int empresaDestino = 0;
    int localOrigem = 0;
    int localDestino = 0;
};

inline QString linhaTransf(const QString& uid, const CabecalhoMovimento& c, QMap<QString, QString> valores = {})
{
    valores.insert(QStringLiteral("UID"), uid);
    valores.insert(QStringLiteral("TIPO_MOV"), c.tipo);
    valores.insert(QStringLiteral("ID_EMPRESA"), QString::number(c.empresa));
    valores.insert(QStringLiteral("ID_EMPRESA_DESTINO"), QString::number(c.empresaDestino));
    valores.insert(QStringLiteral("ID_LOCAL_ORIGEM"), QString::number(c.localOrigem));
    valores.insert(QStringLiteral("ID_LOCAL_DESTINO"), QString::number(c.localDestino));
    if (!valores.contains(QStringLiteral("ID_FORNECEDOR")))
        valores.insert(QStringLiteral("ID_FORNECEDOR"), QString::number(kPessoaPadrao));
    return registro(QStringLiteral("TRANSF"), layoutTransf(), valores);
}

/// A TRANSFDET line: field 1 (not used by the store) and then the layout's fields 2 to 17.
inline QString linhaTransfDet(int produto, const QString& quantidade, QMap<QString, QString> valores = {},
                              const QString& campo1 = QStringLiteral("ignorado"))
{
    valores.insert(QStringLiteral("ID_PRODUTO"), QString::number(produto));
    valores.insert(QStringLiteral("QTD"), quantidade);
    QString linha = registro(QStringLiteral("TRANSFDET"), layoutTransfDet(), valores);
    return linha.insert(linha.indexOf(u'|') + 1, campo1 + u'|');
}

}  // namespace estoque
