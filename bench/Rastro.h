#pragma once

class TSQLConnection;
class TransacaoFirebird;

// The floor of an import: the statements the import sent, captured through the mapper's trace
// with their bound values and the transaction each ran in, then replayed on one connection
// through the same Qt driver with no import logic around them.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QSqlQuery;

/// The statements sent while it records, in order.
class Rastro {
public:
    struct Comando {
        int texto = 0;           ///< index into `textos()`
        QVariantList valores;    ///< bound in order
        bool transacao = false;  ///< ran inside a transaction (a file's, or a batch of files')
        quint64 numero = 0;      ///< which transaction of the connection, when `transacao`
        int arquivo = 0;         ///< which file was being handled
    };

    Rastro();
    ~Rastro();
    Rastro(const Rastro&) = delete;
    Rastro& operator=(const Rastro&) = delete;

    /// The connection whose transactions the statements are told apart by (none before it exists).
    void defineConexao(const TSQLConnection* conexao) { m_conexao = conexao; }

    /// One file was handled: the statements that follow belong to the next one.
    void proximoArquivo() { ++m_arquivo; }

    const std::vector<Comando>& comandos() const { return m_comandos; }
    const QStringList& textos() const { return m_textos; }

private:
    const TSQLConnection* m_conexao = nullptr;
    static void anota(const QString& sql, const QVariantList& valores, void* eu);

    QHash<QString, int> m_indice;
    QStringList m_textos;
    std::vector<Comando> m_comandos;
    int m_arquivo = 0;
};

/// Replays statements [de, ate) of a trace on `db` (a fresh copy of the store the import
/// started from): each statement text is prepared once and re-used (on Firebird once per
/// transaction: a prepared statement does not outlive it), a text that has no values and does
/// not come again is run directly, each statement's rows are read, and the
/// transactions are opened and committed where the import had them. Raises on any failure:
/// the replay must go exactly as the import went.
class Reproducao {
public:
    Reproducao(QSqlDatabase& db, bool firebird, const Rastro& rastro);
    ~Reproducao();
    void executa(std::size_t de, std::size_t ate);

private:
    void inicia();
    void confirma();

    QSqlDatabase& m_db;
    bool m_firebird;
    const Rastro& m_rastro;
    std::vector<bool> m_repete;        // the same text comes again in the same preparation scope
    std::vector<bool> m_devolveChave;  // by text: an insert that returns its key
    std::vector<std::unique_ptr<QSqlQuery>> m_preparadas;  // by text
    bool m_emTransacao = false;
    quint64 m_numeroTransacao = 0;
    std::unique_ptr<TransacaoFirebird> m_transacao;  // Firebird: the program's own transaction
};
