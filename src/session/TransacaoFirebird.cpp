#include "session/TransacaoFirebird.h"

#include "session/VigiaChamadas.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QVariant>

#include <ibase.h>

static_assert(sizeof(isc_db_handle) == sizeof(unsigned int) && sizeof(isc_tr_handle) == sizeof(unsigned int));
static_assert(sizeof(ISC_STATUS) == sizeof(std::intptr_t));

QSqlError erroFirebird(const char* contexto, const char* texto, const std::intptr_t* status, QSqlError::ErrorType tipo)
{
    if (status[0] != 1 || status[1] <= 0)
        return {};
    const ISC_LONG sqlcode = isc_sqlcode(status);
    QString mensagem;
    char linha[512];
    const ISC_STATUS* resto = status;
    while (fb_interpret(linha, sizeof linha, &resto)) {
        if (!mensagem.isEmpty())
            mensagem += QStringLiteral(" - ");
        mensagem += QString::fromUtf8(linha);
    }
    return QSqlError(QCoreApplication::translate(contexto, texto), mensagem, tipo,
                     sqlcode != -1 ? QString::number(sqlcode) : QString());
}

TransacaoFirebird::TransacaoFirebird(const QSqlDriver* driver) : m_driver(driver)
{
    // Qt hands out its driver's own isc_db_handle; the attachment stays the driver's.
    const QVariant handle = driver ? driver->handle() : QVariant();
    if (handle.isValid() && handle.constData() && handle.metaType().sizeOf() == sizeof(isc_db_handle))
        m_anexo = *static_cast<const isc_db_handle*>(handle.constData());
}

TransacaoFirebird::~TransacaoFirebird()
{
    if (m_transacao != 0) {
        ISC_STATUS_ARRAY status{};
        isc_rollback_transaction(status, &m_transacao);
        m_transacao = 0;
    }
}

bool TransacaoFirebird::inicia()
{
    m_erro = {};
    if (m_transacao != 0) {
        m_erro = QSqlError(QCoreApplication::translate("QIBaseDriver", "Could not start transaction"),
                           QStringLiteral("transaction already active"), QSqlError::TransactionError);
        return false;
    }
    ISC_STATUS_ARRAY status{};
    isc_start_transaction(status, &m_transacao, 1, &m_anexo, 0, nullptr);
    m_erro = erroFirebird("QIBaseDriver", "Could not start transaction", status, QSqlError::TransactionError);
    if (m_erro.isValid()) {
        m_transacao = 0;
        return false;
    }
    ++m_numero;
    return true;
}

bool TransacaoFirebird::confirma()
{
    return termina(true);
}

bool TransacaoFirebird::desfaz()
{
    return termina(false);
}

bool TransacaoFirebird::termina(bool confirmar)
{
    m_erro = {};
    if (m_transacao == 0)
        return false;
    ISC_STATUS_ARRAY status{};
    if (confirmar)
        isc_commit_transaction(status, &m_transacao);
    else
        isc_rollback_transaction(status, &m_transacao);
    // The handle is gone either way, as with Qt's driver: a transaction whose end failed is left
    // to the server, which undoes it when the attachment ends.
    m_transacao = 0;
    m_erro = erroFirebird("QIBaseDriver", confirmar ? "Unable to commit transaction" : "Unable to rollback transaction",
                          status, QSqlError::TransactionError);
    return !m_erro.isValid();
}
