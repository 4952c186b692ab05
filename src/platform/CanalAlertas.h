#pragma once

#include <QObject>
#include <QString>

/// Where the texts go that would interrupt an import with a modal box: they are written to the
/// program log and announced to whoever listens (the window's recent-alerts list, the tray).
/// The import never waits for anyone.
class CanalAlertas : public QObject {
    Q_OBJECT
public:
    static CanalAlertas& instancia();

    /// Logs the text and emits `alerta`, at once.
    static void envia(const QString& texto);

Q_SIGNALS:
    void alerta(const QString& texto);

private:
    CanalAlertas() = default;
};
