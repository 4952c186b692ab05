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

QString TravaPasta::diretorio()
{
    const QString configurado = qEnvironmentVariable("QUIBRAL_DIRETORIO_TRAVAS");
    return configurado.isEmpty() ? QStringLiteral("/run/lock") : configurado;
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
    const QString caminho = arquivoDaTrava(pasta);
    const QByteArray nativo = QFile::encodeName(caminho);
    // Readable and writable by every user: the importer of another account must be able to
    // open it to find it held (flock needs no write access, the creation does).
    int fd = ::open(nativo.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0)
        ::fchmod(fd, 0666);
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
