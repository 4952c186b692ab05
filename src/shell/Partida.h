#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <functional>

/// What the entry point settles before any application object exists.
namespace Partida {

/// Reads an environment variable (empty when unset).
using LeVariavel = std::function<QString(const char* nome)>;

/// Whether a display can be used. A platform chosen in QT_QPA_PLATFORM decides ("xcb" needs
/// DISPLAY, "wayland" WAYLAND_DISPLAY, the others such as "offscreen" need nothing; of a list
/// separated by ';' any usable entry will do); otherwise DISPLAY or WAYLAND_DISPLAY must be set.
/// With no display a QApplication would abort, so the program then runs without windows.
bool haTela(const LeVariavel& variavel);
bool haTela();

/// The TZ value that pins the current time zone: ":" + the zone's name when the zone file
/// exists under `pastaZonas`, else ":" + `arquivoLocal` when it exists, else "UTC0".
QString valorTZ(const QByteArray& idZona, const QString& pastaZonas, const QString& arquivoLocal);

/// Pins the time zone for the life of the process when TZ is not set: the C library would
/// otherwise look at /etc/localtime again at every date conversion.
void fixaFusoHorario();

}  // namespace Partida

/// The single-instance token: a lock file named "Quibral" in the user's runtime folder, one per
/// user. The lock of a process that ended without releasing it (killed, crashed) is taken over.
class InstanciaUnica {
public:
    enum class Resultado {
        Unica,        ///< this process holds the token
        OutraRodando, ///< another live process holds it: end at once, silently
        SemTrava,     ///< the token could not be made (no runtime folder, no rights): go on
    };

    explicit InstanciaUnica(const QString& caminho = caminhoPadrao());

    /// The user's runtime folder + "/Quibral".
    static QString caminhoPadrao();

    /// Tries once, without waiting. The token is kept until the object goes.
    Resultado trava();
    /// The reason when `trava` gave `SemTrava`.
    QString motivo() const;

private:
    QString m_caminho;
    QLockFile m_trava;
};

class QCoreApplication;

/// Ends the event loop on SIGTERM, SIGINT and SIGHUP (how a service manager or a session stops
/// the program). The Firebird client installs handlers of its own for these signals when it
/// loads, which would keep the program running: ours are put back whenever they were replaced.
void terminaComSinais(QCoreApplication& aplicacao);
