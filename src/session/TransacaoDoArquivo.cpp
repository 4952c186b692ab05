#include "session/TransacaoDoArquivo.h"

#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/TransacaoDoLote.h"
#include "session/VigiaChamadas.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QSqlQuery>

namespace {

// One name for every file: a savepoint set again under the same name replaces the earlier one,
// on both servers, so a batch never holds more than one.
const QString kSavepoint = QStringLiteral("SAVEPOINT QB_ARQUIVO");
const QString kVoltaAoSavepoint = QStringLiteral("ROLLBACK TO SAVEPOINT QB_ARQUIVO");

void executaControle(TSQLConnection& conexao, const QString& sql)
{
    // A server that prepares every text it runs (Firebird) gets it prepared once per batch;
    // MySQL runs a text in one round trip, where a prepared statement takes two.
    if (conexao.dialeto().preparaTodoTexto()) {
        const auto consulta = conexao.preparado(sql);
        conexao.executa(*consulta, sql);
        return;
    }
    QSqlQuery consulta(conexao.banco());
    conexao.executa(consulta, sql, &sql);
}

}  // namespace

TransacaoDoArquivo::TransacaoDoArquivo(TSQLConnection& conexao)
    : m_conexao(conexao), m_lote(conexao.transacaoLote()), m_vigia(conexao.banco().driver())
{
    if (m_lote) {
        // The connection refuses it when the batch has ended.
        executaControle(m_conexao, kSavepoint);
        m_numero = m_lote->numero();
    } else {
        m_numero = m_conexao.iniciaTransacaoNumerada();
    }
    m_conexao.defineTransacaoArquivo(this);
}

TransacaoDoArquivo::~TransacaoDoArquivo()
{
    m_conexao.defineTransacaoArquivo(nullptr);
    if (!m_terminada)
        desfaz();
}

void TransacaoDoArquivo::desfaz()
{
    if (!m_lote) {
        if (!m_conexao.InTransaction())
            return;
        try {
            m_conexao.Rollback();
        } catch (const Erro& erro) {
            escreveLogPrograma(QStringLiteral("Falha ao desfazer a importação do arquivo: ") + erro.mensagem());
        }
        return;
    }
    if (m_lote->encerrada())
        return;  // the whole batch goes back
    try {
        executaControle(m_conexao, kVoltaAoSavepoint);
    } catch (const Erro& erro) {
        m_lote->encerra(QStringLiteral("o arquivo não pôde ser desfeito sozinho: ") + erro.mensagem());
        return;
    }
    // A failure that ended the file may have taken the server's transaction with it (a
    // deadlock): then the files before it in the batch are gone too.
    if (m_encerrada && !m_lote->continuaNoServidor())
        m_lote->encerra(m_motivo);
}

void TransacaoDoArquivo::encerra(const QString& motivo)
{
    if (m_encerrada)
        return;
    m_encerrada = true;
    m_motivo = motivo;
}

void TransacaoDoArquivo::exigeAtiva() const
{
    if (m_encerrada)
        throw FalhaDoArquivo(QStringLiteral("A transação do arquivo foi encerrada: ") + m_motivo);
}

bool TransacaoDoArquivo::continuaNoServidor()
{
    return m_conexao.mesmaTransacaoNoServidor(m_numero);
}

void TransacaoDoArquivo::antesDeConfirmar(std::function<void()> envia)
{
    m_antesDeConfirmar.push_back(std::move(envia));
}

void TransacaoDoArquivo::confirma()
{
    exigeAtiva();
    for (std::size_t i = 0; i < m_antesDeConfirmar.size(); ++i) {  // an entry may add another
        const std::function<void()> envia = m_antesDeConfirmar[i];
        envia();
    }
    m_antesDeConfirmar.clear();
    exigeAtiva();
    if (m_lote) {
        // Nothing is committed here: the batch asks the server before its own commit.
        m_terminada = true;
        return;
    }
    if (!continuaNoServidor()) {
        encerra(QStringLiteral("o banco não tem mais a transação do arquivo aberta"));
        exigeAtiva();
    }
    m_conexao.Commit();
    m_terminada = true;
}

void falhaDoArquivo(TSQLConnection& conexao, const QString& motivo)
{
    if (TransacaoDoArquivo* transacao = conexao.transacaoArquivo())
        transacao->encerra(motivo);
    throw FalhaDoArquivo(motivo);
}

namespace {
bool transacaoPorArquivo = true;
}  // namespace

void DefineTransacaoPorArquivo(bool ligada)
{
    transacaoPorArquivo = ligada;
}

bool TransacaoPorArquivo()
{
    return transacaoPorArquivo;
}
