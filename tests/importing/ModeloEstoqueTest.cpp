// A model of the stock against the real imports: random sequences of order, cancellation and
// movement files over a few UIDs (some sent again unchanged, some changed, some malformed),
// while between files the catalogue (TIPO_BAIXA, TIPO_PRODUTO, technical sheet rows), the
// option flags 9/10/11 and the breakdown rows of stored items change at random, as a back
// office changes them. After every file, PRODUTO_EMPRESA and PRODUTO_LOCAL must hold the
// fixture's stock plus the sum of the effects of the current import of each UID, each effect
// computed with the catalogue and options of the moment it was imported. Whatever the history
// and whatever changed since, nothing is taken or given back twice, and a give-back returns
// exactly what its import took. While each file imports, a back-office session of its own moves
// the same stock rows and inserts products, committing each change at once; a file that meets
// it fails whole and is taken again, as the next pass would.
#include "session/TSQLConnection.h"
#include "session/TabelaDrivers.h"
#include "importing/ImportaController.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace estoque;

constexpr int kPassos = 300;
constexpr unsigned kSemente = 20261216;

struct ItemModelo {
    int produto = 0;
    double quantidade = 0;
    int local = 0;  ///< an order item's location (a movement's items move at its header's)
};

struct PedidoModelo {
    bool gravado = false;  ///< a header exists (imported or cancelled)
    bool cancelado = false;
    int empresa = 0;
    std::vector<ItemModelo> itens;
};

struct MovimentoModelo {
    bool gravado = false;
    CabecalhoMovimento cabecalho;
    std::vector<ItemModelo> itens;
};

/// A stored header keeps a company or location that a later file leaves out (0).
int comoGravado(bool gravado, int guardado, int novo)
{
    return novo != 0 || !gravado ? novo : guardado;
}

/// What the stock rules read at the moment of an import.
struct Catalogo {
    std::map<int, int> tipoBaixa;    ///< 0 when empty or not a number
    std::map<int, int> tipoProduto;  ///< 1 when empty or not a number
    std::map<int, std::vector<std::pair<int, double>>> ficha;
    bool local = false;  ///< option 9 of the company "S"
};

int inteiroOu(const QVariant& valor, int padrao)
{
    if (valor.isNull())
        return padrao;
    bool ok = false;
    const int n = valor.toString().trimmed().toInt(&ok);
    return ok ? n : padrao;
}

Catalogo leCatalogo(LojaDeTeste& loja)
{
    Catalogo c;
    for (const QVariantList& linha : consulta(loja, QStringLiteral("SELECT ID, TIPO_BAIXA, TIPO_PRODUTO FROM PRODUTO"))) {
        c.tipoBaixa[linha[0].toInt()] = inteiroOu(linha[1], 0);
        c.tipoProduto[linha[0].toInt()] = inteiroOu(linha[2], 1);
    }
    for (const QVariantList& linha :
         consulta(loja, QStringLiteral("SELECT ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE FROM FICHA_TECNICA")))
        c.ficha[linha[0].toInt()].push_back({linha[1].toInt(), linha[2].toDouble()});
    c.local = loja.empresa().diversosPos9 == u"S";
    return c;
}

/// The model of the stock rules: the effect of one import on the stock rows, by the rules of
/// the stores' chain applied to the catalogue as it is at that moment. Items of an import have
/// fresh keys, so no breakdown row is theirs.
class Modelo {
public:
    static void baixa(Estoque& e, const Catalogo& c, int empresa, int produto, double q, int local)
    {
        const int tipoProduto = c.tipoProduto.count(produto) ? c.tipoProduto.at(produto) : 1;
        const int tipoBaixa = c.tipoBaixa.count(produto) ? c.tipoBaixa.at(produto) : 0;
        if (tipoProduto != 1 || tipoBaixa <= 0 || tipoBaixa == 2)
            soma(e, pe(empresa, produto), -q);
        if (tipoProduto == 1 && (tipoBaixa == 1 || tipoBaixa == 2) && c.ficha.count(produto)) {
            for (const auto& [filho, porUnidade] : c.ficha.at(produto))
                soma(e, pe(empresa, filho), -q * porUnidade);
        }
        if (c.local)
            soma(e, pl(empresa, local, produto), -q);
    }
    static void soma(Estoque& e, const std::string& chave, double delta) { e[chave] = arredonda(e[chave] + delta); }

