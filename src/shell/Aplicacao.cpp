#include "shell/Aplicacao.h"

#include "shell/RelatorioErro.h"

#include <exception>

AplicacaoComTela::AplicacaoComTela(int& argc, char** argv) : QApplication(argc, argv) {}

bool AplicacaoComTela::notify(QObject* destino, QEvent* evento)
{
    try {
        return QApplication::notify(destino, evento);
    } catch (const std::exception& erro) {
        relataErro(textoDoErro(erro));
    }
    return false;
}

AplicacaoSemTela::AplicacaoSemTela(int& argc, char** argv) : QCoreApplication(argc, argv) {}

bool AplicacaoSemTela::notify(QObject* destino, QEvent* evento)
{
    try {
        return QCoreApplication::notify(destino, evento);
    } catch (const std::exception& erro) {
        relataErro(textoDoErro(erro));
    }
    return false;
}
