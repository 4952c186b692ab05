// Test entry point: the Qt SQL drivers want an application object, and the process runs in the
// store's Brazilian forms whatever the machine's locale.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <QCoreApplication>

#include "importing/CicloImportacao.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The machine-wide locks of the exchange folders stay in a folder of the test's own.
    QTemporaryDir travas;
    if (!qEnvironmentVariableIsSet("QUIBRAL_DIRETORIO_TRAVAS"))
        qputenv("QUIBRAL_DIRETORIO_TRAVAS", QFile::encodeName(travas.path()));
    // Tests drop a file and import it at once; the wait for a file still being written is
    // tested where it matters.
    CicloImportacao::defineIdadeMinimaMs(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
