#pragma once

#include "importing/RelatorioEstado.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class EstadoIntegrador;
struct MHD_Daemon;

/// The bounds of the monitoring listener.
struct LimitesStatus {
    /// Connections served at once; further ones are closed as they arrive.
    unsigned conexoes = 32;
    /// A connection that sends nothing for this long is closed.
    unsigned ociosoS = 10;
    /// A request whose head (request line and headers) is not complete this long after the
    /// connection opened, or after its previous answer, is closed (a client that trickles
    /// bytes never counts as idle).
    unsigned prazoPedidoS = 10;
    /// Request line plus headers, in bytes, roughly: longer heads are refused (414 when the
    /// request line alone is too long, 431 otherwise).
    std::size_t cabecalho = 8 * 1024;
};

/// The optional HTTP listener of monitoring: GET (and HEAD) /health and /metrics of the program's
/// state, nothing else, on the one address and port of [STATUS] in "Conexao.ini".
///
/// The listener runs in a thread of its own (libmicrohttpd's polling thread), so that no client
/// can hold the importer's thread, and is bounded: a few connections, an idle timeout, a deadline
/// for a request's head, a small request head, no body, no protocol upgrade. The answers are
/// rendered by `RelatorioEstado` in the thread that owns this object (the importer's), about once
/// a second and at the event loop's turn after each change of the state, and kept as one
/// consistent set; the listener's thread only copies the set last kept.
class ServidorStatus : public QObject {
    Q_OBJECT
public:
    using Limites = LimitesStatus;

    /// `banco` gives the database kind of the main connection (`RelatorioEstado`).
    ServidorStatus(const EstadoIntegrador& estado, std::function<QString()> banco, QObject* parent = nullptr,
                   Limites limites = {});
    ~ServidorStatus() override;

    /// Listens on `endereco`:`porta` only (port 0: one the system picks). False with the reason
    /// when the address cannot be taken (a port in use, an address not of this machine).
    bool escuta(const QHostAddress& endereco, quint16 porta, QString* motivo);
    /// The address and port listened on; null and 0 when not listening.
    QHostAddress endereco() const { return m_endereco; }
    quint16 porta() const { return m_porta; }

    /// Renders the answers from the state now and hands them to the listener (done by itself
    /// once a second and after changes; a caller that just changed the state may call it).
    void atualiza();

    /// Reads [STATUS] of "Conexao.ini" and listens when it is set, saying so in the program log;
    /// null when it is not set or cannot listen (logged too): the program goes on without it.
    static std::unique_ptr<ServidorStatus> seConfigurado(const EstadoIntegrador& estado, std::function<QString()> banco);

    struct Escuta;

private:
    void estadoMudou();
    void relataMensagensDaBiblioteca();

    RelatorioEstado m_relatorio;
    Limites m_limites;
    std::unique_ptr<Escuta> m_escuta;
    QHostAddress m_endereco;
    quint16 m_porta = 0;
    QTimer m_periodico;
    QTimer m_adiado;
    QElapsedTimer m_desdeAtualizacao;
    QElapsedTimer m_desdeRelato;
};
