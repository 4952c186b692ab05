#include "support/RevezamentoTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

void RevezamentoTcp::copia(int de, int para, std::size_t par)
{
    char bloco[64 * 1024];
    for (;;) {
        const ssize_t lidos = ::recv(de, bloco, sizeof bloco, 0);
        if (lidos <= 0)
            break;
        if (par < m_silenciados.load())
            continue;  // dropped on the way
        for (ssize_t enviados = 0; enviados < lidos;) {
            const ssize_t n = ::send(para, bloco + enviados, static_cast<size_t>(lidos - enviados), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            enviados += n;
        }
    }
}

RevezamentoTcp::RevezamentoTcp(const char* host, std::uint16_t portaDestino) : m_portaDestino(portaDestino)
{
    if (::inet_pton(AF_INET, host, &m_destino) != 1)
        throw std::runtime_error("relay: not an IPv4 address");
    m_ouvinte = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (m_ouvinte < 0 || ::bind(m_ouvinte, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
        ::listen(m_ouvinte, 16) != 0 || ::getsockname(m_ouvinte, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
        throw std::runtime_error("relay: cannot listen");
    m_porta = ntohs(endereco.sin_port);
    m_aceitador = std::thread([this] { aceita(); });
}

void RevezamentoTcp::aceita()
{
    for (;;) {
        const int cliente = ::accept(m_ouvinte, nullptr, nullptr);
        if (cliente < 0)
            return;  // the listener was shut down
        if (m_desligado.load()) {
            ::close(cliente);
            continue;
        }
        const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in destino{};
        destino.sin_family = AF_INET;
        destino.sin_addr.s_addr = m_destino;
        destino.sin_port = htons(m_portaDestino);
        if (servidor < 0 || ::connect(servidor, reinterpret_cast<sockaddr*>(&destino), sizeof destino) != 0) {
            ::close(cliente);
            if (servidor >= 0)
                ::close(servidor);
            continue;
        }
        std::lock_guard trava(m_trava);
        const std::size_t par = m_pares.size();
        m_pares.push_back({cliente, servidor});
        m_fios.emplace_back([this, cliente, servidor, par] { copia(cliente, servidor, par); });
        m_fios.emplace_back([this, cliente, servidor, par] { copia(servidor, cliente, par); });
    }
}

void RevezamentoTcp::corta()
{
    std::lock_guard trava(m_trava);
    for (Par& par : m_pares) {
        // A reset towards the client; the server's end stays open and silent.
        linger semEspera{1, 0};
        ::setsockopt(par.cliente, SOL_SOCKET, SO_LINGER, &semEspera, sizeof semEspera);
        ::shutdown(par.cliente, SHUT_RDWR);
    }
}

void RevezamentoTcp::desliga()
{
    m_desligado.store(true);
    corta();
}

void RevezamentoTcp::volta()
{
    m_desligado.store(false);
}

void RevezamentoTcp::silencia()
{
    std::lock_guard trava(m_trava);
    m_silenciados.store(m_pares.size());
}

RevezamentoTcp::~RevezamentoTcp()
{
    ::shutdown(m_ouvinte, SHUT_RDWR);
    m_aceitador.join();
    ::close(m_ouvinte);
    {
        std::lock_guard trava(m_trava);
        for (Par& par : m_pares) {
            ::shutdown(par.cliente, SHUT_RDWR);
            ::shutdown(par.servidor, SHUT_RDWR);
        }
    }
    for (std::thread& fio : m_fios)
        fio.join();
    for (Par& par : m_pares) {
        ::close(par.cliente);
        ::close(par.servidor);
    }
}
