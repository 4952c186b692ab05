#include "platform/MotivoCurto.h"

#include "platform/ErroTraduzido.h"

#include <QRegularExpression>

QString motivoCurto(const QString& texto, int limite)
{
    // A system's text said in Portuguese: the reason is the Portuguese part.
    QString motivo = ErroTraduzido::semOriginal(texto);
    // The wrapping of a refused write says nothing by itself.
    static const QRegularExpression envoltorio(
        QStringLiteral("^\\s*Ocorreu um erro na gravação\\. Favor informar a mensagem abaixo :\\s*(Mensagem :)?\\s*"));
    motivo.remove(envoltorio);
    // A failed statement's text follows the driver's message in brackets: the message is the reason.
    static const QRegularExpression comando(
        QStringLiteral("\\s*\\[\\s*(insert|update|delete|select|execute|merge|with|alter|create)\\b.*\\]\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    motivo.remove(comando);
    // A connection that did not open: the driver's own words, not what was being tried.
    static const QRegularExpression conexao(QStringLiteral("^Não foi possível conectar ao banco [^(]*\\([^)]*\\): "));
    motivo.remove(conexao);
    motivo = motivo.simplified();
    if (motivo.isEmpty())
        motivo = texto.simplified();
    if (limite > 1 && motivo.size() > limite)
        motivo = motivo.left(limite - 1).trimmed() + QChar(0x2026);
    return motivo;
}