    static Estoque efeitoPedido(const Catalogo& c, const PedidoModelo& p)
    {
        Estoque e;
        for (const ItemModelo& i : p.itens)
            baixa(e, c, p.empresa, i.produto, i.quantidade, i.local);
        return e;
    }
    static Estoque efeitoMovimento(const Catalogo& c, const MovimentoModelo& m)
    {
        Estoque e;
        const CabecalhoMovimento& h = m.cabecalho;
        for (const ItemModelo& i : m.itens) {
            if (h.tipo == u"T") {
                baixa(e, c, h.empresa, i.produto, i.quantidade, h.localOrigem);
                baixa(e, c, h.empresaDestino, i.produto, -i.quantidade, h.localDestino == 0 ? 1 : h.localDestino);
            } else if (h.tipo == u"E") {
                baixa(e, c, h.empresa, i.produto, i.quantidade, h.localDestino);
            } else if (h.tipo == u"I" && c.local) {
                soma(e, pl(h.empresaDestino, h.localDestino, i.produto), i.quantidade);
                soma(e, pl(h.empresa, h.localOrigem, i.produto), -i.quantidade);
            }
        }
        return e;
    }

    /// The fixture's stock plus every current effect; only rows that exist move.
    static Estoque previsto(const Estoque& inicial, const std::map<QString, Estoque>& efeitos)
    {
        Estoque e = inicial;
        for (const auto& [uid, efeito] : efeitos) {
            for (const auto& [chave, delta] : efeito) {
                const auto linha = e.find(chave);
                if (linha != e.end())
                    linha->second = arredonda(linha->second + delta);
            }
        }
        return e;
    }
};

/// The back office working while files import: on a thread and connection of its own, it adds 1
/// to the stock of a random product of company 1 and now and then inserts a product, each change
/// committed at once; a change refused (a row the import holds, an update conflict) is left out.
/// `pausa` waits until it is idle; what it committed is then in `movido`.
class RetaguardaConcorrente {
public:
    RetaguardaConcorrente(const BancoDeTeste& banco, unsigned semente)
        : m_driver(*procuraDriver(banco.nomeBanco())), m_parametros(banco.parametros()), m_gerador(semente)
    {
        m_fio = std::thread([this] { trabalha(); });
    }
    ~RetaguardaConcorrente()
    {
        {
            std::lock_guard trava(m_trava);
            m_fim = true;
        }
        m_sinal.notify_all();
        m_fio.join();
    }

