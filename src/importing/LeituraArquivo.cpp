#include "importing/LeituraArquivo.h"

#include "session/TSQLConnection.h"
#include "session/TransacaoDoArquivo.h"
#include "session/TransacaoDoLote.h"
#include "importing/ImportaController.h"
#include "persistence/Biblioteca.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "platform/NomeExibido.h"
#include "platform/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <exception>
#include <optional>

namespace {

constexpr int kTamanhoTextoLog = 250;
// The longest line read, in bytes without its end: the longest record a till writes is a few
// kilobytes; anything beyond this is not an interchange line.
constexpr qsizetype kTamanhoMaximoLinha = 64 * 1024;
// Yielding costs little but not nothing: the window needs a turn every few tens of
// milliseconds, not after each of a million lines.
constexpr qint64 kIntervaloCessaoMs = 20;

/// Lines of an interchange file, one at a time, read in blocks so that a file of any size reads
/// in constant memory. A line is at most `kTamanhoMaximoLinha` bytes: no till writes more, and a
/// longer one (a broken or hostile file, gigabytes of bytes without a line end) stops the
/// reading there, holding at most that much and one block.
class LeitorLinhas {
public:
    explicit LeitorLinhas(QFile& arquivo) : m_arquivo(arquivo) {}

    /// The next line, without its end; false at the end of the file or at a line too long
    /// (`linhaLonga`).
    bool proxima(QString& linha)
    {
        if (m_fim)
            return false;
        qsizetype examinados = 0;  // bytes of the line already looked at: no line end among them
        for (;;) {
            const qsizetype fimLinha = fimDaLinha(m_inicio + examinados);
            if (fimLinha >= 0) {
                // The CR of a CR LF end is not the line's.
                const bool cr = fimLinha > m_inicio && m_buffer.at(fimLinha - 1) == '\r';
                if (fimLinha - m_inicio - (cr ? 1 : 0) > kTamanhoMaximoLinha)
                    return longa();
                const bool ctrlZ = m_buffer.at(fimLinha) == '\x1A';
                entrega(linha, fimLinha);
                m_inicio = fimLinha + 1;
                m_fim = ctrlZ;
                return true;
            }
            examinados = m_buffer.size() - m_inicio;
            // Longer than a line may be, unless its last byte is the CR of its end.
            if (examinados > kTamanhoMaximoLinha + 1 ||
                (examinados == kTamanhoMaximoLinha + 1 && m_buffer.at(m_buffer.size() - 1) != '\r'))
                return longa();
            if (m_eof) {
                m_fim = true;
                if (examinados == 0)
                    return false;
                entrega(linha, m_buffer.size());
                return true;
            }
            leBloco();
        }
    }

    /// The line that stopped the reading for its length: its number (counting every line, blank
    /// ones too) and its first bytes; 0 when none did.
    qint64 linhaLonga() const { return m_linhaLonga; }
    const QByteArray& inicioDaLonga() const { return m_inicioDaLonga; }

private:
    static constexpr qint64 kBloco = 64 * 1024;

    /// Where the line that starts at `m_inicio` ends (a line feed, or byte 26 that ends the
    /// file), looking from `desde`; -1 when the buffer holds no end yet.
    qsizetype fimDaLinha(qsizetype desde) const
    {
        const char* dados = m_buffer.constData();
        for (qsizetype i = desde; i < m_buffer.size(); ++i) {
            if (dados[i] == '\n' || dados[i] == '\x1A')
                return i;
        }
        return -1;
    }

    void entrega(QString& linha, qsizetype fim)
    {
        ++m_numero;
        QByteArray bruta = m_buffer.mid(m_inicio, fim - m_inicio);
        bruta.replace("\r", "");
        linha = decodificaWindows1252(bruta);
    }

    bool longa()
    {
        m_linhaLonga = m_numero + 1;
        m_inicioDaLonga = m_buffer.mid(m_inicio, 80);
        m_fim = true;
        m_buffer.clear();
        return false;
    }

    void leBloco()
    {
        // What was handed out goes before more is read: the buffer holds the current line only.
        if (m_inicio > 0) {
            m_buffer.remove(0, m_inicio);
            m_inicio = 0;
        }
        const qsizetype antes = m_buffer.size();
        m_buffer.resize(antes + kBloco);
        const qint64 lidos = m_arquivo.read(m_buffer.data() + antes, kBloco);
        if (lidos < 0)
            throw Erro(QStringLiteral("Erro ao ler %1: %2")
                           .arg(nomeParaExibir(QDir::toNativeSeparators(m_arquivo.fileName())), m_arquivo.errorString()));
        m_buffer.resize(antes + lidos);
        if (lidos == 0)
            m_eof = true;
    }

    QFile& m_arquivo;
    QByteArray m_buffer;
    qsizetype m_inicio = 0;
    qint64 m_numero = 0;
    bool m_eof = false;
    bool m_fim = false;
    qint64 m_linhaLonga = 0;
    QByteArray m_inicioDaLonga;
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
                       .arg(nomeParaExibir(QDir::toNativeSeparators(caminho)), arquivo.errorString()));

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
    if (leitor.linhaLonga() > 0) {
        // Nothing of the file is imported: its log row names the line and how it starts.
        const QString motivo = QStringLiteral("Linha %1 com mais de %2 bytes (64 KiB): o arquivo não é importado")
                                   .arg(leitor.linhaLonga())
                                   .arg(kTamanhoMaximoLinha);
        estado.TextoLog = motivo + QStringLiteral(", começa com: ") + nomeParaExibir(decodificaWindows1252(leitor.inicioDaLonga()));
        throw Erro(motivo);
    }
    if (!opcoes.tagCabecalho.isEmpty() && !temCabecalho) {
        // Items or payments with no header would land under an empty order or movement.
        if (temRegistroDoTipo)
            throw Erro(QStringLiteral("Arquivo sem o registro %1: nada foi importado").arg(opcoes.tagCabecalho));
        escreveLogPrograma(QStringLiteral("Arquivo %1 sem nenhum registro do seu tipo (nem %2): nada a importar")
                               .arg(nomeParaExibir(QDir::toNativeSeparators(caminho)), opcoes.tagCabecalho));
    } else if (gravaAoFinal) {
        gravaAoFinal();
    }
    if (!transacao)
        return;
    // In a batch that writes its files' marks together, the mark is handed over only once the
    // file's savepoint is confirmed (a file that fails leaves none); otherwise it is written
    // here, in the file's transaction, before its commit.
    TransacaoDoLote* lote = estado.conexao().transacaoLote();
    const bool marca = !estado.identidade().isEmpty();
    const bool marcaNoLote = marca && lote && lote->gravaMarcas();
    if (marca && !marcaNoLote)
        TImportaController::MarcaArquivoImportado(estado.conexao(), estado.identidade());
    transacao->confirma();
    if (marcaNoLote && !lote->acrescentaMarca(estado.identidade()))
        estado.falha(QStringLiteral("A transação dos arquivos foi encerrada antes da marca de entrega"));
}

}  // namespace

ResultadoImportacao LeArquivoIntercambio(ContextoArquivo& arquivo, const std::vector<TipoRegistro>& tipos,
                                         const std::function<void()>& gravaAoFinal, const OpcoesLeitura& opcoes)
{
    Cessao cessao(opcoes.cedeEventos);
    cessao.agora();
    ResultadoImportacao resultado;
    const qint64 lidosAntes = arquivo.RegistrosLidos;
    const QString nativo = nomeParaExibir(QDir::toNativeSeparators(arquivo.caminho()));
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
