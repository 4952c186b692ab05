#pragma once

#include "importing/ContextoArquivo.h"

#include <QString>

#include <functional>
#include <vector>

/// A record kind of an interchange file: its tag and what is done with the rest of its line.
struct TipoRegistro {
    QString tag;
    std::function<void(QString& tupla)> preenche;
};

struct OpcoesLeitura {
    /// Yield to the event loop as the file is read (not for the "txt" kind).
    bool cedeEventos = true;
    /// Catch every failure: log the log text and give false. Without it a failure leaves.
    bool capturaFalhas = true;
    /// Run the file's writes in one transaction: committed when the file imports, rolled back
    /// when it fails, so a file is imported whole or not at all.
    bool transacao = true;
    /// The tag of the record that heads a movement file ("PEDIDO", "PEDIDO_CANCELADO", "TRANSF"),
    /// empty for the other kinds. A file without it writes nothing: when it holds other records
    /// of its kind it fails, when it holds none (an empty or garbled file) it imports nothing
    /// and the program log names it.
    QString tagCabecalho;
};

/// The reading loop every file handler shares. Reads the file's local copy line by line (Windows-1252, LF or
/// CR LF, lone CRs dropped, byte 26 ends the file, no byte-order mark recognised), passes over
/// blank lines, counts the others in the file's `RegistrosLidos`, sets its log text to the first 250 characters of each other line, takes the tag
/// off with `ExtraiCampo` and hands the rest to the kind whose tag matches exactly. After the
/// last line `gravaAoFinal` does the kind's writes. Everything runs in the file's transaction
/// (`TransacaoDoArquivo`) on the file's connection, with the file's delivery mark, committed only
/// when all of it went through and the transaction is still the one begun. Imported when the file
/// was committed; on a failure, the reason, one import-log row held in the file with the log text
/// of that moment, and nothing of the file left in the database.
ResultadoImportacao LeArquivoIntercambio(ContextoArquivo& arquivo, const std::vector<TipoRegistro>& tipos,
                                         const std::function<void()>& gravaAoFinal, const OpcoesLeitura& opcoes = {});

using HandlerArquivo = std::function<ResultadoImportacao(ContextoArquivo&)>;

/// Runs `handler` on the file at `caminho` outside a pass (a tool, a test): the file's import-log
/// rows are written once it is done, whatever its outcome.
ResultadoImportacao importaAvulso(TSQLConnection& conexao, const ContextoEmpresa& empresa, const QString& caminho,
                                  const HandlerArquivo& handler, const QString& identidade = {});

/// The options of a movement file headed by the record `tag`.
OpcoesLeitura comCabecalho(const QString& tag);

