#include "session/Dialeto.h"

#include "connection/ConexaoBD.h"
#include "persistence/Biblioteca.h"
#include "platform/Erro.h"

#include <map>
#include <memory>

namespace {

QString comFiltro(const QString& inicio, const QString& filtro)
{
    return filtro.isEmpty() ? inicio : inicio + QStringLiteral(" WHERE ") + filtro;
}

bool formaExponencial(const QString& texto)
{
    return texto.contains(u'E') || texto.contains(u'e');
}

/// Digits after the decimal point of a plain decimal text.
int casasDecimais(const QString& texto)
{
    const qsizetype ponto = texto.indexOf(u'.');
    return ponto < 0 ? 0 : static_cast<int>(texto.size() - ponto - 1);
}

class DialetoMySql : public TDialeto {
public:
    DialetoMySql() : TDialeto(QStringLiteral("MySQL")) {}

    QString decimalComoLiteral(const QString& marcador, const QString& texto, QVariant& valor) const override
    {
        // A text bound alone would be converted to a double in arithmetic; a decimal literal is
        // exact. DECIMAL(65,30) holds every quantity text exactly (at most 15 significant digits,
        // at most 18 after the point); an exponent literal is a double, bound as one.
        if (formaExponencial(texto)) {
            valor = texto.toDouble();
            return marcador;
        }
        valor = texto;
        return QStringLiteral("CAST(") + marcador + QStringLiteral(" AS DECIMAL(65,30))");
    }

    Chave chaveInserir() const override { return Chave::LastInsertId; }
    QString insertSemColunas(const QString& tabela) const override
    {
        return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" () VALUES ()");
    }

    QString consultaObjeto(const QString& tabela, const QString& filtro, int pagina) const override
    {
        return TDialeto::consultaObjeto(tabela, filtro, pagina) +
               QStringLiteral(" limit %1,%2").arg(pagina).arg(kTamanhoPagina);
    }

    QString consultaTexto(const QString& consulta, const QString& filtro, int pagina) const override
    {
        return consulta + QStringLiteral(" and ") + filtro +
               QStringLiteral(" limit %1,%2").arg(pagina).arg(kTamanhoPagina);
    }

    QString consulta2(const QString& tabela, const QString& filtro, int pagina) const override
    {
        QString sql = TDialeto::consulta2(tabela, filtro, pagina);
        if (pagina >= 0)
            sql += QStringLiteral(" limit %1 offset %2").arg(kTamanhoPagina).arg(pagina);
        return sql;
    }
};

class DialetoFirebird : public TDialeto {
public:
    DialetoFirebird() : TDialeto(QStringLiteral("Firebird")) {}

    bool bindNumeros() const override { return true; }

    QString decimalComoLiteral(const QString& marcador, const QString& texto, QVariant& valor) const override
    {
        // Bound alone, the parameter would take the type of the column it meets and be rounded to
        // its scale before the arithmetic. A decimal literal is a NUMERIC(18) of its own scale; an
        // exponent literal a double. The driver scales a bound number through a double, rounding
        // to the nearest: exact for the at most 15 significant digits of a quantity text.
        valor = texto.toDouble();
        if (formaExponencial(texto))
            return QStringLiteral("CAST(") + marcador + QStringLiteral(" AS DOUBLE PRECISION)");
        return QStringLiteral("CAST(%1 AS NUMERIC(18,%2))").arg(marcador).arg(casasDecimais(texto));
    }

    QString textoParaGravar(const QString& texto) const override
    {
        // A date typed the store's way (25/12/2023) is handed to Firebird as 25.12.2023,
        // which it reads day first whatever the server's settings.
        if (texto.size() > 7 && texto[2] == u'/' && DataValida(texto)) {
            QString convertido = texto;
            convertido.replace(u'/', u'.');
            return convertido;
        }
        return texto;
    }

