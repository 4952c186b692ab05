#include "persistence/ValorTexto.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <cstdlib>

QString TextoDoNumero(double valor)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (valor == 0)
        return QStringLiteral("0");

    // 15 significant digits, rounded: d.dddddddddddddde±XX
    char bruto[40];
    std::snprintf(bruto, sizeof bruto, "%.14e", std::fabs(valor));
    QString digitos;
    const char* p = bruto;
    for (; *p && *p != 'e'; ++p) {
        if (*p != '.')
            digitos += QLatin1Char(*p);
    }
    const int expoente = std::atoi(p + 1);  // valor = d.ddd × 10^expoente
    while (digitos.size() > 1 && digitos.endsWith(u'0'))
        digitos.chop(1);

    QString texto = valor < 0 ? QStringLiteral("-") : QString();
    const int posicaoPonto = expoente + 1;  // digits before the decimal point
    if (posicaoPonto > 15 || posicaoPonto < -3) {
        texto += digitos.left(1);
        if (digitos.size() > 1)
            texto += u'.' + digitos.mid(1);
        texto += u'E' + QString::number(expoente);
    } else if (posicaoPonto <= 0) {
        texto += QStringLiteral("0.") + QString(-posicaoPonto, u'0') + digitos;
    } else if (posicaoPonto >= digitos.size()) {
        texto += digitos + QString(posicaoPonto - digitos.size(), u'0');
    } else {
        texto += digitos.left(posicaoPonto) + u'.' + digitos.mid(posicaoPonto);
    }
    return texto;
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
