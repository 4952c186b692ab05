#include "shell/ServidorStatus.h"

#include "connection/ConexaoIni.h"
#include "importing/EstadoIntegrador.h"
#include "platform/ErroTraduzido.h"
#include "platform/LogPrograma.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

using Relogio = std::chrono::steady_clock;

/// Changes of the state closer than this are rendered together.
constexpr int kIntervaloMinimoMs = 200;
/// The answers are rendered at least this often (the health answer depends on the clock too).
constexpr int kPeriodoMs = 1000;
/// Messages of the HTTP library reach the program log at most once in this long, the ones in
/// between counted, so that a flood of bad clients never floods the log.
constexpr qint64 kIntervaloRelatoMs = 60 * 1000;
/// What the memory of a connection holds beyond the request head: the answer's headers and the
/// library's own records of the headers read.
constexpr std::size_t kMemoriaAlemDoCabecalho = 1024;
/// How often the door keeper looks at the connections (deadlines, the limit reached).
constexpr int kPassoPorteiroMs = 250;

/// "address:port", an IPv6 address in brackets.
QString enderecoEPorta(const QHostAddress& endereco, quint16 porta)
{
    const QString texto = endereco.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + endereco.toString() + u']'
                                                                               : endereco.toString();
    return texto + u':' + QString::number(porta);
}

QString textoDoErrno(int erro)
{
    return QString::fromLocal8Bit(std::strerror(erro));
}

/// A listening socket on `endereco`:`porta` alone (an IPv6 address never takes IPv4 too), or -1
/// with the reason. Made here rather than by the library, which would not say why it failed.
int abreSocket(const QHostAddress& endereco, quint16 porta, QString* motivo)
{
    sockaddr_storage local{};
    socklen_t tamanho = 0;
    int familia = AF_INET;
    if (endereco.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&local);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(porta);
        v4->sin_addr.s_addr = htonl(endereco.toIPv4Address());
        tamanho = sizeof(sockaddr_in);
    } else if (endereco.protocol() == QAbstractSocket::IPv6Protocol) {
        familia = AF_INET6;
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&local);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(porta);
        const Q_IPV6ADDR bytes = endereco.toIPv6Address();
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof(bytes.c));
        if (!endereco.scopeId().isEmpty()) {
            bool numero = false;
            const uint indice = endereco.scopeId().toUInt(&numero);
            v6->sin6_scope_id = numero ? indice : if_nametoindex(endereco.scopeId().toLocal8Bit().constData());
        }
        tamanho = sizeof(sockaddr_in6);
    } else {
        if (motivo)
            *motivo = QStringLiteral("não é um endereço IPv4 nem IPv6");
        return -1;
    }

    const int fd = ::socket(familia, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (motivo)
            *motivo = textoDoErrno(errno);
        return -1;
    }
    const int sim = 1;
    // A restart binds again at once, though connections of the previous run still wait out
    // their closing; a listening socket of another program still makes the bind fail.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof(sim));
    if (familia == AF_INET6)
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &sim, sizeof(sim));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), tamanho) != 0 || ::listen(fd, 64) != 0) {
        const int erro = errno;
        ::close(fd);
        if (motivo)
            *motivo = textoDoErrno(erro);
        return -1;
    }
    return fd;
}

quint16 portaDoSocket(int fd)
{
    sockaddr_storage local{};
    socklen_t tamanho = sizeof(local);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &tamanho) != 0)
        return 0;
    if (local.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
}

/// The answers of one moment of the state, rendered together.
struct Respostas {
    RelatorioEstado::Resposta saude;
    RelatorioEstado::Resposta metricas;
    RelatorioEstado::Resposta naoPermitido;
    RelatorioEstado::Resposta naoEncontrado;
};

const RelatorioEstado::Resposta kSemCorpo{413, QByteArrayLiteral("text/plain; charset=utf-8"),
                                          QByteArrayLiteral("a request body is not accepted\n"), {}};
const RelatorioEstado::Resposta kSemUpgrade{400, QByteArrayLiteral("text/plain; charset=utf-8"),
                                            QByteArrayLiteral("protocol upgrade not supported\n"), {}};

