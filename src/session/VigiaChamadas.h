#pragma once

#include <chrono>
#include <cstdint>

class QSqlDriver;
class QSqlQuery;

/// No database call waits forever. The MySQL client has its own read timeout; the Firebird client
/// has none, and a connection that stops answering without being closed (a pulled cable, a router
/// that forgets it) would hold the program in the client's wait for hours. While an object of
/// this class lives, the Firebird call it wraps is watched by a thread of its own: once the call
/// has had no answer for `limite()`, the watchdog ends the attachment with the client's forced
/// cancel (`fb_cancel_abort`). The call then returns with an error, the file it belonged to fails
/// and the next connection tick reconnects. Calls on other drivers are not watched.
///
/// Objects nest: the outermost one watches a span (a file's transaction, a pass, a connection
/// tick) and every call inside it starts its clock again, so that a call the driver makes
/// without being asked (closing a statement, freeing a result) is watched too: the span is
/// cancelled only when nothing at all came back from the server for `limite()`.
class VigiaChamada {
public:
    explicit VigiaChamada(const QSqlDriver* driver);
    /// A call on an attachment the program made with the Firebird client itself (its
    /// `isc_db_handle`), outside Qt's driver.
    struct AnexoFirebird {
        unsigned int handle;
    };
    explicit VigiaChamada(AnexoFirebird anexo);
    ~VigiaChamada();
    VigiaChamada(const VigiaChamada&) = delete;
    VigiaChamada& operator=(const VigiaChamada&) = delete;

    /// Whether the watchdog cancelled the call or span this object is part of.
    bool cancelada() const;

    /// How long a call may go without an answer: 60 s, as MySQL's read timeout. Tests shorten it.
    static std::chrono::milliseconds limite();
    static void defineLimite(std::chrono::milliseconds limite);

private:
    std::uint64_t m_geracao = 0;  // 0: nothing watched (another driver, or a call inside a call)
};

/// `consulta.next()` under the watchdog: under Firebird a fetch goes to the server too.
bool proximaLinha(QSqlQuery& consulta);
