// The field conversions against models written from their rules: decimals (sign, digits, one
// '.', an exponent, blanks around; finite and not rounded away to zero), whole numbers (blanks
// before, a sign, digits, 32 bits) and each conversion of a layout field.
#include "ApoioFuzz.h"

#include "importing/ConversaoCampo.h"
#include "platform/Erro.h"
#include "platform/Numeros.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

bool digito(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

/// A decimal by the grammar, its value read with the C library.
std::optional<double> modeloDecimal(const QString& entrada)
{
    const QString t = entrada.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digitosMantissa = 0;
    bool algumNaoZero = false;
    while (i < t.size() && digito(t[i])) {
        algumNaoZero = algumNaoZero || t[i] != u'0';
        ++i, ++digitosMantissa;
    }
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && digito(t[i])) {
            algumNaoZero = algumNaoZero || t[i] != u'0';
            ++i, ++digitosMantissa;
        }
    }
    if (digitosMantissa == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype digitosExpoente = 0;
        while (i < t.size() && digito(t[i]))
            ++i, ++digitosExpoente;
        if (digitosExpoente == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    const QByteArray ascii = t.toLatin1();
    errno = 0;
    const double valor = std::strtod(ascii.constData(), nullptr);
    if (!std::isfinite(valor))
        return std::nullopt;  // beyond the double range
    if (valor == 0 && algumNaoZero)
        return std::nullopt;  // too small to be told from zero
    return valor == 0 ? 0.0 : valor;
}

/// A whole number by its rules.
std::optional<int> modeloInteiro(const QString& t)
{
    qsizetype i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negativo = t[i++] == u'-';
    if (i == t.size())
        return std::nullopt;
    for (qsizetype j = i; j < t.size(); ++j) {
        if (!digito(t[j]))
            return std::nullopt;
    }
    while (i + 1 < t.size() && t[i] == u'0')
        ++i;
    if (t.size() - i > 10)
        return std::nullopt;
    const std::int64_t absoluto = t.mid(i).toLongLong();
    const std::int64_t valor = negativo ? -absoluto : absoluto;
    if (valor < INT32_MIN || valor > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(valor);
}

QString descreve(const QString& texto)
{
    return QStringLiteral("\"") + texto + QStringLiteral("\" (") + QString::fromLatin1(texto.toUtf8().toHex()) + u')';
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
        return 0;  // a field, not a file
    // Both the code page of the files and any Unicode text (digits of other scripts, spaces).
    for (const QString& texto : {textoDaEntrada(dados, tamanho),
                                 QString::fromUtf8(reinterpret_cast<const char*>(dados), static_cast<qsizetype>(tamanho))}) {
        const std::optional<double> decimal = textoParaDecimal(texto);
        const std::optional<double> esperadoDecimal = modeloDecimal(texto);
        EXIGE(decimal.has_value() == esperadoDecimal.has_value(), descreve(texto));
        if (decimal) {
            EXIGE(*decimal == *esperadoDecimal && !(*decimal == 0 && std::signbit(*decimal)), descreve(texto));
            EXIGE(std::isfinite(*decimal), descreve(texto));
        }

        const std::optional<int> inteiro = textoParaInteiro(texto);
        EXIGE(inteiro == modeloInteiro(texto), descreve(texto));

        for (const TConversao conversao : {TConversao::Texto, TConversao::InteiroSenao, TConversao::InteiroObrigatorio,
                                           TConversao::DecimalObrigatorio, TConversao::DecimalSePresente,
                                           TConversao::InteiroComoDecimal}) {
            const TCampo campo{"CAMPO", conversao, 1058};
            std::optional<QVariant> valor;
            try {
                valor = converteCampo(texto, campo);
            } catch (const Erro& erro) {
                EXIGE(erro.mensagem().size() < 400 + texto.size(), erro.mensagem());
            }
            switch (conversao) {
            case TConversao::Texto:
                EXIGE(valor && valor->toString() == texto, descreve(texto));
                break;
            case TConversao::InteiroSenao:
                EXIGE(valor && valor->toInt() == inteiro.value_or(1058), descreve(texto));
                break;
            case TConversao::InteiroObrigatorio:
                EXIGE(valor.has_value() == inteiro.has_value(), descreve(texto));
                EXIGE(!valor || valor->toInt() == *inteiro, descreve(texto));
                break;
            case TConversao::DecimalObrigatorio:
                EXIGE(valor.has_value() == decimal.has_value(), descreve(texto));
                EXIGE(!valor || valor->toDouble() == *decimal, descreve(texto));
                break;
            case TConversao::DecimalSePresente:
                EXIGE(valor.has_value() == (texto.isEmpty() || decimal.has_value()), descreve(texto));
                EXIGE(!valor || valor->toDouble() == (texto.isEmpty() ? 0.0 : *decimal), descreve(texto));
                break;
            case TConversao::InteiroComoDecimal:
                EXIGE(valor && valor->typeId() == QMetaType::Double &&
                          valor->toDouble() == static_cast<double>(inteiro.value_or(0)),
                      descreve(texto));
                break;
            }
        }
    }
    return 0;
}
