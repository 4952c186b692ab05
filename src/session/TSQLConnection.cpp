#include "session/TSQLConnection.h"

#include "session/Dialeto.h"
#include "session/TransacaoArquivo.h"
#include "session/TransacaoLote.h"
#include "session/VigiaChamadas.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QAtomicInt contadorConexoes;

constexpr int kEsperaConexaoPadrao = 5;
constexpr int kEsperaRespostaSegundos = 60;

/// What a failed statement says about the connection and its transaction.
enum class Natureza {
    Dados,        ///< the statement was refused for what it holds (a key, a value, a column)
    Concorrencia, ///< another session got in the way: deadlock, lock wait, update conflict
    Conexao,      ///< the connection itself failed: lost, closed by the server, cancelled
};

Natureza naturezaMySql(const QSqlError& erro)
{
    switch (erro.nativeErrorCode().toInt()) {
    case 1205:  // lock wait timeout (the server undoes the statement only)
    case 1213:  // deadlock (the server undoes the whole transaction)
    case 1317:  // query interrupted
    case 1969:  // statement time exceeded
    case 3024:
    // A duplicate key: every insert of the program follows a lookup that found no such row (or
    // takes a key the server generates), so the row came from another session after the file's
    // snapshot was taken. The record is not at fault: the file is tried again and then sees it.
    case 1022:
    case 1062:
    case 1586:
        return Natureza::Concorrencia;
    case 1053:  // server shutdown
    case 1927:  // connection killed
    case 2006:  // server has gone away
    case 2013:  // lost connection during query
    case 2014:  // commands out of sync
    case 2055:  // lost connection (system error)
    case 4031:  // disconnected by the server for inactivity
        return Natureza::Conexao;
    default:
        break;
    }
    return erro.type() == QSqlError::ConnectionError ? Natureza::Conexao : Natureza::Dados;
}

Natureza naturezaFirebird(const QSqlError& erro)
{
    // The driver gives the SQLCODE as the native code, too coarse alone (-901 holds both lock
    // conflicts and refused values): the client's own words tell the rest.
    const QString texto = erro.databaseText().toLower() + u' ' + erro.driverText().toLower();
    static const char* const conexao[] = {"connection lost",   "connection shutdown",   "error reading data",
                                          "error writing data", "network",               "unable to complete network",
                                          "connection rejected", "database is shutdown", "attachment",
                                          "operation was cancelled", "shutdown"};
    for (const char* sinal : conexao) {
        if (texto.contains(QLatin1String(sinal)))
            return Natureza::Conexao;
    }
    // A duplicate key is another session's row, as under MySQL.
    static const char* const concorrencia[] = {"deadlock",       "update conflict", "lock conflict",
                                               "lock time-out",  "concurrent",      "violation of primary or unique key",
                                               "attempt to store duplicate value"};
    for (const char* sinal : concorrencia) {
        if (texto.contains(QLatin1String(sinal)))
            return Natureza::Concorrencia;
    }
    const int sqlcode = erro.nativeErrorCode().toInt();
    if (sqlcode == -902)
        return Natureza::Conexao;
    if (sqlcode == -913)
        return Natureza::Concorrencia;
    return erro.type() == QSqlError::ConnectionError ? Natureza::Conexao : Natureza::Dados;
}

}  // namespace

TSQLConnection::TSQLConnection(const QString& nome)
    : m_nome(nome),
      m_nomeQt(nome + u'#' + QString::number(contadorConexoes.fetchAndAddRelaxed(1) + 1))
{
}

TSQLConnection::~TSQLConnection()
{
    Close();
    if (!m_driverQtCriado.isEmpty())
        QSqlDatabase::removeDatabase(m_nomeQt);
}

void TSQLConnection::configuraDriver(const TDriverInfo& linha)
{
    m_driver = linha;
}

void TSQLConnection::defineParametros(const QStringList& linhas)
{
    m_parametros = linhas;
}

