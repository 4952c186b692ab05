#include "platform/CaminhoWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

/// The spellings found by listing a folder, by folder and name folded to one case: the program
/// resolves the same few paths every tick, and listing the folders above the exchange root
/// (a shared "/tmp", a mount point) each time costs a tick more than all else it does. A
/// remembered spelling is used only while that entry still exists, and never before an exact
/// match.
class Lembradas {
public:
    QString procura(const QString& pasta, const QString& nome)
    {
        std::lock_guard trava(m_trava);
        const auto achada = m_entradas.constFind(chave(pasta, nome));
        return achada == m_entradas.constEnd() ? QString() : *achada;
    }

    void guarda(const QString& pasta, const QString& nome, const QString& entrada)
    {
        std::lock_guard trava(m_trava);
        if (m_entradas.size() >= kMaximo)
            m_entradas.clear();  // paths from settings: a handful, unless they keep changing
        m_entradas.insert(chave(pasta, nome), entrada);
    }

private:
    static QString chave(const QString& pasta, const QString& nome) { return pasta + u'\n' + nome.toCaseFolded(); }
    static constexpr qsizetype kMaximo = 4096;
    std::mutex m_trava;
    QHash<QString, QString> m_entradas;
};

Lembradas& lembradas()
{
    static Lembradas l;
    return l;
}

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
                QString achado = lembradas().procura(atual, nome);
                if (achado.isEmpty() || !QFileInfo::exists(atual + achado)) {
                    achado = entradaSemCaixa(atual, nome);
                    if (!achado.isEmpty())
                        lembradas().guarda(atual, nome, achado);
                }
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
