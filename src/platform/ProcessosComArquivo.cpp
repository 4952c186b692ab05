#include "platform/ProcessosComArquivo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

ProcessosComArquivo ProcessosComArquivo::de(const QString& caminho)
{
    ProcessosComArquivo achados;
    struct stat alvo {};
    if (::stat(QFile::encodeName(caminho).constData(), &alvo) != 0)
        return achados;
    const qint64 eu = ::getpid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& nome : pids) {
        bool numero = false;
        const qint64 pid = nome.toLongLong(&numero);
        if (!numero || pid == eu)
            continue;
        const QString pastaFd = QStringLiteral("/proc/%1/fd").arg(pid);
        QDir fds(pastaFd);
        if (!fds.isReadable()) {
            // Gone meanwhile, or another account's process seen without the right.
            if (QFileInfo::exists(pastaFd))
                achados.completo = false;
            continue;
        }
        const QStringList abertos = fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        if (abertos.isEmpty() && ::access(QFile::encodeName(pastaFd).constData(), R_OK | X_OK) != 0) {
            achados.completo = false;
            continue;
        }
        for (const QString& fd : abertos) {
            struct stat aberto {};
            // stat follows the descriptor's link to the file it holds.
            if (::stat(QFile::encodeName(pastaFd + u'/' + fd).constData(), &aberto) != 0)
                continue;
            if (aberto.st_dev == alvo.st_dev && aberto.st_ino == alvo.st_ino) {
                achados.processos.append(
                    {pid, QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget()});
                break;
            }
        }
    }
    return achados;
}
