#include "Rastro.h"

#include "session/TSQLConnection.h"
#include "persistence/OrvikORM.h"
#include "session/ConsultaPreparavel.h"
#include "session/TransacaoFirebird.h"
#include "session/ValorVinculado.h"

#include <QSqlError>
#include <QSqlQuery>

#include <climits>
#include <cstring>
#include <stdexcept>

Rastro::Rastro()
{
    TOrvikORM::defineRastreio(&Rastro::anota, this);
}

Rastro::~Rastro()
{
    TOrvikORM::defineRastreio(nullptr, nullptr);
}

void Rastro::anota(const QString& sql, const QVariantList& valores, void* eu)
{
    auto* r = static_cast<Rastro*>(eu);
    auto achado = r->m_indice.constFind(sql);
    if (achado == r->m_indice.constEnd()) {
        achado = r->m_indice.insert(sql, static_cast<int>(r->m_textos.size()));
        r->m_textos << sql;
    }
    const bool transacao = r->m_conexao && r->m_conexao->InTransaction();
    r->m_comandos.push_back({*achado, valores, transacao, transacao ? r->m_conexao->transacoesIniciadas() : 0, r->m_arquivo});
}

namespace {

/// Reads the rows as the import reads them. A statement without a result has none; an insert
/// that returns its key gives one row, and Firebird's driver must not be asked for a second
/// (a fetch past a singleton result leaves its statement handles unusable).
void leLinhas(QSqlQuery& consulta, bool devolveChave)
{
    if (!consulta.isSelect())
        return;
    if (devolveChave) {
        consulta.next();
        return;
    }
    while (consulta.next()) {
    }
}

}  // namespace

Reproducao::Reproducao(QSqlDatabase& db, bool firebird, const Rastro& rastro)
    : m_db(db), m_firebird(firebird), m_rastro(rastro)
{
    // Where a prepared statement lives: on Firebird the transaction, on MySQL the connection.
    const auto& comandos = rastro.comandos();
    m_repete.assign(comandos.size(), false);
    std::vector<long long> ultimoEscopo(static_cast<std::size_t>(rastro.textos().size()), LLONG_MIN);
    for (std::size_t i = comandos.size(); i-- > 0;) {
        const Rastro::Comando& c = comandos[i];
        const long long escopo = !m_firebird ? 0 : c.transacao ? static_cast<long long>(c.numero) : -1 - static_cast<long long>(i);
        m_repete[i] = ultimoEscopo[static_cast<std::size_t>(c.texto)] == escopo;
        ultimoEscopo[static_cast<std::size_t>(c.texto)] = escopo;
    }
    m_preparadas.resize(static_cast<std::size_t>(rastro.textos().size()));
    for (const QString& texto : rastro.textos())
        m_devolveChave.push_back(texto.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive) &&
                                 texto.contains(QStringLiteral(" RETURNING "), Qt::CaseInsensitive));
}

Reproducao::~Reproducao()
{
    m_preparadas.clear();
    if (m_emTransacao && !m_firebird)
        m_db.rollback();
}

void Reproducao::inicia()
{
    if (m_firebird)
        for (auto& q : m_preparadas)
            q.reset();
    if (m_firebird) {
        // The program's own transaction on Qt's attachment, as the import runs it.
        if (!m_transacao)
            m_transacao = std::make_unique<TransacaoFirebird>(m_db.driver());
        if (!m_transacao->inicia())
            throw std::runtime_error("replay: cannot start a transaction: " + m_transacao->erro().text().toStdString());
    } else if (!m_db.transaction()) {
        throw std::runtime_error("replay: cannot start a transaction: " + m_db.lastError().text().toStdString());
    }
    m_emTransacao = true;
}

void Reproducao::confirma()
{
    if (m_firebird)
        for (auto& q : m_preparadas)
            q.reset();
    m_emTransacao = false;
    if (m_transacao ? !m_transacao->confirma() : !m_db.commit())
        throw std::runtime_error("replay: cannot commit: " +
                                 (m_transacao ? m_transacao->erro() : m_db.lastError()).text().toStdString());
}

void Reproducao::executa(std::size_t de, std::size_t ate)
{
    const auto& comandos = m_rastro.comandos();
    for (std::size_t i = de; i < ate; ++i) {
        const Rastro::Comando& c = comandos[i];
        if (c.transacao && (!m_emTransacao || c.numero != m_numeroTransacao)) {
            if (m_emTransacao)
                confirma();
            inicia();
            m_numeroTransacao = c.numero;
        } else if (!c.transacao && m_emTransacao) {
            confirma();
        }
        const QString& sql = m_rastro.textos()[c.texto];
        auto& preparada = m_preparadas[static_cast<std::size_t>(c.texto)];
        TransacaoFirebird* firebird = m_emTransacao ? m_transacao.get() : nullptr;
        if (!preparada && c.valores.isEmpty() && !m_repete[i]) {
            // A text run once: on Firebird inside a transaction it runs in the program's own.
            const auto direta = consultaPreparavel(m_db, firebird);
            if (!direta->exec(sql))
                throw std::runtime_error("replay: " + sql.toStdString() + ": " + direta->lastError().text().toStdString());
            leLinhas(*direta, m_devolveChave[static_cast<std::size_t>(c.texto)]);
            continue;
        }
        if (!preparada) {
            // Prepared statements replay the way the program runs them (on MySQL through the
            // client library, without Qt's driver's reset before each execution; on Firebird in
            // the program's own transaction).
            preparada = consultaPreparavel(m_db, firebird);
            if (!preparada->prepare(sql))
                throw std::runtime_error("replay: statement " + std::to_string(i) + " of file " + std::to_string(c.arquivo) +
                                         (c.transacao ? " (in transaction)" : "") + ", prepare: " + sql.toStdString() + ": " +
                                         preparada->lastError().text().toStdString());
        }
        vinculaPosicionais(*preparada, c.valores);
        if (!preparada->exec())
            throw std::runtime_error("replay: statement " + std::to_string(i) + " of file " + std::to_string(c.arquivo) +
                                     (c.transacao ? " (in transaction)" : "") + ": " + sql.toStdString() + ": " +
                                     preparada->lastError().text().toStdString());
        leLinhas(*preparada, m_devolveChave[static_cast<std::size_t>(c.texto)]);
        preparada->finish();
    }
    if (m_emTransacao)
        confirma();
}
