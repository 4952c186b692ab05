#include "platform/TravaPasta.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TravaPasta::~TravaPasta()
{
    solta();
}

namespace {

struct Diretorio {
    QString caminho;
    QString aviso;  // why it is not the program's own
};

Diretorio escolheDiretorio()
{
    const QString configurado = qEnvironmentVariable("QUIBRAL_DIRETORIO_TRAVAS");
    if (!configurado.isEmpty())
        return {configurado, {}};
    const QString proprio = QString::fromLatin1(TravaPasta::kDiretorioDoPrograma);
    const QByteArray nativo = QFile::encodeName(proprio);
    if (::access(nativo.constData(), W_OK | X_OK) == 0)
        return {proprio, {}};
    const int erro = errno;
    return {QStringLiteral("/run/lock"),
            QStringLiteral("o diretório de travas %1 %2 (%3): as travas ficam em /run/lock, onde outra conta pode tomá-las "
                           "primeiro; instale o pacote, ou ponha esta conta no grupo quibral")
                .arg(proprio, erro == ENOENT ? QStringLiteral("não existe") : QStringLiteral("não aceita gravação desta conta"),
                     QString::fromLocal8Bit(std::strerror(erro)))};
}

}  // namespace

QString TravaPasta::diretorio()
{
    return escolheDiretorio().caminho;
}

QString TravaPasta::arquivoDaTrava(const QString& pasta)
{
    const QString normal = QDir::cleanPath(pasta);
    return diretorio() + QStringLiteral("/quibral-") +
           QString::fromLatin1(QCryptographicHash::hash(normal.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(".lock");
}

TravaPasta::Resultado TravaPasta::toma(const QString& pasta)
{
    if (m_fd >= 0 && QDir::cleanPath(pasta) == m_pasta)
        return Resultado::Tomada;
    solta();
    m_aviso = escolheDiretorio().aviso;
    const QString caminho = arquivoDaTrava(pasta);
    const QByteArray nativo = QFile::encodeName(caminho);
    // Readable and writable by the program's group (the service account and the desktop
    // accounts that run it, whose importers must open it to find it held), by no one else: an
    // account outside the group cannot open it and hold it. The directory's group is passed on
    // to the files made in it; the mode is set whatever the umask.
    int fd = ::open(nativo.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0660);
    if (fd >= 0)
        ::fchmod(fd, 0660);
    else
        fd = ::open(nativo.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        m_motivo = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(caminho), QString::fromLocal8Bit(std::strerror(errno)));
        return Resultado::SemTrava;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int erro = errno;
        ::close(fd);
        if (erro == EWOULDBLOCK)
            return Resultado::Ocupada;
        m_motivo = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(caminho), QString::fromLocal8Bit(std::strerror(erro)));
        return Resultado::SemTrava;
    }
    // The folder it stands for, for whoever looks at the lock directory.
    const QByteArray conteudo = QDir::cleanPath(pasta).toUtf8() + '\n';
    if (::ftruncate(fd, 0) == 0 && ::write(fd, conteudo.constData(), static_cast<size_t>(conteudo.size())) < 0) {
        // only informative
    }
    m_fd = fd;
    m_pasta = QDir::cleanPath(pasta);
    return Resultado::Tomada;
}

void TravaPasta::solta()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_pasta.clear();
}
