// Entry point of the store integrator: one instance per user, the data module, the window and
// tray when a display exists (the program log otherwise), and the import cycle.
#include "connection/RegrasConfigConexao.h"
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/EstadoIntegrador.h"
#include "importing/ObservadorLogPrograma.h"
#include "platform/Autostart.h"
#include "platform/CanalAlertas.h"
#include "platform/LogPrograma.h"
#include "platform/PastaExecutavel.h"
#include "shell/Aplicacao.h"
#include "shell/ConfiguracaoShell.h"
#include "shell/LinhaDeComando.h"
#include "shell/OfertaConfiguracao.h"
#include "shell/Partida.h"
#include "shell/RelatorioErro.h"
#include "shell/ServidorStatus.h"
#include "shell/UQuibral.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

namespace {

/// The desktop autostart entry is written by a program that runs in a desktop session; the
/// service (--headless) starts by other means, and an entry it wrote would start a second
/// importer in every session.
bool registraInicioAutomatico = true;

/// Everything after the application object exists, the same with and without a display.
int inicia(QCoreApplication& aplicacao, bool comTela)
{
    QCoreApplication::setApplicationName(ConfiguracaoShell::tituloAplicacao());
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIBRAL_VERSAO));
    if (comTela) {
        // A tray program: closing the setup dialog or hiding the window never ends it. (No display
        // name: Qt would append it to every caption.)
        QApplication::setQuitOnLastWindowClosed(false);
    }
    escreveLogPrograma(comTela ? QStringLiteral("Início, com tela; pasta do programa: %1").arg(PastaDoExecutavel())
                               : QStringLiteral("Início, sem tela: o que a janela mostraria vai para este log; "
                                                "pasta do programa: %1")
                                     .arg(PastaDoExecutavel()));
    RegrasConfigConexao::avisaArquivosExpostos();

    TFDataModule dataModule;
    try {
        dataModule.DataModuleCreate();
    } catch (const std::exception& erro) {
        // The program goes on without the company; the cycle keeps trying to connect.
        relataErro(textoDoErro(erro));
    }

    QString motivo;
    if (registraInicioAutomatico && !Autostart::registra(PastaDoExecutavel(), Autostart::caminhoPadrao(), &motivo) && !motivo.isEmpty())
        escreveLogPrograma(QStringLiteral("Início automático não registrado: ") + motivo);

    // What the program is doing, for the window and the tray; without a display the program
    // log tells it.
    EstadoIntegrador estado(&dataModule);
    // The texts that would have interrupted an import with a box: kept for the window and tray.
    QObject::connect(&CanalAlertas::instancia(), &CanalAlertas::alerta, &estado, &EstadoIntegrador::alerta);
    estado.partida(!dataModule.SemConexaoNaPartida, dataModule.ultimaFalhaConexao());
    // Health and metrics over HTTP, when "Conexao.ini" asks for them.
    const auto servidorStatus =
        ServidorStatus::seConfigurado(estado, [&dataModule] { return dataModule.bancoConectado(); });
    // The program log tells every file imported or failing, with a window as without one: the
    // window shows the present, the log keeps the history.
    ObservadorLogPrograma observadorLog;
    std::vector<ObservadorCiclo*> ouvintes{&estado, &observadorLog};
    std::unique_ptr<TFQuibral> janela;
    if (comTela) {
        janela = std::make_unique<TFQuibral>(dataModule, estado);
        ouvintes.push_back(janela.get());
    }
    ObservadoresCiclo observadores(std::move(ouvintes));

    CicloImportacao ciclo(dataModule, observadores);
    // A start without the database never waits for a person: the dialog is offered beside the
    // running cycle, which closes it as soon as a tick connects.
    std::unique_ptr<OfertaConfiguracao> oferta;
    if (comTela && dataModule.SemConexaoNaPartida && RegrasConfigConexao::bancos().contains(SgbdBalcao)) {
        oferta = std::make_unique<OfertaConfiguracao>(ciclo, estado);
        oferta->abre();
    }
    terminaComSinais(aplicacao);
    ciclo.inicia();
    const int codigo = aplicacao.exec();
    escreveLogPrograma(QStringLiteral("Fim"));
    // The event loop only ends between passes, so every file's transaction has ended. Leave
    // without detaching from the database: the embedded Firebird engine can hang in its detach
    // at exit, and a program that does not end on SIGTERM is killed by its service manager anyway.
    std::fflush(nullptr);
    std::_Exit(codigo);
}

/// An error that escapes start-up reaches the default error report while the application
/// object still exists (a box with a display).
int executa(QCoreApplication& aplicacao, bool comTela)
{
    try {
        return inicia(aplicacao, comTela);
    } catch (const std::exception& erro) {
        relataErro(textoDoErro(erro));
    }
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    const LinhaDeComando linha = LinhaDeComando::le(argc, argv);
    if (linha.acao != LinhaDeComando::Acao::Executar)
        return LinhaDeComando::executaAcao(linha, argc, argv);
    registraInicioAutomatico = !linha.semTela;

    Partida::fixaFusoHorario();
    instalaMensagensQtNoLogPrograma();

    InstanciaUnica instancia;
    switch (instancia.trava()) {
    case InstanciaUnica::Resultado::OutraRodando:
        return 0;
    case InstanciaUnica::Resultado::SemTrava:
        escreveLogPrograma(QStringLiteral("Sem controle de instância única (%1): o programa segue").arg(instancia.motivo()));
        break;
    case InstanciaUnica::Resultado::Unica:
        break;
    }

    // Without a display a QApplication would abort: decide before creating one.
    if (!linha.semTela && Partida::haTela()) {
        AplicacaoComTela aplicacao(argc, argv);
        return executa(aplicacao, true);
    }
    AplicacaoSemTela aplicacao(argc, argv);
    return executa(aplicacao, false);
}
