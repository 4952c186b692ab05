#include "importing/ObservadorLogPrograma.h"

#include "platform/NomeExibido.h"

#include "platform/LogPrograma.h"

void ObservadorLogPrograma::textoConexao(const QString& texto)
{
    // A tick shows two texts in turn: each is an event once per connection, not per tick.
    if (m_textosDaConexao.contains(texto))
        return;
    m_textosDaConexao.insert(texto);
    escreveLogPrograma(texto);
}

void ObservadorLogPrograma::estadoConexao(bool conectado, const QString& /*motivo*/)
{
    if (!conectado)
        m_textosDaConexao.clear();
}

void ObservadorLogPrograma::textoStatus(const QString& texto)
{
    m_statusPendente = texto;
}

void ObservadorLogPrograma::progresso(int /*minimo*/, int /*maximo*/, int /*posicao*/)
{
}

void ObservadorLogPrograma::arquivoTratado(const QString& tipo, const QString& nome, bool importado, bool noticia)
{
    // The same failure of the same file is written once, not at every pass.
    if (!importado && !noticia)
        return;
    if (!m_statusPendente.isEmpty()) {
        escreveLogPrograma(m_statusPendente);
        m_statusPendente.clear();
    }
    escreveLogPrograma(importado ? QStringLiteral("%1 importado: %2").arg(tipo, nomeParaExibir(nome))
                                 : QStringLiteral("%1 não importado, fica na pasta de troca: %2").arg(tipo, nomeParaExibir(nome)));
}
