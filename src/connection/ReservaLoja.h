#pragma once

#include <QString>

#include <memory>

class TSQLConnection;

/// Claims the store for one import pass in the store database itself, so that two importers on
/// different machines (each with its own folder lock) never import the same exchange folder at
/// the same time. The claim is keyed by what every machine sees the same: the database and the
/// company.
///
/// MySQL/MariaDB: a named server lock (`GET_LOCK(name, 0)`) of the connection's session, freed
/// at the end of the pass, or by the server when the session dies.
/// Firebird (no named locks): the company's row of the program's table `INTEGRACAO_PASSAGEM`,
/// written by a NO WAIT transaction of a second attachment held open for the pass; another
/// importer's write of the same row is refused at once. The engine frees it when the process or
/// its attachment dies. The table is created on first use.
class ReservaLoja {
public:
    enum class Resultado { Tomada, Ocupada };

    explicit ReservaLoja(TSQLConnection& conexao);
    ~ReservaLoja();
    ReservaLoja(const ReservaLoja&) = delete;
    ReservaLoja& operator=(const ReservaLoja&) = delete;

    /// Claims the store for company `empresa` (already claimed by this program: taken again).
    /// `Ocupada` when another importer holds it. Raises `Erro` when the database cannot be
    /// asked.
    Resultado toma(int empresa);
    /// Frees the claim, if held. Never raises (a failure goes to the program log).
    void libera();
    bool tomada() const { return m_tomada; }

    /// What the claim is held on, for messages ("banco loja, empresa 1").
    const QString& descricao() const { return m_descricao; }

    struct Firebird;  // the second attachment and its transaction

private:
    Resultado tomaMySql(int empresa);
    Resultado tomaFirebird(int empresa);
    TSQLConnection& m_conexao;
    bool m_tomada = false;
    QString m_nomeMySql;  // the MySQL lock held
    qint64 m_sessaoDoLock = 0;  // the MySQL session that last took it
    QString m_descricao;
    std::unique_ptr<Firebird> m_firebird;
};
