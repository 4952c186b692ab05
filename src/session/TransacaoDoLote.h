#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TSQLConnection;

/// One database transaction shared by several interchange files in a row. Each file still runs
/// in its own `TransacaoDoArquivo`, which then lives in a savepoint of this transaction: a file
/// that fails goes back to its savepoint and the files before it stay. Nothing of the files is
/// durable until `confirma`; the caller deletes them from the exchange folder only after it.
/// Small files pay one commit (on Firebird, the page writes) per batch instead of one each.
///
/// A failure that took the server's transaction with it (a deadlock, a lost connection) ends the
/// batch: every file of it is then undone, none is deleted, and the next pass takes them again.
/// Once ended the batch refuses its commit, and the connection refuses further statements of a
/// file in it, so nothing can run in autocommit after a server-side rollback.
class TransacaoDoLote {
public:
    /// Begins the transaction on `conexao` and becomes its batch. Raises `Erro`.
    explicit TransacaoDoLote(TSQLConnection& conexao);
    /// Rolls back unless confirmed.
    ~TransacaoDoLote();
    TransacaoDoLote(const TransacaoDoLote&) = delete;
    TransacaoDoLote& operator=(const TransacaoDoLote&) = delete;

    /// Commits, once the server confirms that the transaction begun is still the one open.
    /// Raises `FalhaDoArquivo` (rolled back) when the batch ended, `Erro` when the commit fails.
    void confirma();

    /// Ends the batch for `motivo` (the first reason is kept): it will not commit.
    void encerra(const QString& motivo);
    bool encerrada() const { return m_encerrada; }
    const QString& motivo() const { return m_motivo; }

    /// Asks the server whether the transaction begun is still open (MySQL: in a transaction;
    /// Firebird: the same transaction number). False when it cannot tell.
    bool continuaNoServidor();

    /// Firebird: the number of the batch's transaction (0 on MySQL).
    qint64 numero() const { return m_numero; }

    /// How the delivery marks of the batch's files are written: all together, in the batch's
    /// transaction, just before its commit (one statement for many files instead of one each).
    /// Without it each file writes its own mark.
    void defineGravacaoDeMarcas(std::function<void(const QStringList&)> grava) { m_gravaMarcas = std::move(grava); }
    /// Holds the mark of a file whose savepoint is confirmed, to be written before the commit.
    /// False when the batch writes no marks, or has ended (it will not commit: the file fails).
    bool acrescentaMarca(const QString& identidade);
    bool gravaMarcas() const { return static_cast<bool>(m_gravaMarcas); }

private:
    TSQLConnection& m_conexao;
    bool m_encerrada = false;
    bool m_terminada = false;
    QString m_motivo;
    qint64 m_numero = 0;
    std::function<void(const QStringList&)> m_gravaMarcas;
    QStringList m_marcas;
};