    Chave chaveInserir() const override { return Chave::Returning; }
    QString insertSemColunas(const QString& tabela) const override
    {
        return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" DEFAULT VALUES");
    }

    QString atualizaOuInsere(const QString& tabela, const QStringList& colunas, const QString& chave) const override
    {
        QStringList marcas;
        for (const QString& coluna : colunas)
            marcas << QStringLiteral(":p") + coluna;
        return QStringLiteral("UPDATE OR INSERT INTO ") + tabela + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(") MATCHING (") + chave +
               u')';
    }

    QString consultaObjeto(const QString& tabela, const QString& filtro, int pagina) const override
    {
        QString f = filtro;
        f.replace(u'"', u'\'');
        return comFiltro(QStringLiteral("select first %1 skip %2 * from ").arg(kTamanhoPagina).arg(pagina) + tabela, f);
    }

    QString consultaTexto(const QString& consulta, const QString& filtro, int pagina) const override
    {
        QString sql = consulta;
        sql.replace(QStringLiteral("select"), QStringLiteral("select first %1 skip %2").arg(kTamanhoPagina).arg(pagina),
                    Qt::CaseSensitive);
        sql += QStringLiteral(" and ") + filtro;
        sql.replace(u'"', u'\'');
        return sql;
    }

    QString consulta2(const QString& tabela, const QString& filtro, int pagina) const override
    {
        QString f = filtro;
        f.replace(u'[', QStringLiteral(" CAST(["));
        f.replace(u']', QStringLiteral(" as TEXT)] "));
        const QString inicio = pagina >= 0
                                   ? QStringLiteral("SELECT first %1 skip %2 * FROM ").arg(kTamanhoPagina).arg(pagina) + tabela
                                   : QStringLiteral("SELECT * FROM ") + tabela;
        return comFiltro(inicio, f.isEmpty() ? f : reescritaComum(f));
    }
};

class DialetoPostgres : public TDialeto {
public:
    DialetoPostgres() : TDialeto(QStringLiteral("Postgres")) {}

    Chave chaveInserir2() const override { return Chave::MaxId; }

    QString consulta2(const QString& tabela, const QString& filtro, int pagina) const override
    {
        QString f = filtro;
        f.replace(QStringLiteral("LIKE"), QStringLiteral("ILIKE"));
        f.replace(u'[', QStringLiteral(" CAST("));
        f.replace(u']', QStringLiteral(" as VARCHAR)"));
        f.replace(u'"', u'\'');
        return comFiltro(QStringLiteral("SELECT * FROM ") + tabela, f.isEmpty() ? f : reescritaComum(f)) +
               QStringLiteral(" limit %1 offset %2").arg(kTamanhoPagina).arg(pagina);
    }
};

class DialetoMsSql : public TDialeto {
public:
    DialetoMsSql() : TDialeto(QStringLiteral("MSSQL")) {}
    Chave chaveInserir2() const override { return Chave::MaxId; }
};

}  // namespace

QString TDialeto::reescritaComum(QString filtro)
{
    filtro.replace(u'*', u'%');
    filtro.replace(u'|', u'/');
    filtro.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return filtro;
}

QString TDialeto::decimalComoLiteral(const QString& marcador, const QString& texto, QVariant& valor) const
{
    valor = texto;
    return marcador;
}

QString TDialeto::insertSemColunas(const QString& tabela) const
{
    return QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" DEFAULT VALUES");
}

QString TDialeto::consultaObjeto(const QString& tabela, const QString& filtro, int /*pagina*/) const
{
    return comFiltro(QStringLiteral("SELECT * FROM ") + tabela, filtro);
}

QString TDialeto::consultaTexto(const QString& consulta, const QString& /*filtro*/, int /*pagina*/) const
{
    return consulta;
}

QString TDialeto::consulta2(const QString& tabela, const QString& filtro, int /*pagina*/) const
{
    return comFiltro(QStringLiteral("SELECT * FROM ") + tabela, filtro.isEmpty() ? filtro : reescritaComum(filtro));
}

const TDialeto& TDialeto::atual()
{
    // Only a connection actually opened names the dialect; with none (or a name no driver of
    // this program opens) every statement would be built wrong or not at all.
    const QString banco = TDBExpress::getBanco();
    if (banco != u"MySQL" && banco != u"Firebird")
        throw Erro(banco.isEmpty() ? QStringLiteral("Nenhum banco conectado: a instrução foi recusada")
                                   : QStringLiteral("Banco de dados \"%1\" desconhecido: a instrução foi recusada").arg(banco));
    return doBanco(banco);
}

const TDialeto& TDialeto::doBanco(const QString& nome)
{
    static const DialetoMySql mysql;
    static const DialetoFirebird firebird;
    static const DialetoPostgres postgres;
    static const DialetoMsSql mssql;
    if (nome == mysql.nome())
        return mysql;
    if (nome == firebird.nome())
        return firebird;
    if (nome == postgres.nome())
        return postgres;
    if (nome == mssql.nome())
        return mssql;
    // Any other name: the baseline, remembered per name so its reference stays valid.
    static std::map<QString, std::unique_ptr<TDialeto>> outros;
    auto& dialeto = outros[nome];
    if (!dialeto)
        dialeto = std::make_unique<TDialeto>(nome);
    return *dialeto;
}