QString TSQLConnection::parametro(const QString& nome) const
{
    for (const QString& linha : m_parametros) {
        const qsizetype igual = linha.indexOf(u'=');
        if (igual > 0 && linha.left(igual).compare(nome, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1);
    }
    return {};
}

void TSQLConnection::aplicaParametros(QSqlDatabase& db) const
{
    db.setDatabaseName(parametro(QStringLiteral("Database")));
    db.setUserName(parametro(QStringLiteral("User_Name")));
    db.setPassword(parametro(QStringLiteral("Password")));
    QStringList opcoes;
    if (m_driver.qtDriver == u"QMYSQL") {
        db.setHostName(parametro(QStringLiteral("HostName")));
        bool portaValida = false;
        const int porta = parametro(QStringLiteral("Port")).trimmed().toInt(&portaValida);
        db.setPort(portaValida ? porta : -1);
        bool esperaValida = false;
        const int espera = parametro(QStringLiteral("ConnectTimeout")).trimmed().toInt(&esperaValida);
        opcoes << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1")
                      .arg(esperaValida && espera > 0 ? espera : kEsperaConexaoPadrao);
        // A server that vanishes without closing its connections (a machine switched off, a
        // cable pulled) must not hold a pass forever: a statement waits at most this long.
        opcoes << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(kEsperaRespostaSegundos)
               << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(kEsperaRespostaSegundos);
    } else {
        opcoes << QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
        const QString papel = parametro(QStringLiteral("RoleName")).trimmed();
        if (!papel.isEmpty() && !papel.contains(u';'))
            opcoes << QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + papel;
    }
    db.setConnectOptions(opcoes.join(u';'));
}

QString TSQLConnection::semSenha(QString texto) const
{
    // Drivers do not echo passwords today; this keeps it so if one ever does.
    const QString senha = parametro(QStringLiteral("Password"));
    if (senha.size() >= 4)
        texto.replace(senha, QStringLiteral("****"));
    return texto;
}

void TSQLConnection::Open()
{
    if (Connected())
        return;
    if (m_driver.qtDriver.isEmpty())
        throw Erro(QStringLiteral("O banco de dados \"%1\" não tem driver nesta plataforma")
                       .arg(m_driver.databaseName));
    if (m_driverQtCriado != m_driver.qtDriver) {
        if (!m_driverQtCriado.isEmpty())
            QSqlDatabase::removeDatabase(m_nomeQt);
        QSqlDatabase::addDatabase(m_driver.qtDriver, m_nomeQt);
        m_driverQtCriado = m_driver.qtDriver;
    }
    QSqlDatabase db = QSqlDatabase::database(m_nomeQt, false);
    if (!db.isValid())
        throw Erro(QStringLiteral("O driver %1 do Qt não está instalado").arg(m_driver.qtDriver));
    aplicaParametros(db);
    m_perdida = false;
    if (!db.open()) {
        const QString motivo = semSenha(db.lastError().text());
        db.setPassword(QString());
        throw Erro(QStringLiteral("Não foi possível conectar ao banco %1 (%2): %3")
                       .arg(m_driver.databaseName, db.databaseName(), motivo));
    }
    m_sessao = 0;
    m_esperaCurta = false;  // a new session waits as the server says
    if (m_sessaoSuspeita != 0)
        encerraSessaoSuspeita();
}

qint64 TSQLConnection::leSessao()
{
    QSqlQuery consulta(banco());
    consulta.setForwardOnly(true);
    const QString sql = m_driver.qtDriver == u"QMYSQL" ? QStringLiteral("SELECT CONNECTION_ID()")
                                                       : QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
    VigiaChamada vigia(banco().driver());
    if (!consulta.exec(sql) || !consulta.next())
        return 0;  // only the clean-up after a broken transaction depends on it
    return consulta.value(0).toLongLong();
}

void TSQLConnection::marcaSessaoSuspeita()
{
    if (m_sessao != 0)
        m_sessaoSuspeita = m_sessao;
}

void TSQLConnection::encerraSessaoSuspeita()
{
    const qint64 sessao = m_sessaoSuspeita;
    m_sessaoSuspeita = 0;
    QSqlQuery consulta(banco());
    consulta.setForwardOnly(true);
    VigiaChamada vigia(banco().driver());
    bool encerrada = false;
    if (m_driver.qtDriver == u"QMYSQL") {
        // A session of the same user may always be ended by it; one already gone answers
        // "Unknown thread id".
        encerrada = consulta.exec(QStringLiteral("KILL CONNECTION %1").arg(sessao));
    } else {
        encerrada = consulta.prepare(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"));
        if (encerrada) {
            consulta.addBindValue(sessao);
            encerrada = consulta.exec() && consulta.numRowsAffected() > 0;
        }
    }
    if (encerrada)
        escreveLogPrograma(QStringLiteral("Sessão %1 do servidor, deixada com uma transação aberta por uma conexão "
                                          "perdida, foi encerrada")
                               .arg(sessao));
}

void TSQLConnection::Close()
{
    if (m_transacaoArquivo)
        m_transacaoArquivo->encerra(QStringLiteral("a conexão com o banco foi fechada durante a importação"));
    if (m_transacaoLote)
        m_transacaoLote->encerra(QStringLiteral("a conexão com o banco foi fechada durante a importação"));
    // A transaction still open is undone here rather than left to the server: a rollback that
    // fails, or a connection that no longer answers, marks the session to be ended later.
    if (m_emTransacao) {
        try {
            Rollback();
        } catch (const Erro& erro) {
            escreveLogPrograma(QStringLiteral("Transação aberta não desfeita ao fechar a conexão: ") + erro.mensagem());
        }
    }
    esvaziaCache();
    m_emTransacao = false;
    if (m_driverQtCriado.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_nomeQt, false);
    if (db.isOpen()) {
        VigiaChamada vigia(db.driver());
        db.close();
    }
}

bool TSQLConnection::Connected() const
{
    if (m_driverQtCriado.isEmpty())
        return false;
    return QSqlDatabase::database(m_nomeQt, false).isOpen();
}

QSqlDatabase TSQLConnection::banco() const
{
    return QSqlDatabase::database(m_nomeQt, false);
}

void TSQLConnection::esvaziaCache()
{
    m_controle.clear();
    m_indiceCache.clear();
    m_cache.clear();
}

void TSQLConnection::StartTransaction()
{
    Open();
    if (m_emTransacao)
        throw Erro(QStringLiteral("Já existe uma transação aberta nesta conexão"));
    // Under Firebird a statement prepared before the transaction would run outside it.
    if (m_driver.qtDriver == u"QIBASE")
        esvaziaCache();
    if (m_sessao == 0)
        m_sessao = leSessao();
    QSqlDatabase db = banco();
    VigiaChamada vigia(db.driver());
    if (!db.transaction())
        throw Erro(QStringLiteral("Não foi possível iniciar a transação: ") + db.lastError().text());
    m_emTransacao = true;
    ++m_transacoesIniciadas;
}

void TSQLConnection::Commit()
{
    if (!m_emTransacao)
        throw Erro(QStringLiteral("Não há transação aberta para confirmar"));
    if (m_driver.qtDriver == u"QIBASE")
        esvaziaCache();
    m_emTransacao = false;
    QSqlDatabase db = banco();
    bool confirmada = false;
    {
        VigiaChamada vigia(db.driver());
        confirmada = db.commit();
    }
    if (!confirmada) {
        marcaSessaoSuspeita();
        throw Erro(QStringLiteral("Não foi possível confirmar a transação: ") + db.lastError().text());
    }
}

void TSQLConnection::Rollback()
{
    if (!m_emTransacao)
        return;
    if (m_driver.qtDriver == u"QIBASE")
        esvaziaCache();
    m_emTransacao = false;
    QSqlDatabase db = banco();
    bool desfeita = false;
    {
        VigiaChamada vigia(db.driver());
        desfeita = db.rollback();
    }
    if (!desfeita) {
        marcaSessaoSuspeita();
        throw Erro(QStringLiteral("Não foi possível desfazer a transação: ") + db.lastError().text());
    }
    // The Firebird client reports a rollback on a broken connection as done: whether the
    // server heard it is told by the connection still answering.
    if (!respondendo())
        marcaSessaoSuspeita();
}

void TSQLConnection::defineEsperaCurta(bool curta)
{
    // Firebird: Qt's driver begins every transaction with the client's default (wait for the
    // row), and the client's cancel does not reach a statement waiting for a lock: nothing to set.
    if (curta == m_esperaCurta || ehFirebird() || !Connected())
        return;
    QSqlQuery consulta(banco());
    const QString sql = curta ? QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")
                              : QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT");
    if (!consulta.exec(sql))
        throw Erro(consulta.lastError().text() + QStringLiteral(" [") + sql + u']');
    m_esperaCurta = curta;
}

bool TSQLConnection::respondendo()
{
    QSqlQuery consulta(banco());
    consulta.setForwardOnly(true);
    VigiaChamada vigia(banco().driver());
    return consulta.exec(m_driver.qtDriver == u"QMYSQL" ? QStringLiteral("SELECT 1")
                                                        : QStringLiteral("SELECT 1 FROM RDB$DATABASE")) &&
           consulta.next();
}

std::shared_ptr<QSqlQuery> TSQLConnection::preparado(const QString& sql)
{
    const bool guarda = m_emTransacao || m_driver.qtDriver != u"QIBASE";
    if (guarda) {
        const auto achado = m_indiceCache.find(sql);
        if (achado != m_indiceCache.end()) {
            m_cache.splice(m_cache.begin(), m_cache, achado->second);
            return achado->second->second;
        }
    }
    exigeTransacaoDoArquivo();
    auto consulta = std::make_shared<QSqlQuery>(banco());
    consulta->setForwardOnly(true);
    ++m_preparacoes;
    bool preparada = false;
    {
        VigiaChamada vigia(consulta->driver());
        preparada = consulta->prepare(sql);
        if (vigia.cancelada())
            m_perdida = true;
    }
    if (!preparada)
        falhou(consulta->lastError(), sql);
    if (guarda) {
        m_cache.emplace_front(sql, consulta);
        m_indiceCache[sql] = m_cache.begin();
        if (m_cache.size() > kCapacidadeCache) {
            m_indiceCache.erase(m_cache.back().first);
            m_cache.pop_back();
        }
    }
    return consulta;
}

bool TSQLConnection::ehFirebird() const
{
    return m_driver.qtDriver == u"QIBASE";
}

const TDialeto& TSQLConnection::dialeto() const
{
    const QString& banco = m_driver.databaseName;
    if (banco != u"MySQL" && banco != u"Firebird")
        throw Erro(banco.isEmpty() ? QStringLiteral("Nenhum banco conectado: a instrução foi recusada")
                                   : QStringLiteral("Banco de dados \"%1\" desconhecido: a instrução foi recusada").arg(banco));
    return TDialeto::doBanco(banco);
}

void TSQLConnection::alerta(const QString& texto) const
{
    if (m_alertas)
        m_alertas(texto);
    else
        escreveLogPrograma(texto);
}

QVariant TSQLConnection::valorDeControle(const QString& sql)
{
    QSqlQuery avulsa(banco());
    QSqlQuery* consulta = &avulsa;
    if (ehFirebird() && m_emTransacao) {
        std::unique_ptr<QSqlQuery>& guardada = m_controle[sql];
        if (!guardada) {
            guardada = std::make_unique<QSqlQuery>(banco());
            guardada->setForwardOnly(true);
            VigiaChamada vigia(guardada->driver());
            if (!guardada->prepare(sql)) {
                m_perdida = true;
                const QString motivo = guardada->lastError().text();
                guardada.reset();
                throw Erro(motivo + QStringLiteral(" [") + sql + u']');
            }
        }
        consulta = guardada.get();
    }
    consulta->setForwardOnly(true);
    VigiaChamada vigia(consulta->driver());
    const bool lida = consulta == &avulsa ? consulta->exec(sql) && consulta->next() : consulta->exec() && consulta->next();
    if (!lida) {
        // A connection that cannot answer this cannot carry on with anything else.
        m_perdida = true;
        throw Erro(consulta->lastError().text() + QStringLiteral(" [") + sql + u']');
    }
    const QVariant valor = consulta->value(0);
    consulta->finish();
    return valor;
}

qint64 TSQLConnection::numeroDaTransacao()
{
    return valorDeControle(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong();
}

bool TSQLConnection::emTransacaoNoServidor()
{
    return valorDeControle(QStringLiteral("SELECT @@in_transaction")).toInt() == 1;
}

qint64 TSQLConnection::iniciaTransacaoNumerada()
{
    StartTransaction();
    if (!ehFirebird())
        return 0;
    try {
        return numeroDaTransacao();
    } catch (const Erro&) {
        Rollback();
        throw;
    }
}

bool TSQLConnection::mesmaTransacaoNoServidor(qint64 numero)
{
    try {
        if (ehFirebird())
            return numero != 0 && numeroDaTransacao() == numero;
        return emTransacaoNoServidor();
    } catch (const Erro&) {
        return false;
    }
}

void TSQLConnection::exigeTransacaoDoArquivo()
{
    if (m_transacaoLote) {
        if (!m_emTransacao || !Connected())
            m_transacaoLote->encerra(QStringLiteral("a conexão com o banco foi fechada durante a importação"));
        // Whatever the batch ran would now commit by itself.
        if (m_transacaoLote->encerrada()) {
            if (m_transacaoArquivo)
                m_transacaoArquivo->encerra(m_transacaoLote->motivo());
            else
                throw Erro(QStringLiteral("A transação dos arquivos foi encerrada: ") + m_transacaoLote->motivo());
        }
    }
    if (!m_transacaoArquivo)
        return;
    // A connection closed and opened again under the file has lost its transaction: whatever
    // ran next would commit by itself.
    if (!m_emTransacao || !Connected())
        m_transacaoArquivo->encerra(QStringLiteral("a conexão com o banco foi fechada durante a importação"));
    m_transacaoArquivo->exigeAtiva();
}

void TSQLConnection::executa(QSqlQuery& consulta, const QString& sql, const QString* texto)
{
    exigeTransacaoDoArquivo();
    bool executada = false;
    {
        VigiaChamada vigia(consulta.driver());
        executada = texto ? consulta.exec(*texto) : consulta.exec();
        if (vigia.cancelada())
            m_perdida = true;
    }
    if (executada)
        return;
    const QSqlError erro = consulta.lastError();
    consulta.finish();
    falhou(erro, sql);
}

void TSQLConnection::falhou(const QSqlError& erro, const QString& sql)
{
    const QString motivo = erro.text() + QStringLiteral(" [") + sql + u']';
    Natureza natureza = ehFirebird() ? naturezaFirebird(erro) : naturezaMySql(erro);
    if (m_perdida || !Connected())
        natureza = Natureza::Conexao;
    if (natureza == Natureza::Conexao)
        m_perdida = true;
    if (natureza == Natureza::Concorrencia)
        ++m_concorrencias;
    TTransacaoArquivo* transacao = m_transacaoArquivo;
    if (!transacao) {
        // Between the files of a batch: a failure that took the server's transaction ends the
        // batch, so that nothing after it runs in autocommit.
        if (m_transacaoLote && !(natureza == Natureza::Dados && m_transacaoLote->continuaNoServidor()))
            m_transacaoLote->encerra(motivo);
        throw Erro(motivo);
    }
    // A refused value leaves the transaction as it was on both servers, unless the server says
    // otherwise: whatever it undid, nothing more of the file may run.
    if (natureza == Natureza::Dados && transacao->continuaNoServidor())
        throw Erro(motivo);
    transacao->encerra(motivo);
    throw FalhaDoArquivo(motivo);
}
