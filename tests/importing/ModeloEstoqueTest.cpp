// A model of the stock against the real imports: random sequences of order, cancellation and
// movement files over a few UIDs (some sent again unchanged, some changed, some malformed).
// After every file, PRODUTO_EMPRESA and PRODUTO_LOCAL must hold the fixture's stock plus the
// effect of what each UID is now: absent, imported with its items, or cancelled. Whatever
// the history, nothing is taken or given back twice.
#include "importing/ImportaController.h"
#include "support/EstoqueDeTeste.h"
#include "support/GravadorLog.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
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

/// The model of the stock rules: what one item takes from a company and its location.
class Modelo {
public:
    explicit Modelo(Estoque inicial) : m_inicial(std::move(inicial)) {}

    Estoque previsto(const std::map<QString, PedidoModelo>& pedidos, const std::map<QString, MovimentoModelo>& movimentos) const
    {
        Estoque e = m_inicial;
        for (const auto& [uid, p] : pedidos) {
            if (p.gravado && !p.cancelado) {
                for (const ItemModelo& i : p.itens)
                    baixa(e, p.empresa, i.produto, i.quantidade, i.local);
            }
        }
        for (const auto& [uid, m] : movimentos) {
            if (!m.gravado)
                continue;
            const CabecalhoMovimento& c = m.cabecalho;
            for (const ItemModelo& i : m.itens) {
                if (c.tipo == u"T") {
                    baixa(e, c.empresa, i.produto, i.quantidade, c.localOrigem);
                    baixa(e, c.empresaDestino, i.produto, -i.quantidade, c.localDestino == 0 ? 1 : c.localDestino);
                } else if (c.tipo == u"E") {
                    baixa(e, c.empresa, i.produto, i.quantidade, c.localDestino);
                } else if (c.tipo == u"I") {
                    soma(e, pl(c.empresaDestino, c.localDestino, i.produto), i.quantidade);
                    soma(e, pl(c.empresa, c.localOrigem, i.produto), -i.quantidade);
                }
            }
        }
        return e;
    }

private:
    /// Only rows that exist move.
    static void soma(Estoque& e, const std::string& chave, double delta)
    {
        const auto linha = e.find(chave);
        if (linha != e.end())
            linha->second = arredonda(linha->second + delta);
    }

    /// Location stock kept (DiversosPos9 "S"), no colour and size breakdown.
    static void baixa(Estoque& e, int empresa, int produto, double q, int local)
    {
        const bool proprio = produto != kCompostoBaixa1 && produto != kTipoVazio && produto != kBaixa3;
        const bool componentes = produto == kCompostoBaixa1 || produto == kCompostoBaixa2 || produto == kTipoVazio;
        if (proprio)
            soma(e, pe(empresa, produto), -q);
        if (componentes) {
            soma(e, pe(empresa, kComponenteA), -q * kPorUnidadeA);
            soma(e, pe(empresa, kComponenteB), -q * kPorUnidadeB);
        }
        soma(e, pl(empresa, local, produto), -q);
    }

    Estoque m_inicial;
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

TEST_P(ModeloEstoqueTest, StockFollowsTheStateOfEachUid)
{
    OpcoesEstoque opcoes("S");
    const Modelo modelo(leEstoque(*loja));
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

    for (int passo = 1; passo <= kPassos; ++passo) {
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
        const bool importou = envio.tipo == u"Ped"   ? TImportaController::GravaCargaPedido(caminho)
                              : envio.tipo == u"Can" ? TImportaController::GravaCargaPedidoCancelado(caminho)
                                                     : TImportaController::GravaCargaTransferencia(caminho);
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
        } else if (importou) {
            PedidoModelo& p = pedidos[envio.uid];
            p.empresa = comoGravado(p.gravado, p.empresa, envio.pedido.empresa);
            p.cancelado = envio.pedido.cancelado;
            p.itens = envio.pedido.itens;
            p.gravado = true;
        }

        const Estoque esperado = modelo.previsto(pedidos, movimentos);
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
}

INSTANTIATE_TEST_SUITE_P(Bancos, ModeloEstoqueTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
