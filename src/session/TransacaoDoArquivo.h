#pragma once

#include "session/VigiaChamadas.h"

#include <QString>

#include <functional>
#include <vector>

class TSQLConnection;
class TransacaoDoLote;

/// The transaction of one interchange file: every statement of the file runs inside it, and the
/// file is imported whole or not at all. The connection reports each failed statement to it;
/// it then decides, asking the server where needed, whether the failure ended it (a deadlock, a
/// lock wait, a lost connection, a rollback done by the server) or whether the caller may still
/// treat it as one record refused for its own data. The stock rules end it themselves when one
/// of their statements fails. Once ended it refuses every further statement and its commit, so
/// nothing of the file can run in autocommit after a server-side rollback, and nothing of it is
/// committed after a failure that a handler may have caught.
///
/// Inside a batch of files (`TransacaoDoLote`) the file's transaction is a savepoint of the
/// batch's: it rolls back to it, and its confirmation hands the file to the batch, whose commit
/// makes it durable.
class TransacaoDoArquivo {
public:
    /// Begins the transaction on `conexao` (a savepoint when a batch is open on it). Raises
    /// `Erro` when it cannot begin.
    explicit TransacaoDoArquivo(TSQLConnection& conexao);
    /// Rolls back unless confirmed (inside a batch, to the file's savepoint; a batch that cannot
    /// go back to it, or whose transaction the server ended, ends too).
    ~TransacaoDoArquivo();
    TransacaoDoArquivo(const TransacaoDoArquivo&) = delete;
    TransacaoDoArquivo& operator=(const TransacaoDoArquivo&) = delete;

    /// Commits, once the server confirms that the transaction begun is still the one open
    /// (inside a batch: keeps the file's work in the batch, whose commit asks the server).
    /// Raises `FalhaDoArquivo` (rolled back) when it ended, `Erro` when the commit fails.
    void confirma();

    /// Runs `envia` at the start of `confirma`, before anything else of the commit: writes held
    /// back to be sent together go in the file's transaction, and a failure of theirs fails the
    /// file like any other. Dropped, unrun, when the transaction is rolled back.
    void antesDeConfirmar(std::function<void()> envia);

    /// Ends the transaction for `motivo` (the first reason is kept): nothing more runs in it.
    void encerra(const QString& motivo);
    bool encerrada() const { return m_encerrada; }
    const QString& motivo() const { return m_motivo; }

    /// Raises `FalhaDoArquivo` when the transaction ended.
    void exigeAtiva() const;

    /// Asks the server whether the transaction begun is still open (MySQL: in a transaction;
    /// Firebird: the same transaction number). False when it cannot tell.
    bool continuaNoServidor();


private:
    void desfaz();

    TSQLConnection& m_conexao;
    TransacaoDoLote* m_lote;  // the batch it is a savepoint of, or nullptr
    VigiaChamada m_vigia;  // the whole file is one watched span
    bool m_encerrada = false;
    bool m_terminada = false;  // committed or rolled back
    QString m_motivo;
    qint64 m_numero = 0;  // Firebird: CURRENT_TRANSACTION at the start
    std::vector<std::function<void()>> m_antesDeConfirmar;
};

/// Turns the per-file transaction off for the whole process (a benchmark compares the import
/// with and without it; nothing else changes it).
void DefineTransacaoPorArquivo(bool ligada);
bool TransacaoPorArquivo();

/// A failure that fails the file: ends the file transaction running on `conexao`, if any, and
/// raises `FalhaDoArquivo` with `motivo`.
[[noreturn]] void falhaDoArquivo(TSQLConnection& conexao, const QString& motivo);
