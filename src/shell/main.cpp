// Entry point of the store integrator. For now it starts the data module and runs the
// connection tick every five seconds; the import cycle and the window build on it.
#include "connection/UDataModule.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Integração Entre Lojas"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIBRAL_VERSAO));

    TFDataModule dataModule;
    try {
        dataModule.DataModuleCreate();
    } catch (const Erro& erro) {
        escreveLogPrograma(erro.mensagem());
    }
    if (dataModule.EncerrarAplicacao)
        return 0;

    QTimer timerConexao;
    timerConexao.setInterval(5000);
    QObject::connect(&timerConexao, &QTimer::timeout, &dataModule, [&dataModule] { dataModule.ConectaBalcao(); });
    timerConexao.start();

    return app.exec();
}
