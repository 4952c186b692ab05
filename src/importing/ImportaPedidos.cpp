// Sales orders ("Ped") and their cancellations ("Can"). An order is recognised by its UID: a
// second file of the same order first gives back the stock its earlier import took and removes
// its items and payments, so that any number of imports leaves the order once.
#include "session/TSQLConnection.h"
#include "importing/ImportaController.h"
#include "importing/InsercoesAgrupadas.h"
#include "importing/LayoutsMovimento.h"
#include "importing/LeituraArquivo.h"
#include "importing/LivroEstoque.h"
#include "importing/RegrasEstoque.h"
#include "persistence/Biblioteca.h"
#include "persistence/ComandoSql.h"
#include "persistence/OrvikORM.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "schema/OrcamentoPedidoVendaCabVO.h"
#include "schema/OrcamentoPedidoVendaDetVO.h"
#include "schema/TotalTipoPgtoVO.h"

#include <QTime>

#include <vector>

namespace {

const QString kBarra = QStringLiteral("|");
constexpr int kClienteSemDocumento = 5;

/// The server's date in the store's short form, read once per file: every payment of an order
/// carries it, and a file takes well under a day.
QString dataDoServidorNoArquivo(ContextoArquivo& arquivo)
{
    if (!arquivo.dataDoServidor)
        arquivo.dataDoServidor = DataHoraServidor(arquivo.conexao()).date().toString(QStringLiteral("dd/MM/yyyy"));
    return *arquivo.dataDoServidor;
}

QString horaAtual()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

/// Fills an item or payment record: the whole rest of the line becomes the log text, the
/// sender's key survives as text in ID_KLOV and the row is marked as synchronised.
template <typename VO>
std::unique_ptr<VO> preencheFilho(ContextoArquivo& arquivo, QString& Trupla, const TLayout& layout, const char* tipo)
{
    arquivo.TextoLog = Trupla;
    try {
        auto vo = std::make_unique<VO>();
        layout.preenche(*vo, Trupla);
        vo->setSincronizado(QStringLiteral("S"));
        vo->setIdKlov(QString::number(vo->Id()));
        return vo;
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Registro %1 não importado").arg(QLatin1String(tipo)), erro.mensagem());
        return nullptr;
    }
}

/// Inserts a new header or updates the one found by its UID; gives its key.
int gravaCabecalho(TSQLConnection& conexao, TOrcamentoPedidoVendaCabVO& cabecalho)
{
    if (cabecalho.Id() <= 0)
        cabecalho.setId(TOrvikORM::Inserir(conexao, cabecalho));
    else
        TOrvikORM::Alterar(conexao, cabecalho);
    return cabecalho.Id();
}

/// The header of the file: a failed PEDIDO record fails the whole file at its line.
std::unique_ptr<TOrcamentoPedidoVendaCabVO> cabecalhoOuFalha(ContextoArquivo& arquivo, QString& tupla)
{
    std::unique_ptr<TOrcamentoPedidoVendaCabVO> cabecalho = TImportaController::PreencheObjetoCabecalhoPedido(arquivo, tupla);
    if (!cabecalho)
        throw Erro(ContextoArquivo::comMotivo(QStringLiteral("Cabeçalho do pedido recusado"), arquivo.motivoDaRecusa()));
    cabecalho->setHoraSaida(horaAtual());
    return cabecalho;
}

}  // namespace

ResultadoImportacao TImportaController::GravaCargaPedido(ContextoArquivo& arquivo)
{
    TSQLConnection& conexao = arquivo.conexao();
    auto cabecalho = std::make_unique<TOrcamentoPedidoVendaCabVO>();
    std::vector<std::unique_ptr<TOrcamentoPedidoVendaDetVO>> itens;
    std::vector<std::unique_ptr<TTotalTipoPgtoVO>> pagamentos;
    // Why the first refused item and payment were refused: the file's reason names the field.
    QString itemRecusado;
    QString pagamentoRecusado;

    const auto grava = [&] {
        const int chave = gravaCabecalho(conexao, *cabecalho);
        // The items take the stock of the company the stored header names, which is what a
        // later give-back reads: a file that leaves the company out (0) keeps the stored one,
        // which is then read back; any other company is the one just written.
        const int empresa = cabecalho->IdEmpresa() != 0
                                ? cabecalho->IdEmpresa()
                                : ConsultaValorInteiro(conexao, QStringLiteral("ID_EMPRESA"), QStringLiteral("ORCAMENTO_PEDIDO_VENDA_CAB"),
                                                       QStringLiteral("ID"), QString::number(chave));
        // Every stock effect of this import is recorded under the order's UID, for its give-back.
        const livro::Origem origem(arquivo, livro::kPedido, cabecalho->Uid());
        std::vector<const TVO*> novosItens;
        std::vector<int> produtos;
        for (const auto& item : itens) {
            if (!item)
                throw Erro(ContextoArquivo::comMotivo(QStringLiteral("Um item do pedido foi recusado"), itemRecusado));
            item->setIdOrcamentoVendaCabecalho(chave);
            novosItens.push_back(item.get());
            produtos.push_back(item->IdProduto());
        }
        leTiposDeProduto(arquivo, produtos);
        if (arquivo.empresa().estoquePorVariacao()) {
            // The colour and size breakdown of an item is found by the item's key.
            for (const auto& item : itens) {
                item->setId(TOrvikORM::Inserir(conexao, *item));
                BaixarEstoque(arquivo, empresa, *item);
            }
        } else {
            // No key of an item is read: the items go together, then their stock.
            InsercoesAgrupadas::insereJuntas(conexao, novosItens);
            for (const auto& item : itens)
                BaixarEstoque(arquivo, empresa, *item);
        }
        std::vector<const TVO*> novosPagamentos;
        for (const auto& pagamento : pagamentos) {
            if (!pagamento)
                throw Erro(ContextoArquivo::comMotivo(QStringLiteral("Um pagamento do pedido foi recusado"), pagamentoRecusado));
            pagamento->setIdOrcamentoPedidoVendaCab(chave);
            novosPagamentos.push_back(pagamento.get());
        }
        InsercoesAgrupadas::insereJuntas(conexao, novosPagamentos);
    };

    return LeArquivoIntercambio(
        arquivo,
        {{QStringLiteral("PEDIDO"), [&](QString& tupla) { cabecalho = cabecalhoOuFalha(arquivo, tupla); }},
         {QStringLiteral("PEDIDO_ITEM"),
          [&](QString& tupla) {
              itens.push_back(PreencheObjetoDetalhePedido(arquivo, tupla));
              if (!itens.back() && itemRecusado.isEmpty())
                  itemRecusado = arquivo.motivoDaRecusa();
          }},
         {QStringLiteral("PEDIDO_PGTO"),
          [&](QString& tupla) {
              pagamentos.push_back(PreencheObjetoPagtoPedido(arquivo, tupla));
              if (!pagamentos.back() && pagamentoRecusado.isEmpty())
                  pagamentoRecusado = arquivo.motivoDaRecusa();
          }}},
        grava, comCabecalho(QStringLiteral("PEDIDO")));
}