/// True when the request announces a body: any Transfer-Encoding, or a Content-Length other
/// than zero.
bool temCorpo(MHD_Connection* conexao)
{
    if (MHD_lookup_connection_value(conexao, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING))
        return true;
    const char* tamanho = MHD_lookup_connection_value(conexao, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (!tamanho)
        return false;
    for (const char* c = tamanho; *c; ++c) {
        if (*c != '0' && *c != ' ' && *c != '\t')
            return true;
    }
    return false;
}

}  // namespace

/// What the listener's threads share with the owner: the answers last rendered, the library's
/// messages not yet in the program log, and the connections being served.
///
/// Two threads serve: the library's polling thread (connections, requests and answers) and a
/// door keeper, which closes at once the connections beyond the limit (the library stops taking
/// them and would leave them waiting in the listen queue) and shuts down connections that
/// trickle their request head past the deadline.
struct ServidorStatus::Escuta {
    struct Conexao {
        int fd = -1;
        Relogio::time_point desde;  ///< when the connection opened or its previous answer ended
        bool cabecalhoLido = false;
        bool cortada = false;
    };

    Escuta(const Limites& l, int fd) : limites(l), ouvinte(fd) {}

    ~Escuta()
    {
        if (porteiro.joinable()) {
            const char fim = 0;
            (void)!::write(despertador[1], &fim, 1);
            porteiro.join();
        }
        // The library's thread ends next: nothing calls back into this object afterwards. The
        // listening socket is the library's to close unless it hands it back first.
        if (daemon) {
            const MHD_socket devolvido = MHD_quiesce_daemon(daemon);
            MHD_stop_daemon(daemon);
            if (devolvido != MHD_INVALID_SOCKET)
                ::close(devolvido);
        } else if (ouvinte >= 0) {
            ::close(ouvinte);
        }
        for (int fd : despertador) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    std::shared_ptr<const Respostas> respostasAtuais()
    {
        std::lock_guard trava(mutexRespostas);
        return respostas;
    }

    void guardaPorta();

    Limites limites;
    int ouvinte = -1;
    int despertador[2] = {-1, -1};
    MHD_Daemon* daemon = nullptr;
    std::thread porteiro;

    std::mutex mutexRespostas;
    std::shared_ptr<const Respostas> respostas;

    std::mutex mutexMensagens;
    QByteArray ultimaMensagem;
    quint64 mensagens = 0;
    quint64 relatadas = 0;
    /// Keeps a message of the listener's threads for the program log (the owner writes it).
    void anota(const QByteArray& mensagem)
    {
        std::lock_guard trava(mutexMensagens);
        ultimaMensagem = mensagem;
        ++mensagens;
    }

    std::mutex mutexConexoes;
    std::unordered_map<MHD_Connection*, Conexao> conexoes;
};

void ServidorStatus::Escuta::guardaPorta()
{
    const auto prazo = std::chrono::seconds(limites.prazoPedidoS);
    for (;;) {
        // The library's own count, which decides whether it takes connections itself.
        const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_CURRENT_CONNECTIONS);
        const bool cheio = info && info->num_connections >= limites.conexoes;
        // The listening socket is watched only while the library has stopped taking connections.
        pollfd esperados[2] = {{despertador[0], POLLIN, 0}, {ouvinte, POLLIN, 0}};
        if (::poll(esperados, cheio ? 2 : 1, kPassoPorteiroMs) < 0 && errno != EINTR) {
            anota("o porteiro das conexões parou: poll: " + QByteArray(std::strerror(errno)));
            break;
        }
        if (esperados[0].revents)
            break;
        if (cheio && esperados[1].revents) {
            for (;;) {
                const int fd = ::accept4(ouvinte, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                    continue;
                }
                // Nothing more waiting, the library took it, or it went away meanwhile.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
                    break;
                // Out of descriptors or memory: said, and a pause instead of a busy loop.
                anota("conexão além do limite não aceita: " + QByteArray(std::strerror(errno)));
                std::this_thread::sleep_for(std::chrono::milliseconds(kPassoPorteiroMs));
                break;
            }
        }
        if (limites.prazoPedidoS == 0)
            continue;
        // The socket is only shut down, never closed, here: the library notices, closes it and
        // forgets it, and it says so (under the same lock) before the descriptor is released,
        // so a number never reaches another file of the program.
        const auto agora = Relogio::now();
        std::lock_guard trava(mutexConexoes);
        for (auto& [conexao, c] : conexoes) {
            if (!c.cabecalhoLido && !c.cortada && agora - c.desde >= prazo) {
                ::shutdown(c.fd, SHUT_RDWR);
                c.cortada = true;
            }
        }
    }
}

