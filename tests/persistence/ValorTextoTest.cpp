// The value text: how numbers, dates and texts are written.
#include "persistence/ValorTexto.h"

#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include <limits>

namespace {

TEST(ValorTextoTest, NumbersInTheGeneralFormat)
{
    const struct {
        double valor;
        const char* texto;
    } casos[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-1, "-1"}, {1.5, "1.5"}, {0.1, "0.1"}, {2.5e-5, "2.5E-5"},
        {1e-6, "1E-6"}, {0.0001, "0.0001"}, {0.00012, "0.00012"}, {1.5e20, "1.5E20"},
        {1e15, "1E15"}, {999999999999999, "999999999999999"}, {123456.789, "123456.789"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {-1234.5, "-1234.5"}, {1e100, "1E100"}, {1.25e-100, "1.25E-100"}, {100, "100"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TextoDoNumero(caso.valor), QString::fromLatin1(caso.texto)) << caso.texto;
}

TEST(ValorTextoTest, OtherKinds)
{
    EXPECT_EQ(TextoDoValor(QVariant()), QString());
    EXPECT_EQ(TextoDoValor(QVariant(QMetaType(QMetaType::Int))), QString());
    EXPECT_EQ(TextoDoValor(42), QStringLiteral("42"));
    EXPECT_EQ(TextoDoValor(qlonglong(-7)), QStringLiteral("-7"));
    EXPECT_EQ(TextoDoValor(2.50), QStringLiteral("2.5"));
    EXPECT_EQ(TextoDoValor(QStringLiteral("ção; '--")), QStringLiteral("ção; '--"));
    EXPECT_EQ(TextoDoValor(QDate(2026, 3, 9)), QStringLiteral("09/03/2026"));
    EXPECT_EQ(TextoDoValor(QDateTime(QDate(2026, 3, 9), QTime(0, 0))), QStringLiteral("09/03/2026"));
    EXPECT_EQ(TextoDoValor(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 1))), QStringLiteral("09/03/2026 08:05:01"));
}

}  // namespace
