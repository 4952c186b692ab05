#include "importing/InsercoesAgrupadas.h"

#include "importing/ContextoArquivo.h"
#include "persistence/ComandoSql.h"
#include "persistence/EmGrupos.h"
#include "persistence/OrvikORM.h"
#include "persistence/VO.h"
#include "platform/Erro.h"
#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/TransacaoDoArquivo.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// A statement of rows holds at most this many: a held group is sent when it is full.
constexpr std::size_t kMaximo = kTamanhosDeGrupo[0];

/// The insert of `linhas` rows into `tabela` with `colunas`, written once per dialect, table,
/// column set and size (the names are the descriptors' own texts, alive as long as the program:
/// their addresses identify them).
const QString& textoDoGrupo(const Dialeto& dialeto, const QString& tabela, const std::vector<TColunaGravada>& colunas,
                            std::size_t linhas)
{
    static std::map<std::vector<const void*>, QString> textos;
    std::vector<const void*> chave{&dialeto, tabela.constData(), reinterpret_cast<const void*>(linhas)};
    for (const TColunaGravada& c : colunas)
        chave.push_back(c.coluna.constData());
    QString& texto = textos[chave];
    if (!texto.isEmpty())
        return texto;
    QStringList nomes;
    QStringList tipos;
    for (const TColunaGravada& c : colunas) {
        nomes << c.coluna;
        // A dialect that states each value's type gets the column's own (width, character set,
        // scale), so that the rows convert exactly as a single insert's would.
        tipos << QStringLiteral("TYPE OF COLUMN ") + tabela + u'.' + c.coluna;
    }
    texto = dialeto.insereLinhasSql(tabela, nomes, tipos, linhas);
    return texto;
}

}  // namespace

void InsercoesAgrupadas::insereJuntas(TSQLConnection& conexao, const std::vector<const TVO*>& objetos)
{
    const Dialeto& dialeto = conexao.dialeto();
    if (!dialeto.insereLinhasJuntas() || objetos.size() < 2) {
        for (const TVO* objeto : objetos)
            TOrvikORM::Inserir(conexao, *objeto);
        return;
    }
    // Rows whose column sets differ (a column left out where its key is 0) go in runs of their own.
    std::size_t inicio = 0;
    while (inicio < objetos.size()) {
        if (!objetos[inicio]->Descritor().tabela()) {
            TOrvikORM::Inserir(conexao, *objetos[inicio]);  // refused as the mapper refuses a class without a table
            ++inicio;
            continue;
        }
        const std::vector<TColunaGravada> colunas = TOrvikORM::ColunasParaInserir(dialeto, *objetos[inicio]);
        QVariantList valores;
        for (const TColunaGravada& c : colunas)
            valores << c.valor;
        std::size_t fim = inicio + 1;
        for (; fim < objetos.size(); ++fim) {
            const std::vector<TColunaGravada> outras = TOrvikORM::ColunasParaInserir(dialeto, *objetos[fim]);
            if (!std::equal(outras.begin(), outras.end(), colunas.begin(), colunas.end(),
                            [](const TColunaGravada& a, const TColunaGravada& b) { return a.coluna.constData() == b.coluna.constData(); }))
                break;
            for (const TColunaGravada& c : outras)
                valores << c.valor;
        }
        const QString& tabela = objetos[inicio]->Descritor().tabela()->Name;
        const qsizetype largura = static_cast<qsizetype>(colunas.size());
        emGrupos(fim - inicio, kTamanhosDeGrupo, [&](std::size_t de, std::size_t ate) {
            if (ate - de == 1)
                TOrvikORM::Inserir(conexao, *objetos[inicio + de]);
            else
                ExecutaComandoPosicional(conexao, textoDoGrupo(dialeto, tabela, colunas, ate - de),
                                         valores.mid(static_cast<qsizetype>(de) * largura, static_cast<qsizetype>(ate - de) * largura));
        });
        inicio = fim;
    }
}

struct InsercoesAgrupadas::Linha {
    std::unique_ptr<TVO> objeto;
    std::optional<int> id;
    QVariantList valores;
    QString textoLog;
    QString oque;
    ContextoArquivo::LugarNoLog lugar;
};

struct InsercoesAgrupadas::Grupo {
    QString tabela;
    std::vector<TColunaGravada> colunas;  // the first row's, for the names
    std::vector<Linha> linhas;
};

InsercoesAgrupadas::InsercoesAgrupadas(ContextoArquivo& arquivo) : m_arquivo(arquivo) {}

InsercoesAgrupadas::~InsercoesAgrupadas()
{
    // Rows still held belong to a file that did not commit: they go with its rollback. The
    // connection must not call back into a file that is gone.
    if (m_ganchoArmado)
        m_arquivo.conexao().defineAntesDoProximo({});
}

