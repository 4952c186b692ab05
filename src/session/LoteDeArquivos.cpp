#include "session/LoteDeArquivos.h"

#include "session/TSQLConnection.h"
#include "session/VigiaChamadas.h"
#include "session/TransacaoDoArquivo.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QStringList>

#include <algorithm>

namespace {

// A batch commits at most every 100 files or half a second: one commit (on Firebird, the
// page writes of a commit) for many small files, while a row the import locked waits for
// another program no longer than that.
constexpr int kArquivosPorLote = 100;
constexpr qint64 kIdadeMaximaMs = 500;
int arquivosPorLoteAtual = kArquivosPorLote;
qint64 idadeMaximaAtualMs = kIdadeMaximaMs;
// Counts the batches opened by every object of this class, so that a number names one batch.
quint64 lotesAbertos = 0;

}  // namespace

LoteDeArquivos::LoteDeArquivos(TSQLConnection& conexao, std::function<void(const std::vector<Arquivo>&)> confirmados,
                               std::function<void(const QStringList&)> gravaMarcas)
    : m_conexao(conexao), m_confirmados(std::move(confirmados)), m_gravaMarcas(std::move(gravaMarcas))
{
}

LoteDeArquivos::~LoteDeArquivos()
{
    fecha();
}

int LoteDeArquivos::arquivosPorLote()
{
    return arquivosPorLoteAtual;
}

qint64 LoteDeArquivos::idadeMaximaMs()
{
    return idadeMaximaAtualMs;
}

void LoteDeArquivos::defineLimites(int arquivos, qint64 idadeMs)
{
    arquivosPorLoteAtual = std::max(1, arquivos);
    idadeMaximaAtualMs = std::max<qint64>(0, idadeMs);
}

void LoteDeArquivos::antesDoArquivo()
{
    if (m_lote && (m_lote->encerrada() || m_tomados >= arquivosPorLoteAtual || m_idade.elapsed() >= idadeMaximaAtualMs))
        fecha();
    if (m_lote) {
        ++m_tomados;
    } else if (arquivosPorLoteAtual > 1 && TransacaoPorArquivo() && m_conexao.Connected() && !m_conexao.perdida()) {
        try {
            m_lote.emplace(m_conexao);
            m_geracao = ++lotesAbertos;
            if (m_gravaMarcas)
                m_lote->defineGravacaoDeMarcas(m_gravaMarcas);
            m_idade.start();
            m_tomados = 1;
        } catch (const Erro& erro) {
            // The file then runs in a transaction of its own, which reports what keeps failing.
            escreveLogPrograma(QStringLiteral("Transação para vários arquivos não iniciada: ") + erro.mensagem());
        }
    }
    // A file behind imported ones waits only briefly for a row another program holds: the
    // files before it, their rows locked, are committed and it is tried again alone with the
    // normal wait.
    ajustaEspera(m_lote && !m_arquivos.empty());
}

void LoteDeArquivos::ajustaEspera(bool curta)
{
    try {
        m_conexao.defineEsperaCurta(curta);
    } catch (const Erro& erro) {
        // The wait stays as it was: slower to give way, never wrong.
        escreveLogPrograma(QStringLiteral("Espera por bloqueios não ajustada: ") + erro.mensagem());
    }
}

void LoteDeArquivos::acrescenta(Arquivo arquivo)
{
    if (!m_lote) {
        m_confirmados({std::move(arquivo)});
        return;
    }
    m_arquivos.push_back(std::move(arquivo));
}

void LoteDeArquivos::fecha()
{
    if (!m_lote)
        return;
    // What it says concerns the files of the batch, not a file whose lines are being held.
    const LogProgramaDireto direto;
    // The commit, and whatever runs after the batch, waits as long as it takes.
    ajustaEspera(false);
    std::vector<Arquivo> arquivos;
    arquivos.swap(m_arquivos);
    QString falha;
    bool incerto = false;  // the commit was sent and its answer lost: it may have taken effect
    try {
        VigiaChamada vigia(m_conexao.banco().driver());
        m_lote->confirma();
    } catch (const Erro& erro) {
        falha = erro.mensagem();
        incerto = !m_conexao.respondendo();
    } catch (const FalhaDoArquivo& erro) {
        falha = QString::fromUtf8(erro.what());
    }
    m_lote.reset();
    if (falha.isEmpty()) {
        if (!arquivos.empty())
            m_confirmados(arquivos);
        return;
    }
    if (arquivos.empty())
        return;
    m_desfezArquivos = true;
    QStringList nomes;
    for (const Arquivo& arquivo : arquivos)
        nomes << arquivo.nome;
    // Either way the files stay: the next pass finds the marks of a commit that did take effect
    // and only deletes those files.
    if (incerto)
        escreveLogPrograma(QStringLiteral("%1 arquivo(s) importados juntos: resultado desconhecido; a próxima passagem "
                                          "confere (%2): %3")
                               .arg(arquivos.size())
                               .arg(falha, nomes.join(QStringLiteral(", "))));
    else
        escreveLogPrograma(QStringLiteral("%1 arquivo(s) importados juntos foram desfeitos e ficam na pasta de troca para "
                                          "a próxima passagem (%2): %3")
                               .arg(arquivos.size())
                               .arg(falha, nomes.join(QStringLiteral(", "))));
}
