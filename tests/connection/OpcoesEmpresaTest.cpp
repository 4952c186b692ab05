// The company options the data module publishes, and the context a file is handed: both cut the
// same positions out of the company's parameters.
#include "connection/UDataModule.h"
#include "importing/ContextoArquivo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- OpcaoDiversos / OpcaoOrdemServico ------------------------------------------------------

TEST(OpcaoDiversosTest, CopiesFromTheParametersOfTheStoreContext)
{
    EXPECT_EQ(OpcaoDiversos(1, 1), QString());  // no data module yet

    auto dm = std::make_unique<TFDataModule>();
    dm->Parametros.setDiversos(QStringLiteral("NNNNNNNN"));
    EXPECT_EQ(OpcaoDiversos(9, 1), QString());
    EXPECT_EQ(OpcaoDiversos(8, 1), QStringLiteral("N"));

    dm->Parametros.setDiversos(QStringLiteral("ABCDEFGHSNS"));
    const struct {
        int inicio;
        int quantidade;
        const char* esperado;
    } casos[] = {
        {9, 1, "S"}, {10, 1, "N"}, {11, 1, "S"}, {12, 1, ""}, {1, 3, "ABC"}, {2, 4, "BCDE"},
        {10, 5, "NS"}, {0, 2, "AB"}, {-5, 2, "AB"}, {3, 0, ""}, {3, -1, ""}, {1, 100, "ABCDEFGHSNS"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(OpcaoDiversos(caso.inicio, caso.quantidade), QLatin1String(caso.esperado))
            << caso.inicio << ',' << caso.quantidade;

    dm->Parametros.setOrdemServico(QStringLiteral("SNSNSNS"));
    EXPECT_EQ(OpcaoOrdemServico(1, 1), QStringLiteral("S"));
    EXPECT_EQ(OpcaoOrdemServico(7, 1), QStringLiteral("S"));
    EXPECT_EQ(OpcaoOrdemServico(8, 1), QString());
    EXPECT_EQ(OpcaoOrdemServico(2, 3), QStringLiteral("NSN"));
}

TEST(OpcoesEmpresaTest, TheFileContextCarriesTheFlagsTheCompanyLoadPublishes)
{
    auto dm = std::make_unique<TFDataModule>();
    for (const char* diversos : {"", "NNNNNNNN", "NNNNNNNNS", "ABCDEFGHSNS", "ABCDEFGHSNSXYZ"}) {
        SCOPED_TRACE(diversos);
        dm->Parametros.setDiversos(QString::fromLatin1(diversos));
        const ContextoEmpresa empresa = ContextoEmpresa::de(7, dm->Parametros.Diversos());
        EXPECT_EQ(empresa.id, 7);
        EXPECT_EQ(empresa.diversosPos9, OpcaoDiversos(9, 1));
        EXPECT_EQ(empresa.diversosPos10, OpcaoDiversos(10, 1));
        EXPECT_EQ(empresa.diversosPos11, OpcaoDiversos(11, 1));
    }
}

}  // namespace
