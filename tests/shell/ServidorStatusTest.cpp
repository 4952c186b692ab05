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
         QStringLiteral("Status HTTP não ligado em 192.0.2.1:9464: ")},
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
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("Status HTTP não ligado em 127.0.0.1:%1: ").arg(ocupante.serverPort())))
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

}  // namespace
