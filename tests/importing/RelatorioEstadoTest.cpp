// What monitoring answers, read from a state model driven event by event with a clock of the
// test's own: the health answer, the metric values, and the answer to every kind of request.
#include "importing/RelatorioEstado.h"

#include "importing/EstadoIntegrador.h"
#include "support/GravadorLog.h"
#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <map>

namespace {

const QDateTime kInicio{QDate(2026, 12, 17), QTime(10, 0, 0)};

/// A state model with its own clock, and what monitoring reads of it.
struct Cenario {
    Cenario() { estado.defineRelogio([this] { return agora; }); }
    void passa(double segundos) { agora = agora.addMSecs(static_cast<qint64>(segundos * 1000)); }
    /// A pass of `segundos`, with what the cycle reports in between.
    void passagem(double segundos, const std::function<void()>& dentro = {})
    {
        estado.inicioPassagem();
        if (dentro)
            dentro();
        passa(segundos);
        estado.fimPassagem();
    }
    void conectado()
    {
        estado.estadoConexao(true, {});
        estado.estadoEmpresa(true, {});
    }
    /// A failing file as the cycle reports it.
    void falhando(const QString& chave, const QDateTime& desde)
    {
        FalhaArquivo falha;
        falha.desde = desde;
        falha.tentativas = 3;
        falha.registros << QStringLiteral("PEDIDO_ITEM|u|1|2|0|1,5|");
        estado.falhasAtuais(QHash<QString, FalhaArquivo>{{chave, falha}});
    }
    /// The metrics text as sample -> value ("name{labels}" as written).
    std::map<QString, QString> amostras() const
    {
        std::map<QString, QString> valores;
        for (const QByteArray& linha : relatorio.metricas().split('\n')) {
            if (linha.isEmpty() || linha.startsWith('#'))
                continue;
            const qsizetype espaco = linha.lastIndexOf(' ');
            valores[QString::fromUtf8(linha.left(espaco))] = QString::fromUtf8(linha.mid(espaco + 1));
        }
        return valores;
    }

