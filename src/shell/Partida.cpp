#include "shell/Partida.h"

#include "platform/LogPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSocketNotifier>
#include <QTimeZone>
#include <QTimer>

#include <cstdlib>
#include <ctime>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace Partida {

bool haTela(const LeVariavel& variavel)
{
    const QString plataforma = variavel("QT_QPA_PLATFORM").trimmed();
    const bool temX = !variavel("DISPLAY").isEmpty();
    const bool temWayland = !variavel("WAYLAND_DISPLAY").isEmpty();
    if (plataforma.isEmpty())
        return temX || temWayland;
    for (const QString& entrada : plataforma.split(u';', Qt::SkipEmptyParts)) {
        // "name:option=value" carries options after the name.
        const QString nome = entrada.section(u':', 0, 0).trimmed();
        if (nome == u"xcb") {
            if (temX)
                return true;
        } else if (nome.startsWith(u"wayland")) {
            if (temWayland)
                return true;
        } else if (!nome.isEmpty()) {
            return true;
        }
    }
    return false;
}

bool haTela()
{
    return haTela([](const char* nome) { return qEnvironmentVariable(nome); });
}

QString valorTZ(const QByteArray& idZona, const QString& pastaZonas, const QString& arquivoLocal)
{
    const QString zona = QString::fromUtf8(idZona);
    if (!zona.isEmpty() && !zona.contains(QStringLiteral("..")) &&
        QFileInfo(QDir(pastaZonas).filePath(zona)).isFile())
        return u':' + zona;
    if (QFileInfo(arquivoLocal).isFile())
        return u':' + arquivoLocal;
    return QStringLiteral("UTC0");
}

void fixaFusoHorario()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    const QString tz = valorTZ(QTimeZone::systemTimeZoneId(), QStringLiteral("/usr/share/zoneinfo"),
                               QStringLiteral("/etc/localtime"));
    qputenv("TZ", tz.toUtf8());
    tzset();
}

}  // namespace Partida

InstanciaUnica::InstanciaUnica(const QString& caminho) : m_caminho(caminho), m_trava(caminho)
{
    // Only a dead owner makes the token stale, never its age: the program runs for months.
    m_trava.setStaleLockTime(0);
}

QString InstanciaUnica::caminhoPadrao()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/Quibral");
}

InstanciaUnica::Resultado InstanciaUnica::trava()
{
    if (m_trava.tryLock(0))
        return Resultado::Unica;
    if (m_trava.error() == QLockFile::LockFailedError)
        return Resultado::OutraRodando;
    return Resultado::SemTrava;
}

QString InstanciaUnica::motivo() const
{
    switch (m_trava.error()) {
    case QLockFile::NoError:
        return {};
    case QLockFile::LockFailedError:
        return QStringLiteral("outro processo detém %1").arg(QDir::toNativeSeparators(m_caminho));
    case QLockFile::PermissionError:
        return QStringLiteral("sem permissão para criar %1").arg(QDir::toNativeSeparators(m_caminho));
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("não foi possível criar %1").arg(QDir::toNativeSeparators(m_caminho));
}

namespace {

int canalSinais[2] = {-1, -1};

void aoSinal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the event loop does the rest.
    [[maybe_unused]] const auto escrito = ::write(canalSinais[0], &byte, 1);
}

void instalaSeFaltar()
{
    for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction atual {};
        ::sigaction(sinal, nullptr, &atual);
        if (atual.sa_handler == &aoSinal)
            continue;
        struct sigaction nova {};
        nova.sa_handler = &aoSinal;
        sigemptyset(&nova.sa_mask);
        nova.sa_flags = SA_RESTART;
        ::sigaction(sinal, &nova, nullptr);
    }
}

}  // namespace

void terminaComSinais(QCoreApplication& aplicacao)
{
    if (canalSinais[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, canalSinais) != 0) {
        escreveLogPrograma(QStringLiteral("Sinais de término não tratados: socketpair falhou"));
        return;
    }
    auto* notificador = new QSocketNotifier(canalSinais[1], QSocketNotifier::Read, &aplicacao);
    QObject::connect(notificador, &QSocketNotifier::activated, &aplicacao, [&aplicacao] {
        char byte = 0;
        [[maybe_unused]] const auto lido = ::read(canalSinais[1], &byte, 1);
        escreveLogPrograma(QStringLiteral("Sinal de término recebido"));
        aplicacao.quit();
    });
    instalaSeFaltar();
    auto* vigia = new QTimer(&aplicacao);
    QObject::connect(vigia, &QTimer::timeout, &aplicacao, [] { instalaSeFaltar(); });
    vigia->start(1000);
}
