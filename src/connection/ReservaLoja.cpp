#include "connection/ReservaLoja.h"

#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/VigiaChamadas.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <ibase.h>

#include <string>

namespace {

// How long the claim's own attachment may take to reach a server that does not answer.
constexpr int kEsperaConexaoSegundos = 10;

const char* const kTabela = "INTEGRACAO_PASSAGEM";
// Two importers starting together both find the claim's table missing; the one whose creation
// fails waits for the other's.
constexpr int kTentativasTabela = 10;
constexpr unsigned long kEsperaTabelaMs = 200;

/// A status vector of the Firebird client and what it says.
struct StatusFirebird {
    ISC_STATUS_ARRAY v{};

    bool falhou() const { return v[0] == 1 && v[1] != 0; }

    /// Whether one of `codigos` is in the vector.
    bool tem(std::initializer_list<ISC_STATUS> codigos) const
    {
        for (int i = 0; i < ISC_STATUS_LENGTH - 1 && v[i] != isc_arg_end;) {
            if (v[i] == isc_arg_gds) {
                for (ISC_STATUS c : codigos) {
                    if (v[i + 1] == c)
                        return true;
                }
            }
            i += v[i] == isc_arg_cstring ? 3 : 2;
        }
        return false;
    }

    QString texto() const
    {
        QStringList partes;
        const ISC_STATUS* p = v;
        char linha[512];
        while (fb_interpret(linha, sizeof linha, &p) > 0)
            partes << QString::fromUtf8(linha);
        return partes.join(QStringLiteral(" - "));
    }
};

/// Another importer holds the row: its transaction wrote it and is still open.
bool ehOcupada(const StatusFirebird& s)
{
    return s.tem({isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_lock_timeout, isc_no_dup,
                  isc_unique_key_violation});
}

}  // namespace

struct ReservaLoja::Firebird {
    isc_db_handle banco = 0;
    isc_tr_handle transacao = 0;
    QString nomeBanco;  // the "Database" it was attached with
    qint64 anexo = 0;      // the server's number of the attachment
    qint64 abandonado = 0; // an attachment of ours dropped while the server may still hold it

    ~Firebird()
    {
        desfaz();
        desliga();
    }

    void liga(const TSQLConnection& conexao)
    {
        const QString nome = conexao.parametro(QStringLiteral("Database"));
        if (banco != 0 && nome == nomeBanco)
            return;
        desfaz();
        desliga();
        std::string dpb(1, static_cast<char>(isc_dpb_version1));
        const auto acrescenta = [&dpb](char etiqueta, const QByteArray& valor) {
            dpb += etiqueta;
            dpb += static_cast<char>(std::min<qsizetype>(valor.size(), 255));
            dpb.append(valor.constData(), static_cast<std::size_t>(std::min<qsizetype>(valor.size(), 255)));
        };
        acrescenta(isc_dpb_user_name, conexao.parametro(QStringLiteral("User_Name")).toUtf8());
        acrescenta(isc_dpb_password, conexao.parametro(QStringLiteral("Password")).toUtf8());
        acrescenta(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
        const QString papel = conexao.parametro(QStringLiteral("RoleName")).trimmed();
        if (!papel.isEmpty())
            acrescenta(isc_dpb_sql_role_name, papel.toUtf8());
        const int espera = kEsperaConexaoSegundos;
        acrescenta(isc_dpb_connect_timeout,
                   QByteArray(reinterpret_cast<const char*>(&espera), sizeof espera));  // little-endian, as the client reads it
        StatusFirebird s;
        const QByteArray caminho = nome.toLocal8Bit();
        isc_attach_database(s.v, 0, caminho.constData(), &banco, static_cast<short>(dpb.size()), dpb.data());
        if (s.falhou()) {
            banco = 0;
            throw Erro(QStringLiteral("Conexão da reserva da loja não aberta: ") + s.texto());
        }
        nomeBanco = nome;
        anexo = numeroDoAnexo();
        if (abandonado != 0)
            encerraAbandonado();
    }

    qint64 numeroDoAnexo()
    {
        const char pedido[] = {isc_info_attachment_id};
        char resposta[32] = {};
        StatusFirebird s;
        {
            VigiaChamada vigia(VigiaChamada::AnexoFirebird{banco});
            isc_database_info(s.v, &banco, sizeof pedido, pedido, sizeof resposta, resposta);
        }
        if (s.falhou() || resposta[0] != isc_info_attachment_id)
            return 0;
        const short tamanho = static_cast<short>(isc_vax_integer(resposta + 1, 2));
        return isc_vax_integer(resposta + 3, tamanho);
    }

    /// An attachment of ours dropped under an open claim (a connection gone silent) may live on
    /// at the server, holding the row for hours: ended from the new attachment.
    void encerraAbandonado()
    {
        const std::string sql = "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + std::to_string(abandonado);
        const qint64 numero = abandonado;
        abandonado = 0;
        try {
            inicia();
            StatusFirebird s;
            if (!executa(sql.c_str(), s)) {
                desfaz();
                return;  // already gone
            }
            confirma();
            escreveLogPrograma(QStringLiteral("Sessão %1 da reserva da loja, deixada por uma conexão perdida, foi encerrada").arg(numero));
        } catch (const Erro&) {
            // The claim itself reports what keeps failing.
        }
    }

    void desliga()
    {
        if (banco == 0)
            return;
        StatusFirebird s;
        VigiaChamada vigia(VigiaChamada::AnexoFirebird{banco});
        isc_detach_database(s.v, &banco);
        banco = 0;
    }

    /// Runs `sql` in the open transaction; false with `s` filled when the server refused it.
    bool executa(const char* sql, StatusFirebird& s)
    {
        VigiaChamada vigia(VigiaChamada::AnexoFirebird{banco});
        isc_dsql_execute_immediate(s.v, &banco, &transacao, 0, sql, SQL_DIALECT_V6, nullptr);
        return !s.falhou();
    }

    void inicia()
    {
        // Read committed, so that only a row another importer holds now stops it, never one it
        // wrote and committed before; no wait, so that it is told at once.
        static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_nowait};
        StatusFirebird s;
        {
            VigiaChamada vigia(VigiaChamada::AnexoFirebird{banco});
            isc_start_transaction(s.v, &transacao, 1, &banco, static_cast<long>(sizeof tpb), tpb);
        }
        if (s.falhou()) {
            transacao = 0;
            const QString motivo = s.texto();
            abandonado = anexo;  // it may still hold the last pass's claim at the server
            desliga();           // a broken attachment is made again
            throw Erro(QStringLiteral("Transação da reserva da loja não iniciada: ") + motivo);
        }
    }

