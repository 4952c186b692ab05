#pragma once

#include <QString>

#include <vector>

class ContextoArquivo;
class TOrcamentoPedidoVendaDetVO;
class TSQLConnection;

/// Whether a colour and size breakdown row is taken (an import) or given back (the undoing of
/// an earlier import, which must mirror it exactly).
enum class SentidoVariacao { Baixa, Devolucao };

/// `BaixarEstoque` with the direction of the breakdown rows: on a give-back each row's quantity
/// is negated, as the item's is, so that the give-back puts back what the import took.
void baixaEstoque(ContextoArquivo& arquivo, int idEmpresa, const TOrcamentoPedidoVendaDetVO& Item, SentidoVariacao sentido);

/// Reads, in as few statements as the list allows, the kinds (TIPO_BAIXA, TIPO_PRODUTO) of the
/// products of `ids` that the file has not read yet, so that the stock rules of its items ask
/// for none one by one. Inside a file's transaction only (outside, each rule reads its own).
void leTiposDeProduto(ContextoArquivo& arquivo, const std::vector<int>& ids);

/// The companies and locations of a stock movement (a transfer header).
struct MovimentoEstoque {
    QString tipoMov;
    int idEmpresa = 0;
    int idEmpresaDestino = 0;
    int idLocalOrigem = 0;
    int idLocalDestino = 0;
};

/// The companies and locations of movement `idMovimento` as MOV_INTERNA holds it. The import
/// applies its stock effect with these, as the give-back of a later import reads them: a file
/// that leaves a company or location out (0) does not change the stored header's (the mapper
/// leaves zero keys out of an update), so the record's own values could differ from them.
/// Raises `Erro` when the query fails; an empty movement when no row has that key.
MovimentoEstoque movimentoGravado(TSQLConnection& conexao, int idMovimento);

/// The stock effect of one movement item by the movement type: "E" takes it off the origin
/// company at the destination location; "T" takes it off the origin company and location and
/// puts it into the destination company at the destination location (location 1 for 0); "I",
/// when the store keeps location stock, moves it between the plain location rows; any other
/// type moves nothing. The import applies it with the item's quantity, the give-back of an
/// earlier import with the quantity negated.
void aplicaMovimento(ContextoArquivo& arquivo, const MovimentoEstoque& movimento, int idProduto, double quantidade, SentidoVariacao sentido);