    void retoma()
    {
        std::lock_guard trava(m_trava);
        m_ativa = true;
        m_sinal.notify_all();
    }
    void pausa()
    {
        std::unique_lock trava(m_trava);
        m_ativa = false;
        m_sinal.wait(trava, [this] { return m_ociosa; });
    }
    /// What it committed, by stock row (read while paused).
    const Estoque& movido() const { return m_movido; }
    int produtosInseridos() const { return m_inseridos; }
    QString erro() const { return m_erro; }

private:
    void trabalha()
    {
        TSQLConnection conexao(QStringLiteral("Retaguarda"));
        try {
            conexao.configuraDriver(m_driver);
            conexao.defineParametros(m_parametros);
            conexao.Open();
            if (!conexao.ehFirebird()) {
                // Never held long behind an import's row: a refused change is simply not made.
                QSqlQuery(conexao.banco()).exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
            }
        } catch (const std::exception& erro) {
            m_erro = QString::fromLocal8Bit(erro.what());
        }
        std::unique_lock trava(m_trava);
        for (;;) {
            m_ociosa = true;
            m_sinal.notify_all();
            m_sinal.wait(trava, [this] { return m_ativa || m_fim; });
            if (m_fim)
                return;
            m_ociosa = false;
            const int produto = produtos()[std::uniform_int_distribution<std::size_t>(0, produtos().size() - 1)(m_gerador)];
            const bool insere = std::uniform_int_distribution<int>(1, 10)(m_gerador) == 1;
            trava.unlock();
            QSqlQuery q(conexao.banco());
            bool feito = false;
            if (insere) {
                feito = q.exec(QStringLiteral("INSERT INTO PRODUTO (ID, NOME) VALUES (%1, 'DA RETAGUARDA')").arg(9000 + m_inseridos));
            } else {
                feito = q.exec(QStringLiteral("UPDATE PRODUTO_EMPRESA SET PONTO_PEDIDO = PONTO_PEDIDO + 1 "
                                              "WHERE ID_EMPRESA = 1 AND ID_PRODUTO = %1")
                                   .arg(produto)) &&
                        q.numRowsAffected() == 1;
            }
            q.finish();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            trava.lock();
            if (feito && insere)
                ++m_inseridos;
            else if (feito)
                m_movido[pe(1, produto)] = arredonda(m_movido[pe(1, produto)] + 1);
        }
    }

    DriverInfo m_driver;
    QStringList m_parametros;
    std::mt19937 m_gerador;
    std::mutex m_trava;
    std::condition_variable m_sinal;
    bool m_ativa = false;
    bool m_ociosa = false;
    bool m_fim = false;
    Estoque m_movido;
    int m_inseridos = 0;
    QString m_erro;
    std::thread m_fio;
};

class ModeloEstoqueTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
    }
    void TearDown() override { loja.reset(); }

    std::unique_ptr<LojaDeTeste> loja;
    PastaDeArquivos arquivos;
    GravadorLog log;
};

/// Random choices over the fixture.
class Sorteio {
public:
    explicit Sorteio(unsigned semente) : m_gerador(semente) {}

    int entre(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(m_gerador); }
    bool chance(int porCento) { return entre(1, 100) <= porCento; }
    template <typename T>
    T um(const std::vector<T>& opcoes)
    {
        return opcoes[static_cast<std::size_t>(entre(0, static_cast<int>(opcoes.size()) - 1))];
    }

    std::vector<ItemModelo> itens(int minimo, int maximo)
    {
        std::vector<ItemModelo> lista;
        const int n = entre(minimo, maximo);
        for (int i = 0; i < n; ++i)
            lista.push_back({um(produtos()), um(std::vector<double>{0.5, 1, 1.5, 2, 3}), um(std::vector<int>{1, 2, 3, 4})});
        return lista;
    }

private:
    std::mt19937 m_gerador;
};

QString texto(double quantidade)
{
    return QString::number(quantidade, 'g', 15);
}

