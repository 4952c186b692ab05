// What the entry point settles before the application object: display, time zone, single instance.
#include "shell/Partida.h"

#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace {

TEST(PartidaTest, ADisplayIsDecidedFromTheEnvironment)
{
    const struct {
        const char* plataforma;
        const char* display;
        const char* wayland;
        bool tela;
    } casos[] = {
        {"", "", "", false},
        {"", ":0", "", true},
        {"", "", "wayland-0", true},
        {"offscreen", "", "", true},
        {"minimal", "", "", true},
        {"xcb", "", "", false},
        {"xcb", ":1", "", true},
        {"xcb:nograb", ":1", "", true},
        {"wayland", ":0", "", false},
        {"wayland-egl", "", "wayland-0", true},
        {"wayland;xcb", ":0", "", true},
        {"wayland;xcb", "", "", false},
        {" ; ", "", "", false},
    };
    for (const auto& caso : casos) {
        const QMap<QString, QString> ambiente{{QStringLiteral("QT_QPA_PLATFORM"), QString::fromUtf8(caso.plataforma)},
                                              {QStringLiteral("DISPLAY"), QString::fromUtf8(caso.display)},
                                              {QStringLiteral("WAYLAND_DISPLAY"), QString::fromUtf8(caso.wayland)}};
        const bool tela = Partida::haTela([&](const char* nome) { return ambiente.value(QString::fromUtf8(nome)); });
        EXPECT_EQ(tela, caso.tela) << caso.plataforma << " | " << caso.display << " | " << caso.wayland;
    }
}

TEST(PartidaTest, TheTimeZoneIsPinnedToTheZoneFileThatExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("zonas/America")));
    for (const char* nome : {"zonas/America/Sao_Paulo", "localtime"}) {
        QFile arquivo(dir.filePath(QString::fromUtf8(nome)));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }
    const QString zonas = dir.filePath(QStringLiteral("zonas"));
    const QString local = dir.filePath(QStringLiteral("localtime"));
    const QString semLocal = dir.filePath(QStringLiteral("nao-existe"));
    const struct {
        QByteArray zona;
        QString arquivoLocal;
        QString tz;
    } casos[] = {
        {"America/Sao_Paulo", local, QStringLiteral(":America/Sao_Paulo")},
        {"America/Manaus", local, u':' + local},
        {"", local, u':' + local},
        {"America", local, u':' + local},  // a folder is not a zone
        {"../localtime", local, u':' + local},
        {"America/Manaus", semLocal, QStringLiteral("UTC0")},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Partida::valorTZ(caso.zona, zonas, caso.arquivoLocal), caso.tz) << caso.zona.constData();
}

TEST(InstanciaUnicaTest, OneProcessHoldsTheTokenUntilItGoes)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("Quibral"));
    {
        InstanciaUnica primeira(caminho);
        ASSERT_EQ(primeira.trava(), InstanciaUnica::Resultado::Unica);
        EXPECT_TRUE(QFile::exists(caminho));
        InstanciaUnica segunda(caminho);
        EXPECT_EQ(segunda.trava(), InstanciaUnica::Resultado::OutraRodando);
    }
    EXPECT_FALSE(QFile::exists(caminho));
    InstanciaUnica depois(caminho);
    EXPECT_EQ(depois.trava(), InstanciaUnica::Resultado::Unica);
}

TEST(InstanciaUnicaTest, ATokenThatCannotBeMadeLetsTheProgramGoOn)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("arquivo"));
    {
        QFile bloqueio(arquivo);
        ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    }
    InstanciaUnica instancia(arquivo + QStringLiteral("/Quibral"));
    EXPECT_EQ(instancia.trava(), InstanciaUnica::Resultado::SemTrava);
    EXPECT_FALSE(instancia.motivo().isEmpty());
}

TEST(InstanciaUnicaTest, TheTokenIsNamedQuibralInTheRuntimeFolder)
{
    EXPECT_TRUE(InstanciaUnica::caminhoPadrao().endsWith(QStringLiteral("/Quibral")));
    EXPECT_FALSE(QDir::isRelativePath(InstanciaUnica::caminhoPadrao()));
}

}  // namespace