ResultadoImportacao TImportaController::GravaCargaPedidoCancelado(ContextoArquivo& arquivo)
{
    auto cabecalho = std::make_unique<TOrcamentoPedidoVendaCabVO>();
    return LeArquivoIntercambio(
        arquivo,
        {{QStringLiteral("PEDIDO_CANCELADO"), [&](QString& tupla) { cabecalho = cabecalhoOuFalha(arquivo, tupla); }}},
        [&] { gravaCabecalho(arquivo.conexao(), *cabecalho); }, comCabecalho(QStringLiteral("PEDIDO_CANCELADO")));
}

std::unique_ptr<TOrcamentoPedidoVendaCabVO> TImportaController::PreencheObjetoCabecalhoPedido(ContextoArquivo& arquivo,
                                                                                          QString& Trupla)
{
    TSQLConnection& conexao = arquivo.conexao();
    arquivo.TextoLog = Trupla;
    try {
        auto cabecalho = std::make_unique<TOrcamentoPedidoVendaCabVO>();
        const QString uid = ExtraiCampo(kBarra, Trupla);
        layoutPedido().preenche(*cabecalho, Trupla, 1);

        const QString validade = cabecalho->Validade();
        if (validade == u"0" || validade.isEmpty() || validade == u"null")
            cabecalho->setValidade(cabecalho->DataPrevistaEntrega());
        cabecalho->setSincronizado(QStringLiteral("S"));
        cabecalho->setIdKlov(QString::number(cabecalho->Id()));
        cabecalho->setUid(uid);

        if (cabecalho->IdPessoa() != kClienteSemDocumento) {
            if (cabecalho->CpfCnpj().isEmpty())
                cabecalho->setIdPessoa(kClienteSemDocumento);
            else
                cabecalho->setIdPessoa(VerificaEinserePessoa(arquivo, cabecalho->CpfCnpj(), cabecalho->Nome(),
                                                             QString::number(cabecalho->IdEmpresa())));
        }

        const int chave = ConsultaValorInteiro(conexao, QStringLiteral("ID"), QStringLiteral("ORCAMENTO_PEDIDO_VENDA_CAB"),
                                               QStringLiteral("UID"), uid);
        cabecalho->setId(chave);
        DevolveEstoque(arquivo, QString::number(chave));
        if (chave > 0) {
            // The key bound, not written into the text: one prepared statement for every order.
            ExecutaComando(conexao, QStringLiteral("delete from orcamento_pedido_venda_det  where id_orcamento_venda_cabecalho = :pId"),
                           {{QStringLiteral(":pId"), chave}});
            ExecutaComando(conexao, QStringLiteral("delete from total_tipo_pgto  where id_orcamento_pedido_venda_cab= :pId"),
                           {{QStringLiteral(":pId"), chave}});
        }
        return cabecalho;
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Cabeçalho de pedido não importado"), erro.mensagem());
        return nullptr;
    }
}

std::unique_ptr<TOrcamentoPedidoVendaDetVO> TImportaController::PreencheObjetoDetalhePedido(ContextoArquivo& arquivo,
                                                                                        QString& Trupla)
{
    return preencheFilho<TOrcamentoPedidoVendaDetVO>(arquivo, Trupla, layoutPedidoItem(), "PEDIDO_ITEM");
}

std::unique_ptr<TTotalTipoPgtoVO> TImportaController::PreencheObjetoPagtoPedido(ContextoArquivo& arquivo, QString& Trupla)
{
    std::unique_ptr<TTotalTipoPgtoVO> pagamento = preencheFilho<TTotalTipoPgtoVO>(arquivo, Trupla, layoutPedidoPgto(), "PEDIDO_PGTO");
    if (pagamento)  // the server's date, in the store's short date form
        pagamento->setDataSincronizacao(dataDoServidorNoArquivo(arquivo));
    return pagamento;
}

void TImportaController::GravaTotalTipoPgto() {}
