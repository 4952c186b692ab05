#include "session/TSQLConnection.h"

#include "session/ComandosMySQL.h"
#include "session/ConsultaPreparavel.h"
#include "session/TransacaoFirebird.h"
#include "session/Dialeto.h"
#include "session/TransacaoDoArquivo.h"
#include "session/TransacaoDoLote.h"
#include "session/ValorVinculado.h"
#include "session/VigiaChamadas.h"
#include "platform/Erro.h"
#include "platform/ErroTraduzido.h"
#include "platform/LogPrograma.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <utility>

#include <sys/stat.h>

namespace {
QAtomicInt contadorConexoes;
}  // namespace

ResultadoComando::~ResultadoComando()
{
    if (m_consulta)
        m_consulta->finish();
}

qint64 ResultadoComando::linhasAfetadas() const
{
    return m_consulta ? m_consulta->numRowsAffected() : m_linhas;
}

QVariant ResultadoComando::chaveGerada() const
{
    if (m_consulta)
        return m_consulta->lastInsertId();
    return m_chave > 0 ? QVariant(static_cast<qulonglong>(m_chave)) : QVariant();
}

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

void TSQLConnection::configuraDriver(const DriverInfo& linha)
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
    meuDialeto().configuraAbertura(db, [this](const QString& nome) { return parametro(nome); });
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
        // Said in Portuguese with what to do, the driver's own text kept after it.
        const QString motivo = ErroTraduzido(semSenha(db.lastError().text())).completo();
        db.setPassword(QString());
        throw Erro(QStringLiteral("Não foi possível conectar ao banco %1 (%2): %3")
                       .arg(m_driver.databaseName, db.databaseName(), motivo));
    }
    m_sessao = 0;
    m_esperaCurta = false;  // a new session waits as the server says
    m_arquivoAberto.reset();
    const QString arquivo = meuDialeto().arquivoNestaMaquina([this](const QString& nome) { return parametro(nome); });
    struct stat st {};
    if (!arquivo.isEmpty() && ::stat(QFile::encodeName(arquivo).constData(), &st) == 0)
        m_arquivoAberto = ArquivoAberto{QFile::encodeName(arquivo), static_cast<quint64>(st.st_dev),
                                        static_cast<quint64>(st.st_ino)};
    if (m_sessaoSuspeita != 0)
        encerraSessaoSuspeita();
}

