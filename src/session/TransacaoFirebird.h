#pragma once

#include <QSqlError>

#include <cstdint>

class QSqlDriver;

/// The program's transaction on an attachment Qt's Firebird driver opened, kept by the program
/// itself so that its statements (`ConsultaFirebird`) can run in it.
///
/// Qt's driver keeps its transaction handle to itself, and its statements close their cursor
/// before every execution, which Firebird answers with an error the client formats from its
/// message file each time: the cost of the program's busiest statements. The transaction is
/// started as Qt's driver starts one (the server's default parameters: snapshot, wait, read and
/// write) and its failures carry the driver's wording, so that callers see no difference.
class TransacaoFirebird {
public:
    /// `driver` is the open Qt Firebird driver whose attachment the transaction runs on.
    explicit TransacaoFirebird(const QSqlDriver* driver);
    ~TransacaoFirebird();
    TransacaoFirebird(const TransacaoFirebird&) = delete;
    TransacaoFirebird& operator=(const TransacaoFirebird&) = delete;

    /// Each returns false, with `erro()` set, when the server refused.
    bool inicia();
    bool confirma();
    bool desfaz();

    bool ativa() const { return m_transacao != 0; }
    /// Counts the transactions started, so that a statement can tell a new one from the last.
    unsigned long long numero() const { return m_numero; }
    const QSqlDriver* driver() const { return m_driver; }
    /// The client's handles (`isc_db_handle*`, `isc_tr_handle*`).
    unsigned int* anexo() { return &m_anexo; }
    unsigned int* transacao() { return &m_transacao; }
    const QSqlError& erro() const { return m_erro; }

private:
    bool termina(bool confirmar);

    const QSqlDriver* m_driver;
    unsigned int m_anexo = 0;
    unsigned int m_transacao = 0;
    unsigned long long m_numero = 0;
    QSqlError m_erro;
};

/// The error the client's status vector holds, worded as Qt's Firebird driver words it: `texto`
/// (translated in `contexto`, as Qt does) as the driver's text, the client's messages joined by
/// " - " as the database's, the SQL code as the native code. No error: an invalid `QSqlError`.
QSqlError erroFirebird(const char* contexto, const char* texto, const std::intptr_t* status, QSqlError::ErrorType tipo);
