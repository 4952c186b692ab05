#include "platform/Numeros.h"

#include <cstdint>

std::optional<int> textoParaInteiro(QStringView texto)
{
    qsizetype i = 0;
    while (i < texto.size() && (texto[i] == u' ' || texto[i] == u'\t'))
        ++i;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    if (i == texto.size())
        return std::nullopt;
    std::int64_t valor = 0;
    for (; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        valor = valor * 10 + (c - u'0');
        if (valor > std::int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negativo)
        valor = -valor;
    if (valor > INT32_MAX || valor < INT32_MIN)
        return std::nullopt;
    return static_cast<int>(valor);
}
