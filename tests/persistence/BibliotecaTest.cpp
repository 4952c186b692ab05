// The shared routines that need no database: field splitter, character replacement, column
// width, date texts, date check, executable version and option lookups.
#include "persistence/Atributos.h"
#include "persistence/Biblioteca.h"
#include "platform/DataCurta.h"
#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

// ---- ExtraiCampo ----------------------------------------------------------------------------

TEST(ExtraiCampoTest, SplitsTheFirstFieldOff)
{
    const struct {
        const char* delimitador;
        const char* linha;
        const char* campo;
        const char* resto;
    } casos[] = {
        {"|", "A|B|", "A", "B|"},
        {"|", "|B|", "", "B|"},
        {"|", "12|", "12", ""},
        {"|", "", "", ""},
        {"|", "sem delimitador", "", "sem delimitador"},
        {"|", "ção|é|", "ção", "é|"},
        {"|", "||", "", "|"},
        // a longer delimiter: only its first character goes with the field
        {"||", "A||B", "A", "|B"},
        {"||", "A|B", "", "A|B"},
        // an empty delimiter is never found
        {"", "A|B", "", "A|B"},
    };
    for (const auto& caso : casos) {
        QString linha = QString::fromUtf8(caso.linha);
        EXPECT_EQ(ExtraiCampo(QString::fromUtf8(caso.delimitador), linha), QString::fromUtf8(caso.campo))
            << caso.delimitador << " on " << caso.linha;
        EXPECT_EQ(linha, QString::fromUtf8(caso.resto)) << caso.delimitador << " on " << caso.linha;
    }
}

TEST(ExtraiCampoTest, AnExhaustedOrUndelimitedLineGivesEmptyFieldsEveryTime)
{
    QString linha = QStringLiteral("12|");
    EXPECT_EQ(ExtraiCampo(QStringLiteral("|"), linha), QStringLiteral("12"));
    EXPECT_EQ(linha, QString());
    EXPECT_EQ(ExtraiCampo(QStringLiteral("|"), linha), QString());
    EXPECT_EQ(linha, QString());

    QString semBarra = QStringLiteral("ABC");
    for (int vez = 0; vez < 3; ++vez) {
        EXPECT_EQ(ExtraiCampo(QStringLiteral("|"), semBarra), QString());
        EXPECT_EQ(semBarra, QStringLiteral("ABC"));
    }
}

TEST(ExtraiCampoTest, ReadsARecordFieldByField)
{
    QString linha = QStringLiteral("PEDIDO|17||3,50|fim sem barra");
    QStringList campos;
    for (int i = 0; i < 5; ++i)
        campos << ExtraiCampo(QStringLiteral("|"), linha);
    EXPECT_EQ(campos, (QStringList{QStringLiteral("PEDIDO"), QStringLiteral("17"), QString(),
                                   QStringLiteral("3,50"), QString()}));
    EXPECT_EQ(linha, QStringLiteral("fim sem barra"));
}

// ---- TrocaCaractere -------------------------------------------------------------------------

TEST(TrocaCaractereTest, ReplacesEveryOccurrenceKeepingTheLength)
{
    const struct {
        char16_t procura;
        char16_t troca;
        const char* texto;
        const char* esperado;
    } casos[] = {
        {u',', u'.', "1,5", "1.5"},
        {u',', u'.', "1,234,5", "1.234.5"},
        {u',', u'.', "15", "15"},
        {u',', u'.', "", ""},
        {u',', u'.', ",,", ".."},
        {u'ç', u'c', "açúcar ção", "acúcar cão"},
    };
    for (const auto& caso : casos) {
        const QString texto = QString::fromUtf8(caso.texto);
        const QString resultado = TrocaCaractere(QChar(caso.procura), QChar(caso.troca), texto);
        EXPECT_EQ(resultado, QString::fromUtf8(caso.esperado)) << caso.texto;
        EXPECT_EQ(resultado.size(), texto.size());
    }
}

// ---- TamanhoColuna --------------------------------------------------------------------------

