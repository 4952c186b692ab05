#include "importing/RelatorioEstado.h"

#include "importing/CicloImportacao.h"
#include "importing/EstadoIntegrador.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <set>

namespace {

const QByteArray kTipoJson = QByteArrayLiteral("application/json");
// The version of the text format Prometheus asks for.
const QByteArray kTipoMetricas = QByteArrayLiteral("text/plain; version=0.0.4; charset=utf-8");

QString quando(const QDateTime& momento)
{
    return momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QByteArray segundos(double valor)
{
    return QByteArray::number(valor, 'f', 3);
}

QByteArray instante(const QDateTime& momento)
{
    return momento.isValid() ? segundos(static_cast<double>(momento.toMSecsSinceEpoch()) / 1000.0) : QByteArray("0");
}

/// A label value of the text format: backslash, double quote and line feed escaped.
QByteArray rotulo(const QString& valor)
{
    QByteArray texto = valor.toUtf8();
    texto.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return texto;
}

/// The text format, one family at a time.
class Metricas {
public:
    void familia(const char* nome, const char* tipo, const char* ajuda)
    {
        m_texto += QByteArrayLiteral("# HELP ") + nome + ' ' + ajuda + '\n';
        m_texto += QByteArrayLiteral("# TYPE ") + nome + ' ' + tipo + '\n';
    }
    void amostra(const QByteArray& nome, const QByteArray& valor, const QByteArray& rotulos = {})
    {
        m_texto += nome;
        if (!rotulos.isEmpty())
            m_texto += '{' + rotulos + '}';
        m_texto += ' ' + valor + '\n';
    }
    void amostra(const QByteArray& nome, qint64 valor, const QByteArray& rotulos = {})
    {
        amostra(nome, QByteArray::number(valor), rotulos);
    }
    const QByteArray& texto() const { return m_texto; }

private:
    QByteArray m_texto;
};

QByteArray tipoRotulo(const QString& tipo)
{
    return QByteArrayLiteral("kind=\"") + rotulo(tipo) + '"';
}

}  // namespace

RelatorioEstado::RelatorioEstado(const EstadoIntegrador& estado, std::function<QString()> banco)
    : m_estado(estado), m_banco(banco ? std::move(banco) : std::function<QString()>([] { return QString(); }))
{
}

RelatorioEstado::Resposta RelatorioEstado::responde(const QByteArray& metodo, const QString& caminho) const
{
    const bool saudeOuMetricas = caminho == u"/health" || caminho == u"/metrics";
    if (!saudeOuMetricas) {
        return {404, QByteArrayLiteral("text/plain; charset=utf-8"), QByteArrayLiteral("not found\n"), {}};
    }
    if (metodo != "GET")
        return {405, QByteArrayLiteral("text/plain; charset=utf-8"), QByteArrayLiteral("method not allowed\n"),
                QByteArrayLiteral("GET")};
    if (caminho == u"/health")
        return saude();
    return {200, kTipoMetricas, metricas(), {}};
}

QStringList RelatorioEstado::motivosDeFalha() const
{
    const EstadoIntegrador& e = m_estado;
    const QDateTime agora = e.agora();
    QStringList motivos;
    switch (e.conexao()) {
    case EstadoIntegrador::Conexao::Desconhecida:
        motivos << QStringLiteral("ainda sem conexão com o banco");
        break;
    case EstadoIntegrador::Conexao::Falhando:
        motivos << QStringLiteral("sem conexão com o banco desde %1: %2").arg(quando(e.conexaoDesde()), e.motivoConexao());
        break;
    case EstadoIntegrador::Conexao::Conectada:
        if (!e.empresaCarregada())
            motivos << (e.motivoEmpresa().isEmpty() ? QStringLiteral("empresa não carregada") : e.motivoEmpresa());
        break;
    }
    if (!e.passagemEmCurso()) {
        const QDateTime fim = e.ultimaPassagem().fim;
        if (!fim.isValid())
            motivos << QStringLiteral("nenhuma passagem de importação terminou ainda");
        else if (fim.secsTo(agora) > kPassagemRecenteS)
            motivos << QStringLiteral("nenhuma passagem de importação desde %1").arg(quando(fim));
    }
    if (e.semaforoEsquecido())
        motivos << QStringLiteral("Semaforo presente desde %1: nenhum arquivo é tomado").arg(quando(e.semaforoDesde()));
    // Another machine importing for the store now and then is normal; for this long, this
    // program imports nothing and someone left two importers on one store.
    if (e.lojaEmUso() && e.lojaEmUsoDesde().secsTo(agora) > kLojaOcupadaS)
        motivos << QStringLiteral("outro integrador importa para esta loja desde %1: nenhum arquivo é tomado aqui")
                       .arg(quando(e.lojaEmUsoDesde()));
    // The exchange folder missing (a share not mounted) imports nothing, however well the rest goes.
    if (e.pastaAusente() && e.pastaAusenteDesde().secsTo(agora) > kParadaS)
        motivos << QStringLiteral("pasta de troca ausente desde %1: %2").arg(quando(e.pastaAusenteDesde()), e.motivoPastaAusente());
    if (e.pastaEmUso() && e.pastaEmUsoDesde().secsTo(agora) > kParadaS)
        motivos << QStringLiteral("outro importador desta máquina usa a pasta de troca desde %1: nenhum arquivo é tomado aqui")
                       .arg(quando(e.pastaEmUsoDesde()));
    for (const EstadoIntegrador::Falha& falha : e.falhas()) {
        // A copy or a deletion that fails is not mended by the next try: the rights, the disk
        // or the file itself are wrong.
        const bool parada = falha.etapa == FalhaArquivo::Etapa::Copia || falha.etapa == FalhaArquivo::Etapa::Remocao;
        if (falha.desde.secsTo(agora) > (parada ? kParadaS : kFalhaAntigaS))
            motivos << QStringLiteral("%1 (%2) falhando desde %3: %4").arg(falha.nome, falha.tipo, quando(falha.desde), falha.motivo);
    }
    return motivos;
}

RelatorioEstado::Resposta RelatorioEstado::saude() const
{
    const EstadoIntegrador& e = m_estado;
    const QStringList motivos = motivosDeFalha();
    QJsonObject corpo;
    corpo.insert(QStringLiteral("status"), motivos.isEmpty() ? QStringLiteral("ok") : QStringLiteral("falha"));
    corpo.insert(QStringLiteral("motivos"), QJsonArray::fromStringList(motivos));
    corpo.insert(QStringLiteral("conectado"), e.conexao() == EstadoIntegrador::Conexao::Conectada);
    corpo.insert(QStringLiteral("empresa"), e.empresa());
    corpo.insert(QStringLiteral("passagem_em_curso"), e.passagemEmCurso());
    const QDateTime fim = e.ultimaPassagem().fim;
    corpo.insert(QStringLiteral("ultima_passagem"),
                 fim.isValid() ? QJsonValue(fim.toOffsetFromUtc(fim.offsetFromUtc()).toString(Qt::ISODate))
                               : QJsonValue(QJsonValue::Null));
    corpo.insert(QStringLiteral("arquivos_falhando"), static_cast<qint64>(e.falhas().size()));
    // Each failing file with its reason (a refused record names its field and value), oldest
    // first: what the window's list shows, for whoever watches the store from afar.
    QJsonArray falhas;
    for (const EstadoIntegrador::Falha& falha : e.falhas()) {
        if (falhas.size() >= kFalhasNaSaude)
            break;
        QJsonObject arquivo;
        arquivo.insert(QStringLiteral("arquivo"), falha.nome);
        arquivo.insert(QStringLiteral("tipo"), falha.tipo);
        arquivo.insert(QStringLiteral("motivo"), falha.motivo);
        arquivo.insert(QStringLiteral("desde"), falha.desde.toOffsetFromUtc(falha.desde.offsetFromUtc()).toString(Qt::ISODate));
        arquivo.insert(QStringLiteral("tentativas"), falha.tentativas);
        falhas.append(arquivo);
    }
    corpo.insert(QStringLiteral("falhas"), falhas);
    corpo.insert(QStringLiteral("loja_ocupada"), e.lojaEmUso());
    corpo.insert(QStringLiteral("pasta_ocupada"), e.pastaEmUso());
    corpo.insert(QStringLiteral("pasta_de_troca_ausente"), e.pastaAusente());
    corpo.insert(QStringLiteral("versao"), QStringLiteral(QUIBRAL_VERSAO));
    return {motivos.isEmpty() ? 200 : 503, kTipoJson, QJsonDocument(corpo).toJson(QJsonDocument::Compact) + '\n', {}};
}

QByteArray RelatorioEstado::metricas() const
{
    const EstadoIntegrador& e = m_estado;
    const QDateTime agora = e.agora();
    Metricas m;

    // Every kind of a pass has its series from the start, so that rates and alerts see a 0
    // rather than nothing; any other kind met shows too.
    std::set<QString> tipos;
    for (const auto& tipo : CicloImportacao::tiposDaPassagem())
        tipos.insert(tipo.tipo);
    for (const auto& [tipo, totais] : e.totais())
        tipos.insert(tipo);
    for (const auto& [tipo, quantidade] : e.aguardando())
        tipos.insert(tipo);
    auto totaisDe = [&e](const QString& tipo) {
        const auto achado = e.totais().find(tipo);
        return achado == e.totais().end() ? EstadoIntegrador::Totais{} : achado->second;
    };

    m.familia("quibral_build_info", "gauge", "Version of the program and kind of its store database.");
    m.amostra("quibral_build_info", 1,
              QByteArrayLiteral("version=\"") + rotulo(QStringLiteral(QUIBRAL_VERSAO)) + QByteArrayLiteral("\",database=\"") +
                  rotulo(m_banco()) + '"');
    m.familia("quibral_start_time_seconds", "gauge", "When the program started, in seconds since the Unix epoch.");
    m.amostra("quibral_start_time_seconds", instante(e.inicio()));

    m.familia("quibral_database_connected", "gauge", "1 when the last connection tick reached the store database.");
    m.amostra("quibral_database_connected", e.conexao() == EstadoIntegrador::Conexao::Conectada ? 1 : 0);
    m.familia("quibral_company_loaded", "gauge", "1 when the served company's context is loaded.");
    m.amostra("quibral_company_loaded", e.empresaCarregada() ? 1 : 0);

    m.familia("quibral_files_imported_total", "counter", "Interchange files imported (and removed from the exchange folder).");
    for (const QString& tipo : tipos)
        m.amostra("quibral_files_imported_total", totaisDe(tipo).importados, tipoRotulo(tipo));
    m.familia("quibral_files_failed_total", "counter", "Failed imports of interchange files (a file failing again counts again).");
    for (const QString& tipo : tipos)
        m.amostra("quibral_files_failed_total", totaisDe(tipo).falhos, tipoRotulo(tipo));
    m.familia("quibral_records_read_total", "counter", "Records (non-blank lines) read from interchange files.");
    for (const QString& tipo : tipos)
        m.amostra("quibral_records_read_total", totaisDe(tipo).registros, tipoRotulo(tipo));
    m.familia("quibral_files_waiting", "gauge", "Files of the kind in the exchange folder when it was last listed, less those imported since.");
    for (const QString& tipo : tipos) {
        const auto achado = e.aguardando().find(tipo);
        m.amostra("quibral_files_waiting", achado == e.aguardando().end() ? 0 : achado->second, tipoRotulo(tipo));
    }

    m.familia("quibral_pass_running", "gauge", "1 while an import pass runs.");
    m.amostra("quibral_pass_running", e.passagemEmCurso() ? 1 : 0);
    const EstadoIntegrador::Passagem& ultima = e.ultimaPassagem();
    m.familia("quibral_last_pass_duration_seconds", "gauge", "Duration of the last import pass that ended (0 before the first).");
    m.amostra("quibral_last_pass_duration_seconds",
              ultima.fim.isValid() ? segundos(static_cast<double>(ultima.duracaoMs()) / 1000.0) : QByteArray("0"));
    m.familia("quibral_last_pass_end_timestamp_seconds", "gauge",
              "When the last import pass ended, in seconds since the Unix epoch (0 before the first).");
    m.amostra("quibral_last_pass_end_timestamp_seconds", instante(ultima.fim));
    const EstadoIntegrador::Duracoes& duracoes = e.duracoes();
    m.familia("quibral_pass_duration_seconds", "histogram", "Durations of the import passes since start.");
    qint64 acumulado = 0;
    for (std::size_t i = 0; i < EstadoIntegrador::kLimitesDuracao.size(); ++i) {
        acumulado += duracoes.porLimite[i];
        m.amostra("quibral_pass_duration_seconds_bucket", acumulado,
                  QByteArrayLiteral("le=\"") + QByteArray::number(EstadoIntegrador::kLimitesDuracao[i]) + '"');
    }
    m.amostra("quibral_pass_duration_seconds_bucket", acumulado + duracoes.acima, QByteArrayLiteral("le=\"+Inf\""));
    m.amostra("quibral_pass_duration_seconds_sum", segundos(duracoes.somaSegundos));
    m.amostra("quibral_pass_duration_seconds_count", duracoes.quantidade);

    // Seconds since `inicio` while a state holds, 0 otherwise.
    const auto idade = [&agora](bool ativo, const QDateTime& inicio) {
        return ativo ? segundos(static_cast<double>(std::max<qint64>(0, inicio.msecsTo(agora))) / 1000.0) : QByteArray("0");
    };
    m.familia("quibral_files_failing", "gauge", "Files that failed and are still in the exchange folder.");
    m.amostra("quibral_files_failing", static_cast<qint64>(e.falhas().size()));
    m.familia("quibral_oldest_failure_age_seconds", "gauge", "How long the oldest failing file has been failing (0 when none).");
    // The list is oldest first.
    m.amostra("quibral_oldest_failure_age_seconds",
              idade(!e.falhas().isEmpty(), e.falhas().isEmpty() ? QDateTime() : e.falhas().first().desde));
    m.familia("quibral_files_not_copied", "gauge", "Files that could not be copied into the work folder (disk full, permission, not a plain file).");
    m.amostra("quibral_files_not_copied", e.falhasNaEtapa(FalhaArquivo::Etapa::Copia));
    m.familia("quibral_files_not_deleted", "gauge", "Files imported but not deleted from the exchange folder.");
    m.amostra("quibral_files_not_deleted", e.falhasNaEtapa(FalhaArquivo::Etapa::Remocao));
    m.familia("quibral_files_undecodable_name", "gauge", "Files whose name is not valid in the system's encoding (never imported).");
    m.amostra("quibral_files_undecodable_name", e.falhasNaEtapa(FalhaArquivo::Etapa::Nome));
    m.familia("quibral_exchange_folder_missing", "gauge", "1 while the exchange root or the company's exchange folder is missing.");
    m.amostra("quibral_exchange_folder_missing", e.pastaAusente() ? 1 : 0);
    m.familia("quibral_exchange_folder_missing_seconds", "gauge", "How long the exchange folder has been missing (0 when present).");
    m.amostra("quibral_exchange_folder_missing_seconds",
              idade(e.pastaAusente(), e.pastaAusenteDesde()));
    m.familia("quibral_semaphore_present", "gauge", "1 while the Semaforo file holds the passes.");
    m.amostra("quibral_semaphore_present", e.semaforoPresente() ? 1 : 0);
    m.familia("quibral_semaphore_age_seconds", "gauge", "How long the Semaforo file has been present (0 when absent).");
    m.amostra("quibral_semaphore_age_seconds",
              idade(e.semaforoPresente(), e.semaforoDesde()));
    m.familia("quibral_exchange_folder_busy", "gauge", "1 while another importer of this machine holds the exchange folder.");
    m.amostra("quibral_exchange_folder_busy", e.pastaEmUso() ? 1 : 0);
    m.familia("quibral_exchange_folder_busy_seconds", "gauge",
              "How long another importer of this machine has held the exchange folder (0 when it does not).");
    m.amostra("quibral_exchange_folder_busy_seconds",
              idade(e.pastaEmUso(), e.pastaEmUsoDesde()));
    m.familia("quibral_store_busy", "gauge", "1 while another importer (another machine) holds the store in its database.");
    m.amostra("quibral_store_busy", e.lojaEmUso() ? 1 : 0);
    m.familia("quibral_alerts_total", "counter", "Alerts raised (texts that a message box would have shown).");
    m.amostra("quibral_alerts_total", e.totalAlertas());
    return m.texto();
}
