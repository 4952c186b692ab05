// The monitoring listener over a real socket: it binds the configured address only, answers
// GET /health and GET /metrics and nothing else, and a port in use or a bad [STATUS] leaves the
// program without it, said in the program log.
#include "shell/ServidorStatus.h"

#include "importing/EstadoIntegrador.h"
#include "support/GravadorLog.h"
#include "support/Impressao.h"
#include "support/PastaDePrograma.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

/// One request, raw, and the status code of its answer with the answer itself (0 and empty when
/// nothing came back).
std::pair<int, QByteArray> pede(const QHostAddress& endereco, quint16 porta, const QByteArray& metodo, const QByteArray& caminho)
{
    QTcpSocket socket;
    socket.connectToHost(endereco, porta);
    if (!QTest::qWaitFor([&socket] { return socket.state() == QAbstractSocket::ConnectedState ||
                                            socket.state() == QAbstractSocket::UnconnectedState; },
                         5000) ||
        socket.state() != QAbstractSocket::ConnectedState)
        return {0, {}};
    socket.write(metodo + ' ' + caminho + " HTTP/1.1\r\nHost: loja\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    QByteArray resposta;
    // Whole once the headers are in and the body has its Content-Length, or the server closed.
    auto inteira = [&resposta] {
        const qsizetype fimCabecalho = resposta.indexOf("\r\n\r\n");
        if (fimCabecalho < 0)
            return false;
        const QByteArray cabecalho = resposta.left(fimCabecalho).toLower();
        const qsizetype tamanho = cabecalho.indexOf("content-length:");
        if (tamanho < 0)
            return true;
        const qsizetype esperado = cabecalho.mid(tamanho + 15).split('\r').first().trimmed().toLongLong();
        return resposta.size() - fimCabecalho - 4 >= esperado;
    };
    (void)QTest::qWaitFor(
        [&] {
            resposta += socket.readAll();
            return inteira() || socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    resposta += socket.readAll();
    const QList<QByteArray> linha = resposta.left(resposta.indexOf("\r\n")).split(' ');
    return {linha.size() > 1 ? linha[1].toInt() : 0, resposta};
}

/// A client of its own thread, with plain blocking sockets: the test's main thread (the importer's
/// thread in the program) only runs its event loop meanwhile.
class Cliente {
public:
    explicit Cliente(quint16 porta) : m_porta(porta) {}

    /// A connected socket, or -1.
    int conecta() const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in destino{};
        destino.sin_family = AF_INET;
        destino.sin_port = htons(m_porta);
        destino.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&destino), sizeof(destino)) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    static bool envia(int fd, const QByteArray& bytes)
    {
        qsizetype enviados = 0;
        while (enviados < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + enviados, static_cast<size_t>(bytes.size() - enviados), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            enviados += n;
        }
        return true;
    }
    /// Everything the server sends until it closes the connection (or `limiteMs` of silence).
    static QByteArray leAteFechar(int fd, int limiteMs = 30000)
    {
        QByteArray resposta;
        char bloco[65536];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, limiteMs) <= 0)
                return resposta;
            const ssize_t n = ::recv(fd, bloco, sizeof(bloco), 0);
            if (n <= 0)
                return resposta;
            resposta.append(bloco, n);
        }
    }
    /// Whether the server closed the connection (nothing to read but its end), without waiting.
    static bool fechada(int fd)
    {
        char c;
        const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    /// One whole request on a connection of its own: the answer, empty when closed without one.
    QByteArray pede(const QByteArray& pedido) const
    {
        const int fd = conecta();
        if (fd < 0)
            return {};
        envia(fd, pedido);
        const QByteArray resposta = leAteFechar(fd);
        ::close(fd);
        return resposta;
    }

private:
    quint16 m_porta;
};

int statusDe(const QByteArray& resposta)
{
    const QList<QByteArray> linha = resposta.left(resposta.indexOf("\r\n")).split(' ');
    return linha.size() > 1 ? linha[1].toInt() : 0;
}

QByteArray corpoDe(const QByteArray& resposta)
{
    const qsizetype fim = resposta.indexOf("\r\n\r\n");
    return fim < 0 ? QByteArray() : resposta.mid(fim + 4);
}

class ServidorStatusTest : public ::testing::Test {
protected:
    GravadorLog log;
    PastaDePrograma pasta;
    EstadoIntegrador estado;
};

