// The chain's stock rules. The stock quantity they move is PONTO_PEDIDO, of PRODUTO_EMPRESA for
// a company and of PRODUTO_LOCAL for a location, colour and size. The statements bind their
// numbers: keys as integers, each quantity as the literal text it is formatted to here (from a
// double, never from a file's text), so that the server computes what that literal would give
// while the statement text stays the same from item to item and is prepared once.
#include "importing/RegrasEstoque.h"

#include "session/TSQLConnection.h"
#include "session/VigiaChamadas.h"
#include "importing/ConversaoCampo.h"
#include "importing/ContextoArquivo.h"
#include "importing/GaranteProdutoLocal.h"
#include "importing/ImportaController.h"
#include "importing/LivroEstoque.h"
#include "persistence/Biblioteca.h"
#include "persistence/ComandoSql.h"
#include "persistence/EmGrupos.h"
#include "session/Dialeto.h"
#include "persistence/OrvikORM.h"
#include "persistence/ValorTexto.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "platform/Numeros.h"
#include "schema/OrcamentoPedidoVendaDetVO.h"
#include "schema/ProdutoLocalVO.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

QString numero(int n)
{
    return QString::number(n);
}

/// A row of a literal query, read whole before the next statement runs on the connection.
struct Linha {
    QSqlRecord registro;
    QVariant valor(const char* coluna) const
    {
        for (int i = 0; i < registro.count(); ++i) {
            if (registro.fieldName(i).compare(QLatin1String(coluna), Qt::CaseInsensitive) == 0)
                return registro.value(i);
        }
        return {};
    }
};

std::vector<Linha> linhasDe(TSQLConnection& conexao, const QString& sql, const std::vector<ParametroSql>& parametros = {})
{
    const auto consulta = ExecutaSql(conexao, sql, parametros);
    std::vector<Linha> linhas;
    // The columns once: the Firebird driver asks the catalogue each time the record is read.
    const QSqlRecord colunas = consulta->record();
    while (proximaLinha(*consulta)) {
        QSqlRecord linha = colunas;
        for (int i = 0; i < linha.count(); ++i)
            linha.setValue(i, consulta->value(i));
        linhas.push_back({linha});
    }
    consulta->finish();
    return linhas;
}

void cede()
{
    QCoreApplication::processEvents();
}

ParametroSql parametro(const char* nome, const QVariant& valor)
{
    return {QLatin1String(nome), valor};
}

/// The quantity `texto` of a stock statement: the placeholder as the statement writes it, and
/// its bound value. A text that is no finite number would not have run as a literal either.
QString quantidadeNoComando(TSQLConnection& conexao, const QString& texto, std::vector<ParametroSql>& parametros)
{
    bool numero = false;
    const double valor = texto.toDouble(&numero);
    if (!numero || !std::isfinite(valor))
        throw Erro(QStringLiteral("Quantidade inválida para o estoque: ") + texto);
    QVariant vinculado;
    const QString marcador = conexao.dialeto().decimalComoLiteral(QStringLiteral(":pQuantidade"), texto, vinculado);
    parametros.push_back(parametro(":pQuantidade", vinculado));
    return marcador;
}

/// Runs a stock statement; the number of rows it changed.
int executaEstoque(TSQLConnection& conexao, const QString& sql, const std::vector<ParametroSql>& parametros)
{
    return static_cast<int>(ExecutaComando(conexao, sql, parametros).linhasAfetadas());
}

/// Adds (`sinal` "+") or takes (`sinal` "-") `quantidade` to or from the PRODUTO_LOCAL row of
/// `pl`'s keys; the rows changed.
int atualizaLocal(TSQLConnection& conexao, const char* sinal, const QString& quantidade, const TProdutoLocalVO& pl)
{
    std::vector<ParametroSql> parametros;
    const QString marcador = quantidadeNoComando(conexao, quantidade, parametros);
    parametros.push_back(parametro(":pIdProduto", pl.IdProduto()));
    parametros.push_back(parametro(":pIdEmpresa", pl.IdEmpresa()));
    parametros.push_back(parametro(":pIdCor", pl.IdCor()));
    parametros.push_back(parametro(":pIdTamanho", pl.IdTamanho()));
    parametros.push_back(parametro(":pIdLocal", pl.IdLocal()));
    return executaEstoque(conexao, QStringLiteral(" Update produto_Local \r  Set PONTO_PEDIDO = PONTO_PEDIDO ") + QLatin1String(sinal) +
                              u' ' + marcador +
                              QStringLiteral("\r Where ID_PRODUTO = :pIdProduto and ID_EMPRESA = :pIdEmpresa\r and ID_COR = "
                                             ":pIdCor and ID_TAMANHO = :pIdTamanho and ID_LOCAL = :pIdLocal"),
                          parametros);
}

