#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

/// What differs between the database kinds in the statements the mapper builds. The baseline
/// serves any name that has no dialect of its own (no paging, no key retrieval); MySQL and
/// Firebird override only what differs. Chosen by the name `TDBExpress::getBanco` reports,
/// compared exactly.
class TDialeto {
public:
    explicit TDialeto(const QString& nome) : m_nome(nome) {}
    virtual ~TDialeto() = default;

    /// The dialect of the name `TDBExpress::getBanco` reports now.
    static const TDialeto& atual();
    /// The dialect of a database name ("MySQL", "Firebird", "Postgres", "MSSQL", anything else).
    static const TDialeto& doBanco(const QString& nome);

    const QString& nome() const { return m_nome; }

    /// Firebird binds integer and floating-point values as numbers; the others bind every value
    /// as its text.
    virtual bool bindNumeros() const { return false; }
    /// The text written for a text property (Firebird turns dd/mm/yyyy dates into dd.mm.yyyy).
    virtual QString textoParaGravar(const QString& texto) const { return texto; }

    /// A number that a statement of the Parts writes into its text as `texto` (a quantity formatted
    /// with a point), bound instead: gives the placeholder `marcador` wrapped so that the server
    /// computes with it exactly as with that literal (a plain decimal is an exact decimal of its
    /// own scale, an exponent form is a double), and sets `valor` to what is bound to it. The
    /// statement text then depends only on the literal's kind and scale, so it is prepared once.
    virtual QString decimalComoLiteral(const QString& marcador, const QString& texto, QVariant& valor) const;

    /// How `Inserir` and `InserirComId` learn the new key.
    enum class Chave {
        Nenhuma,       ///< nothing is executed and the key is 0
        Returning,     ///< the insert carries "RETURNING ID" and is read as a query
        LastInsertId,  ///< "select LAST_INSERT_ID() as id" after the insert
        MaxId,         ///< "select Max(id) as id from <table>" after the insert
    };
    virtual Chave chaveInserir() const { return Chave::Nenhuma; }
    /// The same for `Inserir2`, which also knows Postgres and MSSQL.
    virtual Chave chaveInserir2() const { return chaveInserir(); }
    /// An insert with no column to list.
    virtual QString insertSemColunas(const QString& tabela) const;

    /// One statement that updates the row whose `chave` matches or inserts it, with a named
    /// parameter ":p" + column per column; empty where the dialect has none (the caller then
    /// looks the row up and updates or inserts).
    virtual QString atualizaOuInsere(const QString& /*tabela*/, const QStringList& /*colunas*/,
                                     const QString& /*chave*/) const
    {
        return {};
    }

    /// Object query: every column of the table, the filter, one page of `pagina` skipped rows.
    virtual QString consultaObjeto(const QString& tabela, const QString& filtro, int pagina) const;
    /// Text query: `consulta` extended by " and " + filter, paged.
    virtual QString consultaTexto(const QString& consulta, const QString& filtro, int pagina) const;
    /// `Consultar2`: the filter rewritten for the dialect; `pagina` already read as an integer.
    virtual QString consulta2(const QString& tabela, const QString& filtro, int pagina) const;

    static constexpr int kTamanhoPagina = 200;

protected:
    /// "*" → "%", "|" → "/", backslash + double quote → double quote.
    static QString reescritaComum(QString filtro);

private:
    QString m_nome;
};