TEST_F(ServidorStatusTest, BindsTheConfiguredAddressOnlyAndServesOnlyGetOfTwoPaths)
{
    ServidorStatus servidor(estado, [] { return QStringLiteral("MySQL"); });
    QString motivo;
    ASSERT_TRUE(servidor.escuta(QHostAddress(QStringLiteral("127.0.0.1")), 0, &motivo)) << motivo.toStdString();
    const quint16 porta = servidor.porta();
    ASSERT_NE(porta, 0);
    EXPECT_EQ(servidor.endereco(), QHostAddress(QStringLiteral("127.0.0.1")));

    const QHostAddress local(QStringLiteral("127.0.0.1"));
    auto [status, resposta] = pede(local, porta, "GET", "/health");
    EXPECT_EQ(status, 503) << resposta.toStdString();
    EXPECT_TRUE(resposta.contains("\"status\":\"falha\"")) << resposta.toStdString();
    std::tie(status, resposta) = pede(local, porta, "GET", "/metrics?x=1");
    EXPECT_EQ(status, 200) << resposta.toStdString();
    EXPECT_TRUE(resposta.contains("quibral_build_info{")) << resposta.toStdString();
    EXPECT_TRUE(resposta.toLower().contains("content-type: text/plain; version=0.0.4")) << resposta.toStdString();
    std::tie(status, resposta) = pede(local, porta, "POST", "/metrics");
    EXPECT_EQ(status, 405) << resposta.toStdString();
    EXPECT_TRUE(resposta.toLower().contains("allow: get")) << resposta.toStdString();
    EXPECT_EQ(pede(local, porta, "DELETE", "/health").first, 405);
    EXPECT_EQ(pede(local, porta, "GET", "/").first, 404);
    EXPECT_EQ(pede(local, porta, "GET", "/Conexao.ini").first, 404);

    // Another address of the loopback network reaches this machine too, but nothing listens
    // there: only the configured address was bound.
    EXPECT_EQ(pede(QHostAddress(QStringLiteral("127.0.0.2")), porta, "GET", "/health").first, 0);
}

TEST_F(ServidorStatusTest, SettingsTurnItOnOrSayWhyNot)
{
    // No [STATUS]: off, and nothing to say.
    pasta.escreve(QStringLiteral("Conexao.ini"), {QStringLiteral("[SGBD]"), QStringLiteral("BDBalcao=MYSQL")});
    EXPECT_EQ(ServidorStatus::seConfigurado(estado, {}), nullptr);
    EXPECT_TRUE(log.linhas.isEmpty()) << log.tudo().toStdString();

    struct Caso {
        QStringList status;
        QString linha;
    };
    const std::vector<Caso> casos = {
        {{QStringLiteral("Porta=noventa")}, QStringLiteral("Status HTTP desligado: STATUS/Porta = \"noventa\" não é uma porta")},
        {{QStringLiteral("Porta=70000")}, QStringLiteral("Status HTTP desligado: STATUS/Porta = \"70000\"")},
        {{QStringLiteral("Porta=9464"), QStringLiteral("Endereco=localhost")},
         QStringLiteral("Status HTTP desligado: STATUS/Endereco = \"localhost\" não é um endereço IP")},
        {{QStringLiteral("Porta=9464"), QStringLiteral("Endereco=192.0.2.1")},
         QStringLiteral("Status HTTP não ligado em 192.0.2.1:9464: Endereço que não é desta máquina: use um IP dela "
                        "(127.0.0.1 só para esta máquina) | texto do sistema: Cannot assign requested address")},
    };
    for (const Caso& caso : casos) {
        log.linhas.clear();
        pasta.escreve(QStringLiteral("Conexao.ini"), QStringList{QStringLiteral("[STATUS]")} + caso.status);
        EXPECT_EQ(ServidorStatus::seConfigurado(estado, {}), nullptr) << caso.status.join(u' ').toStdString();
        EXPECT_TRUE(log.tudo().contains(caso.linha)) << log.tudo().toStdString();
    }

    // A port in use: said, and the program goes on without it.
    QTcpServer ocupante;
    ASSERT_TRUE(ocupante.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    log.linhas.clear();
    pasta.escreve(QStringLiteral("Conexao.ini"),
                  {QStringLiteral("[STATUS]"), QStringLiteral("Porta=%1").arg(ocupante.serverPort())});
    EXPECT_EQ(ServidorStatus::seConfigurado(estado, {}), nullptr);
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("Status HTTP não ligado em 127.0.0.1:%1: Endereço já em uso por outro "
                                                   "programa (outra cópia deste?): escolha outra porta ou pare o outro "
                                                   "programa | texto do sistema: Address already in use")
                                        .arg(ocupante.serverPort())))
        << log.tudo().toStdString();
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("o programa segue sem ele"))) << log.tudo().toStdString();

    // A free port, default address: on, and said.
    const quint16 livre = ocupante.serverPort();
    ocupante.close();
    log.linhas.clear();
    const auto servidor = ServidorStatus::seConfigurado(estado, {});
    ASSERT_NE(servidor, nullptr) << log.tudo().toStdString();
    EXPECT_EQ(servidor->porta(), livre);
    EXPECT_EQ(servidor->endereco(), QHostAddress(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("Status HTTP ligado em http://127.0.0.1:%1").arg(livre)))
        << log.tudo().toStdString();
}

