#include "importing/ObservadorLogPrograma.h"

#include "platform/LogPrograma.h"

void ObservadorLogPrograma::textoConexao(const QString& texto)
{
    if (texto == m_ultimoTextoConexao)
        return;
    m_ultimoTextoConexao = texto;
    escreveLogPrograma(texto);
}

void ObservadorLogPrograma::textoStatus(const QString& texto)
{
    m_statusPendente = texto;
}

void ObservadorLogPrograma::progresso(int /*minimo*/, int /*maximo*/, int /*posicao*/)
{
}

void ObservadorLogPrograma::arquivoTratado(const QString& tipo, const QString& nome, bool importado)
{
    if (!m_statusPendente.isEmpty()) {
        escreveLogPrograma(m_statusPendente);
        m_statusPendente.clear();
    }
    escreveLogPrograma(importado ? QStringLiteral("%1 importado: %2").arg(tipo, nome)
                                 : QStringLiteral("%1 não importado, fica na pasta de troca: %2").arg(tipo, nome));
}