int inteiroDoValor(const QVariant& valor, int seVazio)
{
    return textoParaInteiro(TextoDoValor(valor)).value_or(seVazio);
}

/// Read once per file (both columns in one statement): every item of an order asks for its
/// product's, and no file of a kind with stock rules changes a product.
TipoDoProduto tipoDoLido(const QVariant& tipoBaixa, const QVariant& tipoProduto)
{
    TipoDoProduto tipo;
    tipo.tipoBaixa = inteiroDoValor(tipoBaixa, 0);
    tipo.tipoProduto = inteiroDoValor(tipoProduto, 1);
    return tipo;
}

TipoDoProduto tipoDoProduto(ContextoArquivo& arquivo, int idProduto)
{
    // Outside a file's transaction nothing says when the catalogue may have changed: read each time.
    const bool guarda = arquivo.transacao() != nullptr;
    if (guarda) {
        const auto achado = arquivo.tiposDeProduto.find(idProduto);
        if (achado != arquivo.tiposDeProduto.end())
            return achado->second;
    }
    TipoDoProduto tipo;
    const auto consulta = ExecutaSql(arquivo.conexao(), QStringLiteral("SELECT TIPO_BAIXA, TIPO_PRODUTO FROM PRODUTO WHERE ID = :Parametro"),
                                     {parametro(":Parametro", idProduto)});
    if (proximaLinha(*consulta))
        tipo = tipoDoLido(consulta->value(0), consulta->value(1));
    consulta->finish();
    if (guarda)
        arquivo.tiposDeProduto.emplace(idProduto, tipo);
    return tipo;
}

/// "SELECT ID, TIPO_BAIXA, TIPO_PRODUTO FROM PRODUTO WHERE ID IN (?, ...)" for `quantos` keys,
/// written once per size.
const QString& textoDosTipos(std::size_t quantos)
{
    static std::map<std::size_t, QString> textos;
    QString& texto = textos[quantos];
    if (texto.isEmpty()) {
        texto = QStringLiteral("SELECT ID, TIPO_BAIXA, TIPO_PRODUTO FROM PRODUTO WHERE ID IN (?");
        for (std::size_t i = 1; i < quantos; ++i)
            texto += QStringView(u", ?");
        texto += u')';
    }
    return texto;
}

TProdutoLocalVO linhaLocal(int empresa, int local, int produto, int cor, int tamanho, double quantidade)
{
    TProdutoLocalVO pl;
    pl.setIdEmpresa(empresa);
    pl.setIdLocal(local);
    pl.setIdProduto(produto);
    pl.setIdCor(cor);
    pl.setIdTamanho(tamanho);
    pl.setPontoPedido(quantidade);
    return pl;
}

void registraLocal(ContextoArquivo& arquivo, const TProdutoLocalVO& pl, double quantidade)
{
    livro::registra(arquivo, QStringLiteral("PRODUTO_LOCAL"), pl.IdEmpresa(), pl.IdProduto(), pl.IdLocal(), pl.IdCor(), pl.IdTamanho(),
                    quantidade);
}

QString tipoDoErro(const std::exception& erro)
{
    return dynamic_cast<const Erro*>(&erro) ? QStringLiteral("EDatabaseError") : QStringLiteral("Exception");
}

/// The header columns of a movement in a row of MOV_INTERNA (null reads as 0).
MovimentoEstoque movimentoDaLinha(const Linha& linha)
{
    MovimentoEstoque movimento;
    movimento.tipoMov = linha.valor("TIPO_MOV").toString();
    movimento.idEmpresa = linha.valor("ID_EMPRESA").toInt();
    movimento.idEmpresaDestino = linha.valor("ID_EMPRESA_DESTINO").toInt();
    movimento.idLocalOrigem = linha.valor("ID_LOCAL_ORIGEM").toInt();
    movimento.idLocalDestino = linha.valor("ID_LOCAL_DESTINO").toInt();
    return movimento;
}