void InsercoesAgrupadas::insere(std::unique_ptr<TVO> objeto, std::optional<int> id, const QString& oque)
{
    TSQLConnection& conexao = m_arquivo.conexao();
    TransacaoDoArquivo* transacao = m_arquivo.transacao();
    if (!transacao || !conexao.dialeto().insereLinhasJuntas() || !objeto->Descritor().tabela()) {
        // Outside a file's transaction nothing would send a held row; where rows together are
        // no faster, each goes as it comes (and a class without a table is refused at once).
        if (id)
            TOrvikORM::InserirComId(conexao, *objeto, *id);
        else
            TOrvikORM::Inserir(conexao, *objeto);
        return;
    }
    std::vector<TColunaGravada> colunas = TOrvikORM::ColunasParaInserir(conexao.dialeto(), *objeto, id);
    const QString& tabela = objeto->Descritor().tabela()->Name;
    std::size_t h = std::hash<const void*>()(tabela.constData());
    for (const TColunaGravada& c : colunas)
        h = (h ^ std::hash<const void*>()(c.coluna.constData())) * 0x100000001b3ULL;
    std::vector<Grupo>& candidatos = m_grupos[h];
    auto grupo = std::find_if(candidatos.begin(), candidatos.end(), [&](const Grupo& g) {
        return g.tabela.constData() == tabela.constData() && g.colunas.size() == colunas.size() &&
               std::equal(g.colunas.begin(), g.colunas.end(), colunas.begin(),
                          [](const TColunaGravada& a, const TColunaGravada& b) { return a.coluna.constData() == b.coluna.constData(); });
    });
    if (grupo == candidatos.end()) {
        candidatos.push_back(Grupo{tabela, colunas, {}});
        grupo = candidatos.end() - 1;
    }
    Linha linha{std::move(objeto), id, {}, m_arquivo.TextoLog, oque, m_arquivo.lugarNoLog()};
    linha.valores.reserve(static_cast<qsizetype>(colunas.size()));
    for (TColunaGravada& c : colunas)
        linha.valores << std::move(c.valor);
    grupo->linhas.push_back(std::move(linha));
    ++m_pendentes;

    if (!m_agendadoNoCommit) {
        m_agendadoNoCommit = true;
        m_transacao = transacao;
        transacao->antesDeConfirmar([this] { envia(); });
    }
    if (grupo->linhas.size() >= kMaximo) {
        desarma();
        enviaGrupo(*grupo);
    }
    if (m_pendentes > 0 && !m_ganchoArmado) {
        m_ganchoArmado = true;
        conexao.defineAntesDoProximo([this] {
            m_ganchoArmado = false;
            envia();
        });
    }
}

void InsercoesAgrupadas::envia()
{
    desarma();
    // Rows held for a transaction that ended without commit went with it: sent now they would
    // land outside it (the import-log rows written after a rollback run on this connection).
    const bool mesmaTransacao = m_transacao && m_arquivo.transacao() == m_transacao && !m_transacao->encerrada();
    if (!mesmaTransacao) {
        m_grupos.clear();
        m_pendentes = 0;
        return;
    }
    for (auto& [h, grupos] : m_grupos) {
        for (Grupo& grupo : grupos)
            enviaGrupo(grupo);
    }
    m_grupos.clear();
}

void InsercoesAgrupadas::desarma()
{
    // The rows sent now run statements on the connection, which must not call back for them.
    if (m_ganchoArmado) {
        m_ganchoArmado = false;
        m_arquivo.conexao().defineAntesDoProximo({});
    }
}

void InsercoesAgrupadas::enviaGrupo(Grupo& grupo)
{
    std::vector<Linha> linhas;
    linhas.swap(grupo.linhas);
    m_pendentes -= linhas.size();
    TSQLConnection& conexao = m_arquivo.conexao();
    const Dialeto& dialeto = conexao.dialeto();
    emGrupos(linhas.size(), kTamanhosDeGrupo, [&](std::size_t de, std::size_t ate) {
        if (ate - de == 1) {
            // One row goes as the mapper's own insert: the same statement as unheld.
            enviaUmaAUma(linhas, de, ate);
            return;
        }
        QVariantList valores;
        valores.reserve(static_cast<qsizetype>(ate - de) * linhas[de].valores.size());
        for (std::size_t i = de; i < ate; ++i)
            valores << linhas[i].valores;
        try {
            ExecutaComandoPosicional(conexao, textoDoGrupo(dialeto, grupo.tabela, grupo.colunas, ate - de), valores);
        } catch (const Erro&) {
            // A row's own data was refused (the server undid the whole statement): row by row,
            // exactly the rows that fail alone are refused.
            enviaUmaAUma(linhas, de, ate);
        }
    });
}

void InsercoesAgrupadas::enviaUmaAUma(std::vector<Linha>& linhas, std::size_t inicio, std::size_t fim)
{
    TSQLConnection& conexao = m_arquivo.conexao();
    for (std::size_t i = inicio; i < fim; ++i) {
        Linha& linha = linhas[i];
        try {
            if (linha.id)
                TOrvikORM::InserirComId(conexao, *linha.objeto, *linha.id);
            else
                TOrvikORM::Inserir(conexao, *linha.objeto);
        } catch (const Erro& erro) {
            m_arquivo.recusaRegistroNoLugar(linha.lugar, linha.oque, erro.mensagem(), linha.textoLog);
        }
    }
}
