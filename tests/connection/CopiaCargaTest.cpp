// The copy of the load file into every till's folder.
#include "connection/UDataModule.h"
#include "platform/CanalAlertas.h"
#include "support/GravadorLog.h"
#include "support/PastaDePrograma.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

TEST(CopiaCargaTest, CopiesToEveryTillOverwritingAndFindingFoldersWithoutRegardToCase)
{
    PastaDePrograma pasta;
    QDir(pasta.caminho()).mkpath(QStringLiteral("Script"));
    pasta.escreve(QStringLiteral("Script/Carga.txt"), {QStringLiteral("nova carga")});
    QTemporaryDir troca;
    QDir(troca.path()).mkpath(QStringLiteral("pdv/caixa2"));
    QFile antigo(troca.path() + QStringLiteral("/pdv/caixa2/Carga.txt"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("velha");
    antigo.close();

    TFDataModule dm;
    dm.RemoteAppPath = troca.path() + QStringLiteral("/PDV\\");
    dm.NumeroCaixa = 2;
    QStringList alertas;
    auto ligacao = QObject::connect(&CanalAlertas::instancia(), &CanalAlertas::alerta,
                                    [&](const QString& t) { alertas << t; });
    GravadorLog log;
    dm.CopiaCargaParaPDVs();
    QObject::disconnect(ligacao);

    EXPECT_TRUE(alertas.isEmpty());
    EXPECT_EQ(conteudo(troca.path() + QStringLiteral("/pdv/Caixa1/Carga.txt")), QByteArray("nova carga\r\n"));
    EXPECT_EQ(conteudo(troca.path() + QStringLiteral("/pdv/caixa2/Carga.txt")), QByteArray("nova carga\r\n"));
    EXPECT_FALSE(QFile::exists(troca.path() + QStringLiteral("/pdv/Caixa3")));
}

TEST(CopiaCargaTest, MissingExchangeRootAlertsAndCarriesOn)
{
    PastaDePrograma pasta;
    QTemporaryDir troca;
    TFDataModule dm;
    dm.RemoteAppPath = troca.path() + QStringLiteral("/nao_existe/");
    dm.NumeroCaixa = 1;
    QStringList alertas;
    auto ligacao = QObject::connect(&CanalAlertas::instancia(), &CanalAlertas::alerta,
                                    [&](const QString& t) { alertas << t; });
    GravadorLog log;
    dm.CopiaCargaParaPDVs();
    QObject::disconnect(ligacao);
    ASSERT_EQ(alertas.size(), 1);
    EXPECT_EQ(alertas[0], QStringLiteral(" Configure corretamente o diretorio de exportação no Conexao.ini"));
    // the till folder is created; the copy of a missing load file fails and is logged
    EXPECT_TRUE(QDir(troca.path() + QStringLiteral("/nao_existe/Caixa1")).exists());
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("Carga não copiada")));
}

}  // namespace