QString mensagemDe(const std::exception& erro)
{
    if (const auto* e = dynamic_cast<const Erro*>(&erro))
        return e->mensagem();
    if (const auto* f = dynamic_cast<const FalhaDoArquivo*>(&erro))
        return f->mensagem();
    return QString::fromLocal8Bit(erro.what());
}

/// A stock statement that fails fails the whole file: a stock moved for part of a file, or a
/// give-back half done, would drift for good.
[[noreturn]] void falhaDoEstoque(ContextoArquivo& arquivo, const QString& oque, const std::exception& erro)
{
    arquivo.falha(oque + QStringLiteral(": ") + mensagemDe(erro));
}

}  // namespace

QString TImportaController::TextoQuantidade(double quantidade)
{
    return TrocaCaractere(u',', u'.', TextoDoNumero(quantidade));
}

void TImportaController::EfetuaBaixa(ContextoArquivo& arquivo, const QString& vQtd, int vIdProd, int vIdEmpresa)
{
    // A row that does not exist changes nothing, and nothing of it is recorded.
    std::vector<ParametroSql> parametros;
    const QString marcador = quantidadeNoComando(arquivo.conexao(), vQtd, parametros);
    parametros.push_back(parametro(":pIdProduto", vIdProd));
    parametros.push_back(parametro(":pIdEmpresa", vIdEmpresa));
    const int linhas = executaEstoque(arquivo.conexao(), QStringLiteral(" Update produto_empresa \r  Set PONTO_PEDIDO = PONTO_PEDIDO - ") + marcador +
                                          QStringLiteral("\r Where ID_PRODUTO = :pIdProduto and ID_EMPRESA = :pIdEmpresa"),
                                      parametros);
    if (linhas > 0)
        livro::registra(arquivo, QStringLiteral("PRODUTO_EMPRESA"), vIdEmpresa, vIdProd, 0, 0, 0, -textoParaDecimal(vQtd).value_or(0));
}

void TImportaController::BaixaLocalEstoque(ContextoArquivo& arquivo, const TProdutoLocalVO& PL)
{
    const QString quantidade = TextoQuantidade(PL.PontoPedido());
    if (atualizaLocal(arquivo.conexao(), "-", quantidade, PL) > 0)
        registraLocal(arquivo, PL, -textoParaDecimal(quantidade).value_or(0));
}

void TImportaController::SomaLocalEstoque(ContextoArquivo& arquivo, const TProdutoLocalVO& PL)
{
    const QString quantidade = TextoQuantidade(PL.PontoPedido());
    if (atualizaLocal(arquivo.conexao(), "+", quantidade, PL) > 0)
        registraLocal(arquivo, PL, textoParaDecimal(quantidade).value_or(0));
}

void TImportaController::BaixaProdutoComposto(ContextoArquivo& arquivo, const QString& qtde, int vId, int vIdEmpresa)
{
    try {
        const std::optional<double> quantidade = textoParaDecimal(qtde);
        if (!quantidade)
            throw Erro(QStringLiteral("Quantidade inválida: ") + qtde);
        // The two columns the rule reads, by position: asking the Firebird driver for a result's
        // column names makes it look each decimal column up in the catalogue, at every order.
        std::vector<std::pair<int, double>> componentes;
        {
            const auto consulta = ExecutaSql(arquivo.conexao(),
                                             QStringLiteral("select ID_PRODUTO_FILHO, QUANTIDADE from FICHA_TECNICA where ID_PRODUTO = :pIdProduto"),
                                             {parametro(":pIdProduto", vId)});
            while (proximaLinha(*consulta))
                componentes.emplace_back(consulta->value(0).toInt(), consulta->value(1).toDouble());
            consulta->finish();
        }
        for (const auto& [filho, porUnidade] : componentes) {
            EfetuaBaixa(arquivo, TextoQuantidade(*quantidade * porUnidade), filho, vIdEmpresa);
            cede();
        }
    } catch (const std::exception& erro) {
        falhaDoEstoque(arquivo, QStringLiteral("Baixa dos componentes do produto %1 interrompida").arg(vId), erro);
    }
}

