#pragma once

#include "session/TransacaoDoLote.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TSQLConnection;

/// The files of one kind that a pass imports in one database transaction (`TransacaoDoLote`),
/// each in a savepoint of its own. An imported file waits in the batch and leaves the exchange
/// folder only after the batch's commit; a batch closes when it holds `arquivosPorLote()` files,
/// when it is `idadeMaximaMs()` old, when a failure ended it, and at the end of the kind. Locks
/// taken by a file are held until its batch commits, so the age bounds how long another program
/// may wait for a row the import touched.
class LoteDeArquivos {
public:
    /// A file as the pickup took it, from its copy to its deletion.
    struct Arquivo {
        QString tipo;         ///< its kind ("Ped")
        QString nome;         ///< as listed
        QString chave;        ///< kind "/" name
        QString remoto;       ///< the file in the exchange folder
        QString copia;        ///< its copy in the work folder, which is read
        QString identidade;   ///< its delivery mark
        qint64 tamanho = 0;   ///< of the exchange file when it was copied
        QDateTime modificado; ///< of the exchange file when it was copied
        QString nota;         ///< a program-log line that holds only once the file is committed
    };

    /// `confirmados` handles the files of a committed batch, in order (deletes them from the
    /// exchange folder). `gravaMarcas`, when given, writes the delivery marks of a batch's files
    /// in its transaction just before its commit (`TransacaoDoLote::defineGravacaoDeMarcas`).
    LoteDeArquivos(TSQLConnection& conexao, std::function<void(const std::vector<Arquivo>&)> confirmados,
                   std::function<void(const QStringList&)> gravaMarcas = {});
    /// Closes the open batch (see `fecha`).
    ~LoteDeArquivos();
    LoteDeArquivos(const LoteDeArquivos&) = delete;
    LoteDeArquivos& operator=(const LoteDeArquivos&) = delete;

    /// Before a file: closes the batch when it is full, old or ended, and opens one when none is
    /// open (files then run in savepoints of it). Without batches (switched off, or per-file
    /// transactions off) it does nothing and each file commits by itself.
    void antesDoArquivo();
    /// An imported file: handled at once when no batch is open, else after its commit.
    void acrescenta(Arquivo arquivo);
    /// Whether the open batch already holds imported files.
    bool temArquivos() const { return !m_arquivos.empty(); }
    /// Whether a batch is open, and which one: a number no other batch of the process has, so
    /// that what was read inside one batch is known to belong to it.
    bool aberto() const { return m_lote.has_value(); }
    quint64 geracao() const { return m_geracao; }
    /// Commits the open batch and hands its files to `confirmados`; when the commit fails (or a
    /// failure ended the batch) they stay in the exchange folder for the next pass and the
    /// program log says so. Nothing happens when no batch is open.
    void fecha();
    /// Whether a batch holding imported files was undone (or its commit's answer was lost):
    /// those files are still in the folder, so nothing that may depend on them (an order's
    /// cancellation) is to be taken in this pass.
    bool desfezArquivos() const { return m_desfezArquivos; }

    /// How many files a batch holds at most (1 turns batches off), and for how long it stays
    /// open; tests and the benchmark change them.
    static int arquivosPorLote();
    static qint64 idadeMaximaMs();
    static void defineLimites(int arquivos, qint64 idadeMs);

private:
    /// The connection's short lock wait on or off (`TSQLConnection::defineEsperaCurta`).
    void ajustaEspera(bool curta);

    TSQLConnection& m_conexao;
    std::function<void(const std::vector<Arquivo>&)> m_confirmados;
    std::function<void(const QStringList&)> m_gravaMarcas;
    std::optional<TransacaoDoLote> m_lote;
    quint64 m_geracao = 0;
    QElapsedTimer m_idade;
    int m_tomados = 0;  // files taken into the open batch, failed ones included
    std::vector<Arquivo> m_arquivos;
    bool m_desfezArquivos = false;
};