    void confirma()
    {
        StatusFirebird s;
        {
            VigiaChamada vigia(VigiaChamada::AnexoFirebird{banco});
            isc_commit_transaction(s.v, &transacao);
        }
        if (s.falhou()) {
            const QString motivo = s.texto();
            desfaz();
            throw Erro(motivo);
        }
        transacao = 0;
    }

    void desfaz()
    {
        if (transacao == 0)
            return;
        StatusFirebird s;
        {
            VigiaChamada vigia(VigiaChamada::AnexoFirebird{banco});
            isc_rollback_transaction(s.v, &transacao);
        }
        if (s.falhou()) {
            // The attachment is no longer sound: dropped, and the engine frees what it held.
            escreveLogPrograma(QStringLiteral("Reserva da loja não desfeita: ") + s.texto());
            abandonado = anexo;
            desliga();
        }
        transacao = 0;  // ended either way: rolled back, or gone with the dropped attachment
    }

    void criaTabela()
    {
        inicia();
        StatusFirebird s;
        const std::string sql = std::string("CREATE TABLE ") + kTabela +
                                " (ID_EMPRESA INTEGER NOT NULL PRIMARY KEY, INICIO TIMESTAMP)";
        if (!executa(sql.c_str(), s)) {
            desfaz();
            throw Erro(QStringLiteral("Tabela %1 não criada: %2").arg(QLatin1String(kTabela), s.texto()));
        }
        confirma();
        escreveLogPrograma(QStringLiteral("Tabela %1 criada: uma linha por empresa marca o integrador que importa").arg(QLatin1String(kTabela)));
    }
};

ReservaLoja::ReservaLoja(TSQLConnection& conexao) : m_conexao(conexao) {}

ReservaLoja::~ReservaLoja()
{
    libera();
}

ReservaLoja::Resultado ReservaLoja::toma(int empresa)
{
    if (!m_conexao.Connected())
        throw Erro(QStringLiteral("sem conexão com o banco"));
    switch (m_conexao.dialeto().reserva()) {
    case Dialeto::Reserva::TravaNomeada:
        return tomaMySql(empresa);
    case Dialeto::Reserva::LinhaSemEspera:
        return tomaFirebird(empresa);
    case Dialeto::Reserva::Nenhuma:
        break;
    }
    throw Erro(QStringLiteral("o banco %1 não oferece como reservar a loja").arg(m_conexao.dialeto().nome()));
}

namespace {

/// The row of a one-row MySQL statement with `nome` bound to each `?`; raises `Erro`.
QSqlRecord linhaMySql(const QSqlDatabase& banco, const QString& sql, const QString& nome = {})
{
    QSqlQuery consulta(banco);
    consulta.setForwardOnly(true);
    if (!consulta.prepare(sql))
        throw Erro(consulta.lastError().text() + QStringLiteral(" [") + sql + u']');
    for (int i = 0; i < static_cast<int>(sql.count(u'?')); ++i)
        consulta.addBindValue(nome);
    if (!consulta.exec() || !consulta.next())
        throw Erro(consulta.lastError().text() + QStringLiteral(" [") + sql + u']');
    const QSqlRecord linha = consulta.record();
    consulta.finish();
    return linha;
}

}  // namespace

