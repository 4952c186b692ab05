// Files read without import ("txt") and the integration markers.
#include "importing/ImportaController.h"
#include "importing/LeituraArquivo.h"
#include "session/TSQLConnection.h"
#include "session/VigiaChamadas.h"
#include "persistence/ComandoSql.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QDateTime>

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
        ExecutaSql(arquivo.conexao(), QStringLiteral("insert into INTEGRACAO_PDV (IDENTIFICA, DATA_INTEGRACAO, HORA_INTEGRACAO) values "
                                  "(:pIDENTIFICA, :pDATA_INTEGRACAO, :pHORA_INTEGRACAO)"),
                   {{QStringLiteral(":pIDENTIFICA"), Identifica},
                    {QStringLiteral(":pDATA_INTEGRACAO"), agora.date()},
                    {QStringLiteral(":pHORA_INTEGRACAO"), agora.time().toString(QStringLiteral("HH:mm:ss"))}})
            ->finish();
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Marca de integração não gravada"), erro.mensagem());
    }
}

void TImportaController::MarcaArquivoImportado(TSQLConnection& conexao, const QString& identidade)
{
    const QDateTime agora = QDateTime::currentDateTime();
    try {
        ExecutaSql(conexao, QStringLiteral("insert into INTEGRACAO_PDV (IDENTIFICA, DATA_INTEGRACAO, HORA_INTEGRACAO) values "
                                  "(:pIDENTIFICA, :pDATA_INTEGRACAO, :pHORA_INTEGRACAO)"),
                   {{QStringLiteral(":pIDENTIFICA"), identidade},
                    {QStringLiteral(":pDATA_INTEGRACAO"), agora.date()},
                    {QStringLiteral(":pHORA_INTEGRACAO"), agora.time().toString(QStringLiteral("HH:mm:ss"))}})
            ->finish();
    } catch (const Erro& erro) {
        // Without its mark a file committed but not yet deleted would be imported again after a
        // stop: the file fails instead and is retried whole.
        throw Erro(QStringLiteral("Marca de arquivo importado não gravada: ") + erro.mensagem());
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
        ExecutaSql(conexao, QStringLiteral("delete from INTEGRACAO_PDV where IDENTIFICA = :pIdentifica"),
                   {{QStringLiteral(":pIdentifica"), identidade}})
            ->finish();
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Marca de arquivo importado não removida: ") + erro.mensagem());
    }
}

bool TImportaController::DesmarcaArquivosImportados(TSQLConnection& conexao, const QStringList& identidades)
{
    try {
        conexao.StartTransaction();
        for (const QString& identidade : identidades)
            ExecutaSql(conexao, QStringLiteral("delete from INTEGRACAO_PDV where IDENTIFICA = :pIdentifica"),
                       {{QStringLiteral(":pIdentifica"), identidade}})
                ->finish();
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
