#pragma once

#include "importing/LogImportacaoController.h"
#include "importing/InsercoesAgrupadas.h"
#include "importing/ProdutosExistentes.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

class TSQLConnection;
class TransacaoDoArquivo;

namespace livro {
class Origem;
}

/// The served company as an import sees it: its key and the option flags of its parameters that
/// the stock rules read. Made from the data module when a file is picked up, so that nothing
/// below the pickup reads the company from the process.
struct ContextoEmpresa {
    int id = 0;
    /// Positions 9, 10 and 11 of `Parametros.Diversos`, one character each (empty when the text
    /// is shorter); the stock rules compare them with "S": 9 keeps stock by location, 10 and 11
    /// by colour and by size.
    QString diversosPos9;
    QString diversosPos10;
    QString diversosPos11;

    /// Whether stock is kept by colour or by size (10 or 11 is "S"): an order item's breakdown
    /// rows are then found by the item's key, which its insert must give back.
    bool estoquePorVariacao() const { return diversosPos10 == u"S" || diversosPos11 == u"S"; }

    /// The context of company `id` with the flags cut out of `diversos`.
    static ContextoEmpresa de(int id, const QString& diversos);
};

/// A stock effect recorded for the ledger while its file is imported, sent with the file's other
/// writes before its commit.
struct EfeitoNoLivro {
    QString origem, uid, tabela;
    int empresa = 0, produto = 0, local = 0, cor = 0, tamanho = 0;
    double quantidade = 0;
    QString data;
};

/// A product's kind as the stock rules read it.
struct TipoDoProduto {
    int tipoBaixa = 0;    // an empty TIPO_BAIXA counts as 0
    int tipoProduto = 1;  // an empty TIPO_PRODUTO counts as 1
};

/// What a handler did with its file.
struct ResultadoImportacao {
    bool importado = false;
    /// Why the file was not imported, in a line (the failure that stopped it); empty when imported.
    QString motivo;
    /// Non-blank lines read, whatever the outcome.
    qint64 registrosLidos = 0;
};

/// One interchange file on its way through the import: made by the pickup for the file's local
/// copy and handed to its handler, which passes it to everything it calls. It holds all that
/// belongs to this file and to no other: the connection and company it is imported for, its
/// delivery mark, the line being read, the import-log rows it raised (held until the pickup
/// knows the outcome), the stock-ledger rows not yet sent and what the file looked up once.
class ContextoArquivo {
public:
    ContextoArquivo(TSQLConnection& conexao, ContextoEmpresa empresa, QString caminho, QString identidade = {});
    ContextoArquivo(const ContextoArquivo&) = delete;
    ContextoArquivo& operator=(const ContextoArquivo&) = delete;

    TSQLConnection& conexao() const { return m_conexao; }
    const ContextoEmpresa& empresa() const { return m_empresa; }
    /// The local copy that is read.
    const QString& caminho() const { return m_caminho; }
    /// The delivery's mark, recorded in the file's transaction; empty: no mark (a file read
    /// outside the pickup).
    const QString& identidade() const { return m_identidade; }

    /// The file's transaction, while one runs on its connection; nullptr otherwise.
    TransacaoDoArquivo* transacao() const;

    /// The line being consumed (the record after its tag) and the text a failure of it writes
    /// to the import log. The pickup starts the log text with the one the previous file left.
    QString LinhaAtual;
    QString TextoLog;
    /// Non-blank lines read so far.
    qint64 RegistrosLidos = 0;

    /// An import-log row of this file (today's date, the time now, `Erro`), held: the pickup
    /// writes it once the file's transaction has ended and it knows whether the failure is new.
    void GravaLogImportacao(const QString& Erro);
    /// A record refused for its own data: `oque` and `motivo` to the program log, and the log text
    /// (the record's line) as an import-log row.
    void recusaRegistro(const QString& oque, const QString& motivo);
    /// Where a record's import-log row belongs when its refusal is only known later (its insert
    /// was held to go with others): taken when the record is read.
    struct LugarNoLog {
        std::size_t posicao = 0;  // rows the file had logged in order when the record was read
        quint64 ordem = 0;        // among records read at the same point
    };
    LugarNoLog lugarNoLog();
    /// As `recusaRegistro`, for the record read at `lugar` whose log text was `texto`: its row
    /// goes in among the file's rows where it would have gone had it been refused then.
    void recusaRegistroNoLugar(const LugarNoLog& lugar, const QString& oque, const QString& motivo, const QString& texto);
    /// Why the last record refused for its own data was refused (which field, which value);
    /// empty while none was. A handler that fails its file for a refused record says it.
    const QString& motivoDaRecusa() const { return m_motivoDaRecusa; }
    /// `oque`, then why the record was refused when that is known: "Um item do pedido foi
    /// recusado: QUANTIDADE \"1,5\" não é um número decimal".
    static QString comMotivo(const QString& oque, const QString& motivo);
    const std::vector<LinhaLogImportacao>& linhasDoLog() const { return m_linhasDoLog; }
    QStringList textosDoLog() const;
    /// Writes the held rows on the connection, in the order they arose, and forgets them; or
    /// only forgets them (`gravar` false: the same failure as at the file's last attempt).
    void liberaLog(bool gravar);

    /// A failure that fails the file: ends its transaction, if one runs, and raises
    /// `FalhaDoArquivo` with `motivo`.
    [[noreturn]] void falha(const QString& motivo) const;
    /// A text for whoever watches the store (the window, the tray), through the connection.
    void alerta(const QString& texto) const;

    /// The ledger's source being recorded now (see `livro::Origem`), or nullptr.
    const livro::Origem* origemDoLivro = nullptr;
    /// Ledger rows waiting to be sent, and whether their sending is already due before commit.
    std::vector<EfeitoNoLivro> livroPendente;
    bool livroAgendado = false;

    /// Looked up once per file: no file of a kind with stock rules changes a product, and a file
    /// takes well under a day.
    std::unordered_map<int, TipoDoProduto> tiposDeProduto;
    std::optional<QString> dataDoServidor;
    ProdutosExistentes produtosExistentes;

private:
    TSQLConnection& m_conexao;
    ContextoEmpresa m_empresa;
    QString m_caminho;
    QString m_identidade;
    std::vector<LinhaLogImportacao> m_linhasDoLog;
    std::vector<LugarNoLog> m_lugaresTardios;  // of the rows `recusaRegistroNoLugar` put in
    quint64 m_lugaresDados = 0;
    QString m_motivoDaRecusa;

public:
    /// Inserts held to go many to a statement. Declared last: made once the connection is set,
    /// and gone (its hold on the connection released) before anything else of the file.
    InsercoesAgrupadas insercoes{*this};
};
