// The value of a field written as an SQL text literal. Whatever the text: a quoted literal
// gives its inside with doubled quotes made single, quoting any value and reading it back
// gives the value, NULL (any case) gives a null, and any other text comes back as it stands.
// Only `Erro` may leave, and only for a literal opened and not closed.
#include "ApoioFuzz.h"

#include "importing/RegistroLiteral.h"
#include "platform/Erro.h"

#include <optional>

namespace {

QString entreAspas(const QString& valor)
{
    QString dobrado = valor;
    dobrado.replace(u'\'', QStringLiteral("''"));
    return u'\'' + dobrado + u'\'';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    iniciaFuzz();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho > 4096)
        return 0;
    const QString texto = textoDaEntrada(dados, tamanho);
    const QString aparado = texto.trimmed();

    // The text as a field.
    std::optional<QVariant> valor;
    try {
        valor = valorDeLiteralSql(texto);
    } catch (const Erro&) {
    }
    if (aparado.startsWith(u'\'')) {
        const bool fechado = aparado.size() >= 2 && aparado.endsWith(u'\'');
        EXIGE(valor.has_value() == fechado, texto);
        if (valor) {
            QString dentro = aparado.mid(1, aparado.size() - 2);
            EXIGE(valor->toString().size() <= dentro.size(), texto);
            EXIGE(!valor->isNull(), texto);
        }
    } else if (aparado.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0) {
        EXIGE(valor && valor->isNull(), texto);
    } else {
        EXIGE(valor && !valor->isNull() && valor->toString() == texto, texto);
    }

    // The text as a value the sender quoted.
    const QString literal = entreAspas(texto);
    try {
        const QVariant relido = valorDeLiteralSql(QStringLiteral("  ") + literal + QStringLiteral(" "));
        EXIGE(relido.toString() == texto && !relido.isNull(), literal);
    } catch (const Erro& erro) {
        falhaFuzz("a closed literal refused", literal + QStringLiteral(": ") + erro.mensagem());
    }
    return 0;
}
