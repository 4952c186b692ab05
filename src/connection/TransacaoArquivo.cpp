#include "connection/TransacaoArquivo.h"

#include "connection/TSQLConnection.h"
#include "connection/VigiaChamadas.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QSqlQuery>

namespace {
TTransacaoArquivo* transacaoAtual = nullptr;
quint64 ultimaSerie = 0;
}  // namespace

TTransacaoArquivo::TTransacaoArquivo(TSQLConnection& conexao) : m_conexao(conexao), m_vigia(conexao.banco().driver())
{
    m_conexao.StartTransaction();
    if (m_conexao.ehFirebird()) {
        try {
            m_numero = m_conexao.numeroDaTransacao();
        } catch (const Erro&) {
            m_conexao.Rollback();
            throw;
        }
    }
    m_conexao.defineTransacaoArquivo(this);
    m_serie = ++ultimaSerie;
    transacaoAtual = this;
}

TTransacaoArquivo::~TTransacaoArquivo()
{
    if (transacaoAtual == this)
        transacaoAtual = nullptr;
    m_conexao.defineTransacaoArquivo(nullptr);
    if (m_terminada || !m_conexao.InTransaction())
        return;
    try {
        m_conexao.Rollback();
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Falha ao desfazer a importação do arquivo: ") + erro.mensagem());
    }
}

void TTransacaoArquivo::encerra(const QString& motivo)
{
    if (m_encerrada)
        return;
    m_encerrada = true;
    m_motivo = motivo;
}

void TTransacaoArquivo::exigeAtiva() const
{
    if (m_encerrada)
        throw FalhaDoArquivo(QStringLiteral("A transação do arquivo foi encerrada: ") + m_motivo);
}

bool TTransacaoArquivo::continuaNoServidor()
{
    try {
        if (m_conexao.ehFirebird())
            return m_numero != 0 && m_conexao.numeroDaTransacao() == m_numero;
        return m_conexao.emTransacaoNoServidor();
    } catch (const Erro&) {
        return false;
    }
}

void TTransacaoArquivo::antesDeConfirmar(std::function<void()> envia)
{
    m_antesDeConfirmar.push_back(std::move(envia));
}

void TTransacaoArquivo::confirma()
{
    exigeAtiva();
    for (std::size_t i = 0; i < m_antesDeConfirmar.size(); ++i) {  // an entry may add another
        const std::function<void()> envia = m_antesDeConfirmar[i];
        envia();
    }
    m_antesDeConfirmar.clear();
    exigeAtiva();
    if (!continuaNoServidor()) {
        encerra(QStringLiteral("o banco não tem mais a transação do arquivo aberta"));
        exigeAtiva();
    }
    m_conexao.Commit();
    m_terminada = true;
}

TTransacaoArquivo* TTransacaoArquivo::atual()
{
    return transacaoAtual;
}

quint64 TTransacaoArquivo::serieAtual()
{
    return transacaoAtual ? transacaoAtual->m_serie : 0;
}

void TTransacaoArquivo::falha(const QString& motivo)
{
    if (transacaoAtual)
        transacaoAtual->encerra(motivo);
    throw FalhaDoArquivo(motivo);
}