void leTiposDeProduto(ContextoArquivo& arquivo, const std::vector<int>& ids)
{
    if (!arquivo.transacao())
        return;
    std::vector<int> faltam;
    for (int id : ids) {
        if (!arquivo.tiposDeProduto.count(id) && std::find(faltam.begin(), faltam.end(), id) == faltam.end())
            faltam.push_back(id);
    }
    emGrupos(faltam.size(), kTamanhosDeGrupo, [&](std::size_t de, std::size_t ate) {
        QVariantList chaves;
        for (std::size_t i = de; i < ate; ++i)
            chaves << faltam[i];
        const auto consulta = ExecutaSqlPosicional(arquivo.conexao(), textoDosTipos(ate - de), chaves);
        while (proximaLinha(*consulta))
            arquivo.tiposDeProduto[consulta->value(0).toInt()] = tipoDoLido(consulta->value(1), consulta->value(2));
        consulta->finish();
        // A key with no product reads as the kind a lookup finding nothing gives.
        for (std::size_t i = de; i < ate; ++i)
            arquivo.tiposDeProduto.try_emplace(faltam[i], TipoDoProduto{});
    });
}

void TImportaController::BaixarEstoque(ContextoArquivo& arquivo, int idEmpresa, const TOrcamentoPedidoVendaDetVO& Item)
{
    baixaEstoque(arquivo, idEmpresa, Item, SentidoVariacao::Baixa);
}

void baixaEstoque(ContextoArquivo& arquivo, int idEmpresa, const TOrcamentoPedidoVendaDetVO& Item, SentidoVariacao sentido)
{
    TSQLConnection& conexao = arquivo.conexao();
    const ContextoEmpresa& opcoes = arquivo.empresa();
    try {
        const TipoDoProduto tipo = tipoDoProduto(arquivo, Item.IdProduto());
        const int tipoBaixa = tipo.tipoBaixa;
        const int tipoProduto = tipo.tipoProduto;
        const QString q = TImportaController::TextoQuantidade(Item.Quantidade());

        if (tipoProduto != 1 || tipoBaixa <= 0 || tipoBaixa == 2)
            TImportaController::EfetuaBaixa(arquivo, q, Item.IdProduto(), idEmpresa);
        if (tipoProduto == 1 && (tipoBaixa == 1 || tipoBaixa == 2))
            TImportaController::BaixaProdutoComposto(arquivo, q, Item.IdProduto(), idEmpresa);

        bool variacaoAplicada = false;
        if (opcoes.estoquePorVariacao()) {
            const std::vector<Linha> variacoes =
                linhasDe(conexao, QStringLiteral(" Select * from OPVD_VARIACAO Where ID_OPVD = :pIdOpvd"), {parametro(":pIdOpvd", Item.Id())});
            for (const Linha& variacao : variacoes) {
                const int cor = variacao.valor("ID_COR").toInt();
                const int tamanho = ConsultaValorInteiro(conexao, QStringLiteral("ID"), QStringLiteral("PRODUTO_TAMANHO"),
                                                         QStringLiteral("CODIGO"), variacao.valor("CODIGO_TAMANHO").toString());
                double v = variacao.valor("QUANTIDADE").toDouble();
                if (sentido == SentidoVariacao::Devolucao)
                    v = -v;
                GaranteProdutoLocal(conexao, linhaLocal(idEmpresa, Item.IdLocal(), Item.IdProduto(), 1, 1, 0));
                TImportaController::BaixaLocalEstoque(arquivo,
                                                      linhaLocal(idEmpresa, Item.IdLocal(), Item.IdProduto(), cor, tamanho, v));
                variacaoAplicada = true;
            }
        }
        if (opcoes.diversosPos9 == u"S" && !variacaoAplicada)
            TImportaController::BaixaLocalEstoque(
                arquivo, linhaLocal(idEmpresa, Item.IdLocal(), Item.IdProduto(), 1, 1, Item.Quantidade()));
        cede();
    } catch (const std::exception& erro) {
        arquivo.alerta(QStringLiteral("Erro na Baixa do Estoque = ") + tipoDoErro(erro));
        arquivo.alerta(QStringLiteral("Erro  = ") + mensagemDe(erro));
        falhaDoEstoque(arquivo, QStringLiteral("Baixa do estoque do produto %1").arg(Item.IdProduto()), erro);
    }
}