    QDateTime agora = kInicio;
    EstadoIntegrador estado;
    RelatorioEstado relatorio{estado, [] { return QStringLiteral("Firebird"); }};
};

class RelatorioEstadoTest : public ::testing::Test, public Cenario {
protected:
    GravadorLog log;
};

TEST_F(RelatorioEstadoTest, HealthAnswersByState)
{
    struct Caso {
        const char* nome;
        std::function<void(Cenario&)> prepara;
        int status;
        QString motivo;  // a part of the first reason expected; empty when healthy
    };
    const std::vector<Caso> casos = {
        {"nothing known yet", [](Cenario&) {}, 503, QStringLiteral("ainda sem conexão com o banco")},
        {"connected, pass ended 30 s ago",
         [](Cenario& t) {
             t.conectado();
             t.passagem(1);
             t.passa(30);
         },
         200, {}},
        {"connected, no pass yet",
         [](Cenario& t) { t.conectado(); }, 503, QStringLiteral("nenhuma passagem de importação terminou ainda")},
        {"last pass ended 2 min 1 s ago",
         [](Cenario& t) {
             t.conectado();
             t.passagem(1);
             t.passa(121);
         },
         503, QStringLiteral("nenhuma passagem de importação desde 17/12/2026 10:00:01")},
        {"last pass long ago but one runs now",
         [](Cenario& t) {
             t.conectado();
             t.passagem(1);
             t.passa(600);
             t.estado.inicioPassagem();
         },
         200, {}},
        {"connection lost",
         [](Cenario& t) {
             t.conectado();
             t.passagem(1);
             t.passa(10);
             t.estado.estadoConexao(false, QStringLiteral("Can't connect to server on '127.0.0.1'"));
             t.passa(5);
         },
         503, QStringLiteral("sem conexão com o banco desde 17/12/2026 10:00:11: Can't connect to server on '127.0.0.1'")},
        {"company not found",
         [](Cenario& t) {
             t.estado.estadoConexao(true, {});
             t.estado.estadoEmpresa(false, QStringLiteral("A empresa \"9\" não existe no banco"));
             t.passagem(1);
         },
         503, QStringLiteral("A empresa \"9\" não existe no banco")},
        {"semaphore for 10 minutes: tills writing",
         [](Cenario& t) {
             t.conectado();
             t.estado.semaforo(true);
             t.passa(599);
             t.passagem(1);
         },
         200, {}},
        {"semaphore left for more than 10 minutes",
         [](Cenario& t) {
             t.conectado();
             t.estado.semaforo(true);
             t.passa(600);
             t.passagem(1);
         },
         503, QStringLiteral("Semaforo presente desde 17/12/2026 10:00:00")},
        {"a semaphore written 2 hours ago, seen just now (the program restarted): its age is its time stamp's",
         [](Cenario& t) {
             t.conectado();
             t.estado.semaforo(true, t.agora.addSecs(-2 * 3600));
             t.passagem(1);
         },
         503, QStringLiteral("Semaforo presente desde 17/12/2026 08:00:00")},
        {"a semaphore the tills wrote again a minute ago: writing, not left behind",
         [](Cenario& t) {
             t.conectado();
             t.estado.semaforo(true, t.agora.addSecs(-2 * 3600));
             t.estado.semaforo(true, t.agora.addSecs(-60));
             t.passagem(1);
         },
         200, {}},
        {"another machine took the store 9 minutes ago",
         [](Cenario& t) {
             t.conectado();
             t.passagem(1);
             t.estado.lojaOcupada(true);
             t.passa(540);
             t.estado.fimPassagem();
         },
         200, {}},
        {"another machine has held the store for over 10 minutes",
         [](Cenario& t) {
             t.conectado();
             t.passagem(1);
             t.estado.lojaOcupada(true);
             t.passa(601);
             t.estado.fimPassagem();
         },
         503, QStringLiteral("outro integrador importa para esta loja desde 17/12/2026 10:00:01")},
        {"a file failing for 59 minutes",
         [](Cenario& t) {
             t.conectado();
             t.falhando(QStringLiteral("Ped/0001.Ped"), t.agora);
             t.passa(59 * 60);
             t.passagem(1);
         },
         200, {}},
        {"a file failing for over an hour",
         [](Cenario& t) {
             t.conectado();
             t.falhando(QStringLiteral("Ped/0001.Ped"), t.agora);
             t.passa(3600);
             t.passagem(1);
         },
         503, QStringLiteral("0001.Ped (Ped) falhando desde 17/12/2026 10:00:00")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cenario t;
        caso.prepara(t);
        const RelatorioEstado::Resposta resposta = t.relatorio.responde("GET", QStringLiteral("/health"));
        EXPECT_EQ(resposta.status, caso.status);
        EXPECT_EQ(resposta.tipo, QByteArray("application/json"));
        QJsonParseError erro;
        const QJsonObject corpo = QJsonDocument::fromJson(resposta.corpo, &erro).object();
        ASSERT_EQ(erro.error, QJsonParseError::NoError) << resposta.corpo.toStdString();
        // The same shape either way.
        for (const char* chave : {"status", "motivos", "conectado", "empresa", "passagem_em_curso", "ultima_passagem",
                                  "arquivos_falhando", "falhas", "loja_ocupada", "versao"})
            EXPECT_TRUE(corpo.contains(QLatin1String(chave))) << chave;
        EXPECT_EQ(corpo.value(QStringLiteral("status")).toString(), caso.status == 200 ? QStringLiteral("ok") : QStringLiteral("falha"));
        const QJsonArray motivos = corpo.value(QStringLiteral("motivos")).toArray();
        if (caso.motivo.isEmpty()) {
            EXPECT_TRUE(motivos.isEmpty()) << resposta.corpo.toStdString();
        } else {
            // The most urgent reason first.
            ASSERT_FALSE(motivos.isEmpty()) << resposta.corpo.toStdString();
            EXPECT_TRUE(motivos[0].toString().contains(caso.motivo)) << motivos[0].toString().toStdString();
        }
    }
}

TEST_F(RelatorioEstadoTest, HealthListsEachFailingFileWithItsReasonAtOnce)
{
    conectado();
    FalhaArquivo falha;
    falha.desde = agora;
    falha.tentativas = 2;
    falha.motivo = QStringLiteral("Um item do pedido foi recusado: QUANTIDADE \"1,5\" não é um número decimal");
    estado.falhasAtuais({{QStringLiteral("Ped/000003.Ped"), falha}});
    passagem(1);
    const QJsonObject corpo = QJsonDocument::fromJson(relatorio.responde("GET", QStringLiteral("/health")).corpo).object();
    // Not yet a reason to alarm (an hour), but the field and the value refused are there.
    EXPECT_TRUE(corpo.value(QStringLiteral("motivos")).toArray().isEmpty());
    const QJsonArray falhas = corpo.value(QStringLiteral("falhas")).toArray();
    ASSERT_EQ(falhas.size(), 1);
    const QJsonObject arquivo = falhas[0].toObject();
    EXPECT_EQ(arquivo.value(QStringLiteral("arquivo")).toString(), QStringLiteral("000003.Ped"));
    EXPECT_EQ(arquivo.value(QStringLiteral("tipo")).toString(), QStringLiteral("Ped"));
    EXPECT_EQ(arquivo.value(QStringLiteral("motivo")).toString(),
              QStringLiteral("Um item do pedido foi recusado: QUANTIDADE \"1,5\" não é um número decimal"));
    EXPECT_EQ(arquivo.value(QStringLiteral("tentativas")).toInt(), 2);
    EXPECT_TRUE(arquivo.value(QStringLiteral("desde")).toString().startsWith(QStringLiteral("2026-12-17T10:00:00")));

    // Many failing files: the oldest are listed, all are counted.
    QHash<QString, FalhaArquivo> muitas;
    for (int i = 0; i < 70; ++i) {
        falha.desde = kInicio.addSecs(i);
        muitas.insert(QStringLiteral("Ped/%1.Ped").arg(i, 4, 10, QChar(u'0')), falha);
    }
    estado.falhasAtuais(muitas);
    const QJsonObject cheio = QJsonDocument::fromJson(relatorio.responde("GET", QStringLiteral("/health")).corpo).object();
    EXPECT_EQ(cheio.value(QStringLiteral("arquivos_falhando")).toInt(), 70);
    const QJsonArray listadas = cheio.value(QStringLiteral("falhas")).toArray();
    ASSERT_EQ(listadas.size(), 50);
    EXPECT_EQ(listadas[0].toObject().value(QStringLiteral("arquivo")).toString(), QStringLiteral("0000.Ped"));
}

TEST_F(RelatorioEstadoTest, MetricValuesFollowTheModel)
{
    auto m = amostras();
    // Before anything: every kind has its series at 0, and the times say "never" with 0.
    EXPECT_EQ(m["quibral_build_info{version=\"" QUIBRAL_VERSAO "\",database=\"Firebird\"}"], QStringLiteral("1"));
    EXPECT_EQ(m["quibral_start_time_seconds"], QString::number(kInicio.toSecsSinceEpoch()) + QStringLiteral(".000"));
    EXPECT_EQ(m["quibral_database_connected"], QStringLiteral("0"));
    for (const char* tipo : {"Cli", "Pro", "Trf", "Ped", "Can"}) {
        const QString rotulo = QStringLiteral("{kind=\"%1\"}").arg(QLatin1String(tipo));
        EXPECT_EQ(m[QStringLiteral("quibral_files_imported_total") + rotulo], QStringLiteral("0")) << tipo;
        EXPECT_EQ(m[QStringLiteral("quibral_files_waiting") + rotulo], QStringLiteral("0")) << tipo;
    }
    EXPECT_EQ(m["quibral_last_pass_end_timestamp_seconds"], QStringLiteral("0"));
    EXPECT_EQ(m["quibral_pass_duration_seconds_count"], QStringLiteral("0"));

    conectado();
    // A pass of 0.2 s: two customer files of 3 and 4 records imported, an order of 1 record
    // failed, with one more order waiting behind it.
    passagem(0.2, [this] {
        estado.arquivosNaPasta(QStringLiteral("Cli"), 2);
        for (int registros : {3, 4}) {
            estado.registrosLidos(QStringLiteral("Cli"), registros);
            estado.arquivoTratado(QStringLiteral("Cli"), QStringLiteral("c.Cli"), true, true);
        }
        estado.arquivosNaPasta(QStringLiteral("Ped"), 2);
        estado.registrosLidos(QStringLiteral("Ped"), 1);
        estado.arquivoTratado(QStringLiteral("Ped"), QStringLiteral("0001.Ped"), false, true);
        falhando(QStringLiteral("Ped/0001.Ped"), agora);
    });
    const QDateTime fimPrimeira = agora;
    passa(5);
    // A pass of 40 s where the order fails again and the semaphore comes.
    passagem(40, [this] {
        estado.registrosLidos(QStringLiteral("Ped"), 1);
        estado.arquivoTratado(QStringLiteral("Ped"), QStringLiteral("0001.Ped"), false, false);
        estado.semaforo(true);
    });
    passa(7);

    m = amostras();
    EXPECT_EQ(m["quibral_database_connected"], QStringLiteral("1"));
    EXPECT_EQ(m["quibral_company_loaded"], QStringLiteral("1"));
    EXPECT_EQ(m["quibral_store_busy"], QStringLiteral("0"));
    EXPECT_EQ(m["quibral_files_imported_total{kind=\"Cli\"}"], QStringLiteral("2"));
    EXPECT_EQ(m["quibral_files_failed_total{kind=\"Cli\"}"], QStringLiteral("0"));
    EXPECT_EQ(m["quibral_files_failed_total{kind=\"Ped\"}"], QStringLiteral("2")) << "a failure again counts again";
    EXPECT_EQ(m["quibral_records_read_total{kind=\"Cli\"}"], QStringLiteral("7"));
    EXPECT_EQ(m["quibral_records_read_total{kind=\"Ped\"}"], QStringLiteral("2"));
    EXPECT_EQ(m["quibral_files_waiting{kind=\"Cli\"}"], QStringLiteral("0")) << "imported files left the folder";
    EXPECT_EQ(m["quibral_files_waiting{kind=\"Ped\"}"], QStringLiteral("2")) << "failed files stay";
    EXPECT_EQ(m["quibral_pass_running"], QStringLiteral("0"));
    EXPECT_EQ(m["quibral_last_pass_duration_seconds"], QStringLiteral("40.000"));
    EXPECT_EQ(m["quibral_last_pass_end_timestamp_seconds"],
              QString::number(fimPrimeira.addSecs(45).toMSecsSinceEpoch() / 1000.0, 'f', 3));
    // The histogram is cumulative: 0.2 s in every bucket from 0.25, 40 s from 60.
    const std::map<QString, QString> baldes = {
        {QStringLiteral("0.1"), QStringLiteral("0")}, {QStringLiteral("0.25"), QStringLiteral("1")},
        {QStringLiteral("30"), QStringLiteral("1")},  {QStringLiteral("60"), QStringLiteral("2")},
        {QStringLiteral("300"), QStringLiteral("2")}, {QStringLiteral("+Inf"), QStringLiteral("2")}};
    for (const auto& [limite, quantidade] : baldes)
        EXPECT_EQ(m[QStringLiteral("quibral_pass_duration_seconds_bucket{le=\"%1\"}").arg(limite)], quantidade) << limite.toStdString();
    EXPECT_EQ(m["quibral_pass_duration_seconds_count"], QStringLiteral("2"));
    EXPECT_EQ(m["quibral_pass_duration_seconds_sum"], QStringLiteral("40.200"));
    // Another machine takes the store: paused, and the metric says so until it lets go.
    estado.lojaOcupada(true);
    EXPECT_EQ(amostras()["quibral_store_busy"], QStringLiteral("1"));
    estado.semaforo(false);
    EXPECT_EQ(estado.textoPausa(), QStringLiteral("Importação em pausa: outro integrador está importando para esta loja"));
    estado.lojaOcupada(false);
    EXPECT_EQ(amostras()["quibral_store_busy"], QStringLiteral("0"));
    EXPECT_EQ(m["quibral_files_failing"], QStringLiteral("1"));
    EXPECT_EQ(m["quibral_oldest_failure_age_seconds"], QStringLiteral("52.200"));
    EXPECT_EQ(m["quibral_semaphore_present"], QStringLiteral("1"));
    EXPECT_EQ(m["quibral_semaphore_age_seconds"], QStringLiteral("47.000"));

    // The database goes away; the semaphore and the failing file go too.
    estado.estadoConexao(false, QStringLiteral("Lost connection"));
    estado.semaforo(false);
    estado.falhasAtuais({});
    m = amostras();
    EXPECT_EQ(m["quibral_database_connected"], QStringLiteral("0"));
    EXPECT_EQ(m["quibral_semaphore_present"], QStringLiteral("0"));
    EXPECT_EQ(m["quibral_files_failing"], QStringLiteral("0"));
    EXPECT_EQ(m["quibral_oldest_failure_age_seconds"], QStringLiteral("0"));
    EXPECT_EQ(m["quibral_files_imported_total{kind=\"Cli\"}"], QStringLiteral("2")) << "counters never go back";
}

TEST_F(RelatorioEstadoTest, TheSemaphoresAgeCountsFromItsTimeStampInTheMetricsAndTheWindow)
{
    conectado();
    // Seen for the first time now (the program just started), written an hour ago.
    estado.semaforo(true, agora.addSecs(-3600));
    EXPECT_EQ(amostras()["quibral_semaphore_age_seconds"], QStringLiteral("3600.000"));
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Falhando);
    EXPECT_EQ(estado.textoPausa(),
              QStringLiteral("Importação parada: Semaforo presente desde 09:00:00; se nenhum caixa está gravando, apague-o"));
    // The tills write it again: a pause, not an alarm.
    estado.semaforo(true, agora.addSecs(-30));
    EXPECT_EQ(amostras()["quibral_semaphore_age_seconds"], QStringLiteral("30.000"));
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Pausado);
    EXPECT_EQ(estado.textoPausa(), QStringLiteral("Importação em pausa: Semaforo presente"));
}

