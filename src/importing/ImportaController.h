#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "importing/ContextoArquivo.h"

#include <memory>

class TSQLConnection;
class TItensMovInternaVO;
class TMovInternaVO;
class TOrcamentoPedidoVendaCabVO;
class TOrcamentoPedidoVendaDetVO;
class TPessoaVO;
class TPessoaEnderecoVO;
class TProdutoLocalVO;
class TTotalTipoPgtoVO;

/// The file handlers of the interchange files and their record fillers. Class operations only.
/// Every handler takes the file being imported (its local copy, connection, company and what
/// belongs to it alone) and tells whether it was imported (the pickup then deletes it from the
/// exchange folder) or why not (one import-log row held in the file; the file stays for the next
/// pass). Everything below a handler takes the same file, or its connection.
class TImportaController {
public:
    TImportaController() = delete;

    // ---- Files without import ("txt") and integration markers ----
    /// Reads the file through the common loop and writes nothing. Raises `Erro` when the file
    /// cannot be read.
    static ResultadoImportacao ImportaDadosDoPDV(ContextoArquivo& arquivo);
    static bool ConsultaIntegracaoPDV(ContextoArquivo& arquivo, const QString& Identifica);
    static void GravaIntegracaoPDV(ContextoArquivo& arquivo, const QString& Identifica);
    /// Records, in the running file's transaction, that the delivery `identidade` was imported:
    /// a program killed after the commit and before the file's deletion then does not import
    /// it again. Raises `Erro` when the mark could not be written (the file then fails).
    static void MarcaArquivoImportado(TSQLConnection& conexao, const QString& identidade);
    /// The same for the files of a batch, all in its transaction, in a few statements.
    static void MarcaArquivosImportados(TSQLConnection& conexao, const QStringList& identidades);
    /// Whether the delivery `identidade` was already imported; false when unknown.
    static bool ArquivoJaImportado(TSQLConnection& conexao, const QString& identidade);
    /// Removes the mark of a delivery whose file is gone from the exchange folder: a later
    /// delivery of the same bytes is a new one. A failure goes to the program log (the next pass
    /// clears marks without a file).
    static void DesmarcaArquivoImportado(TSQLConnection& conexao, const QString& identidade);
    /// The same for many deliveries, in one transaction; false (with a program-log line) when
    /// they stay.
    static bool DesmarcaArquivosImportados(TSQLConnection& conexao, const QStringList& identidades);
    /// The delivery marks in the database (only files between commit and deletion, normally).
    /// Raises `Erro` when the query fails.
    static QStringList MarcasDeArquivo(TSQLConnection& conexao);

    // ---- Sales orders ("Ped") and cancellations ("Can") ----
    static ResultadoImportacao GravaCargaPedido(ContextoArquivo& arquivo);
    static ResultadoImportacao GravaCargaPedidoCancelado(ContextoArquivo& arquivo);
    /// The header of a PEDIDO or PEDIDO_CANCELADO record, with its customer settled and an
    /// earlier import of the same UID undone (stock given back, items and payments removed);
    /// nullptr when the record fails (logged).
    static std::unique_ptr<TOrcamentoPedidoVendaCabVO> PreencheObjetoCabecalhoPedido(ContextoArquivo& arquivo, QString& Trupla);
    static std::unique_ptr<TOrcamentoPedidoVendaDetVO> PreencheObjetoDetalhePedido(ContextoArquivo& arquivo, QString& Trupla);
    static std::unique_ptr<TTotalTipoPgtoVO> PreencheObjetoPagtoPedido(ContextoArquivo& arquivo, QString& Trupla);
    /// Does nothing.
    static void GravaTotalTipoPgto();

    // ---- Stock movements between stores and locations ("Trf") ----
    static ResultadoImportacao GravaCargaTransferencia(ContextoArquivo& arquivo);
    /// The header of a TRANSF record, with its supplier settled and an earlier import of the
    /// same UID undone; nullptr when the record fails (logged).
    static std::unique_ptr<TMovInternaVO> PreencheObjetoTransf(ContextoArquivo& arquivo, QString& Trupla);
    static std::unique_ptr<TItensMovInternaVO> PreencheObjetoTransfDetalhe(ContextoArquivo& arquivo, QString& Trupla);

