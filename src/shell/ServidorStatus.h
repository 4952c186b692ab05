#pragma once

#include "importing/RelatorioEstado.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

#include <functional>
#include <memory>

class EstadoIntegrador;

/// The optional HTTP listener of monitoring: GET /health and GET /metrics of the program's state,
/// nothing else, on the one address and port of [STATUS] in "Conexao.ini". What is answered is
/// decided by `RelatorioEstado`; this class only carries it (Qt HTTP Server parses the requests).
class ServidorStatus : public QAbstractHttpServer {
    Q_OBJECT
public:
    /// `banco` gives the database kind of the main connection (`RelatorioEstado`).
    ServidorStatus(const EstadoIntegrador& estado, std::function<QString()> banco, QObject* parent = nullptr);

    /// Listens on `endereco`:`porta` only (port 0: one the system picks). False with the reason
    /// when the address cannot be taken (a port in use, an address not of this machine).
    bool escuta(const QHostAddress& endereco, quint16 porta, QString* motivo);
    /// The port listened on; 0 when not listening.
    quint16 porta() const;

    /// Reads [STATUS] of "Conexao.ini" and listens when it is set, saying so in the program log;
    /// null when it is not set or cannot listen (logged too): the program goes on without it.
    static std::unique_ptr<ServidorStatus> seConfigurado(const EstadoIntegrador& estado, std::function<QString()> banco);

protected:
    bool handleRequest(const QHttpServerRequest& pedido, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& pedido, QTcpSocket* socket) override;

private:
    RelatorioEstado m_relatorio;
};
