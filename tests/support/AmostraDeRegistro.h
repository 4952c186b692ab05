#pragma once

#include "importing/ConversaoCampo.h"
#include "support/Impressao.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>
#include <vector>

// Whole records of a layout with a value in every field, and what the database holds after
// them: a check that every field reached its own column, whatever the layout's order.

/// Consecutive fields of a record table that share one conversion (a row of the table).
struct FaixaDeCampos {
    std::vector<const char*> colunas;
    TConversao conversao;
    int padrao = 0;
};

/// The fields of a record table written row by row, in record order.
inline std::vector<TCampo> camposDasFaixas(const std::vector<FaixaDeCampos>& faixas)
{
    std::vector<TCampo> campos;
    for (const FaixaDeCampos& faixa : faixas) {
        for (const char* coluna : faixa.colunas)
            campos.push_back({coluna, faixa.conversao, faixa.padrao});
    }
    return campos;
}

/// One text per field ("12 TAXA_IPI conversion 3 default 0"), to compare two layouts.
inline QStringList descricaoDosCampos(const TLayout& layout)
{
    QStringList textos;
    int numero = 0;
    for (const TCampo& campo : layout.campos()) {
        textos << QStringLiteral("%1 %2 conversion %3 default %4")
                      .arg(++numero)
                      .arg(QLatin1String(campo.coluna))
                      .arg(static_cast<int>(campo.conversao))
                      .arg(campo.conversao == TConversao::InteiroSenao ? campo.padrao : 0);
    }
    return textos;
}

/// A field text for every column of `layout`, none equal to another nor to those of another
/// `serie`, and short enough for the narrowest text column (10 characters): whole numbers are
/// serie × 1000 + the field's number, decimals the same and a quarter, texts a letter of the
/// series, "ç" and the field's number.
inline QMap<QString, QString> amostraDoLayout(const TLayout& layout, int serie)
{
    QMap<QString, QString> valores;
    int numero = 0;
    for (const TCampo& campo : layout.campos()) {
        ++numero;
        const QString inteiro = QString::number(serie * 1000 + numero);
        QString texto;
        switch (campo.conversao) {
        case TConversao::Texto:
            texto = QChar(u'A' + serie % 26) + QStringLiteral("ç") + QString::number(numero);
            break;
        case TConversao::DecimalObrigatorio:
        case TConversao::DecimalSePresente:
            texto = inteiro + QStringLiteral(".25");
            break;
        default:
            texto = inteiro;
            break;
        }
        valores.insert(QString::fromLatin1(campo.coluna), texto);
    }
    return valores;
}

/// "INSERT INTO <tabela> (ID, ...) VALUES (<id>, ...)" with every other column of the layout
/// found in `valores`, written as literals of its kind: a row of the test's own.
inline QString insertDaAmostra(const QString& tabela, int id, const TLayout& layout, const QMap<QString, QString>& valores)
{
    QStringList colunas{QStringLiteral("ID")};
    QStringList literais{QString::number(id)};
    for (const TCampo& campo : layout.campos()) {
        const QString coluna = QString::fromLatin1(campo.coluna);
        if (coluna == u"ID" || !valores.contains(coluna))
            continue;
        colunas << coluna;
        QString valor = valores.value(coluna);
        if (campo.conversao == TConversao::Texto)
            valor = u'\'' + valor.replace(u'\'', QStringLiteral("''")) + u'\'';
        literais << valor;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(tabela, colunas.join(QStringLiteral(", ")), literais.join(QStringLiteral(", ")));
}

/// The row of `tabela` whose ID is `id`, by upper-case column name; empty when there is none.
inline QMap<QString, QVariant> linhaDoBanco(const QSqlDatabase& banco, const QString& tabela, int id)
{
    QSqlQuery consulta(banco);
    if (!consulta.exec(QStringLiteral("SELECT * FROM %1 WHERE ID = %2").arg(tabela).arg(id)))
        throw std::runtime_error("cannot read " + tabela.toStdString() + ": " + consulta.lastError().text().toStdString());
    QMap<QString, QVariant> linha;
    if (consulta.next()) {
        const QSqlRecord registro = consulta.record();
        for (int i = 0; i < registro.count(); ++i)
            linha.insert(registro.fieldName(i).toUpper(), registro.value(i));
    }
    return linha;
}

/// The columns of `linha` that do not hold the field text `esperado` gives them, one line per
/// column ("COLUMN: stored ≠ expected"). Numbers compare as numbers, by the layout's conversion;
/// an empty text expects a null or empty column. Columns not in `esperado` are not looked at.
inline QStringList diferencas(const QMap<QString, QVariant>& linha, const TLayout& layout,
                              const QMap<QString, QString>& esperado)
{
    if (linha.isEmpty())
        return {QStringLiteral("no such row")};
    QStringList diferentes;
    for (const TCampo& campo : layout.campos()) {
        const QString coluna = QString::fromLatin1(campo.coluna);
        if (!esperado.contains(coluna))
            continue;
        const QString quer = esperado.value(coluna);
        const QVariant tem = linha.value(coluna);
        bool igual = false;
        switch (campo.conversao) {
        case TConversao::Texto:
            igual = tem.toString() == quer;
            break;
        case TConversao::DecimalObrigatorio:
        case TConversao::DecimalSePresente:
        case TConversao::InteiroComoDecimal:
            igual = !tem.isNull() && tem.toDouble() == quer.toDouble();
            break;
        default:
            igual = !tem.isNull() && tem.toLongLong() == quer.toLongLong();
            break;
        }
        if (!igual)
            diferentes << coluna + QStringLiteral(": ") + (tem.isNull() ? QStringLiteral("null") : tem.toString()) +
                              QStringLiteral(" ≠ ") + quer;
    }
    return diferentes;
}

/// Every row of each table, ordered by ID, one text per row ("TABLE|value|value|..."; null as
/// "∅"): to tell whether anything at all changed.
inline QStringList conteudoDasTabelas(const QSqlDatabase& banco, const QStringList& tabelas)
{
    QStringList linhas;
    for (const QString& tabela : tabelas) {
        QSqlQuery consulta(banco);
        if (!consulta.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(tabela)))
            throw std::runtime_error("cannot read " + tabela.toStdString() + ": " + consulta.lastError().text().toStdString());
        // Read once: under Firebird the driver asks the server for every column's description.
        const int colunas = consulta.record().count();
        while (consulta.next()) {
            QString linha = tabela;
            for (int i = 0; i < colunas; ++i)
                linha += u'|' + (consulta.isNull(i) ? QStringLiteral("∅") : consulta.value(i).toString());
            linhas << linha;
        }
    }
    return linhas;
}