void TImportaController::DevolveEstoque(ContextoArquivo& arquivo, const QString& idPedido)
{
    TSQLConnection& conexao = arquivo.conexao();
    try {
        const int chave = textoParaInteiro(idPedido).value_or(0);
        if (chave <= 0)
            return;
        const QString uid = ConsultaValorTexto(conexao, QStringLiteral("UID"), QStringLiteral("ORCAMENTO_PEDIDO_VENDA_CAB"),
                                               QStringLiteral("ID"), numero(chave));
        if (livro::devolve(arquivo, livro::kPedido, uid))
            return;
        // Stored before the ledger existed (or its rows archived): recomputed from the items as
        // stored, by the rules as they are now, the breakdown by item key 0.
        const std::vector<Linha> itens = linhasDe(
            conexao,
            QStringLiteral("select ID_PRODUTO, QUANTIDADE, OPVD.ID_LOCAL, OPVC.ID_EMPRESA from ORCAMENTO_PEDIDO_VENDA_DET OPVD   "
                           "inner join ORCAMENTO_PEDIDO_VENDA_CAB OPVC on (OPVC.ID = OPVD.ID_ORCAMENTO_VENDA_CABECALHO) "
                           "where ID_ORCAMENTO_VENDA_CABECALHO = :pIdPedido"),
            {parametro(":pIdPedido", chave)});
        if (itens.empty())
            return;
        escreveLogPrograma(QStringLiteral("Pedido %1 (UID %2) sem registro em INTEGRACAO_ESTOQUE: o estoque devolvido foi "
                                          "recalculado pelo cadastro atual")
                               .arg(chave)
                               .arg(uid));
        const livro::SemOrigem semRegistro(arquivo);
        for (const Linha& linha : itens) {
            TOrcamentoPedidoVendaDetVO item;
            item.setId(0);
            item.setIdProduto(linha.valor("ID_PRODUTO").toInt());
            item.setQuantidade(-linha.valor("QUANTIDADE").toDouble());
            item.setIdLocal(linha.valor("ID_LOCAL").toInt());
            baixaEstoque(arquivo, linha.valor("ID_EMPRESA").toInt(), item, SentidoVariacao::Devolucao);
            cede();
        }
    } catch (const std::exception& erro) {
        falhaDoEstoque(arquivo, QStringLiteral("Devolução do estoque do pedido %1 interrompida").arg(idPedido), erro);
    }
}

void TImportaController::RetornaEstoque(ContextoArquivo& arquivo, int idPedido)
{
    try {
        if (idPedido <= 0)
            return;
        const QString uid =
            ConsultaValorTexto(arquivo.conexao(), QStringLiteral("UID"), QStringLiteral("MOV_INTERNA"), QStringLiteral("ID"), numero(idPedido));
        if (livro::devolve(arquivo, livro::kMovimento, uid))
            return;
        const livro::SemOrigem semRegistro(arquivo);
        const std::vector<Linha> itens = linhasDe(
            arquivo.conexao(),
            QStringLiteral("select  mi.id,  mi.doc,   mi.tipo_mov,  mi.id_empresa,  mi.id_empresa_Destino,  mi.id_local_origem, "
                           "mi.id_local_destino,  mi.uid,  mit.id_produto,  mit.qtd,     mit.custo_medio, mit.preco_compra, "
                           "mit.id_local,    mit.id_local_destino as id_local_destino2 from mov_interna mi   inner join "
                           "itens_mov_interna Mit on (mi.id = mit.id_mov_interna) where mi.id = :pIdMovimento"),
            {parametro(":pIdMovimento", idPedido)});
        if (!itens.empty())
            escreveLogPrograma(QStringLiteral("Movimento %1 (UID %2) sem registro em INTEGRACAO_ESTOQUE: o estoque devolvido "
                                              "foi recalculado pelo cadastro atual")
                                   .arg(idPedido)
                                   .arg(uid));
        for (const Linha& linha : itens) {
            aplicaMovimento(arquivo, movimentoDaLinha(linha), linha.valor("ID_PRODUTO").toInt(), -linha.valor("QTD").toDouble(),
                            SentidoVariacao::Devolucao);
            cede();
        }
    } catch (const std::exception& erro) {
        falhaDoEstoque(arquivo, QStringLiteral("Retorno do estoque do movimento %1 interrompido").arg(idPedido), erro);
    }
}

