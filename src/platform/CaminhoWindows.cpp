#include "platform/CaminhoWindows.h"

#include <QDir>
#include <QFileInfo>

namespace {

/// The entry of `pasta` that matches `nome` without regard to case, or an empty text.
QString entradaSemCaixa(const QString& pasta, const QString& nome)
{
    const QDir dir(pasta.isEmpty() ? QStringLiteral(".") : pasta);
    const QStringList entradas =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDir::Name);
    for (const QString& entrada : entradas) {
        if (entrada.compare(nome, Qt::CaseInsensitive) == 0)
            return entrada;
    }
    return {};
}

}  // namespace

QString resolveCaminhoWindows(const QString& caminho)
{
    QString unificado = caminho;
    unificado.replace(u'\\', u'/');
    if (unificado.isEmpty())
        return unificado;

    const bool absoluto = unificado.startsWith(u'/');
    const bool barraFinal = unificado.endsWith(u'/');
    const QStringList partes = unificado.split(u'/', Qt::SkipEmptyParts);

    QString atual = absoluto ? QStringLiteral("/") : QString();
    bool existe = true;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        QString nome = partes[i];
        if (existe && nome != u"." && nome != u"..") {
            const QString exato = atual + nome;
            if (!QFileInfo::exists(exato)) {
                const QString achado = entradaSemCaixa(atual, nome);
                if (achado.isEmpty())
                    existe = false;
                else
                    nome = achado;
            }
        }
        atual += nome;
        if (i + 1 < partes.size() || barraFinal)
            atual += u'/';
    }
    return atual;
}