qint64 TSQLConnection::leSessao()
{
    const QString sql = meuDialeto().sessaoSql();
    if (sql.isEmpty())
        return 0;
    QSqlQuery consulta(banco());
    consulta.setForwardOnly(true);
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
    const QString sql = meuDialeto().encerraSessaoSql(sessao);
    if (sql.isEmpty())
        return;
    QSqlQuery consulta(banco());
    consulta.setForwardOnly(true);
    VigiaChamada vigia(banco().driver());
    if (consulta.exec(sql) && meuDialeto().sessaoEncerrada(consulta))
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
    m_firebird.reset();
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

bool TSQLConnection::arquivoTrocado() const
{
    if (!m_arquivoAberto || !Connected())
        return false;
    struct stat st {};
    return ::stat(m_arquivoAberto->caminho.constData(), &st) != 0 ||
           static_cast<quint64>(st.st_dev) != m_arquivoAberto->dispositivo ||
           static_cast<quint64>(st.st_ino) != m_arquivoAberto->inode;
}

QString TSQLConnection::arquivoAusente() const
{
    bool nesteProcesso = false;
    const QString arquivo =
        meuDialeto().arquivoNestaMaquina([this](const QString& nome) { return parametro(nome); }, &nesteProcesso);
    struct stat st {};
    if (arquivo.isEmpty() || !nesteProcesso || ::stat(QFile::encodeName(arquivo).constData(), &st) == 0)
        return {};
    return errno == ENOENT || errno == ENOTDIR ? arquivo : QString();
}

QSqlDatabase TSQLConnection::banco() const
{
    return QSqlDatabase::database(m_nomeQt, false);
}

void TSQLConnection::esvaziaCache()
{
    if (m_comandosMySQL)
        m_comandosMySQL->esvazia();
    m_controle.clear();
    m_indiceCache.clear();
    m_cache.clear();
}

void TSQLConnection::StartTransaction()
{
    Open();
    if (m_emTransacao)
        throw Erro(QStringLiteral("Já existe uma transação aberta nesta conexão"));
    // A statement prepared before the transaction would run outside it.
    if (meuDialeto().preparadoPorTransacao())
        esvaziaCache();
    if (m_sessao == 0)
        m_sessao = leSessao();
    QSqlDatabase db = banco();
    VigiaChamada vigia(db.driver());
    if (ehFirebird()) {
        if (!m_firebird || m_firebird->driver() != db.driver())
            m_firebird = std::make_unique<TransacaoFirebird>(db.driver());
        if (!m_firebird->inicia())
            throw Erro(QStringLiteral("Não foi possível iniciar a transação: ") + m_firebird->erro().text());
    } else if (!db.transaction()) {
        throw Erro(QStringLiteral("Não foi possível iniciar a transação: ") + db.lastError().text());
    }
    m_emTransacao = true;
    ++m_transacoesIniciadas;
}

QSqlError TSQLConnection::erroDaTransacao() const
{
    return m_firebird ? m_firebird->erro() : banco().lastError();
}

void TSQLConnection::Commit()
{
    if (!m_emTransacao)
        throw Erro(QStringLiteral("Não há transação aberta para confirmar"));
    if (meuDialeto().preparadoPorTransacao())
        esvaziaCache();
    m_emTransacao = false;
    QSqlDatabase db = banco();
    bool confirmada = false;
    {
        VigiaChamada vigia(db.driver());
        confirmada = m_firebird ? m_firebird->confirma() : db.commit();
    }
    if (!confirmada) {
        marcaSessaoSuspeita();
        throw Erro(QStringLiteral("Não foi possível confirmar a transação: ") + erroDaTransacao().text());
    }
}

void TSQLConnection::Rollback()
{
    if (!m_emTransacao)
        return;
    if (meuDialeto().preparadoPorTransacao())
        esvaziaCache();
    m_emTransacao = false;
    QSqlDatabase db = banco();
    bool desfeita = false;
    {
        VigiaChamada vigia(db.driver());
        desfeita = m_firebird ? m_firebird->desfaz() : db.rollback();
    }
    if (!desfeita) {
        marcaSessaoSuspeita();
        throw Erro(QStringLiteral("Não foi possível desfazer a transação: ") + erroDaTransacao().text());
    }
    // The Firebird client reports a rollback on a broken connection as done: whether the
    // server heard it is told by the connection still answering.
    if (!respondendo())
        marcaSessaoSuspeita();
}

void TSQLConnection::defineEsperaCurta(bool curta)
{
    if (curta == m_esperaCurta || !Connected())
        return;
    const QString sql = meuDialeto().esperaCurtaSql(curta);
    if (sql.isEmpty())
        return;
    QSqlQuery consulta(banco());
    if (!consulta.exec(sql))
        throw Erro(consulta.lastError().text() + QStringLiteral(" [") + sql + u']');
    m_esperaCurta = curta;
}

bool TSQLConnection::respondendo()
{
    QSqlQuery consulta(banco());
    consulta.setForwardOnly(true);
    VigiaChamada vigia(banco().driver());
    return consulta.exec(meuDialeto().pingSql()) && consulta.next();
}

std::shared_ptr<QSqlQuery> TSQLConnection::preparado(const QString& sql)
{
    const bool guarda = m_emTransacao || !meuDialeto().preparadoPorTransacao();
    if (guarda) {
        const auto achado = m_indiceCache.find(sql);
        if (achado != m_indiceCache.end()) {
            m_cache.splice(m_cache.begin(), m_cache, achado->second);
            return achado->second->second;
        }
    }
    exigeTransacaoDoArquivo();
    // MySQL: through the client library on this session, without Qt's reset before each run.
    std::shared_ptr<QSqlQuery> consulta = consultaPreparavel(banco(), m_emTransacao ? m_firebird.get() : nullptr);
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
    return m_driver.databaseName == u"Firebird";
}

const Dialeto& TSQLConnection::dialeto() const
{
    return Dialeto::comDriver(m_driver.databaseName);
}

const Dialeto& TSQLConnection::meuDialeto() const
{
    return Dialeto::doBanco(m_driver.databaseName);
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
    if (meuDialeto().preparadoPorTransacao() && m_emTransacao) {
        std::unique_ptr<QSqlQuery>& guardada = m_controle[sql];
        if (!guardada) {
            guardada = consultaPreparavel(banco(), m_firebird.get());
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
    const QString sql = meuDialeto().numeroTransacaoSql();
    if (sql.isEmpty())
        throw Erro(QStringLiteral("O banco %1 não numera as transações").arg(m_driver.databaseName));
    return valorDeControle(sql).toLongLong();
}

bool TSQLConnection::emTransacaoNoServidor()
{
    const QString sql = meuDialeto().emTransacaoSql();
    if (sql.isEmpty())
        throw Erro(QStringLiteral("O banco %1 não diz se a sessão tem uma transação aberta").arg(m_driver.databaseName));
    return valorDeControle(sql).toInt() == 1;
}

qint64 TSQLConnection::iniciaTransacaoNumerada()
{
    StartTransaction();
    if (meuDialeto().numeroTransacaoSql().isEmpty())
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
        if (!meuDialeto().numeroTransacaoSql().isEmpty())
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
    if (m_antesDoProximo)
        std::exchange(m_antesDoProximo, nullptr)();
    bool executada = false;
    {
        VigiaChamada vigia(consulta.driver());
        if (texto && m_emTransacao && m_firebird) {
            // A text of its own runs in the program's transaction too, not in one of Qt's.
            consulta = std::move(*consultaPreparavel(banco(), m_firebird.get()));
            executada = consulta.exec(*texto);
        } else {
            executada = texto ? consulta.exec(*texto) : consulta.exec();
        }
        if (vigia.cancelada())
            m_perdida = true;
    }
    if (executada)
        return;
    const QSqlError erro = consulta.lastError();
    consulta.finish();
    falhou(erro, sql);
}

st_mysql* TSQLConnection::handleMySQL() const
{
    if (ehFirebird() || !Connected())
        return nullptr;
    return ComandosMySQL::handleDe(banco().driver()->handle());
}

ResultadoComando TSQLConnection::comando(const QString& sql, const QVariantList& valores)
{
    st_mysql* mysql = handleMySQL();
    if (!mysql) {
        std::shared_ptr<QSqlQuery> consulta = preparado(sql);
        vinculaPosicionais(*consulta, valores);
        executa(*consulta, sql);
        return ResultadoComando(std::move(consulta));
    }
    exigeTransacaoDoArquivo();
    if (m_antesDoProximo)
        std::exchange(m_antesDoProximo, nullptr)();
    if (!m_comandosMySQL)
        m_comandosMySQL = std::make_unique<ComandosMySQL>();
    bool preparou = false;
    const ComandosMySQL::Execucao feita = m_comandosMySQL->executa(mysql, sql, valores, preparou);
    if (preparou)
        ++m_preparacoes;
    if (!feita.executada)
        falhou(feita.erro, sql);
    return ResultadoComando(feita.linhasAfetadas, feita.chaveGerada);
}

void TSQLConnection::falhou(const QSqlError& erro, const QString& sql)
{
    const QString motivo = erro.text() + QStringLiteral(" [") + sql + u']';
    using Natureza = Dialeto::Natureza;
    Natureza natureza = meuDialeto().natureza(erro);
    if (m_perdida || !Connected())
        natureza = Natureza::Conexao;
    if (natureza == Natureza::Conexao)
        m_perdida = true;
    if (natureza == Natureza::Concorrencia)
        ++m_concorrencias;
    TransacaoDoArquivo* transacao = m_transacaoArquivo;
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
