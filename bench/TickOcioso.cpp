// What an idle store costs the machine every five seconds: the connection tick (settings read,
// connection checked or made, VERSAO_BANCO looked up) and the empty pass it arms, on a store
// whose exchange folder holds no file. Measured per tick: CPU of this process (user + system,
// which under embedded Firebird includes the database engine) and wall time.
//
//   quibral-tick-ocioso [--ticks N] [--formas MySQL,FirebirdEmbarcado,FirebirdServidor] [--reabrindo]
//
// `--reabrindo` closes the store connection before every tick, so that each tick connects anew
// (what a tick costs after a change of settings or a lost connection).
//
// The servers are those of the QB_TEST_* variables (the test servers); use a MariaDB of your own
// for figures that are to be compared. Not part of CI: it measures, it checks nothing but that
// every tick connected and armed its pass.
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "platform/LogPrograma.h"
#include "support/LojaDeTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

/// The program log of the run, kept for a failure's message.
QStringList& logPrograma()
{
    static QStringList linhas;
    return linhas;
}

double cpuMs()
{
    timespec agora{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &agora);
    return static_cast<double>(agora.tv_sec) * 1e3 + static_cast<double>(agora.tv_nsec) / 1e6;
}

struct Serie {
    std::vector<double> valores;
    double mediana() const
    {
        std::vector<double> v = valores;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double media() const
    {
        return valores.empty() ? 0 : std::accumulate(valores.begin(), valores.end(), 0.0) / static_cast<double>(valores.size());
    }
    double maximo() const { return valores.empty() ? 0 : *std::max_element(valores.begin(), valores.end()); }
};

struct Resultado {
    FormaBanco forma;
    Serie tickCpu, tickWall, passagemCpu, passagemWall;
};

Resultado mede(FormaBanco forma, int ticks, bool reabrindo)
{
    LojaDeTeste loja(forma);
    loja.banco.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (1, 'Loja 1')"));
    loja.banco.executa(QStringLiteral("INSERT INTO PARAMETROS (ID, ID_EMPRESA, DIVERSOS) VALUES (1, 1, 'NNNNNNNNNNN')"));
    QTemporaryDir troca;
    loja.usaPastaDeTroca(troca.path() + u'/');
    ObservadorCiclo observador;
    CicloImportacao ciclo(*loja.dm, observador);

    Resultado r{forma, {}, {}, {}, {}};
    for (int i = -3; i < ticks; ++i) {  // three rounds of warm-up
        if (reabrindo)
            loja.dm->Conexao.Close();
        QElapsedTimer relogio;
        double cpu = cpuMs();
        relogio.start();
        ciclo.timeConexaoTimer();
        const double tickWall = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
        const double tickCpu = cpuMs() - cpu;
        if (!ciclo.TimeIntegracao().isActive())
            throw std::runtime_error("a tick did not connect: " + logPrograma().join(u'\n').toStdString());
        cpu = cpuMs();
        relogio.restart();
        ciclo.TimeIntegracaoTimer();
        const double passagemWall = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
        const double passagemCpu = cpuMs() - cpu;
        if (i < 0)
            continue;
        r.tickCpu.valores.push_back(tickCpu);
        r.tickWall.valores.push_back(tickWall);
        r.passagemCpu.valores.push_back(passagemCpu);
        r.passagemWall.valores.push_back(passagemWall);
    }
    return r;
}

QString ms(double v)
{
    return QString::number(v, 'f', 2);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    redirecionaLogPrograma([](const QString& linha) {
        if (logPrograma().size() < 200)
            logPrograma() << linha;
    });
    int ticks = 100;
    bool reabrindo = false;
    std::vector<FormaBanco> formas = todasAsFormas();
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--reabrindo") {
            reabrindo = true;
        } else if (args[i] == u"--ticks" && i + 1 < args.size()) {
            ticks = std::max(1, args[++i].toInt());
        } else if (args[i] == u"--formas" && i + 1 < args.size()) {
            formas.clear();
            for (const QString& nome : args[++i].split(u',')) {
                const auto achada = std::find_if(todasAsFormas().begin(), todasAsFormas().end(),
                                                 [&](FormaBanco f) { return QString::fromStdString(nomeDaForma(f)) == nome; });
                if (achada == todasAsFormas().end()) {
                    std::fprintf(stderr, "unknown setup: %s\n", qPrintable(nome));
                    return 2;
                }
                formas.push_back(*achada);
            }
        } else {
            std::fprintf(stderr, "usage: quibral-tick-ocioso [--ticks N] [--formas MySQL,FirebirdEmbarcado,FirebirdServidor] "
                                 "[--reabrindo]\n");
            return 2;
        }
    }
    QTextStream saida(stdout);
    saida << "| setup | ticks | tick CPU ms (median / mean / max) | tick wall ms (median / mean / max) | "
             "empty pass CPU ms (median) | empty pass wall ms (median) |\n|---|---:|---:|---:|---:|---:|\n";
    try {
        for (FormaBanco forma : formas) {
            const Resultado r = mede(forma, ticks, reabrindo);
            saida << "| " << QString::fromStdString(nomeDaForma(forma)) << " | " << ticks << " | " << ms(r.tickCpu.mediana())
                  << " / " << ms(r.tickCpu.media()) << " / " << ms(r.tickCpu.maximo()) << " | " << ms(r.tickWall.mediana())
                  << " / " << ms(r.tickWall.media()) << " / " << ms(r.tickWall.maximo()) << " | "
                  << ms(r.passagemCpu.mediana()) << " | " << ms(r.passagemWall.mediana()) << " |\n";
            saida.flush();
        }
    } catch (const std::exception& erro) {
        saida.flush();
        std::fprintf(stderr, "quibral-tick-ocioso: %s\n", erro.what());
        return 1;
    }
    return 0;
}
