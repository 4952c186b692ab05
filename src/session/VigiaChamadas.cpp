#include "session/VigiaChamadas.h"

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

    /// A call inside the watched span began or ended: the span is alive, its clock starts
    /// again; a Firebird call tells the handle to cancel.
    void renova(isc_db_handle handle)
    {
        std::lock_guard trava(m_trava);
        if (handle != 0)
            m_handle = handle;
        m_inicio = Relogio::now();
    }

    /// True when the watchdog cancelled this call.
    bool desarma(std::uint64_t geracao)
    {
        std::lock_guard trava(m_trava);
        if (m_armada == geracao)
            m_armada = 0;
        return m_cancelada == geracao;
    }

    /// Whether the span of `geracao` (0: the span running now) was cancelled.
    bool cancelouAlgo(std::uint64_t geracao)
    {
        std::lock_guard trava(m_trava);
        return m_cancelada != 0 && m_cancelada == (geracao != 0 ? geracao : m_armada);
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
            if (m_parar || m_armada == 0 || m_cancelada == m_armada || m_handle == 0)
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

namespace {

/// The Firebird handle of a driver's open attachment; 0 for another driver or none open.
isc_db_handle handleDe(const QSqlDriver* driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::Interbase)
        return 0;
    const QVariant handle = driver->handle();
    // Qt hands out the driver's own isc_db_handle (registered under its underlying type).
    if (!handle.isValid() || !handle.constData() || handle.metaType().sizeOf() != sizeof(isc_db_handle))
        return 0;
    return *static_cast<const isc_db_handle*>(handle.constData());
}

}  // namespace

VigiaChamada::VigiaChamada(const QSqlDriver* driver) : VigiaChamada(AnexoFirebird{handleDe(driver)}) {}

VigiaChamada::VigiaChamada(AnexoFirebird anexo)
{
    static_assert(sizeof(isc_db_handle) == sizeof(anexo.handle));
    const isc_db_handle handle = anexo.handle;
    if (profundidade++ > 0) {
        // Inside a watched span (a file, a pass, a tick): this call keeps it alive.
        Vigia::instancia().renova(handle);
        return;
    }
    m_geracao = Vigia::instancia().arma(handle);
}

VigiaChamada::~VigiaChamada()
{
    --profundidade;
    if (m_geracao == 0) {
        Vigia::instancia().renova(0);
        return;
    }
    if (Vigia::instancia().desarma(m_geracao))
        escreveLogPrograma(QStringLiteral("O banco Firebird ficou %1 s sem responder: a conexão foi cancelada e será "
                                          "refeita no próximo ciclo")
                               .arg(limite().count() / 1000.0));
}

bool VigiaChamada::cancelada() const
{
    return Vigia::instancia().cancelouAlgo(m_geracao);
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
