#include "importing/LeituraArquivo.h"

#include "session/TSQLConnection.h"
#include "session/TransacaoDoArquivo.h"
#include "importing/ImportaController.h"
#include "persistence/Biblioteca.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "platform/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <exception>
#include <optional>

namespace {

constexpr int kTamanhoTextoLog = 250;
// Yielding costs little but not nothing: the window needs a turn every few tens of
// milliseconds, not after each of a million lines.
constexpr qint64 kIntervaloCessaoMs = 20;

/// Lines of an interchange file, one at a time, so that a file of any size reads in constant
/// memory and a line of any length is whole.
class LeitorLinhas {
public:
    explicit LeitorLinhas(QFile& arquivo) : m_arquivo(arquivo) {}

    bool proxima(QString& linha)
    {
        if (m_fim)
            return false;
        QByteArray bruta = m_arquivo.readLine();
        if (bruta.isEmpty()) {
            if (m_arquivo.error() != QFileDevice::NoError)
                throw Erro(QStringLiteral("Erro ao ler %1: %2")
                               .arg(QDir::toNativeSeparators(m_arquivo.fileName()), m_arquivo.errorString()));
            m_fim = true;
            return false;
        }
        const qsizetype ctrlZ = bruta.indexOf('\x1A');
        if (ctrlZ >= 0) {
            bruta.truncate(ctrlZ);
            m_fim = true;
        }
        if (bruta.endsWith('\n'))
            bruta.chop(1);
        bruta.replace("\r", "");
        linha = decodificaWindows1252(bruta);
        return true;
    }

private:
    QFile& m_arquivo;
    bool m_fim = false;
};

bool linhaEmBranco(const QString& linha)
{
    for (const QChar c : linha) {
        if (c.unicode() > u' ')
            return false;
    }
    return true;
}

/// Keeps the window responsive during long files.
class Cessao {
public:
    explicit Cessao(bool ligada) : m_ligada(ligada) { m_relogio.start(); }
    void agora()
    {
        if (m_ligada)
            QCoreApplication::processEvents();
        m_relogio.restart();
    }
    void talvez()
    {
        if (m_ligada && m_relogio.elapsed() >= kIntervaloCessaoMs)
            agora();
    }

private:
    bool m_ligada;
    QElapsedTimer m_relogio;
};

void leTudo(ContextoArquivo& estado, const std::vector<TipoRegistro>& tipos, const std::function<void()>& gravaAoFinal,
            const OpcoesLeitura& opcoes, Cessao& cessao)
{
    const QString& caminho = estado.caminho();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir %1: %2")
                       .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));

    std::optional<TransacaoDoArquivo> transacao;
    if (opcoes.transacao && TransacaoPorArquivo()) {
        if (!estado.conexao().Connected())
            throw Erro(QStringLiteral("Sem conexão com o banco: o arquivo fica para a próxima passagem"));
        transacao.emplace(estado.conexao());
        // Ledger rows belong to the transaction that recorded them.
        estado.livroPendente.clear();
        estado.livroAgendado = false;
    }
    LeitorLinhas leitor(arquivo);
    bool temCabecalho = false;
    bool temRegistroDoTipo = false;
    static const QString barra = QStringLiteral("|");
    QString linha;
    while (leitor.proxima(linha)) {
        cessao.talvez();
        if (linhaEmBranco(linha))
            continue;
        ++estado.RegistrosLidos;
        estado.TextoLog = linha.left(kTamanhoTextoLog);
        estado.LinhaAtual = std::move(linha);
        const QString tag = ExtraiCampo(barra, estado.LinhaAtual);
        for (const TipoRegistro& tipo : tipos) {
            if (tag == tipo.tag) {
                temRegistroDoTipo = true;
                temCabecalho = temCabecalho || tag == opcoes.tagCabecalho;
                tipo.preenche(estado.LinhaAtual);
            }
        }
    }
    if (!opcoes.tagCabecalho.isEmpty() && !temCabecalho) {
        // Items or payments with no header would land under an empty order or movement.
        if (temRegistroDoTipo)
            throw Erro(QStringLiteral("Arquivo sem o registro %1: nada foi importado").arg(opcoes.tagCabecalho));
        escreveLogPrograma(QStringLiteral("Arquivo %1 sem nenhum registro do seu tipo (nem %2): nada a importar")
                               .arg(QDir::toNativeSeparators(caminho), opcoes.tagCabecalho));
    } else if (gravaAoFinal) {
        gravaAoFinal();
    }
    if (!estado.identidade().isEmpty() && transacao)
        TImportaController::MarcaArquivoImportado(estado.conexao(), estado.identidade());
    if (transacao)
        transacao->confirma();
}

}  // namespace

ResultadoImportacao LeArquivoIntercambio(ContextoArquivo& arquivo, const std::vector<TipoRegistro>& tipos,
                                         const std::function<void()>& gravaAoFinal, const OpcoesLeitura& opcoes)
{
    Cessao cessao(opcoes.cedeEventos);
    cessao.agora();
    ResultadoImportacao resultado;
    const qint64 lidosAntes = arquivo.RegistrosLidos;
    const QString nativo = QDir::toNativeSeparators(arquivo.caminho());
    if (!opcoes.capturaFalhas) {
        leTudo(arquivo, tipos, gravaAoFinal, opcoes, cessao);
        resultado.importado = true;
        resultado.registrosLidos = arquivo.RegistrosLidos - lidosAntes;
        return resultado;
    }
    try {
        leTudo(arquivo, tipos, gravaAoFinal, opcoes, cessao);
        resultado.importado = true;
    } catch (const Erro& erro) {
        resultado.motivo = erro.mensagem();
        escreveLogPrograma(QStringLiteral("Importação de %1 falhou: %2").arg(nativo, resultado.motivo));
    } catch (const FalhaDoArquivo& erro) {
        resultado.motivo = erro.mensagem();
        escreveLogPrograma(QStringLiteral("Importação de %1 falhou e foi desfeita: %2").arg(nativo, resultado.motivo));
    } catch (const std::exception& erro) {
        resultado.motivo = QString::fromLocal8Bit(erro.what());
        escreveLogPrograma(QStringLiteral("Importação de %1 falhou: %2").arg(nativo, resultado.motivo));
    }
    if (!resultado.importado)
        arquivo.GravaLogImportacao(arquivo.TextoLog);
    resultado.registrosLidos = arquivo.RegistrosLidos - lidosAntes;
    return resultado;
}

ResultadoImportacao importaAvulso(TSQLConnection& conexao, const ContextoEmpresa& empresa, const QString& caminho,
                                  const HandlerArquivo& handler, const QString& identidade)
{
    ContextoArquivo arquivo(conexao, empresa, caminho, identidade);
    ResultadoImportacao resultado;
    try {
        resultado = handler(arquivo);
    } catch (...) {
        arquivo.liberaLog(true);
        throw;
    }
    arquivo.liberaLog(true);
    return resultado;
}

OpcoesLeitura comCabecalho(const QString& tag)
{
    OpcoesLeitura opcoes;
    opcoes.tagCabecalho = tag;
    return opcoes;
}
