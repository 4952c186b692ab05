#include "session/TransacaoDoLote.h"

#include "session/TSQLConnection.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

TransacaoDoLote::TransacaoDoLote(TSQLConnection& conexao) : m_conexao(conexao)
{
    m_numero = m_conexao.iniciaTransacaoNumerada();
    m_conexao.defineTransacaoLote(this);
}

TransacaoDoLote::~TransacaoDoLote()
{
    if (m_conexao.transacaoLote() == this)
        m_conexao.defineTransacaoLote(nullptr);
    if (m_terminada || !m_conexao.InTransaction())
        return;
    try {
        m_conexao.Rollback();
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Falha ao desfazer a transação dos arquivos: ") + erro.mensagem());
    }
}

void TransacaoDoLote::encerra(const QString& motivo)
{
    if (m_encerrada)
        return;
    m_encerrada = true;
    m_motivo = motivo;
}

bool TransacaoDoLote::continuaNoServidor()
{
    return m_conexao.mesmaTransacaoNoServidor(m_numero);
}

bool TransacaoDoLote::acrescentaMarca(const QString& identidade)
{
    if (!m_gravaMarcas || m_encerrada)
        return false;
    m_marcas << identidade;
    return true;
}

void TransacaoDoLote::confirma()
{
    if (!m_encerrada && !m_marcas.isEmpty()) {
        // The marks go in the same transaction as their files' rows: both or neither. A failure
        // here leaves the batch to be rolled back, its files in the folder.
        QStringList marcas;
        marcas.swap(m_marcas);
        m_gravaMarcas(marcas);
    }
    if (!m_encerrada && !continuaNoServidor())
        encerra(QStringLiteral("o banco não tem mais a transação dos arquivos aberta"));
    if (m_encerrada)
        throw FalhaDoArquivo(QStringLiteral("A transação dos arquivos foi encerrada: ") + m_motivo);
    m_conexao.defineTransacaoLote(nullptr);
    m_terminada = true;  // a commit that fails leaves nothing to roll back: the connection says so
    m_conexao.Commit();
}
