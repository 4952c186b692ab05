#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class ContextoArquivo;
class TransacaoDoArquivo;
class TSQLConnection;
class TVO;

/// The inserts of one file whose keys nobody reads back (a product with the key its record
/// gives, a product's row per company), held and sent many rows to a statement instead of one
/// where the dialect gains by it (`Dialeto::insereLinhasJuntas`): a round trip and an execution
/// per group rather than per row. Rows go out when a group is
/// full, before any other statement runs on the connection (so every lookup, update and stock
/// statement sees them as if each had gone at once) and before the file's commit; a file that
/// fails drops what it held with its rollback.
///
/// A group the database refuses for a row's own data is sent again row by row, so that exactly
/// the rows that would have been refused one at a time are: each is logged as a refused record,
/// with its own line, at its place among the file's import-log rows. A failure that ends the
/// file (a concurrency failure, a lost connection) fails it as a single insert would.
class InsercoesAgrupadas {
public:
    explicit InsercoesAgrupadas(ContextoArquivo& arquivo);
    ~InsercoesAgrupadas();
    InsercoesAgrupadas(const InsercoesAgrupadas&) = delete;
    InsercoesAgrupadas& operator=(const InsercoesAgrupadas&) = delete;

    /// Inserts `objeto` with key `id` (without: the database's), now or with others of its table
    /// and columns. `oque` names the record in a refusal ("Registro PRODUTO não importado"); the
    /// refusal's log text is the file's log text now. Outside a file's transaction (nothing would
    /// send it later), and where the dialect sends rows one by one, the row goes at once and a
    /// refusal raises `Erro` as `TOrvikORM` does.
    void insere(std::unique_ptr<TVO> objeto, std::optional<int> id, const QString& oque);

    /// Sends every row held.
    void envia();

    /// Inserts `objetos` now, with keys the database generates and nobody reads back (an order's
    /// items and payments), many to a statement where the dialect gains by it. Raises as a
    /// single insert does (`Erro`, or `FalhaDoArquivo` when the failure ended the file): a
    /// failure undoes its whole statement, and the caller fails the file for any of them.
    static void insereJuntas(TSQLConnection& conexao, const std::vector<const TVO*>& objetos);

private:
    struct Linha;
    struct Grupo;

    void enviaGrupo(Grupo& grupo);
    void enviaUmaAUma(std::vector<Linha>& linhas, std::size_t inicio, std::size_t fim);
    void desarma();

    ContextoArquivo& m_arquivo;
    // By table and column set (the addresses of the descriptor's column names).
    std::unordered_map<std::size_t, std::vector<Grupo>> m_grupos;
    std::size_t m_pendentes = 0;
    TransacaoDoArquivo* m_transacao = nullptr;  // the file's, which the rows belong to
    bool m_agendadoNoCommit = false;  // to be sent before the file's commit
    bool m_ganchoArmado = false;      // to be sent before the connection's next statement
};