MovimentoEstoque movimentoGravado(TSQLConnection& conexao, int idMovimento)
{
    const std::vector<Linha> linhas =
        linhasDe(conexao, QStringLiteral("select TIPO_MOV, ID_EMPRESA, ID_EMPRESA_DESTINO, ID_LOCAL_ORIGEM, ID_LOCAL_DESTINO "
                                "from MOV_INTERNA where ID = :pIdMovimento"),
                 {parametro(":pIdMovimento", idMovimento)});
    return linhas.empty() ? MovimentoEstoque{} : movimentoDaLinha(linhas.front());
}

void aplicaMovimento(ContextoArquivo& arquivo, const MovimentoEstoque& movimento, int idProduto, double quantidade, SentidoVariacao sentido)
{
    const auto item = [&](int local, double q) {
        TOrcamentoPedidoVendaDetVO vo;
        vo.setIdProduto(idProduto);
        vo.setQuantidade(q);
        vo.setIdLocal(local);
        return vo;
    };
    if (movimento.tipoMov == u"E") {
        baixaEstoque(arquivo, movimento.idEmpresa, item(movimento.idLocalDestino, quantidade), sentido);
    } else if (movimento.tipoMov == u"T") {
        baixaEstoque(arquivo, movimento.idEmpresa, item(movimento.idLocalOrigem, quantidade), sentido);
        const int destino = movimento.idLocalDestino == 0 ? 1 : movimento.idLocalDestino;
        baixaEstoque(arquivo, movimento.idEmpresaDestino, item(destino, -quantidade), sentido);
    } else if (movimento.tipoMov == u"I" && arquivo.empresa().diversosPos9 == u"S") {
        TImportaController::SomaLocalEstoque(
            arquivo, linhaLocal(movimento.idEmpresaDestino, movimento.idLocalDestino, idProduto, 1, 1, quantidade));
        TImportaController::BaixaLocalEstoque(
            arquivo, linhaLocal(movimento.idEmpresa, movimento.idLocalOrigem, idProduto, 1, 1, quantidade));
    }
}

bool TImportaController::AtualizaEstoque(ContextoArquivo& arquivo, int IdProduto, double Qtde, double CustoMedio)
{
    try {
        TOrvikORM::UpdateSimples(arquivo.conexao(), QStringLiteral(" Update produto_empresa set  \r  PONTO_PEDIDO = PONTO_PEDIDO + ") +
                                 TextoQuantidade(Qtde) + QStringLiteral(",") + QStringLiteral("\r") +
                                 QStringLiteral("  CUSTO_MEDIO = ") + TextoQuantidade(CustoMedio) + QStringLiteral("\r") +
                                 QStringLiteral(" Where ID_PRODUTO = ") + numero(IdProduto) +
                                 QStringLiteral(" and ID_EMPRESA = ") + numero(arquivo.empresa().id));
    } catch (const std::exception& erro) {
        falhaDoEstoque(arquivo, QStringLiteral("Atualização do estoque falhou"), erro);
    }
    return true;
}

bool TImportaController::BaixaEstoque(ContextoArquivo& /*arquivo*/, int /*IdProduto*/, double /*Qtde*/)
{
    return true;
}

void TImportaController::ProdutoComposto(ContextoArquivo& arquivo, int IdProduto, double Qtde)
{
    for (const Linha& linha : linhasDe(arquivo.conexao(), QStringLiteral("select * from FICHA_TECNICA where ID_PRODUTO = :pIdProduto"),
                                       {parametro(":pIdProduto", IdProduto)}))
        BaixaEstoque(arquivo, linha.valor("ID_PRODUTO_FILHO").toInt(), Qtde * linha.valor("QUANTIDADE").toDouble());
}