namespace {

using Escuta = ServidorStatus::Escuta;

/// Marks a request as answered at its first call (the library then calls again only with a
/// body's bytes, which are never read).
char respondido;

MHD_Result enfileira(Escuta* escuta, MHD_Connection* conexao, const RelatorioEstado::Resposta& resposta, bool fecha)
{
    MHD_Response* r = MHD_create_response_from_buffer(static_cast<size_t>(resposta.corpo.size()),
                                                      const_cast<char*>(resposta.corpo.constData()), MHD_RESPMEM_MUST_COPY);
    if (!r) {
        escuta->anota("resposta não criada (sem memória): a conexão foi fechada");
        return MHD_NO;
    }
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, resposta.tipo.constData());
    MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    if (!resposta.permitido.isEmpty())
        MHD_add_response_header(r, MHD_HTTP_HEADER_ALLOW, resposta.permitido.constData());
    if (fecha)
        MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result resultado = MHD_queue_response(conexao, static_cast<unsigned int>(resposta.status), r);
    MHD_destroy_response(r);
    if (resultado != MHD_YES)
        escuta->anota("resposta não enfileirada: a conexão foi fechada");
    return resultado;
}

/// Every request is answered as soon as its head is in, from the answers last rendered.
MHD_Result atende(void* cls, MHD_Connection* conexao, const char* url, const char* metodo, const char*,
                  const char*, size_t*, void** porPedido)
{
    auto* escuta = static_cast<Escuta*>(cls);
    if (*porPedido == &respondido)
        return MHD_NO;  // bytes of a body after the answer: the connection is closed
    *porPedido = &respondido;
    {
        std::lock_guard trava(escuta->mutexConexoes);
        const auto achada = escuta->conexoes.find(conexao);
        if (achada != escuta->conexoes.end())
            achada->second.cabecalhoLido = true;
    }

    // A WebSocket (or any other) upgrade is refused with one answer, and nothing is logged.
    if (MHD_lookup_connection_value(conexao, MHD_HEADER_KIND, MHD_HTTP_HEADER_UPGRADE))
        return enfileira(escuta, conexao, kSemUpgrade, true);
    // Nothing here takes a body: refused before a byte of it is read.
    if (temCorpo(conexao))
        return enfileira(escuta, conexao, kSemCorpo, true);

    // Rendered before the listener started: never null here.
    const std::shared_ptr<const Respostas> respostas = escuta->respostasAtuais();
    const bool saude = std::strcmp(url, "/health") == 0;
    if (!saude && std::strcmp(url, "/metrics") != 0)
        return enfileira(escuta, conexao, respostas->naoEncontrado, false);
    // HEAD is GET without the body (the library leaves the body out).
    if (std::strcmp(metodo, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(metodo, MHD_HTTP_METHOD_HEAD) != 0)
        return enfileira(escuta, conexao, respostas->naoPermitido, false);
    return enfileira(escuta, conexao, saude ? respostas->saude : respostas->metricas, false);
}

/// A request ended (answered or cut): the next one on the connection has its own deadline.
void pedidoTerminado(void* cls, MHD_Connection* conexao, void**, MHD_RequestTerminationCode)
{
    auto* escuta = static_cast<Escuta*>(cls);
    std::lock_guard trava(escuta->mutexConexoes);
    const auto achada = escuta->conexoes.find(conexao);
    if (achada != escuta->conexoes.end()) {
        achada->second.desde = Relogio::now();
        achada->second.cabecalhoLido = false;
    }
}

void conexaoMudou(void* cls, MHD_Connection* conexao, void**, MHD_ConnectionNotificationCode codigo)
{
    auto* escuta = static_cast<Escuta*>(cls);
    if (codigo == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(conexao, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (!info)
            return;
        std::lock_guard trava(escuta->mutexConexoes);
        escuta->conexoes[conexao] = Escuta::Conexao{info->connect_fd, Relogio::now(), false, false};
    } else {
        std::lock_guard trava(escuta->mutexConexoes);
        escuta->conexoes.erase(conexao);
    }
}

/// The library's messages, from its thread: kept for the owner, which logs them sparingly.
void mensagemDaBiblioteca(void* cls, const char* formato, va_list argumentos)
{
    char texto[512];
    std::vsnprintf(texto, sizeof(texto), formato, argumentos);
    static_cast<Escuta*>(cls)->anota(QByteArray(texto).trimmed());
}

}  // namespace

ServidorStatus::ServidorStatus(const EstadoIntegrador& estado, std::function<QString()> banco, QObject* parent,
                               Limites limites)
    : QObject(parent), m_relatorio(estado, std::move(banco)), m_limites(limites)
{
    m_periodico.setInterval(kPeriodoMs);
    connect(&m_periodico, &QTimer::timeout, this, [this] {
        atualiza();
        relataMensagensDaBiblioteca();
    });
    m_adiado.setSingleShot(true);
    connect(&m_adiado, &QTimer::timeout, this, &ServidorStatus::atualiza);
    connect(&estado, &EstadoIntegrador::mudou, this, &ServidorStatus::estadoMudou);
}

ServidorStatus::~ServidorStatus() = default;

bool ServidorStatus::escuta(const QHostAddress& endereco, quint16 porta, QString* motivo)
{
    if (m_escuta) {
        if (motivo)
            *motivo = QStringLiteral("já escuta em %1").arg(enderecoEPorta(m_endereco, m_porta));
        return false;
    }
    const int fd = abreSocket(endereco, porta, motivo);
    if (fd < 0)
        return false;
    const quint16 portaReal = portaDoSocket(fd);

    m_escuta = std::make_unique<Escuta>(m_limites, fd);
    atualiza();
    if (::pipe2(m_escuta->despertador, O_CLOEXEC) != 0) {
        if (motivo)
            *motivo = textoDoErrno(errno);
        m_escuta.reset();
        return false;
    }
    // epoll (poll elsewhere) in the library's own thread. The logger comes first, so that no
    // message of the start goes to standard error.
    m_escuta->daemon = MHD_start_daemon(
        MHD_USE_AUTO_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_ERROR_LOG, 0, nullptr, nullptr, &atende, m_escuta.get(),
        MHD_OPTION_EXTERNAL_LOGGER, &mensagemDaBiblioteca, m_escuta.get(),
        MHD_OPTION_LISTEN_SOCKET, m_escuta->ouvinte,
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned int>(m_limites.conexoes),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned int>(m_limites.ociosoS),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(m_limites.cabecalho + kMemoriaAlemDoCabecalho),
        MHD_OPTION_NOTIFY_COMPLETED, &pedidoTerminado, m_escuta.get(),
        MHD_OPTION_NOTIFY_CONNECTION, &conexaoMudou, m_escuta.get(),
        MHD_OPTION_END);
    if (!m_escuta->daemon) {
        const int erro = errno;
        QString mensagem;
        {
            std::lock_guard trava(m_escuta->mutexMensagens);
            mensagem = QString::fromUtf8(m_escuta->ultimaMensagem);
        }
        // Whether the library closed the listening socket on its way out is not said; closing a
        // number twice could close another file of the program, so it stays open.
        m_escuta->ouvinte = -1;
        m_escuta.reset();
        if (motivo)
            *motivo = mensagem.isEmpty() ? textoDoErrno(erro) : mensagem;
        return false;
    }
    m_escuta->porteiro = std::thread([e = m_escuta.get()] { e->guardaPorta(); });
    m_endereco = endereco;
    m_porta = portaReal;
    m_periodico.start();
    return true;
}

void ServidorStatus::atualiza()
{
    if (!m_escuta)
        return;
    auto respostas = std::make_shared<Respostas>();
    respostas->saude = m_relatorio.responde(QByteArrayLiteral("GET"), QStringLiteral("/health"));
    respostas->metricas = m_relatorio.responde(QByteArrayLiteral("GET"), QStringLiteral("/metrics"));
    respostas->naoPermitido = m_relatorio.responde(QByteArrayLiteral("POST"), QStringLiteral("/health"));
    respostas->naoEncontrado = m_relatorio.responde(QByteArrayLiteral("GET"), QStringLiteral("/"));
    {
        std::lock_guard trava(m_escuta->mutexRespostas);
        m_escuta->respostas = std::move(respostas);
    }
    m_adiado.stop();
    m_desdeAtualizacao.start();
}

void ServidorStatus::estadoMudou()
{
    if (!m_escuta || m_adiado.isActive())
        return;
    // Rendered at the event loop's next turn, never in the middle of the change: a connection
    // tick or a file passes through states that are not the program's (connected for a moment
    // before the first statement fails), and the answers show what it is between such steps, as
    // the window does. A pass gives the event loop turns as it goes. Changes closer than a moment
    // are rendered together.
    const qint64 passados = m_desdeAtualizacao.isValid() ? m_desdeAtualizacao.elapsed() : kIntervaloMinimoMs;
    m_adiado.start(static_cast<int>(std::max<qint64>(0, kIntervaloMinimoMs - passados)));
}

void ServidorStatus::relataMensagensDaBiblioteca()
{
    if (!m_escuta)
        return;
    QByteArray ultima;
    quint64 novas = 0;
    {
        std::lock_guard trava(m_escuta->mutexMensagens);
        novas = m_escuta->mensagens - m_escuta->relatadas;
        if (novas == 0 || (m_desdeRelato.isValid() && m_desdeRelato.elapsed() < kIntervaloRelatoMs))
            return;
        m_escuta->relatadas = m_escuta->mensagens;
        ultima = m_escuta->ultimaMensagem;
    }
    m_desdeRelato.start();
    escreveLogPrograma(novas == 1 ? QStringLiteral("Status HTTP: %1").arg(QString::fromUtf8(ultima))
                                  : QStringLiteral("Status HTTP: %1 (%2 mensagens da biblioteca HTTP desde a linha anterior; "
                                                   "esta é a última)")
                                        .arg(QString::fromUtf8(ultima))
                                        .arg(novas));
}

std::unique_ptr<ServidorStatus> ServidorStatus::seConfigurado(const EstadoIntegrador& estado,
                                                              std::function<QString()> banco)
{
    const ConexaoIni::Status config = ConexaoIni::status();
    if (!config.problema.isEmpty()) {
        escreveLogPrograma(QStringLiteral("Status HTTP desligado: %1").arg(config.problema));
        return nullptr;
    }
    if (!config.ligado)
        return nullptr;
    const QHostAddress endereco(config.endereco);
    if (endereco.isNull()) {
        escreveLogPrograma(QStringLiteral("Status HTTP desligado: STATUS/Endereco = \"%1\" não é um endereço IP").arg(config.endereco));
        return nullptr;
    }
    auto servidor = std::make_unique<ServidorStatus>(estado, std::move(banco));
    QString motivo;
    if (!servidor->escuta(endereco, config.porta, &motivo)) {
        escreveLogPrograma(QStringLiteral("Status HTTP não ligado em %1: %2; o programa segue sem ele")
                               .arg(enderecoEPorta(endereco, config.porta), ErroTraduzido(motivo).completo()));
        return nullptr;
    }
    escreveLogPrograma(QStringLiteral("Status HTTP ligado em http://%1 (somente leitura: GET /health e GET /metrics)")
                           .arg(enderecoEPorta(endereco, servidor->porta())));
    return servidor;
}
