#include "connection/VigiaChamadas.h"

#include "platform/LogPrograma.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Relogio = std::chrono::steady_clock;

/// The one watchdog of the process. The import runs on one thread and its calls never nest, so
/// it watches one call at a time. Arming and disarming only take an uncontended lock; the thread
/// looks at the armed call a few times per limit instead of being woken for every call (half a
/// million statements per large pass).
class Vigia {
public:
    static Vigia& instancia()
    {
        static Vigia vigia;
        return vigia;
    }

    std::uint64_t arma(isc_db_handle handle)
    {
        std::lock_guard trava(m_trava);
        if (!m_fio.joinable())
            m_fio = std::thread([this] { laco(); });
        m_handle = handle;
        m_inicio = Relogio::now();
        m_armada = ++m_geracao;
        return m_armada;
    }

    /// True when the watchdog cancelled this call.
    bool desarma(std::uint64_t geracao)
    {
        std::lock_guard trava(m_trava);
        if (m_armada == geracao)
            m_armada = 0;
        return m_cancelada == geracao;
    }

    bool cancelou(std::uint64_t geracao)
    {
        std::lock_guard trava(m_trava);
        return m_cancelada == geracao;
    }

    std::atomic<long long> limiteMs{60000};

private:
    Vigia() = default;
    ~Vigia()
    {
        {
            std::lock_guard trava(m_trava);
            m_parar = true;
        }
        m_sinal.notify_all();
        if (m_fio.joinable())
            m_fio.join();
    }

    void laco()
    {
        std::unique_lock trava(m_trava);
        while (!m_parar) {
            const long long limite = limiteMs.load();
            const auto passo = std::chrono::milliseconds(std::clamp(limite / 4, 50LL, 1000LL));
            m_sinal.wait_for(trava, passo, [this] { return m_parar; });
            if (m_parar || m_armada == 0 || m_cancelada == m_armada)
                continue;
            if (Relogio::now() - m_inicio < std::chrono::milliseconds(limite))
                continue;
            // Still under the lock: the call cannot end and another begin on the same handle
            // while it is being cancelled.
            ISC_STATUS_ARRAY status{};
            isc_db_handle handle = m_handle;
            fb_cancel_operation(status, &handle, fb_cancel_abort);
            m_cancelada = m_armada;
        }
    }

    std::mutex m_trava;
    std::condition_variable m_sinal;
    std::thread m_fio;
    bool m_parar = false;
    isc_db_handle m_handle = 0;
    Relogio::time_point m_inicio;
    std::uint64_t m_geracao = 0;
    std::uint64_t m_armada = 0;     // generation of the call being watched; 0 for none
    std::uint64_t m_cancelada = 0;  // generation of the last call cancelled
};

thread_local int profundidade = 0;

}  // namespace

VigiaChamada::VigiaChamada(const QSqlDriver* driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::Interbase)
        return;
    m_contado = true;
    if (profundidade++ > 0)
        return;
    const QVariant handle = driver->handle();
    if (qstrcmp(handle.typeName(), "isc_db_handle") != 0 || !handle.constData())
        return;
    const isc_db_handle valor = *static_cast<const isc_db_handle*>(handle.constData());
    if (valor == 0)
        return;
    m_geracao = Vigia::instancia().arma(valor);
}

VigiaChamada::~VigiaChamada()
{
    if (m_contado)
        --profundidade;
    if (m_geracao == 0)
        return;
    if (Vigia::instancia().desarma(m_geracao))
        escreveLogPrograma(QStringLiteral("O banco Firebird ficou %1 s sem responder: a conexão foi cancelada e será "
                                          "refeita no próximo ciclo")
                               .arg(limite().count() / 1000.0));
}

bool VigiaChamada::cancelada() const
{
    return m_geracao != 0 && Vigia::instancia().cancelou(m_geracao);
}

std::chrono::milliseconds VigiaChamada::limite()
{
    return std::chrono::milliseconds(Vigia::instancia().limiteMs.load());
}

void VigiaChamada::defineLimite(std::chrono::milliseconds limite)
{
    Vigia::instancia().limiteMs.store(limite.count());
}

bool proximaLinha(QSqlQuery& consulta)
{
    VigiaChamada vigia(consulta.driver());
    return consulta.next();
}
