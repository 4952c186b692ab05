// Files read without import ("txt") and the integration markers.
#include "importing/ImportaController.h"
#include "importing/LeituraArquivo.h"
#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/VigiaChamadas.h"
#include "persistence/ComandoSql.h"
#include "persistence/EmGrupos.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "schema/Ddl.h"

#include <QDateTime>

#include <map>
#include <utility>

namespace {

// Marks of many files are written and removed in groups of these sizes (from the largest): a
// batch of files costs a few statements, and a handful of texts serve any number of marks.
constexpr qsizetype kGruposDeMarcas[] = {64, 16, 4, 1};

/// The insert of `linhas` delivery marks in one statement, in the dialect's form; written once
/// per dialect and size.
const QString& insercaoDeMarcas(qsizetype linhas, const Dialeto& dialeto)
{
    static std::map<std::pair<const Dialeto*, qsizetype>, QString> textos;
    QString& texto = textos[{&dialeto, linhas}];
    if (!texto.isEmpty())
        return texto;
    QStringList colunas;
    QStringList tipos;
    for (const TabelaDdl& tabela : tabelasSemValueObject()) {
        if (tabela.nome != u"INTEGRACAO_PDV")
            continue;
        for (const ColunaDdl& coluna : tabela.colunas) {
            if (coluna.chave)
                continue;
            colunas << coluna.nome;
            tipos << tipoDaColunaSql(coluna, dialeto);
        }
    }
    texto = dialeto.insereLinhasSql(QStringLiteral("INTEGRACAO_PDV"), colunas, tipos, static_cast<std::size_t>(linhas));
    return texto;
}

/// The delete of `linhas` delivery marks by identity in one statement.
QString remocaoDeMarcas(qsizetype linhas)
{
    QStringList marcas;
    for (qsizetype i = 0; i < linhas; ++i)
        marcas << QStringLiteral("?");
    return QStringLiteral("delete from INTEGRACAO_PDV where IDENTIFICA in (") + marcas.join(QStringLiteral(", ")) + u')';
}

}  // namespace

ResultadoImportacao TImportaController::ImportaDadosDoPDV(ContextoArquivo& arquivo)
{
    OpcoesLeitura opcoes;
    opcoes.cedeEventos = false;
    opcoes.capturaFalhas = false;
    opcoes.transacao = false;
    return LeArquivoIntercambio(arquivo, {}, {}, opcoes);
}

bool TImportaController::ConsultaIntegracaoPDV(ContextoArquivo& arquivo, const QString& Identifica)
{
    try {
        return ExisteLinha(arquivo.conexao(), QStringLiteral("select ID from INTEGRACAO_PDV where (IDENTIFICA = :pIdentifica)"),
                           {{QStringLiteral(":pIdentifica"), Identifica}});
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Consulta de integração falhou"), erro.mensagem());
        return false;
    }
}

void TImportaController::GravaIntegracaoPDV(ContextoArquivo& arquivo, const QString& Identifica)
{
    try {
        const QDateTime agora = QDateTime::currentDateTime();
        ExecutaComando(arquivo.conexao(), QStringLiteral("insert into INTEGRACAO_PDV (IDENTIFICA, DATA_INTEGRACAO, HORA_INTEGRACAO) values "
                                  "(:pIDENTIFICA, :pDATA_INTEGRACAO, :pHORA_INTEGRACAO)"),
                       {{QStringLiteral(":pIDENTIFICA"), Identifica},
                        {QStringLiteral(":pDATA_INTEGRACAO"), agora.date()},
                        {QStringLiteral(":pHORA_INTEGRACAO"), agora.time().toString(QStringLiteral("HH:mm:ss"))}});
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Marca de integração não gravada"), erro.mensagem());
    }
}

