#pragma once

#include <QDate>
#include <QString>

#include <memory>

class TItensMovInternaVO;
class TMovInternaVO;
class TOrcamentoPedidoVendaCabVO;
class TOrcamentoPedidoVendaDetVO;
class TPessoaVO;
class TPessoaEnderecoVO;
class TProdutoLocalVO;
class TTotalTipoPgtoVO;

/// The file handlers of the interchange files and their record fillers. Class operations only.
/// Every handler takes the full path of the local copy of one file and returns true when the
/// file was imported (the pickup then deletes it from the exchange folder) or false when a
/// failure stopped it (one import-log row written; the file stays for the next pass).
class TImportaController {
public:
    TImportaController() = delete;

    // ---- Files without import ("txt") and integration markers ----
    /// Reads the file through the common loop and writes nothing. Raises `Erro` when the file
    /// cannot be read.
    static bool ImportaDadosDoPDV(const QString& pathlocal);
    static bool ConsultaIntegracaoPDV(const QString& Identifica);
    static void GravaIntegracaoPDV(const QString& Identifica);
    /// Records, in the running file's transaction, that the delivery `identidade` was imported:
    /// a program killed after the commit and before the file's deletion then does not import
    /// it again. Raises `Erro` when the mark could not be written (the file then fails).
    static void MarcaArquivoImportado(const QString& identidade);
    /// Whether the delivery `identidade` was already imported; false when unknown.
    static bool ArquivoJaImportado(const QString& identidade);
    /// Removes the mark of a delivery whose file is gone from the exchange folder: a later
    /// delivery of the same bytes is a new one. A failure goes to the program log (the next pass
    /// clears marks without a file).
    static void DesmarcaArquivoImportado(const QString& identidade);
    /// The same for many deliveries, in one transaction; false (with a program-log line) when
    /// they stay.
    static bool DesmarcaArquivosImportados(const QStringList& identidades);
    /// The delivery marks in the database (only files between commit and deletion, normally).
    /// Raises `Erro` when the query fails.
    static QStringList MarcasDeArquivo();

    // ---- Sales orders ("Ped") and cancellations ("Can") ----
    static bool GravaCargaPedido(const QString& PathArquivo);
    static bool GravaCargaPedidoCancelado(const QString& PathArquivo);
    /// The header of a PEDIDO or PEDIDO_CANCELADO record, with its customer settled and an
    /// earlier import of the same UID undone (stock given back, items and payments removed);
    /// nullptr when the record fails (logged).
    static std::unique_ptr<TOrcamentoPedidoVendaCabVO> PreencheObjetoCabecalhoPedido(QString& Trupla);
    static std::unique_ptr<TOrcamentoPedidoVendaDetVO> PreencheObjetoDetalhePedido(QString& Trupla);
    static std::unique_ptr<TTotalTipoPgtoVO> PreencheObjetoPagtoPedido(QString& Trupla);
    /// Does nothing.
    static void GravaTotalTipoPgto();

    // ---- Stock movements between stores and locations ("Trf") ----
    static bool GravaCargaTransferencia(const QString& PathArquivo);
    /// The header of a TRANSF record, with its supplier settled and an earlier import of the
    /// same UID undone; nullptr when the record fails (logged).
    static std::unique_ptr<TMovInternaVO> PreencheObjetoTransf(QString& Trupla);
    static std::unique_ptr<TItensMovInternaVO> PreencheObjetoTransfDetalhe(QString& Trupla);

    // ---- Stock rules ----
    /// Takes the item's quantity off company `idEmpresa` (components of a composite through
    /// its technical sheet) and off the item's location as the store's options say. A failure
    /// goes to the alert channel and the import goes on.
    static void BaixarEstoque(int idEmpresa, const TOrcamentoPedidoVendaDetVO& Item);
    static void EfetuaBaixa(const QString& vQtd, int vIdProd, int vIdEmpresa);
    static void BaixaProdutoComposto(const QString& qtde, int vId, int vIdEmpresa);
    static void BaixaLocalEstoque(const TProdutoLocalVO& PL);
    static void SomaLocalEstoque(const TProdutoLocalVO& PL);
    /// Gives back exactly the stock that the import of order `idPedido` took.
    static void DevolveEstoque(const QString& idPedido);
    /// Gives back exactly the stock that the import of movement `idPedido` took.
    static void RetornaEstoque(int idPedido);
    /// Adds `Qtde` to the store's own stock of the product and sets its average cost.
    static bool AtualizaEstoque(int IdProduto, double Qtde, double CustoMedio);
    static bool BaixaEstoque(int IdProduto, double Qtde);
    static void ProdutoComposto(int IdProduto, double Qtde);
    /// The quantity as written into the stock statements: general form, '.' as separator.
    static QString TextoQuantidade(double quantidade);

    // ---- Product catalogue ("Pro") ----
    static bool GravarCargaProdutos(const QString& PathArquivo);
    /// Record writers; `Tupla` is the line after its tag, consumed as the fields are read.
    static void GravaGrupoTributario(QString& Tupla);
    static void GravaCargaUnidadeProduto(QString& Tupla);
    static void GravaGrupo(QString& Tupla);
    static void GravaCargaProduto2(QString& Tupla);
    static void GravaCargaProdutoEmpresa(QString& Tupla);
    static bool ConsultaIdProduto(int Id);
    static int ConsultaIdProdutoEmpresa(int Id, int IdEmpresa);
    static bool ConsultaIdUnidade(int Id);
    /// The daily stock roll-over: after 02:00, when EMPRESA.DATA_MOVIMENTO is not `Data`.
    static void ConsultaDataAtualizacao(const QDate& Data);
    static void GravaDataAtualizacao(const QDate& Data);

    // ---- People ("Cli") ----
    static bool GravarCargaPessoas(const QString& PathArquivo);
    /// The person of a PESSOA record with its key resolved by document number; nullptr when
    /// the record fails (logged).
    static std::unique_ptr<TPessoaVO> PreecheObjetoPessoa(QString& Tupla);
    /// The address of a PESSOA_ENDERECO record; nullptr when the record fails (logged).
    static std::unique_ptr<TPessoaEnderecoVO> PreecheObjetoEndereco(QString& Tupla);
    /// Writes the SITUACAO_CLI record held in the current line of the import state.
    static void GravaSituacaoPessoa();
    /// The key of the person with this document, creating a minimal one when none has it;
    /// 0 when the lookup or the creation fails.
    static int VerificaEinserePessoa(const QString& CpfCnpj, const QString& Nome, const QString& idEmpresa);
    static bool ConsultaIdPessoa(int Id);
    static bool ConsultaIdSituacaoPessoa(int Id);
    static bool ConsultaIdEndereco(int Id);
    /// Writes one person from a record with a leading key before the 37 PESSOA fields.
    static void GravaCargaCliente(QString Tupla);
};
