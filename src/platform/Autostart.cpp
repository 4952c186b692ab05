#include "platform/Autostart.h"

#include "platform/LogPrograma.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

/// One argument of an `Exec=` line: in double quotes, with the characters that the quoting
/// rule reserves escaped, then the string-value escapes of the file format on top ('\' doubled),
/// and '%' doubled so that it is never taken for a field code.
QString argumentoExec(const QString& texto)
{
    QString citado;
    for (const QChar c : texto) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            citado += u'\\';
        citado += c;
    }
    QString valor;
    for (const QChar c : citado) {
        if (c == u'\\')
            valor += QStringLiteral("\\\\");
        else if (c == u'\n')
            valor += QStringLiteral("\\n");
        else if (c == u'\r')
            valor += QStringLiteral("\\r");
        else if (c == u'\t')
            valor += QStringLiteral("\\t");
        else if (c == u'%')
            valor += QStringLiteral("%%");
        else
            valor += c;
    }
    return u'"' + valor + u'"';
}

/// The string-value escapes of the desktop entry format undone.
QString valorSemEscapes(const QString& valor)
{
    QString texto;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        const QChar c = valor[i];
        if (c != u'\\' || i + 1 == valor.size()) {
            texto += c;
            continue;
        }
        const QChar proximo = valor[++i];
        if (proximo == u's')
            texto += u' ';
        else if (proximo == u'n')
            texto += u'\n';
        else if (proximo == u't')
            texto += u'\t';
        else if (proximo == u'r')
            texto += u'\r';
        else
            texto += proximo;  // "\\" and anything unknown: the character itself
    }
    return texto;
}

/// Whether `conteudo` is an entry whose program is an absolute path with nothing there.
bool programaSumiu(const QString& conteudo)
{
    const QString programa = Autostart::programaDoExec(conteudo);
    if (programa.isEmpty() || !programa.startsWith(u'/'))
        return false;  // a name looked up in PATH, or no Exec at all: not ours to judge
    const QFileInfo info(programa);
    return !info.exists() && !info.isSymLink();
}

}  // namespace

QString Autostart::programaDoExec(const QString& conteudo)
{
    bool naEntrada = false;
    QString exec;
    for (QString linha : conteudo.split(u'\n')) {
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        if (linha.startsWith(u'[')) {
            naEntrada = linha.trimmed() == u"[Desktop Entry]";
            continue;
        }
        const qsizetype igual = linha.indexOf(u'=');
        if (naEntrada && igual > 0 && linha.left(igual).trimmed() == u"Exec") {
            exec = valorSemEscapes(linha.mid(igual + 1).trimmed());
            break;
        }
    }
    if (exec.isEmpty())
        return {};
    QString programa;
    if (exec.startsWith(u'"')) {
        // Quoted: '"', '`', '$' and '\' come with a backslash before them.
        for (qsizetype i = 1; i < exec.size(); ++i) {
            const QChar c = exec[i];
            if (c == u'\\' && i + 1 < exec.size()) {
                programa += exec[++i];
                continue;
            }
            if (c == u'"')
                break;
            programa += c;
        }
    } else {
        programa = exec.section(u' ', 0, 0);
    }
    return programa.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString Autostart::caminhoPadrao()
{
    return QStringLiteral("/etc/xdg/autostart/IniciarIntegracaoLojas.desktop");
}

QString Autostart::conteudo(const QString& pastaPrograma)
{
    QString pasta = pastaPrograma;
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Integração Entre Lojas\n"
                          "Comment=Importa os arquivos das lojas e dos caixas no banco da loja\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(argumentoExec(pasta + QStringLiteral("quibral")));
}

bool Autostart::registra(const QString& pastaPrograma, const QString& destino, QString* motivo)
{
    const QFileInfo existente(destino);
    // A dangling link counts as an entry someone put there on purpose.
    if (existente.isSymLink())
        return false;
    QString programaAntigo;
    if (existente.exists()) {
        QFile arquivo(destino);
        if (!existente.isFile() || !arquivo.open(QIODevice::ReadOnly))
            return false;
        const QString conteudoAntigo = QString::fromUtf8(arquivo.read(64 * 1024));
        // Refreshed only towards a program that is there: a folder without it would rewrite the
        // entry at every start and start nothing either.
        const QString novo = QDir(pastaPrograma).filePath(QStringLiteral("quibral"));
        if (!programaSumiu(conteudoAntigo) || !QFileInfo(novo).isExecutable())
            return false;
        programaAntigo = programaDoExec(conteudoAntigo);
    }

    auto falha = [&](const QString& razao) {
        if (motivo)
            *motivo = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(destino), razao);
        return false;
    };
    const QString pasta = existente.absolutePath();
    if (!QDir().mkpath(pasta))
        return falha(QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(pasta)));

    QSaveFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly))
        return falha(arquivo.errorString());
    // Every user's session reads it; it holds no secret.
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther);
    const QByteArray bytes = conteudo(pastaPrograma).toUtf8();
    if (arquivo.write(bytes) != bytes.size()) {
        const QString razao = arquivo.errorString();
        arquivo.cancelWriting();
        return falha(razao);
    }
    if (!arquivo.commit())
        return falha(arquivo.errorString());
    if (!programaAntigo.isEmpty())
        escreveLogPrograma(QStringLiteral("Início automático %1 atualizado: apontava para %2, que não existe mais")
                               .arg(QDir::toNativeSeparators(destino), QDir::toNativeSeparators(programaAntigo)));
    return true;
}
