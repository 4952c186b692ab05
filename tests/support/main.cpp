// Test entry point: the Qt SQL drivers want an application object, and the process runs in the
// store's Brazilian forms whatever the machine's locale.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
