// Stock movements between stores ("T"), out of a store ("E") and between locations ("I"). A
// movement is recognised by its UID: a second file of the same movement first gives back what
// the earlier import moved and removes its items.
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
#include "schema/ItensMovInternaVO.h"
#include "schema/MovInternaVO.h"

#include <vector>

namespace {

const QString kBarra = QStringLiteral("|");
constexpr int kFornecedorDesconhecido = 5;

}  // namespace

ResultadoImportacao TImportaController::GravaCargaTransferencia(ContextoArquivo& arquivo)
{
    TSQLConnection& conexao = arquivo.conexao();
    auto cabecalho = std::make_unique<TMovInternaVO>();
    std::vector<std::unique_ptr<TItensMovInternaVO>> itens;
    QString itemRecusado;  // why the first refused item was: the file's reason names the field

    const auto grava = [&] {
        if (cabecalho->Id() <= 0)
            cabecalho->setId(TOrvikORM::Inserir(conexao, *cabecalho));
        else
            TOrvikORM::Alterar(conexao, *cabecalho);
        // The stock moves as the header is stored, which is what a later give-back reads.
        const MovimentoEstoque movimento = movimentoGravado(conexao, cabecalho->Id());
        const livro::Origem origem(arquivo, livro::kMovimento, cabecalho->Uid());
        // No key of an item is read: the items go together, then their stock.
        std::vector<const TVO*> novos;
        for (const auto& item : itens) {
            if (!item)
                throw Erro(ContextoArquivo::comMotivo(QStringLiteral("Um item da transferência foi recusado"), itemRecusado));
            item->setIdMovInterna(cabecalho->Id());
            novos.push_back(item.get());
        }
        InsercoesAgrupadas::insereJuntas(conexao, novos);
        for (const auto& item : itens)
            aplicaMovimento(arquivo, movimento, item->IdProduto(), item->Qtd(), SentidoVariacao::Baixa);
    };

    return LeArquivoIntercambio(
        arquivo,
        {{QStringLiteral("TRANSF"),
          [&](QString& tupla) {
              cabecalho = PreencheObjetoTransf(arquivo, tupla);
              if (!cabecalho)
                  throw Erro(ContextoArquivo::comMotivo(QStringLiteral("Cabeçalho da transferência recusado"),
                                                        arquivo.motivoDaRecusa()));
          }},
         {QStringLiteral("TRANSFDET"),
          [&](QString& tupla) {
              itens.push_back(PreencheObjetoTransfDetalhe(arquivo, tupla));
              if (!itens.back() && itemRecusado.isEmpty())
                  itemRecusado = arquivo.motivoDaRecusa();
          }}},
        grava, comCabecalho(QStringLiteral("TRANSF")));
}

std::unique_ptr<TMovInternaVO> TImportaController::PreencheObjetoTransf(ContextoArquivo& arquivo, QString& Trupla)
{
    TSQLConnection& conexao = arquivo.conexao();
    arquivo.TextoLog = Trupla;
    try {
        const QString uid = ExtraiCampo(kBarra, Trupla);
        auto cabecalho = std::make_unique<TMovInternaVO>();
        layoutTransf().preenche(*cabecalho, Trupla, 1);
        cabecalho->setSincronizado(QStringLiteral("S"));
        cabecalho->setIdKlov(QString::number(cabecalho->Id()));
        cabecalho->setUid(uid);
        if (!ConsultaIdPessoa(arquivo, cabecalho->IdFornecedor()))
            cabecalho->setIdFornecedor(kFornecedorDesconhecido);

        const int chave = ConsultaValorInteiro(conexao, QStringLiteral("ID"), QStringLiteral("MOV_INTERNA"), QStringLiteral("UID"), uid);
        cabecalho->setId(chave);
        if (chave > 0) {
            // The give-back follows the stored movement, whatever type the new record carries.
            RetornaEstoque(arquivo, chave);
            ExecutaComando(conexao, QStringLiteral("delete from itens_mov_interna  where ID_MOV_INTERNA = :pId"), {{QStringLiteral(":pId"), chave}});
        }
        return cabecalho;
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Cabeçalho de transferência não importado"), erro.mensagem());
        return nullptr;
    }
}

std::unique_ptr<TItensMovInternaVO> TImportaController::PreencheObjetoTransfDetalhe(ContextoArquivo& arquivo,
                                                                                     QString& Trupla)
{
    arquivo.TextoLog = Trupla;
    try {
        ExtraiCampo(kBarra, Trupla);  // field 1 carries nothing the store uses
        auto item = std::make_unique<TItensMovInternaVO>();
        layoutTransfDet().preenche(*item, Trupla);
        item->setIdKlov(QString::number(item->Id()));
        item->setId(0);
        return item;
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Item de transferência não importado"), erro.mensagem());
        return nullptr;
    }
}
