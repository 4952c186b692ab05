#pragma once

#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <memory>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

/// A prepared statement of a connection Qt's MySQL driver opened, run through MariaDB's client
/// library on that connection's own session, behind a `QSqlQuery` like any other.
///
/// Qt's driver resets the statement at the server before every execution: two round trips per
/// statement where one does. This one executes at once, reads the whole result into memory (the
/// program's queries give few rows) and gives the values the types Qt's driver gives them: whole
/// numbers as integers, decimals and floating point numbers as doubles (or texts, under a
/// high-precision policy), dates and times as Qt's, texts as Unicode, binary columns as bytes,
/// null as a null of the column's type. Failures carry the driver's wording and the server's
/// error number.
class ConsultaMySQL : public QSqlResult {
public:
    /// `driver` is the Qt driver whose handle `mysql` is; the statement is only valid while that
    /// connection stays open.
    ConsultaMySQL(const QSqlDriver* driver, st_mysql* mysql);
    ~ConsultaMySQL() override;

protected:
    bool prepare(const QString& sql) override;
    bool exec() override;
    bool reset(const QString& sql) override;
    bool fetch(int linha) override;
    bool fetchFirst() override;
    bool fetchLast() override;
    QVariant data(int coluna) override;
    bool isNull(int coluna) override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant lastInsertId() const override;
    QVariant handle() const override;
    void detachFromResultSet() override;

private:
    struct Coluna;
    struct Saida;
    /// Stores the result of the execution and binds a buffer per column, sized by its longest
    /// value; false (with the error set) when it cannot.
    bool armazena();
    /// The stored row just fetched, converted.
    void converteLinha();
    void liberaResultado();
    void fecha();

    st_mysql* m_mysql;
    st_mysql_stmt* m_stmt = nullptr;
    std::vector<Coluna> m_colunas;
    QSqlRecord m_registro;
    std::vector<Saida> m_saidas;  // the bound buffers of the stored result
    bool m_armazenado = false;
    int m_linhas = 0;             // rows in the stored result
    QVariantList m_linha;         // the row at `at()`
    qint64 m_afetadas = -1;
    quint64 m_chave = 0;
};
