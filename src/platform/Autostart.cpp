#include "platform/Autostart.h"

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

}  // namespace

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
    if (existente.exists() || existente.isSymLink())
        return false;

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
    return true;
}