    // ---- Stock rules ----
    /// Takes the item's quantity off company `idEmpresa` (components of a composite through
    /// its technical sheet) and off the item's location as the file's company options say. A
    /// failure goes to the file's alerts and fails the file (`FalhaDoArquivo`, its transaction
    /// ended): a stock moved for part of a file would drift for good.
    static void BaixarEstoque(ContextoArquivo& arquivo, int idEmpresa, const TOrcamentoPedidoVendaDetVO& Item);
    static void EfetuaBaixa(ContextoArquivo& arquivo, const QString& vQtd, int vIdProd, int vIdEmpresa);
    static void BaixaProdutoComposto(ContextoArquivo& arquivo, const QString& qtde, int vId, int vIdEmpresa);
    static void BaixaLocalEstoque(ContextoArquivo& arquivo, const TProdutoLocalVO& PL);
    static void SomaLocalEstoque(ContextoArquivo& arquivo, const TProdutoLocalVO& PL);
    /// Gives back exactly the stock that the import of order `idPedido` took.
    static void DevolveEstoque(ContextoArquivo& arquivo, const QString& idPedido);
    /// Gives back exactly the stock that the import of movement `idPedido` took.
    static void RetornaEstoque(ContextoArquivo& arquivo, int idPedido);
    /// Adds `Qtde` to the store's own stock of the product and sets its average cost.
    static bool AtualizaEstoque(ContextoArquivo& arquivo, int IdProduto, double Qtde, double CustoMedio);
    static bool BaixaEstoque(ContextoArquivo& arquivo, int IdProduto, double Qtde);
    static void ProdutoComposto(ContextoArquivo& arquivo, int IdProduto, double Qtde);
    /// The quantity as written into the stock statements: general form, '.' as separator.
    static QString TextoQuantidade(double quantidade);

    // ---- Product catalogue ("Pro") ----
    static ResultadoImportacao GravarCargaProdutos(ContextoArquivo& arquivo);
    /// Record writers; `Tupla` is the line after its tag, consumed as the fields are read.
    static void GravaGrupoTributario(ContextoArquivo& arquivo, QString& Tupla);
    static void GravaCargaUnidadeProduto(ContextoArquivo& arquivo, QString& Tupla);
    static void GravaGrupo(ContextoArquivo& arquivo, QString& Tupla);
    static void GravaCargaProduto2(ContextoArquivo& arquivo, QString& Tupla);
    static void GravaCargaProdutoEmpresa(ContextoArquivo& arquivo, QString& Tupla);
    static bool ConsultaIdProduto(ContextoArquivo& arquivo, int Id);
    static int ConsultaIdProdutoEmpresa(ContextoArquivo& arquivo, int Id, int IdEmpresa);
    static bool ConsultaIdUnidade(ContextoArquivo& arquivo, int Id);
    /// The daily stock roll-over: after 02:00, when EMPRESA.DATA_MOVIMENTO is not `Data`.
    static void ConsultaDataAtualizacao(ContextoArquivo& arquivo, const QDate& Data);
    static void GravaDataAtualizacao(ContextoArquivo& arquivo, const QDate& Data);

    // ---- People ("Cli") ----
    static ResultadoImportacao GravarCargaPessoas(ContextoArquivo& arquivo);
    /// The person of a PESSOA record with its key resolved by document number; nullptr when
    /// the record fails (logged).
    static std::unique_ptr<TPessoaVO> PreecheObjetoPessoa(ContextoArquivo& arquivo, QString& Tupla);
    /// The address of a PESSOA_ENDERECO record; nullptr when the record fails (logged).
    static std::unique_ptr<TPessoaEnderecoVO> PreecheObjetoEndereco(ContextoArquivo& arquivo, QString& Tupla);
    /// Writes the SITUACAO_CLI record held in the current line of the file.
    static void GravaSituacaoPessoa(ContextoArquivo& arquivo);
    /// The key of the person with this document, creating a minimal one when none has it;
    /// 0 when the lookup or the creation fails.
    static int VerificaEinserePessoa(ContextoArquivo& arquivo, const QString& CpfCnpj, const QString& Nome, const QString& idEmpresa);
    static bool ConsultaIdPessoa(ContextoArquivo& arquivo, int Id);
    static bool ConsultaIdSituacaoPessoa(ContextoArquivo& arquivo, int Id);
    static bool ConsultaIdEndereco(ContextoArquivo& arquivo, int Id);
    /// Writes one person from a record with a leading key before the 37 PESSOA fields.
    static void GravaCargaCliente(ContextoArquivo& arquivo, QString Tupla);
};
