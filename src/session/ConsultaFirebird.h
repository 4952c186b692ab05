#pragma once

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class TransacaoFirebird;

/// A prepared statement run in the program's own transaction (`TransacaoFirebird`) on the
/// attachment of Qt's Firebird driver, behind a `QSqlQuery` like any other.
///
/// Qt's driver closes the statement's cursor before every execution, open or not, and the client
/// answers a cursor that was not open with an error it formats from its message file: about a
/// sixth of the program's time on an embedded database. This one closes a cursor only when it
/// left one open, reads rows one at a time as they are asked for, and gives values, bound and
/// read, Qt's driver's types and conversions: texts as UTF-8, whole numbers as integers, scaled
/// numbers as doubles (or texts, under a high-precision policy), dates and times as Qt's, null as
/// a null of the column's type. Failures carry the driver's wording and the SQL code.
///
/// A statement stays prepared across the transactions of its attachment: each execution runs in
/// the transaction active at the time, which must exist.
class ConsultaFirebird : public QSqlResult {
public:
    ConsultaFirebird(const QSqlDriver* driver, TransacaoFirebird* transacao);
    ~ConsultaFirebird() override;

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
    struct Area;
    bool falhou(const char* texto, QSqlError::ErrorType tipo = QSqlError::StatementError);
    bool vincula();
    bool escreveBlob(int i, const QByteArray& bytes);
    QVariant leBlob(const void* id);
    bool proxima();
    QVariant valor(int coluna);
    void fechaCursor();
    void libera();

    TransacaoFirebird* m_transacao;
    unsigned int m_stmt = 0;
    std::unique_ptr<Area> m_entrada;
    std::unique_ptr<Area> m_saida;
    int m_tipo = -1;  // isc_info_sql_stmt_*
    bool m_cursorAberto = false;
    bool m_linhaUnica = false;  // a procedure's or RETURNING's row came with the execution
    QSqlRecord m_registro;
    QVariantList m_linha;  // the row at `at()`
    std::intptr_t m_status[20] = {};
};