/// One change of the back office between two files: the catalogue, the options or the
/// breakdown of a stored item. Returns what it did, for the failure report.
std::string mudaCatalogo(LojaDeTeste& loja, Sorteio& sorteio)
{
    std::ostringstream feito;
    switch (sorteio.entre(1, 6)) {
    case 1: {
        const int produto = sorteio.um(produtos());
        const QString tipo = sorteio.um(std::vector<QString>{QStringLiteral("'0'"), QStringLiteral("'1'"), QStringLiteral("'2'"),
                                                             QStringLiteral("'3'"), QStringLiteral("NULL")});
        loja.banco.executa(QStringLiteral("UPDATE PRODUTO SET TIPO_BAIXA = %1 WHERE ID = %2").arg(tipo).arg(produto));
        feito << "TIPO_BAIXA of " << produto << " = " << tipo.toStdString();
        break;
    }
    case 2: {
        const int produto = sorteio.um(produtos());
        const QString tipo = sorteio.um(std::vector<QString>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("NULL")});
        loja.banco.executa(QStringLiteral("UPDATE PRODUTO SET TIPO_PRODUTO = %1 WHERE ID = %2").arg(tipo).arg(produto));
        feito << "TIPO_PRODUTO of " << produto << " = " << tipo.toStdString();
        break;
    }
    case 3: {
        const int produto = sorteio.um(std::vector<int>{kCompostoBaixa1, kCompostoBaixa2, kTipoVazio, kSimples});
        const int filho = sorteio.um(std::vector<int>{kComponenteA, kComponenteB});
        loja.banco.executa(QStringLiteral("DELETE FROM FICHA_TECNICA WHERE ID_PRODUTO = %1 AND ID_PRODUTO_FILHO = %2")
                               .arg(produto)
                               .arg(filho));
        if (sorteio.chance(60)) {
            const double porUnidade = sorteio.um(std::vector<double>{0.5, 1, 2, 3});
            loja.banco.executa(QStringLiteral("INSERT INTO FICHA_TECNICA (ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) "
                                              "VALUES (%1, %2, %3)")
                                   .arg(produto)
                                   .arg(filho)
                                   .arg(porUnidade));
            feito << "sheet of " << produto << ": " << filho << " x " << porUnidade;
        } else {
            feito << "sheet of " << produto << ": " << filho << " removed";
        }
        break;
    }
    case 4:
    case 5: {
        const char* pos9 = sorteio.chance(60) ? "S" : "N";
        const char* pos10 = sorteio.chance(40) ? "S" : "N";
        const char* pos11 = sorteio.chance(20) ? "S" : "N";
        defineOpcoesEstoque(*loja.dm, pos9, pos10, pos11);
        feito << "options 9/10/11 = " << pos9 << pos10 << pos11;
        break;
    }
    default: {
        const auto itens = consulta(loja, QStringLiteral("SELECT ID, ID_PRODUTO FROM ORCAMENTO_PEDIDO_VENDA_DET"));
        if (itens.empty())
            break;
        const QVariantList item = itens[static_cast<std::size_t>(sorteio.entre(0, static_cast<int>(itens.size()) - 1))];
        loja.banco.executa(QStringLiteral("INSERT INTO OPVD_VARIACAO (ID_OPVD, ID_COR, CODIGO_TAMANHO, QUANTIDADE) "
                                          "VALUES (%1, %2, '%3', %4)")
                               .arg(item[0].toInt())
                               .arg(kCor)
                               .arg(sorteio.um(std::vector<QString>{QStringLiteral("P"), QStringLiteral("M")}))
                               .arg(sorteio.entre(1, 3)));
        feito << "breakdown recorded for stored item " << item[0].toInt();
        break;
    }
    }
    return feito.str();
}

