#pragma once

#include "importing/EstadoIntegrador.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

/// What monitoring reads from the program's state model: the health answer (a small JSON, 200
/// or 503 with the reasons) and the metrics in the Prometheus text format. It also decides the
/// answer to any request, so that the HTTP listener is a thin layer and all of this is tested
/// without a network. Read-only; nothing in an answer is secret (no password, no parameter line).
class RelatorioEstado {
public:
    /// A health answer older than this without a pass means the passes stopped.
    static constexpr qint64 kPassagemRecenteS = 2 * 60;
    /// A semaphore present for longer (by its time stamp) was left behind by a till.
    static constexpr qint64 kSemaforoEsquecidoS = EstadoIntegrador::kSemaforoEsquecidoS;
    /// Another importer holding the store this long: two importers were left on one store.
    static constexpr qint64 kLojaOcupadaS = 10 * 60;
    /// A file failing for longer needs a person.
    static constexpr qint64 kFalhaAntigaS = 60 * 60;
    /// Stalls that no retry mends (the exchange folder missing, another importer of this machine
    /// holding it, a file that cannot be copied or deleted): a person is needed past this.
    static constexpr qint64 kParadaS = 10 * 60;
    /// The failing files the health answer lists, the oldest first (`arquivos_falhando` counts all).
    static constexpr int kFalhasNaSaude = 50;

    struct Resposta {
        int status = 200;
        QByteArray tipo;  ///< Content-Type
        QByteArray corpo;
        QByteArray permitido;  ///< the Allow header of a 405; empty otherwise
    };

    /// `banco` gives the database kind of the build-info metric ("MySQL", "Firebird"; empty
    /// before a connection opened), asked at each answer; without it the kind is empty.
    RelatorioEstado(const EstadoIntegrador& estado, std::function<QString()> banco);

    /// The answer to `metodo` `caminho` (the path without the query): GET /health, GET /metrics;
    /// another method on those paths 405, any other path 404.
    Resposta responde(const QByteArray& metodo, const QString& caminho) const;

    /// Empty when the program is healthy; otherwise why not, most urgent first.
    QStringList motivosDeFalha() const;
    Resposta saude() const;
    QByteArray metricas() const;

private:
    const EstadoIntegrador& m_estado;
    std::function<QString()> m_banco;
};