void TImportaController::MarcaArquivoImportado(TSQLConnection& conexao, const QString& identidade)
{
    const QDateTime agora = QDateTime::currentDateTime();
    try {
        ExecutaComando(conexao, QStringLiteral("insert into INTEGRACAO_PDV (IDENTIFICA, DATA_INTEGRACAO, HORA_INTEGRACAO) values "
                                  "(:pIDENTIFICA, :pDATA_INTEGRACAO, :pHORA_INTEGRACAO)"),
                       {{QStringLiteral(":pIDENTIFICA"), identidade},
                        {QStringLiteral(":pDATA_INTEGRACAO"), agora.date()},
                        {QStringLiteral(":pHORA_INTEGRACAO"), agora.time().toString(QStringLiteral("HH:mm:ss"))}});
    } catch (const Erro& erro) {
        // Without its mark a file committed but not yet deleted would be imported again after a
        // stop: the file fails instead and is retried whole.
        throw Erro(QStringLiteral("Marca de arquivo importado não gravada: ") + erro.mensagem());
    }
}

void TImportaController::MarcaArquivosImportados(TSQLConnection& conexao, const QStringList& identidades)
{
    const QDateTime agora = QDateTime::currentDateTime();
    const QVariant data = agora.date();
    const QVariant hora = agora.time().toString(QStringLiteral("HH:mm:ss"));
    try {
        emGrupos(static_cast<std::size_t>(identidades.size()), kGruposDeMarcas, [&](std::size_t de, std::size_t ate) {
            const auto inicio = static_cast<qsizetype>(de);
            const auto tamanho = static_cast<qsizetype>(ate - de);
            QVariantList valores;
            for (qsizetype i = inicio; i < inicio + tamanho; ++i)
                valores << identidades[i] << data << hora;
            ExecutaComandoPosicional(conexao, insercaoDeMarcas(tamanho, conexao.dialeto()), valores);
        });
    } catch (const Erro& erro) {
        // Without their marks files committed but not yet deleted would be imported again after
        // a stop: the batch is not committed and its files are retried.
        throw Erro(QStringLiteral("Marcas de arquivos importados não gravadas: ") + erro.mensagem());
    }
}

bool TImportaController::ArquivoJaImportado(TSQLConnection& conexao, const QString& identidade)
{
    try {
        return ExisteLinha(conexao, QStringLiteral("select ID from INTEGRACAO_PDV where (IDENTIFICA = :pIdentifica)"),
                           {{QStringLiteral(":pIdentifica"), identidade}});
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de arquivo importado falhou: ") + erro.mensagem());
        return false;
    }
}

void TImportaController::DesmarcaArquivoImportado(TSQLConnection& conexao, const QString& identidade)
{
    try {
        ExecutaComando(conexao, QStringLiteral("delete from INTEGRACAO_PDV where IDENTIFICA = :pIdentifica"),
                       {{QStringLiteral(":pIdentifica"), identidade}});
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Marca de arquivo importado não removida: ") + erro.mensagem());
    }
}

bool TImportaController::DesmarcaArquivosImportados(TSQLConnection& conexao, const QStringList& identidades)
{
    try {
        conexao.StartTransaction();
        emGrupos(static_cast<std::size_t>(identidades.size()), kGruposDeMarcas, [&](std::size_t de, std::size_t ate) {
            const auto inicio = static_cast<qsizetype>(de);
            const auto tamanho = static_cast<qsizetype>(ate - de);
            static std::map<qsizetype, QString> textos;
            QString& texto = textos[tamanho];
            if (texto.isEmpty())
                texto = remocaoDeMarcas(tamanho);
            QVariantList valores;
            for (qsizetype i = inicio; i < inicio + tamanho; ++i)
                valores << identidades[i];
            ExecutaComandoPosicional(conexao, texto, valores);
        });
        conexao.Commit();
        return true;
    } catch (const Erro& erro) {
        try {
            conexao.Rollback();
        } catch (const Erro&) {
        }
        escreveLogPrograma(QStringLiteral("Marcas de arquivos importados não removidas (a próxima passagem tenta de novo): ") +
                           erro.mensagem());
        return false;
    }
}

QStringList TImportaController::MarcasDeArquivo(TSQLConnection& conexao)
{
    QStringList marcas;
    const auto consulta = ExecutaSql(conexao, QStringLiteral("select IDENTIFICA from INTEGRACAO_PDV where IDENTIFICA like 'ARQ:%'"));
    while (proximaLinha(*consulta))
        marcas << consulta->value(0).toString();
    consulta->finish();
    return marcas;
}
