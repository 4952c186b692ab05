// The file version of the executable. The program carries its version compiled in
// (QUIBRAL_VERSAO); it stands for the version resource that only our own executable has.
#include "persistence/Biblioteca.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <array>

namespace {

/// The four numbers of the compiled-in version; parts left out count as 0.
std::array<int, 4> versaoDoPrograma()
{
    std::array<int, 4> numeros{};
    const QStringList partes = QStringLiteral(QUIBRAL_VERSAO).split(u'.');
    for (qsizetype i = 0; i < partes.size() && i < 4; ++i)
        numeros[i] = partes[i].toInt();
    return numeros;
}

bool ehOExecutavel(const QString& caminho)
{
    const QString executavel = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString alvo = QFileInfo(caminho).canonicalFilePath();
    return !alvo.isEmpty() && alvo == executavel;
}

}  // namespace

QString FormataVersao(int maior, int menor, int release, int build, QChar formato)
{
    if (formato == u'V')
        return QStringLiteral("%1.%2.%3.%4").arg(maior).arg(menor).arg(release).arg(build);
    if (formato == u'N')
        return QString::number(maior) + QString::number(menor) + QString::number(release) + QString::number(build);
    return {};
}

QString VersaoExe(const QString& caminho, QChar formato)
{
    if (caminho.isEmpty() || !ehOExecutavel(caminho))
        return {};
    const std::array<int, 4> v = versaoDoPrograma();
    return FormataVersao(v[0], v[1], v[2], v[3], formato);
}
