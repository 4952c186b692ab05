#include "platform/NomeExibido.h"

namespace {

void acrescentaEscape(QString& texto, unsigned valor)
{
    texto += QStringLiteral("\\x") + QString::number(valor, 16).toUpper().rightJustified(2, u'0');
}

bool controle(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

QString nomeParaExibir(const QString& nome)
{
    bool limpo = true;
    for (const QChar c : nome)
        limpo = limpo && !controle(c.unicode());
    if (limpo)
        return nome;
    QString texto;
    texto.reserve(nome.size() + 8);
    for (const QChar c : nome) {
        if (controle(c.unicode()))
            acrescentaEscape(texto, c.unicode());
        else
            texto += c;
    }
    return texto;
}

QString bytesParaExibir(const QByteArray& bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x20 && u < 0x7F)
            texto += QLatin1Char(b);
        else
            acrescentaEscape(texto, u);
    }
    return texto;
}
