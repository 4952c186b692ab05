#include "importing/LeituraArquivo.h"

#include "connection/ConexaoBD.h"
#include "connection/TSQLConnection.h"
#include "importing/EstadoImportacao.h"
#include "importing/ImportaController.h"
#include "importing/LogImportacaoController.h"
#include "persistence/Biblioteca.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "platform/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <exception>

namespace {

bool transacaoPorArquivo = true;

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

/// The transaction of one file and the import-log rows that wait for its end.
class TransacaoDoArquivo {
public:
    explicit TransacaoDoArquivo(bool ligada)
    {
        TLogImportacaoController::adiaGravacoes();
        TSQLConnection* conexao = TDBExpress::getConexao();
        if (ligada && conexao && conexao->Connected() && !conexao->InTransaction()) {
            conexao->StartTransaction();
            m_conexao = conexao;
        }
    }

    void confirma()
    {
        if (m_conexao) {
            TSQLConnection* conexao = m_conexao;
            m_conexao = nullptr;
            conexao->Commit();
        }
    }

    ~TransacaoDoArquivo()
    {
        if (m_conexao) {
            try {
                m_conexao->Rollback();
            } catch (const Erro& erro) {
                escreveLogPrograma(QStringLiteral("Falha ao desfazer a importação do arquivo: ") + erro.mensagem());
            }
        }
        TLogImportacaoController::gravaAdiadas();
    }

private:
    TSQLConnection* m_conexao = nullptr;
};

void leTudo(const QString& caminho, const std::vector<TTipoRegistro>& tipos, const std::function<void()>& gravaAoFinal,
            const TOpcoesLeitura& opcoes, Cessao& cessao)
{
    TEstadoImportacao& estado = TEstadoImportacao::instancia();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir %1: %2")
                       .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));

    TransacaoDoArquivo transacao(opcoes.transacao && transacaoPorArquivo);
    LeitorLinhas leitor(arquivo);
    static const QString barra = QStringLiteral("|");
    QString linha;
    while (leitor.proxima(linha)) {
        cessao.talvez();
        if (linhaEmBranco(linha))
            continue;
        estado.TextoLog = linha.left(kTamanhoTextoLog);
        estado.LinhaAtual = std::move(linha);
        const QString tag = ExtraiCampo(barra, estado.LinhaAtual);
        for (const TTipoRegistro& tipo : tipos) {
            if (tag == tipo.tag)
                tipo.preenche(estado.LinhaAtual);
        }
    }
    if (gravaAoFinal)
        gravaAoFinal();
    if (!estado.IdentidadeArquivo.isEmpty())
        TImportaController::MarcaArquivoImportado(estado.IdentidadeArquivo);
    transacao.confirma();
}

}  // namespace

bool LeArquivoIntercambio(const QString& caminho, const std::vector<TTipoRegistro>& tipos,
                          const std::function<void()>& gravaAoFinal, const TOpcoesLeitura& opcoes)
{
    Cessao cessao(opcoes.cedeEventos);
    cessao.agora();
    if (!opcoes.capturaFalhas) {
        leTudo(caminho, tipos, gravaAoFinal, opcoes, cessao);
        return true;
    }
    try {
        leTudo(caminho, tipos, gravaAoFinal, opcoes, cessao);
        return true;
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Importação de %1 falhou: %2").arg(QDir::toNativeSeparators(caminho), erro.mensagem()));
    } catch (const std::exception& erro) {
        escreveLogPrograma(QStringLiteral("Importação de %1 falhou: %2")
                               .arg(QDir::toNativeSeparators(caminho), QString::fromLocal8Bit(erro.what())));
    }
    TLogImportacaoController::GravaLogImportacao(TEstadoImportacao::instancia().TextoLog);
    return false;
}

void DefineTransacaoPorArquivo(bool ligada)
{
    transacaoPorArquivo = ligada;
}