ReservaLoja::Resultado ReservaLoja::tomaMySql(int empresa)
{
    const QString banco = linhaMySql(m_conexao.banco(), QStringLiteral("SELECT LOWER(DATABASE())")).value(0).toString();
    m_descricao = QStringLiteral("banco %1, empresa %2").arg(banco).arg(empresa);
    // A lock name holds at most 64 characters: a long database name goes in as its digest.
    QString nome = QStringLiteral("quibral:%1:%2").arg(banco).arg(empresa);
    if (nome.size() > 64)
        nome = QStringLiteral("quibral:") + QString::fromLatin1(QCryptographicHash::hash(nome.toUtf8(), QCryptographicHash::Sha1).toHex());
    const QSqlRecord uso = linhaMySql(m_conexao.banco(), QStringLiteral("SELECT CONNECTION_ID(), IS_USED_LOCK(?)"), nome);
    const qint64 sessao = uso.value(0).toLongLong();
    const QVariant dono = uso.value(1);
    if (!dono.isNull() && dono.toLongLong() == sessao) {
        // Asked again by the session that holds it, the lock would be taken twice and need two
        // releases: held already.
        m_nomeMySql = nome;
        m_tomada = true;
        return Resultado::Tomada;
    }
    if (!dono.isNull() && dono.toLongLong() == m_sessaoDoLock) {
        // Our own earlier session, cut off under a pass (a network that went silent), lives on
        // at the server and would keep the store from everyone for hours: ended.
        QSqlQuery fim(m_conexao.banco());
        if (fim.exec(m_conexao.dialeto().encerraSessaoSql(m_sessaoDoLock)))
            escreveLogPrograma(QStringLiteral("Sessão %1 do servidor, deixada com a reserva da loja por uma conexão perdida, "
                                              "foi encerrada")
                                   .arg(m_sessaoDoLock));
    }
    const QVariant resposta = linhaMySql(m_conexao.banco(), QStringLiteral("SELECT GET_LOCK(?, 0)"), nome).value(0);
    if (resposta.isNull())
        throw Erro(QStringLiteral("o servidor não deu a trava \"%1\"").arg(nome));
    if (resposta.toInt() != 1)
        return Resultado::Ocupada;
    m_sessaoDoLock = sessao;
    m_nomeMySql = nome;
    m_tomada = true;
    return Resultado::Tomada;
}

ReservaLoja::Resultado ReservaLoja::tomaFirebird(int empresa)
{
    m_descricao = QStringLiteral("banco %1, empresa %2").arg(m_conexao.parametro(QStringLiteral("Database"))).arg(empresa);
    if (m_tomada)
        return Resultado::Tomada;
    if (!m_firebird)
        m_firebird = std::make_unique<Firebird>();
    Firebird& fb = *m_firebird;
    fb.liga(m_conexao);
    const std::string sql = std::string("UPDATE OR INSERT INTO ") + kTabela +
                            " (ID_EMPRESA, INICIO) VALUES (" + std::to_string(empresa) +
                            ", CURRENT_TIMESTAMP) MATCHING (ID_EMPRESA)";
    bool criou = false;
    for (int tentativa = 1;; ++tentativa) {
        try {
            fb.inicia();
        } catch (const Erro&) {
            // An attachment broken since the last pass (an outage) is made again once.
            if (tentativa > 1)
                throw;
            fb.liga(m_conexao);
            fb.inicia();
        }
        StatusFirebird s;
        if (fb.executa(sql.c_str(), s)) {
            // Held, uncommitted, until the pass ends.
            m_tomada = true;
            return Resultado::Tomada;
        }
        fb.desfaz();
        if (ehOcupada(s))
            return Resultado::Ocupada;
        if (!s.tem({isc_dsql_relation_err}) || tentativa >= kTentativasTabela)
            throw Erro(QStringLiteral("Reserva da loja recusada: ") + s.texto());
        if (!criou) {
            criou = true;
            try {
                fb.criaTabela();
                continue;
            } catch (const Erro&) {
                // Another importer starting at the same moment may be creating it: asked again
                // once its creation is committed.
            }
        }
        QThread::msleep(kEsperaTabelaMs);
    }
}

void ReservaLoja::libera()
{
    if (!m_tomada)
        return;
    m_tomada = false;
    if (m_firebird) {
        // Rolled back: the row only ever marks a pass in progress.
        m_firebird->desfaz();
        return;
    }
    if (m_nomeMySql.isEmpty() || !m_conexao.Connected())
        return;  // a session that ended took its lock with it
    try {
        linhaMySql(m_conexao.banco(), QStringLiteral("SELECT RELEASE_LOCK(?)"), m_nomeMySql);
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Reserva da loja não liberada (o servidor a libera com a sessão): ") + erro.mensagem());
    }
    m_nomeMySql.clear();
}