TEST_P(ModeloEstoqueTest, StockFollowsTheStateOfEachUid)
{
    OpcoesEstoque opcoes(*loja->dm, "S");
    const Estoque inicial = leEstoque(*loja);
    std::map<QString, Estoque> efeitos;  // "P"/"M" + UID: the effect of its current import
    Sorteio sorteio(kSemente);
    const std::vector<QString> uidsPedido = {QStringLiteral("P0"), QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
    const std::vector<QString> uidsMovimento = {QStringLiteral("M0"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
    std::map<QString, PedidoModelo> pedidos;
    std::map<QString, MovimentoModelo> movimentos;

    // The last file of each UID and kind, with what it would make of the UID, to send it again.
    struct Envio {
        QString tipo;
        QString uid;
        QStringList linhas;
        bool malformado = false;
        PedidoModelo pedido;
        MovimentoModelo movimento;
    };
    std::map<QString, Envio> ultimos;
    std::vector<std::string> historia;
    RetaguardaConcorrente retaguarda(loja->banco, kSemente);

    for (int passo = 1; passo <= kPassos; ++passo) {
        if (sorteio.chance(30))
            historia.push_back("step " + std::to_string(passo) + ": back office: " + mudaCatalogo(*loja, sorteio));
        const Catalogo catalogo = leCatalogo(*loja);
        const int sorte = sorteio.entre(1, 100);
        Envio envio;
        envio.tipo = sorte <= 40 ? QStringLiteral("Ped") : sorte <= 55 ? QStringLiteral("Can") : QStringLiteral("Trf");
        envio.uid = sorteio.um(envio.tipo == u"Trf" ? uidsMovimento : uidsPedido);
        const QString chaveEnvio = envio.tipo + envio.uid;
        const bool reenvio = ultimos.count(chaveEnvio) && sorteio.chance(25);
        if (reenvio) {
            envio = ultimos[chaveEnvio];
        } else {
            envio.malformado = sorteio.chance(20);
            if (envio.tipo == u"Ped") {
                envio.pedido.empresa = sorteio.um(std::vector<int>{1, 1, 2, 3, 0});
                envio.pedido.itens = sorteio.itens(1, 3);
                envio.linhas << linhaPedido(envio.uid, envio.pedido.empresa);
                for (const ItemModelo& i : envio.pedido.itens)
                    envio.linhas << linhaItem(i.produto, texto(i.quantidade), i.local);
                envio.linhas << linhaPagamento(QStringLiteral("10.5"));
                if (envio.malformado)
                    envio.linhas.insert(sorteio.entre(1, static_cast<int>(envio.linhas.size())),
                                        linhaItem(kSimples, QStringLiteral("1,5"), 2));
            } else if (envio.tipo == u"Can") {
                envio.pedido.empresa = sorteio.um(std::vector<int>{1, 2, 0});
                envio.pedido.cancelado = true;
                envio.linhas << linhaPedido(envio.uid, envio.pedido.empresa,
                                            {{QStringLiteral("VALOR_TOTAL"), envio.malformado ? QStringLiteral("1,5") : QStringLiteral("3")}},
                                            QStringLiteral("PEDIDO_CANCELADO"));
            } else {
                CabecalhoMovimento& c = envio.movimento.cabecalho;
                c.tipo = sorteio.um(std::vector<QString>{QStringLiteral("T"), QStringLiteral("T"), QStringLiteral("E"),
                                                         QStringLiteral("I"), QStringLiteral("t")});
                c.empresa = sorteio.um(std::vector<int>{1, 2, 3, 0});
                c.empresaDestino = sorteio.um(std::vector<int>{1, 2, 3, 0});
                c.localOrigem = sorteio.um(std::vector<int>{0, 1, 2, 4});
                c.localDestino = sorteio.um(std::vector<int>{0, 1, 2, 4});
                envio.movimento.itens = sorteio.itens(1, 2);
                envio.linhas << linhaTransf(envio.uid, c);
                for (const ItemModelo& i : envio.movimento.itens)
                    envio.linhas << linhaTransfDet(i.produto, texto(i.quantidade));
                if (envio.malformado)
                    envio.linhas.insert(sorteio.entre(1, static_cast<int>(envio.linhas.size())),
                                        linhaTransfDet(kSimples, QStringLiteral("1,5")));
            }
            ultimos[chaveEnvio] = envio;
        }

        const QString caminho = arquivos.escreve(QStringLiteral("%1.%2").arg(passo).arg(envio.tipo), envio.linhas);
        const auto importa = [&] {
            return envio.tipo == u"Ped"   ? loja->importa(&TImportaController::GravaCargaPedido, caminho).importado
                   : envio.tipo == u"Can" ? loja->importa(&TImportaController::GravaCargaPedidoCancelado, caminho).importado
                                          : loja->importa(&TImportaController::GravaCargaTransferencia, caminho).importado;
        };
        // The back office works while the file imports; a file that met it is taken again.
        quint64 concorrencias = loja->conexao().falhasDeConcorrencia();
        retaguarda.retoma();
        bool importou = importa();
        retaguarda.pausa();
        for (int vez = 0; !importou && loja->conexao().falhasDeConcorrencia() != concorrencias && vez < 5; ++vez) {
            historia.push_back("step " + std::to_string(passo) + ": the file met the back office and is taken again");
            concorrencias = loja->conexao().falhasDeConcorrencia();
            importou = importa();
        }
        std::ostringstream descricao;
        descricao << "step " << passo << ": " << envio.tipo.toStdString() << " " << envio.uid.toStdString()
                  << (reenvio ? " (sent again)" : "") << (envio.malformado ? " (malformed)" : "") << "\n  "
                  << envio.linhas.join(QStringLiteral("\n  ")).toStdString();
        historia.push_back(descricao.str());
        ASSERT_EQ(importou, !envio.malformado) << descricao.str();

        if (importou && envio.tipo == u"Trf") {
            MovimentoModelo& m = movimentos[envio.uid];
            const CabecalhoMovimento& novo = envio.movimento.cabecalho;
            m.cabecalho = {novo.tipo, comoGravado(m.gravado, m.cabecalho.empresa, novo.empresa),
                           comoGravado(m.gravado, m.cabecalho.empresaDestino, novo.empresaDestino),
                           comoGravado(m.gravado, m.cabecalho.localOrigem, novo.localOrigem),
                           comoGravado(m.gravado, m.cabecalho.localDestino, novo.localDestino)};
            m.itens = envio.movimento.itens;
            m.gravado = true;
            efeitos[QStringLiteral("M") + envio.uid] = Modelo::efeitoMovimento(catalogo, m);
        } else if (importou) {
            PedidoModelo& p = pedidos[envio.uid];
            p.empresa = comoGravado(p.gravado, p.empresa, envio.pedido.empresa);
            p.cancelado = envio.pedido.cancelado;
            p.itens = envio.pedido.itens;
            p.gravado = true;
            efeitos[QStringLiteral("P") + envio.uid] = p.cancelado ? Estoque{} : Modelo::efeitoPedido(catalogo, p);
        }

        std::map<QString, Estoque> comRetaguarda = efeitos;
        comRetaguarda[QStringLiteral("retaguarda")] = retaguarda.movido();
        const Estoque esperado = Modelo::previsto(inicial, comRetaguarda);
        const Estoque real = leEstoque(*loja);
        if (real != esperado) {
            std::ostringstream relato;
            const std::size_t inicio = historia.size() > 25 ? historia.size() - 25 : 0;
            for (std::size_t i = inicio; i < historia.size(); ++i)
                relato << historia[i] << "\n";
            FAIL() << "stock differs from the model after " << descricao.str() << "\ndifferences (real - model): "
                   << ::testing::PrintToString(mudancas(esperado, real)) << "\nlast steps:\n"
                   << relato.str();
        }
    }

    // The rows the UIDs hold at the end.
    int itensPedidos = 0, cabecalhosPedidos = 0, itensMovimentos = 0, cabecalhosMovimentos = 0;
    for (const auto& [uid, p] : pedidos) {
        cabecalhosPedidos += p.gravado;
        itensPedidos += p.cancelado ? 0 : static_cast<int>(p.itens.size());
    }
    for (const auto& [uid, m] : movimentos) {
        cabecalhosMovimentos += m.gravado;
        itensMovimentos += static_cast<int>(m.itens.size());
    }
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_CAB")).toInt(), cabecalhosPedidos);
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET")).toInt(), itensPedidos);
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM MOV_INTERNA")).toInt(), cabecalhosMovimentos);
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM ITENS_MOV_INTERNA")).toInt(), itensMovimentos);
    EXPECT_EQ(retaguarda.erro(), QString());
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE ID >= 9000")).toInt(),
              retaguarda.produtosInseridos());
    EXPECT_GT(retaguarda.movido().size(), 0u) << "the back office never got a change in";
}

INSTANTIATE_TEST_SUITE_P(Bancos, ModeloEstoqueTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