TEST_F(RelatorioEstadoTest, OnlyGetOfTheTwoPathsIsServed)
{
    conectado();
    passagem(1);
    struct Caso {
        QByteArray metodo;
        QString caminho;
        int status;
    };
    const std::vector<Caso> casos = {
        {"GET", QStringLiteral("/health"), 200},     {"GET", QStringLiteral("/metrics"), 200},
        {"POST", QStringLiteral("/metrics"), 405},   {"PUT", QStringLiteral("/health"), 405},
        {"DELETE", QStringLiteral("/health"), 405},  {"HEAD", QStringLiteral("/metrics"), 405},
        {"GET", QStringLiteral("/"), 404},           {"GET", QStringLiteral("/Health"), 404},
        {"GET", QStringLiteral("/metrics/x"), 404},  {"POST", QStringLiteral("/nada"), 404},
        {"GET", QStringLiteral("/../Conexao.ini"), 404},
    };
    for (const Caso& caso : casos) {
        const RelatorioEstado::Resposta resposta = relatorio.responde(caso.metodo, caso.caminho);
        EXPECT_EQ(resposta.status, caso.status) << caso.metodo.toStdString() << ' ' << caso.caminho.toStdString();
        EXPECT_EQ(resposta.permitido, caso.status == 405 ? QByteArray("GET") : QByteArray());
    }
    EXPECT_EQ(relatorio.responde("GET", QStringLiteral("/metrics")).tipo, QByteArray("text/plain; version=0.0.4; charset=utf-8"));
}

TEST_F(RelatorioEstadoTest, PromtoolAcceptsTheMetrics)
{
    const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    if (promtool.isEmpty())
        GTEST_SKIP() << "promtool (Debian package prometheus) is not installed";
    conectado();
    passagem(0.3, [this] {
        estado.arquivosNaPasta(QStringLiteral("Pro"), 1);
        estado.registrosLidos(QStringLiteral("Pro"), 12);
        estado.arquivoTratado(QStringLiteral("Pro"), QStringLiteral("a.Pro"), true, true);
    });
    QProcess verificacao;
    verificacao.start(promtool, {QStringLiteral("check"), QStringLiteral("metrics")});
    ASSERT_TRUE(verificacao.waitForStarted());
    verificacao.write(relatorio.metricas());
    verificacao.closeWriteChannel();
    ASSERT_TRUE(verificacao.waitForFinished(30000));
    EXPECT_EQ(verificacao.exitCode(), 0) << verificacao.readAllStandardOutput().toStdString()
                                         << verificacao.readAllStandardError().toStdString();
}

}  // namespace
