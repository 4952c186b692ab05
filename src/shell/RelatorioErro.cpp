#include "shell/RelatorioErro.h"

#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "shell/ConfiguracaoShell.h"

#include <QApplication>
#include <QMessageBox>

void relataErro(const QString& texto, QWidget* pai)
{
    escreveLogPrograma(QStringLiteral("Erro: ") + texto);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox::critical(pai, ConfiguracaoShell::tituloAplicacao(), texto);
}

QString textoDoErro(const std::exception& erro)
{
    if (const auto* nosso = dynamic_cast<const Erro*>(&erro))
        return nosso->mensagem();
    return QString::fromLocal8Bit(erro.what());
}
