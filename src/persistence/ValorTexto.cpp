#include "persistence/ValorTexto.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <charconv>
#include <cmath>

QString TextoDoNumero(double valor)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (valor == 0)
        return QStringLiteral("0");

    // 15 significant digits, rounded: d.dddddddddddddde±XX (the mapper writes every decimal
    // column through here, so it works on characters and builds the text once).
    char bruto[40];
    const char* const fimBruto =
        std::to_chars(bruto, bruto + sizeof bruto, std::fabs(valor), std::chars_format::scientific, 14).ptr;
    char digitos[20];
    int quantos = 0;
    const char* p = bruto;
    for (; p < fimBruto && *p != 'e'; ++p) {
        if (*p != '.')
            digitos[quantos++] = *p;
    }
    int expoente = 0;  // valor = d.ddd × 10^expoente
    const bool expoenteNegativo = p + 1 < fimBruto && p[1] == '-';
    for (const char* e = p + 2; e < fimBruto; ++e)
        expoente = expoente * 10 + (*e - '0');
    if (expoenteNegativo)
        expoente = -expoente;
    while (quantos > 1 && digitos[quantos - 1] == '0')
        --quantos;

    char texto[48];
    int n = 0;
    if (valor < 0)
        texto[n++] = '-';
    const auto copia = [&](int de, int ate) {
        for (int i = de; i < ate; ++i)
            texto[n++] = digitos[i];
    };
    const auto zeros = [&](int quantidade) {
        for (int i = 0; i < quantidade; ++i)
            texto[n++] = '0';
    };
    const int posicaoPonto = expoente + 1;  // digits before the decimal point
    if (posicaoPonto > 15 || posicaoPonto < -3) {
        copia(0, 1);
        if (quantos > 1) {
            texto[n++] = '.';
            copia(1, quantos);
        }
        texto[n++] = 'E';
        n = static_cast<int>(std::to_chars(texto + n, texto + sizeof texto, expoente).ptr - texto);
    } else if (posicaoPonto <= 0) {
        texto[n++] = '0';
        texto[n++] = '.';
        zeros(-posicaoPonto);
        copia(0, quantos);
    } else if (posicaoPonto >= quantos) {
        copia(0, quantos);
        zeros(posicaoPonto - quantos);
    } else {
        copia(0, posicaoPonto);
        texto[n++] = '.';
        copia(posicaoPonto, quantos);
    }
    return QString::fromLatin1(texto, n);
}

QString TextoDoValor(const QVariant& valor)
{
    if (valor.isNull())
        return {};
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return TextoDoNumero(valor.toDouble());
    case QMetaType::QDate:
        return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = valor.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return valor.toString();
    }
}
