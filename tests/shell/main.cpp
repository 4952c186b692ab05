// Entry point of the shell tests: real widgets on Qt's offscreen platform, so they run the same
// with or without a display (CTest sets the platform too; this covers a direct run).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <QApplication>

#include "importing/CicloImportacao.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The machine-wide locks of the exchange folders stay in a folder of the test's own.
    QTemporaryDir travas;
    if (!qEnvironmentVariableIsSet("QUIBRAL_DIRETORIO_TRAVAS"))
        qputenv("QUIBRAL_DIRETORIO_TRAVAS", QFile::encodeName(travas.path()));
    QApplication::setQuitOnLastWindowClosed(false);
    // Tests drop a file and import it at once.
    CicloImportacao::defineIdadeMinimaMs(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
