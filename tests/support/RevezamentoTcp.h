#pragma once

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

/// A TCP relay from a free loopback port to a server, for network failures in tests. `corta`
/// breaks the connections on the client's side only: the client sees them reset while the
/// server keeps its end open and never hears of it, as when a cable is pulled or a router
/// forgets the connection. New connections are accepted as before.
class RevezamentoTcp {
public:
    RevezamentoTcp(const char* host, std::uint16_t portaDestino);
    ~RevezamentoTcp();
    RevezamentoTcp(const RevezamentoTcp&) = delete;
    RevezamentoTcp& operator=(const RevezamentoTcp&) = delete;

    std::uint16_t porta() const { return m_porta; }
    void corta();

private:
    struct Par {
        int cliente;
        int servidor;
    };
    void aceita();

    int m_ouvinte = -1;
    std::uint16_t m_porta = 0;
    std::uint32_t m_destino = 0;  // network order
    std::uint16_t m_portaDestino = 0;
    std::mutex m_trava;
    std::vector<Par> m_pares;
    std::vector<std::thread> m_fios;
    std::thread m_aceitador;
};
