#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class Dialeto;
class QSqlQuery;
class TSQLConnection;
class TVO;

/// A column of an insert or update and the value bound to it.
struct TColunaGravada {
    QString coluna;  ///< the descriptor's own text: the same text object for every row
    QVariant valor;
};

/// A forward-only row reader over a query's result, positioned before the first row. It owns
/// its statement: destroying the reader releases it.
class TDBXReader {
public:
    explicit TDBXReader(std::shared_ptr<QSqlQuery> consulta);
    ~TDBXReader();
    TDBXReader(const TDBXReader&) = delete;
    TDBXReader& operator=(const TDBXReader&) = delete;

    /// Moves to the next row; false after the last.
    bool Next();
    int ColumnCount() const;
    QString ColumnName(int indice) const;
    QVariant Value(int indice) const;
    /// The value of the column named `nome` (without regard to case: Firebird answers in upper
    /// case); an invalid QVariant when the result has no such column.
    QVariant Value(const QString& nome) const;

private:
    const std::vector<QString>& colunas() const;

    std::shared_ptr<QSqlQuery> m_consulta;
    // The result's columns, read once and only when a caller asks for names: the Firebird
    // driver looks each scaled column up in the system tables every time the record is asked
    // for, and most readers are only read by position.
    mutable std::vector<QString> m_colunas;
    mutable bool m_colunasLidas = false;
};

/// The command behind a reader that `Consultar2` hands to its caller.
class TDBXCommand {
public:
    TDBXCommand(QString texto, std::shared_ptr<QSqlQuery> consulta)
        : Text(std::move(texto)), m_consulta(std::move(consulta)) {}
    QString Text;

private:
    std::shared_ptr<QSqlQuery> m_consulta;
};

/// The mapper: builds insert, update, delete and select statements for a value object from its
/// descriptor and runs them on the connection it is given, in that connection's dialect. Values
/// are always bound as parameters; table and column names come only from the descriptors.
class TOrvikORM {
public:
    TOrvikORM() = delete;

    /// Inserts the object's columns and gives the key the database generated (0 under a
    /// database name without key retrieval). Raises `Erro` when the insert fails; under
    /// Firebird the failure is also announced through the connection's alerts.
    static int Inserir(TSQLConnection& conexao, const TVO& pObjeto);
    /// Inserts with the key column ID set to `Id` and gives back `Id`.
    static int InserirComId(TSQLConnection& conexao, const TVO& pObjeto, int Id);
    /// Updates the row of the object's key. Re-opens a closed connection first. Raises `Erro`
    /// on a database error and for a class without a key.
    static bool Alterar(TSQLConnection& conexao, const TVO& pObjeto);
    /// Deletes the row of the object's key. Raises `Erro` as `Alterar`.
    static bool Excluir(TSQLConnection& conexao, const TVO& pObjeto);
    /// Runs a statement text of the caller's, unchanged. Raises `Erro` on failure.
    static bool UpdateSimples(TSQLConnection& conexao, const QString& pStringUpdate);
    /// Insert variant: zero integers and empty texts left out, decimals as "0.000000" text.
    static int Inserir2(TSQLConnection& conexao, const TVO& pObjeto);
    /// Update variant: zeros and empty texts set to null, decimals as "0.000000" text.
    static bool Alterar2(TSQLConnection& conexao, const TVO& pObjeto);
    /// The columns and values that `InserirComId` (with `Id`) or `Inserir` (without) sends for
    /// the object in `dialeto`, in order: for callers that send many rows in one statement.
    static std::vector<TColunaGravada> ColunasParaInserir(const Dialeto& dialeto, const TVO& pObjeto,
                                                          std::optional<int> Id = std::nullopt);

    /// Object query: one page of the rows of the object's table that satisfy the filter. Takes
    /// the probe object and frees it. Gives nullptr, without raising, when anything fails.
    static std::unique_ptr<TDBXReader> Consultar(TSQLConnection& conexao, std::unique_ptr<TVO> pObjeto,
                                                 const QString& pFiltro, int pPagina);
    /// Text query: `pConsulta` + " and " + filter, one page. nullptr when anything fails.
    static std::unique_ptr<TDBXReader> Consultar(TSQLConnection& conexao, const QString& pConsulta,
                                                 const QString& pFiltro, int pPagina);
    /// Object query with the filter rewritten for further dialects; the page as text. Raises
    /// `Erro` on any failure (a page that is not a whole number included).
    static std::unique_ptr<TDBXReader> Consultar2(TSQLConnection& conexao, const TVO& pObjeto, const QString& pFiltro, const QString& pPagina,
                                                  std::unique_ptr<TDBXCommand>& pDBXCommand);
    /// Runs a statement text unchanged. nullptr when anything fails.
    static std::unique_ptr<TDBXReader> ConsultaSimples(TSQLConnection& conexao, const QString& pStringConsulta);

    /// Observes every statement the mapper and the literal statements send, with its bound
    /// values (benchmarks replay them; tests read the texts). Empty: no observer.
    using Rastreio = void (*)(const QString& sql, const QVariantList& valores, void* contexto);
    static void defineRastreio(Rastreio rastreio, void* contexto);
    static void rastreia(const QString& sql, const QVariantList& valores);
};