TEST(TamanhoColunaTest, ColumnLengthOr50)
{
    EXPECT_EQ(TamanhoColuna(TColumn(QStringLiteral("A"), QStringLiteral("A"), ldGrid, 0)), 50);
    EXPECT_EQ(TamanhoColuna(TColumn(QStringLiteral("A"), QStringLiteral("A"), ldGrid, 150)), 150);
    EXPECT_EQ(TamanhoColuna(TColumn(QStringLiteral("A"), QStringLiteral("A"), ldGrid, 1)), 1);
    EXPECT_EQ(TamanhoColuna(TColumn(QStringLiteral("A"), QStringLiteral("A"), ldGrid, -3)), 50);
    EXPECT_EQ(TamanhoColuna(TColumn(QStringLiteral("A"))), 50);  // constructor without a length
    EXPECT_EQ(TamanhoColuna(TColumn(QStringLiteral("A"), QStringLiteral("A"), 80, TLocalDisplayColumn{ldGrid}, false)),
              80);
}

// ---- DataParaTextoSQL -----------------------------------------------------------------------

TEST(DataParaTextoSQLTest, DateTimes)
{
    const QDate zero(1899, 12, 30);
    const struct {
        QDateTime data;
        const char* esperado;
    } casos[] = {
        {QDateTime(zero, QTime(0, 0)), "0000-00-00"},
        {QDateTime(zero.addDays(-1), QTime(23, 0)), "0000-00-00"},
        {QDateTime(QDate(1, 1, 1), QTime(0, 0)), "0000-00-00"},
        {QDateTime(), "0000-00-00"},
        // any part of the first day is already above zero
        {QDateTime(zero, QTime(12, 0)), "1899-12-30"},
        {QDateTime(zero.addDays(1), QTime(0, 0)), "1899-12-31"},
        {QDateTime(QDate(2023, 1, 5), QTime(23, 59, 59)), "2023-01-05"},
        {QDateTime(QDate(2024, 12, 31), QTime(0, 0)), "2024-12-31"},
        {QDateTime(QDate(9999, 12, 31), QTime(0, 0)), "9999-12-31"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(DataParaTextoSQL(caso.data), QLatin1String(caso.esperado)) << caso.data.toString().toStdString();
}

TEST(DataParaTextoSQLTest, Dates)
{
    EXPECT_EQ(DataParaTextoSQL(QDate(1899, 12, 30)), QStringLiteral("0000-00-00"));
    EXPECT_EQ(DataParaTextoSQL(QDate(1800, 1, 1)), QStringLiteral("0000-00-00"));
    EXPECT_EQ(DataParaTextoSQL(QDate()), QStringLiteral("0000-00-00"));
    EXPECT_EQ(DataParaTextoSQL(QDate(1899, 12, 31)), QStringLiteral("1899-12-31"));
    EXPECT_EQ(DataParaTextoSQL(QDate(2026, 3, 9)), QStringLiteral("2026-03-09"));
}

// ---- DataValida -----------------------------------------------------------------------------

TEST(DataValidaTest, ShortDateFormatWithTheClassLibrarysLeniency)
{
    constexpr int kAno = 2026;  // the current year of these cases
    const struct {
        const char* texto;
        QDate data;  // invalid: not a date
    } casos[] = {
        {"25/12/2023", QDate(2023, 12, 25)},
        {"1/2/2023", QDate(2023, 2, 1)},
        {"01/02/23", QDate(2023, 2, 1)},
        {"001/02/2023", QDate(2023, 2, 1)},
        {" 01 / 02 / 2023 ", QDate(2023, 2, 1)},
        {"1/2", QDate(kAno, 2, 1)},
        {" 1/2 ", QDate(kAno, 2, 1)},
        {"25/12/2023/", QDate(2023, 12, 25)},
        {"25/12/2023 /", QDate(2023, 12, 25)},
        {"29/02/2024", QDate(2024, 2, 29)},
        // one or two digits: the window of 100 years starting 50 years back
        {"1/2/76", QDate(1976, 2, 1)},
        {"1/2/75", QDate(2075, 2, 1)},
        {"1/2/0", QDate(2000, 2, 1)},
        {"1/2/5", QDate(2005, 2, 1)},
        {"1/2/99", QDate(1999, 2, 1)},
        // three or four digits are the year as written
        {"1/2/123", QDate(123, 2, 1)},
        {"1/2/0023", QDate(23, 2, 1)},
        {"31/12/9999", QDate(9999, 12, 31)},

        {"", QDate()},
        {"   ", QDate()},
        {"31/02/2023", QDate()},
        {"29/02/2023", QDate()},
        {"00/12/2023", QDate()},
        {"25/13/2023", QDate()},
        {"25/12/0000", QDate()},
        {"25/12/10000", QDate()},
        {"25/12/2023 10:00", QDate()},
        {"25/12/2023 10:00:00", QDate()},
        {"25-12-2023", QDate()},
        {"2023-12-25", QDate()},
        {"25.12.2023", QDate()},
        {"25/12/", QDate()},
        {"25/", QDate()},
        {"25", QDate()},
        {"/12/2023", QDate()},
        {"x25/12/2023", QDate()},
        {"25/12/2023x", QDate()},
        {"25/12/2023//", QDate()},
        {"\t25/12/2023", QDate()},
        {"-1/12/2023", QDate()},
        {"25/12/-2023", QDate()},
        {"25/12/2023 25/12/2023", QDate()},
    };
    for (const auto& caso : casos) {
        const std::optional<QDate> lida = LeDataCurta(QString::fromUtf8(caso.texto), kAno);
        if (caso.data.isValid()) {
            ASSERT_TRUE(lida.has_value()) << '"' << caso.texto << '"';
            EXPECT_EQ(*lida, caso.data) << '"' << caso.texto << '"';
        } else {
            EXPECT_FALSE(lida.has_value()) << '"' << caso.texto << '"';
        }
    }
}

TEST(DataValidaTest, UsesTheCurrentYear)
{
    EXPECT_TRUE(DataValida(QStringLiteral("25/12/2023")));
    EXPECT_TRUE(DataValida(QStringLiteral("25/12")));
    EXPECT_FALSE(DataValida(QStringLiteral("31/02/2023")));
    EXPECT_FALSE(DataValida(QStringLiteral("25/12/2023 10:00:00")));
    EXPECT_FALSE(DataValida(QString()));
    // the window for two-digit years moves with today
    const int ano = QDate::currentDate().year();
    EXPECT_EQ(LeDataCurta(QStringLiteral("1/1/") + QString::number(ano % 100), ano), QDate(ano, 1, 1));
}

// ---- VersaoExe ------------------------------------------------------------------------------

TEST(VersaoExeTest, OnlyTheRunningExecutableHasAVersion)
{
    const QString executavel = QCoreApplication::applicationFilePath();
    const QString versao = QStringLiteral(QUIBRAL_VERSAO);
    ASSERT_EQ(versao.split(u'.').size(), 4);
    QString numeros = versao;
    numeros.remove(u'.');

    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString outro = pasta.filePath(QStringLiteral("outro"));
    {
        QFile arquivo(outro);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }
    const QString atalho = pasta.filePath(QStringLiteral("atalho"));
    ASSERT_TRUE(QFile::link(executavel, atalho));
    const QFileInfo info(executavel);
    const QString comPontos = info.absolutePath() + QStringLiteral("/../") + info.dir().dirName() + u'/' + info.fileName();

    const struct {
        QString caminho;
        QChar formato;
        QString esperado;
    } casos[] = {
        {executavel, u'V', versao},
        {executavel, u'N', numeros},
        {executavel, u'v', QString()},
        {executavel, u'n', QString()},
        {executavel, u'X', QString()},
        {executavel, u' ', QString()},
        {atalho, u'V', versao},
        {comPontos, u'V', versao},
        {outro, u'V', QString()},
        {pasta.filePath(QStringLiteral("nao_existe")), u'V', QString()},
        {QString(), u'V', QString()},
        {pasta.path(), u'V', QString()},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(VersaoExe(caso.caminho, caso.formato), caso.esperado)
            << caso.caminho.toStdString() << ' ' << QString(caso.formato).toStdString();
}

TEST(VersaoExeTest, FormatsTheFourNumbers)
{
    EXPECT_EQ(FormataVersao(1, 4, 0, 12, u'V'), QStringLiteral("1.4.0.12"));
    EXPECT_EQ(FormataVersao(1, 4, 0, 12, u'N'), QStringLiteral("14012"));
    EXPECT_EQ(FormataVersao(1, 4, 0, 12, u'v'), QString());
    EXPECT_EQ(FormataVersao(10, 0, 300, 65535, u'V'), QStringLiteral("10.0.300.65535"));
}

}  // namespace