TEST_F(ServidorStatusTest, HostileClientsGetBoundedAnswersWhileTheOwnersThreadRunsOn)
{
    // Short idle and head deadlines so that the test sees them act; the rest as in the program.
    LimitesStatus limites;
    limites.ociosoS = 2;
    limites.prazoPedidoS = 3;
    ServidorStatus servidor(estado, [] { return QStringLiteral("MySQL"); }, nullptr, limites);
    QString motivo;
    ASSERT_TRUE(servidor.escuta(QHostAddress(QStringLiteral("127.0.0.1")), 0, &motivo)) << motivo.toStdString();
    const Cliente cliente(servidor.porta());

    // The owner's thread: a timer that must keep firing while the clients are served.
    std::atomic<int> batidas{0};
    QTimer relogio;
    relogio.setInterval(50);
    QObject::connect(&relogio, &QTimer::timeout, [&batidas] { ++batidas; });
    relogio.start();
    // From the client's thread: true when the owner's timer fired `vezes` more times (the limit
    // only ends a failing test).
    auto donoBate = [&batidas](int vezes) {
        const int alvo = batidas.load() + vezes;
        for (int i = 0; i < 3000 && batidas.load() < alvo; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return batidas.load() >= alvo;
    };

    struct Desfecho {
        int status = 0;
        bool comportamento = false;  ///< the row's own check
        bool donoLivre = false;      ///< the owner's timer fired while the client was connected
        QByteArray detalhe;
    };
    struct Caso {
        const char* nome;
        int status;  ///< expected; 0: closed without an answer
        std::function<Desfecho()> executa;
    };
    const QByteArray cabecalhoPadrao = "Host: loja\r\n";
    const std::vector<Caso> casos = {
        {"GET /health", 503,
         [&] {
             const QByteArray r = cliente.pede("GET /health HTTP/1.1\r\n" + cabecalhoPadrao + "\r\n");
             return Desfecho{statusDe(r), corpoDe(r).contains("\"status\":\"falha\""), donoBate(2), r};
         }},
        {"HEAD /metrics: the headers of GET, no body", 200,
         [&] {
             const QByteArray r = cliente.pede("HEAD /metrics HTTP/1.1\r\n" + cabecalhoPadrao + "\r\n");
             const bool cabecalhos = r.toLower().contains("content-type: text/plain; version=0.0.4") &&
                                     !r.toLower().contains("content-length: 0\r\n");
             return Desfecho{statusDe(r), cabecalhos && corpoDe(r).isEmpty(), donoBate(2), r};
         }},
        {"unknown path", 404,
         [&] {
             const QByteArray r = cliente.pede("GET /Conexao.ini HTTP/1.1\r\n" + cabecalhoPadrao + "\r\n");
             return Desfecho{statusDe(r), !r.contains("BDBalcao"), donoBate(2), r};
         }},
        {"9 KiB header", 431,
         [&] {
             const QByteArray r = cliente.pede("GET /health HTTP/1.1\r\n" + cabecalhoPadrao + "X-Enchimento: " +
                                               QByteArray(9 * 1024, 'a') + "\r\n\r\n");
             return Desfecho{statusDe(r), true, donoBate(2), r};
         }},
        {"a 100 MB request line, streamed: refused long before its end", 414,
         [&] {
             const int fd = cliente.conecta();
             const QByteArray bloco(64 * 1024, 'a');
             qint64 enviados = 0;
             bool donoLivre = false;
             if (Cliente::envia(fd, "GET /health?x="))
                 while (enviados < 100LL * 1024 * 1024 && Cliente::envia(fd, bloco)) {
                     enviados += bloco.size();
                     // While the line is still being written, once.
                     if (enviados == 4 * bloco.size())
                         donoLivre = donoBate(2);
                 }
             const QByteArray r = Cliente::leAteFechar(fd);
             ::close(fd);
             return Desfecho{statusDe(r), enviados < 100LL * 1024 * 1024, donoLivre || donoBate(2),
                             r.left(200) + "; sent " + QByteArray::number(enviados)};
         }},
        {"POST with a body: refused before the body is sent", 413,
         [&] {
             const int fd = cliente.conecta();
             Cliente::envia(fd, "POST /health HTTP/1.1\r\n" + cabecalhoPadrao + "Content-Length: 100000000\r\n\r\n");
             const bool donoLivre = donoBate(2);
             const QByteArray r = Cliente::leAteFechar(fd);
             ::close(fd);
             return Desfecho{statusDe(r), true, donoLivre, r};
         }},
        {"Upgrade: websocket, one answer and the connection closed", 400,
         [&] {
             const QByteArray r = cliente.pede("GET /health HTTP/1.1\r\n" + cabecalhoPadrao +
                                               "Connection: Upgrade\r\nUpgrade: websocket\r\n"
                                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
             return Desfecho{statusDe(r), r.count("HTTP/1.1 ") == 1 && !r.contains(" 101 "), donoBate(2), r};
         }},
        {"slowloris, one byte a second: cut before its head is whole", 0,
         [&] {
             const QByteArray pedido = "GET /health HTTP/1.1\r\n" + cabecalhoPadrao + "X-Lento: " + QByteArray(40, 'b') + "\r\n\r\n";
             const int fd = cliente.conecta();
             qsizetype enviados = 0;
             bool donoLivre = true;
             while (enviados < pedido.size() && !Cliente::fechada(fd) && Cliente::envia(fd, pedido.mid(enviados, 1))) {
                 ++enviados;
                 std::this_thread::sleep_for(std::chrono::seconds(1));
                 donoLivre = donoLivre && donoBate(1);
             }
             const QByteArray r = Cliente::leAteFechar(fd);
             ::close(fd);
             return Desfecho{statusDe(r), enviados < pedido.size(), donoLivre, "sent " + QByteArray::number(enviados)};
         }},
        {"a connection that sends nothing: closed", 0,
         [&] {
             const int fd = cliente.conecta();
             const bool donoLivre = donoBate(2);
             const QByteArray r = Cliente::leAteFechar(fd);
             const bool fechou = Cliente::fechada(fd);
             ::close(fd);
             return Desfecho{statusDe(r), fechou && r.isEmpty(), donoLivre, r};
         }},
        {"40 idle connections: 8 closed at once, the rest timed out, then a request is served", 503,
         [&] {
             std::vector<int> ociosas;
             for (int i = 0; i < 40; ++i)
                 ociosas.push_back(cliente.conecta());
             // Held while the owner's timer fires on: the limit is applied meanwhile.
             const bool donoLivre = donoBate(6);
             int fechadasJa = 0;
             for (int fd : ociosas)
                 fechadasJa += Cliente::fechada(fd) ? 1 : 0;
             const QByteArray recusado = cliente.pede("GET /health HTTP/1.1\r\n" + cabecalhoPadrao + "\r\n");
             for (int fd : ociosas) {
                 Cliente::leAteFechar(fd);
                 ::close(fd);
             }
             // The listener frees a place once its own thread has seen a close: on a busy machine
             // that may come a moment after the client's, so a refused request is asked again.
             QByteArray r;
             for (int tentativa = 0; tentativa < 40 && statusDe(r) == 0; ++tentativa) {
                 if (tentativa > 0)
                     std::this_thread::sleep_for(std::chrono::milliseconds(250));
                 r = cliente.pede("GET /health HTTP/1.1\r\n" + cabecalhoPadrao + "\r\n");
             }
             return Desfecho{statusDe(r), fechadasJa == 8 && recusado.isEmpty(), donoLivre,
                             "closed at once " + QByteArray::number(fechadasJa) + "; at the limit: " + recusado.left(60)};
         }},
    };

    std::vector<Desfecho> desfechos;
    std::atomic<bool> pronto{false};
    std::thread clientes([&] {
        for (const Caso& caso : casos)
            desfechos.push_back(caso.executa());
        pronto = true;
    });
    const bool terminou = QTest::qWaitFor([&pronto] { return pronto.load(); }, 300000);
    clientes.join();
    ASSERT_TRUE(terminou);
    for (std::size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].nome);
        EXPECT_EQ(desfechos[i].status, casos[i].status) << desfechos[i].detalhe.toStdString();
        EXPECT_TRUE(desfechos[i].comportamento) << desfechos[i].detalhe.toStdString();
        EXPECT_TRUE(desfechos[i].donoLivre);
    }
}

TEST_F(ServidorStatusTest, AFloodOfUpgradeRequestsWritesNoProgramLogLine)
{
    ServidorStatus servidor(estado, {});
    QString motivo;
    ASSERT_TRUE(servidor.escuta(QHostAddress(QStringLiteral("127.0.0.1")), 0, &motivo)) << motivo.toStdString();
    const Cliente cliente(servidor.porta());
    log.linhas.clear();
    std::atomic<int> recusados{0};
    std::atomic<bool> pronto{false};
    std::thread clientes([&] {
        for (int i = 0; i < 300; ++i) {
            const QByteArray r = cliente.pede("GET / HTTP/1.1\r\nHost: loja\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
            recusados += statusDe(r) == 400 ? 1 : 0;
        }
        pronto = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&pronto] { return pronto.load(); }, 120000));
    clientes.join();
    EXPECT_EQ(recusados.load(), 300);
    // Whatever the listener has to say reaches the log at its next second: give it two.
    QTest::qWait(2100);
    EXPECT_TRUE(log.linhas.isEmpty()) << log.tudo().toStdString();
}

}  // namespace
