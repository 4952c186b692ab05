#include "importing/ContextoArquivo.h"

#include "session/TSQLConnection.h"
#include "session/TransacaoDoArquivo.h"
#include "platform/LogPrograma.h"

#include <algorithm>

ContextoEmpresa ContextoEmpresa::de(int id, const QString& diversos)
{
    ContextoEmpresa empresa;
    empresa.id = id;
    empresa.diversosPos9 = diversos.mid(8, 1);
    empresa.diversosPos10 = diversos.mid(9, 1);
    empresa.diversosPos11 = diversos.mid(10, 1);
    return empresa;
}

ContextoArquivo::ContextoArquivo(TSQLConnection& conexao, ContextoEmpresa empresa, QString caminho, QString identidade)
    : m_conexao(conexao), m_empresa(std::move(empresa)), m_caminho(std::move(caminho)), m_identidade(std::move(identidade))
{
}

TransacaoDoArquivo* ContextoArquivo::transacao() const
{
    return m_conexao.transacaoArquivo();
}

void ContextoArquivo::GravaLogImportacao(const QString& Erro)
{
    m_linhasDoLog.push_back(TLogImportacaoController::linha(Erro));
}

void ContextoArquivo::recusaRegistro(const QString& oque, const QString& motivo)
{
    escreveLogPrograma(oque + QStringLiteral(": ") + motivo);
    m_motivoDaRecusa = motivo;
    GravaLogImportacao(TextoLog);
}

ContextoArquivo::LugarNoLog ContextoArquivo::lugarNoLog()
{
    // Counted in the rows logged in order: rows put in later do not move the places taken.
    return {m_linhasDoLog.size() - m_lugaresTardios.size(), ++m_lugaresDados};
}

void ContextoArquivo::recusaRegistroNoLugar(const LugarNoLog& lugar, const QString& oque, const QString& motivo, const QString& texto)
{
    escreveLogPrograma(oque + QStringLiteral(": ") + motivo);
    m_motivoDaRecusa = motivo;
    const auto antes = [](const LugarNoLog& a, const LugarNoLog& b) {
        return a.posicao < b.posicao || (a.posicao == b.posicao && a.ordem < b.ordem);
    };
    std::size_t indice = lugar.posicao;
    for (const LugarNoLog& outro : m_lugaresTardios) {
        if (antes(outro, lugar))
            ++indice;
    }
    indice = std::min(indice, m_linhasDoLog.size());
    m_linhasDoLog.insert(m_linhasDoLog.begin() + static_cast<std::ptrdiff_t>(indice), TLogImportacaoController::linha(texto));
    m_lugaresTardios.push_back(lugar);
}

QString ContextoArquivo::comMotivo(const QString& oque, const QString& motivo)
{
    return motivo.isEmpty() ? oque : oque + QStringLiteral(": ") + motivo;
}

QStringList ContextoArquivo::textosDoLog() const
{
    QStringList textos;
    for (const LinhaLogImportacao& linha : m_linhasDoLog)
        textos << linha.erro;
    return textos;
}

void ContextoArquivo::liberaLog(bool gravar)
{
    std::vector<LinhaLogImportacao> linhas;
    linhas.swap(m_linhasDoLog);
    m_lugaresTardios.clear();
    if (!gravar)
        return;
    for (const LinhaLogImportacao& linha : linhas)
        TLogImportacaoController::grava(m_conexao, linha);
}

void ContextoArquivo::falha(const QString& motivo) const
{
    falhaDoArquivo(m_conexao, motivo);
}

void ContextoArquivo::alerta(const QString& texto) const
{
    m_conexao.alerta(texto);
}
