#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

/// A TCP relay from a free loopback port to a server, for network failures in tests. `corta`
/// breaks the connections on the client's side only: the client sees them reset while the
/// server keeps its end open and never hears of it, as when a cable is pulled or a router
/// forgets the connection. `silencia` makes the connections open so far a black hole: nothing
/// more reaches either side and nothing is closed, as when a router drops the traffic of a
/// connection it forgot. New connections are accepted and relayed as before (after `desliga`, not
/// until `volta`).
class RevezamentoTcp {
public:
    RevezamentoTcp(const char* host, std::uint16_t portaDestino);
    ~RevezamentoTcp();
    RevezamentoTcp(const RevezamentoTcp&) = delete;
    RevezamentoTcp& operator=(const RevezamentoTcp&) = delete;

    std::uint16_t porta() const { return m_porta; }
    void corta();
    void silencia();
    /// The server goes away: the connections open so far are reset and new ones are closed as
    /// soon as they arrive, until `volta`.
    void desliga();
    void volta();

private:
    struct Par {
        int cliente;
        int servidor;
    };
    void aceita();
    void copia(int de, int para, std::size_t par);

    int m_ouvinte = -1;
    std::uint16_t m_porta = 0;
    std::uint32_t m_destino = 0;  // network order
    std::uint16_t m_portaDestino = 0;
    std::mutex m_trava;
    std::vector<Par> m_pares;
    std::atomic<std::size_t> m_silenciados{0};
    std::atomic<bool> m_desligado{false};  // the pairs before this index relay nothing
    std::vector<std::thread> m_fios;
    std::thread m_aceitador;
};
