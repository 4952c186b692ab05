#include "shell/ServidorStatus.h"

#include "connection/ConexaoIni.h"
#include "platform/LogPrograma.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpServer>

namespace {

/// "address:port", an IPv6 address in brackets.
QString enderecoEPorta(const QHostAddress& endereco, quint16 porta)
{
    const QString texto = endereco.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + endereco.toString() + u']'
                                                                               : endereco.toString();
    return texto + u':' + QString::number(porta);
}

}  // namespace

ServidorStatus::ServidorStatus(const EstadoIntegrador& estado, std::function<QString()> banco, QObject* parent)
    : QAbstractHttpServer(parent), m_relatorio(estado, std::move(banco))
{
}

bool ServidorStatus::escuta(const QHostAddress& endereco, quint16 porta, QString* motivo)
{
    // A server of our own rather than `listen`, which would not say why it failed.
    auto* servidor = new QTcpServer(this);
    if (!servidor->listen(endereco, porta)) {
        if (motivo)
            *motivo = servidor->errorString();
        delete servidor;
        return false;
    }
    bind(servidor);
    return true;
}

quint16 ServidorStatus::porta() const
{
    const QList<QTcpServer*> servidores = servers();
    return servidores.isEmpty() ? 0 : servidores.first()->serverPort();
}

bool ServidorStatus::handleRequest(const QHttpServerRequest& pedido, QTcpSocket* socket)
{
    const char* nome = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(static_cast<int>(pedido.method()));
    const RelatorioEstado::Resposta resposta =
        m_relatorio.responde(nome ? QByteArray(nome).toUpper() : QByteArray("?"), pedido.url().path());
    QHttpServerResponder responder = makeResponder(pedido, socket);
    const auto status = static_cast<QHttpServerResponder::StatusCode>(resposta.status);
    if (resposta.permitido.isEmpty())
        responder.write(resposta.corpo, {{"Content-Type", resposta.tipo}, {"Cache-Control", "no-store"}}, status);
    else
        responder.write(resposta.corpo,
                        {{"Content-Type", resposta.tipo}, {"Allow", resposta.permitido}, {"Cache-Control", "no-store"}},
                        status);
    return true;
}

void ServidorStatus::missingHandler(const QHttpServerRequest& pedido, QTcpSocket* socket)
{
    // Every request is answered by handleRequest; this is only the contract of the base class.
    makeResponder(pedido, socket).write(QHttpServerResponder::StatusCode::NotFound);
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
                               .arg(enderecoEPorta(endereco, config.porta), motivo));
        return nullptr;
    }
    escreveLogPrograma(QStringLiteral("Status HTTP ligado em http://%1 (somente leitura: GET /health e GET /metrics)")
                           .arg(enderecoEPorta(endereco, servidor->porta())));
    return servidor;
}
