#include "importing/ProdutosExistentes.h"

#include "importing/ContextoArquivo.h"
#include "persistence/ComandoSql.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "session/VigiaChamadas.h"

std::optional<bool> ProdutosExistentes::existe(ContextoArquivo& arquivo, int id)
{
    if (!arquivo.transacao() || m_desistiu)
        return std::nullopt;
    if (!m_carregado && ++m_consultas >= kConsultasAntesDeLer) {
        try {
            le(arquivo);
        } catch (const Erro& erro) {
            m_desistiu = true;
            escreveLogPrograma(QStringLiteral("Chaves dos produtos não lidas de uma vez (cada registro consulta a sua): ") +
                               erro.mensagem());
        }
    }
    if (!m_carregado)
        return std::nullopt;
    return id >= 0 && static_cast<std::size_t>(id) < m_existe.size() && m_existe[static_cast<std::size_t>(id)];
}

void ProdutosExistentes::inserido(int id)
{
    if (!m_carregado)
        return;
    if (id < 0 || id > kMaiorChave) {
        m_desistiu = true;
        m_carregado = false;
        return;
    }
    if (static_cast<std::size_t>(id) >= m_existe.size())
        m_existe.resize(static_cast<std::size_t>(id) + 1, false);
    m_existe[static_cast<std::size_t>(id)] = true;
}

void ProdutosExistentes::le(ContextoArquivo& arquivo)
{
    std::vector<bool> existe;
    const auto consulta = ExecutaSql(arquivo.conexao(), QStringLiteral("select ID from PRODUTO"));
    while (proximaLinha(*consulta)) {
        const qlonglong id = consulta->value(0).toLongLong();
        if (id < 0 || id > kMaiorChave) {
            consulta->finish();
            m_desistiu = true;
            return;
        }
        if (static_cast<std::size_t>(id) >= existe.size())
            existe.resize(static_cast<std::size_t>(id) + 1, false);
        existe[static_cast<std::size_t>(id)] = true;
    }
    consulta->finish();
    m_existe = std::move(existe);
    m_carregado = true;
}
