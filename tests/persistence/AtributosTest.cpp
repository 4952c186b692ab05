// The mapping attributes (which fields each constructor sets, the display-hint tests, the
// column clone) and the value-object base operations Clone and ToJSONString on real classes.
#include "persistence/Atributos.h"
#include "persistence/VO.h"
#include "schema/EmpresaVO.h"
#include "schema/PessoaEnderecoVO.h"
#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

TEST(AtributosTest, DisplaySetIsOneBitPerOrdinal)
{
    const struct {
        TLocalDisplayColumn conjunto;
        int byte;
    } casos[] = {
        {{}, 0},
        {{ldGrid}, 1},
        {{ldgridLookup}, 2},
        {{ldComboBox}, 4},
        {{ldLookup}, 8},
        {{ldGrid, ldComboBox, ldLookup}, 13},
        {{ldLookup, ldGrid, ldLookup}, 9},
        {{ldGrid, ldgridLookup, ldComboBox, ldLookup}, 15},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caso.conjunto.byte(), caso.byte);
        EXPECT_EQ(TLocalDisplayColumn::deByte(std::uint8_t(caso.byte)), caso.conjunto);
        EXPECT_EQ(caso.conjunto.vazio(), caso.byte == 0);
    }
    static_assert(sizeof(TLocalDisplayColumn) == 1 && sizeof(TLocalDisplay) == 1);
}

/// The fields of a column attribute, to compare a constructor's result in one go.
struct CamposDaColuna {
    QString Name;
    QString Caption;
    int Length;
    int LocalDisplay;  ///< the set's byte
    TLocalDisplay LocalDispay;
    bool Transiente;

    bool operator==(const CamposDaColuna&) const = default;
};

CamposDaColuna camposDe(const TColumn& c)
{
    return {c.Name, c.Caption, c.Length, c.LocalDisplay.byte(), c.LocalDispay, c.Transiente};
}

void PrintTo(const CamposDaColuna& c, std::ostream* saida)
{
    *saida << "{" << c.Name.toStdString() << ", " << c.Caption.toStdString() << ", Length " << c.Length
           << ", LocalDisplay " << c.LocalDisplay << ", LocalDispay " << int(c.LocalDispay) << ", Transiente "
           << c.Transiente << "}";
}

TEST(AtributosTest, EachColumnConstructorSetsExactlyItsFields)
{
    const TLocalDisplayColumn tres{ldGrid, ldComboBox, ldLookup};
    const struct {
        const char* construtor;
        std::function<TColumn()> cria;
        CamposDaColuna esperado;
    } casos[] = {
        {"1", [&] { return TColumn("A", "a", tres, true); }, {"A", "a", 0, 13, ldGrid, true}},
        {"2", [&] { return TColumn("A", "a", 40, tres, false); }, {"A", "a", 40, 13, ldGrid, false}},
        {"3", [] { return TColumn("A", "a", ldLookup, 40); }, {"A", "a", 40, 0, ldLookup, false}},
        {"4", [] { return TColumn("A", "a", ldComboBox, 80, true); }, {"A", "a", 80, 0, ldComboBox, true}},
        {"5", [] { return TColumn("A", "a", ldgridLookup, true); }, {"A", "a", 0, 0, ldgridLookup, true}},
        {"6", [] { return TColumn("A"); }, {"A", "", 0, 0, ldGrid, false}},
        // ptipo is accepted and not stored: only the third argument makes the column transient.
        {"7 (true, false)", [] { return TColumn("A", "a", true, false); }, {"A", "a", 0, 0, ldGrid, true}},
        {"7 (false, true)", [] { return TColumn("A", "a", false, true); }, {"A", "a", 0, 0, ldGrid, false}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(camposDe(caso.cria()), caso.esperado) << "constructor " << caso.construtor;
}

TEST(AtributosTest, OtherAttributeConstructors)
{
    const TTable tres("T", "C", "S");
    EXPECT_EQ(QStringList({tres.Name, tres.Catalog, tres.Schema}), QStringList({"T", "C", "S"}));
    const TTable dois("T", "S");
    EXPECT_EQ(QStringList({dois.Name, dois.Catalog, dois.Schema}), QStringList({"T", "", "S"}));
    const TTable um("T");
    EXPECT_EQ(QStringList({um.Name, um.Catalog, um.Schema}), QStringList({"T", "", ""}));

    const TGeneratedValue gerado(QStringLiteral("AUTO"));
    EXPECT_EQ(gerado.Strategy, nullptr);
    EXPECT_EQ(gerado.Generator, QStringLiteral("AUTO"));
    const TStrategy estrategia{QStringLiteral("x")};
    const TGeneratedValue comEstrategia(&estrategia, QStringLiteral("G"));
    EXPECT_EQ(comEstrategia.Strategy, &estrategia);
    EXPECT_EQ(comEstrategia.Generator, QStringLiteral("G"));

    EXPECT_TRUE(TId(QStringLiteral("ID")).LocalDisplay.vazio());
    EXPECT_EQ(TId(QStringLiteral("ID"), {ldGrid, ldComboBox, ldLookup}).LocalDisplay.byte(), 13);

    const TFormatter soFormato(QStringLiteral("000000"));
    EXPECT_EQ(soFormato.Formatter, QStringLiteral("000000"));
    EXPECT_EQ(soFormato.Alignment, taLeftJustify);
    const TFormatter soAlinhamento(taRightJustify);
    EXPECT_EQ(soAlinhamento.Formatter, QString());
    EXPECT_EQ(soAlinhamento.Alignment, taRightJustify);
    const TFormatter ambos(QStringLiteral("##.###-####;0;_"), taCenter);
    EXPECT_EQ(ambos.Formatter, QStringLiteral("##.###-####;0;_"));
    EXPECT_EQ(ambos.Alignment, taCenter);
}

TEST(AtributosTest, LocalDisplayIsReadsTheSetNotTheSingleHint)
{
    // Constructor 3, the standard form: LocalDispay is ldGrid, but the set is empty.
    const TColumn padrao("A", "a", ldGrid, 10);
    EXPECT_EQ(padrao.LocalDispay, ldGrid);
    for (const TLocalDisplay membro : {ldGrid, ldgridLookup, ldComboBox, ldLookup})
        EXPECT_FALSE(padrao.LocalDisplayIs(membro)) << int(membro);

    const TColumn endereco("A", "a", 10, {ldGrid, ldComboBox, ldLookup}, false);
    const TId chave(QStringLiteral("ID"), {ldGrid, ldComboBox, ldLookup});
    const struct {
        TLocalDisplay membro;
        bool contido;
    } casos[] = {{ldGrid, true}, {ldgridLookup, false}, {ldComboBox, true}, {ldLookup, true}};
    for (const auto& caso : casos) {
        EXPECT_EQ(endereco.LocalDisplayIs(caso.membro), caso.contido) << int(caso.membro);
        EXPECT_EQ(chave.LocalDisplayIs(caso.membro), caso.contido) << int(caso.membro);
    }
}

TEST(AtributosTest, LocalDisplayContainsOneTheseItems)
{
    const struct {
        TLocalDisplayColumn proprio;
        TLocalDisplayColumn procurados;
        bool algum;
    } casos[] = {
        {{}, {}, false},
        {{ldGrid, ldComboBox, ldLookup}, {}, false},
        {{}, {ldGrid, ldgridLookup, ldComboBox, ldLookup}, false},
        {{ldGrid, ldComboBox, ldLookup}, {ldgridLookup}, false},
        {{ldGrid, ldComboBox, ldLookup}, {ldgridLookup, ldLookup}, true},
        {{ldComboBox}, {ldGrid, ldComboBox}, true},
        {{ldgridLookup}, {ldgridLookup}, true},
    };
    for (const auto& caso : casos) {
        const TColumn coluna("A", "a", caso.proprio, false);
        const TId chave(QStringLiteral("ID"), caso.proprio);
        EXPECT_EQ(coluna.LocalDisplayContainsOneTheseItems(caso.procurados), caso.algum)
            << int(caso.proprio.byte()) << " / " << int(caso.procurados.byte());
        EXPECT_EQ(chave.LocalDisplayContainsOneTheseItems(caso.procurados), caso.algum)
            << int(caso.proprio.byte()) << " / " << int(caso.procurados.byte());
    }
}

TEST(AtributosTest, ColumnCloneKeepsAllButTheSingleDisplayHint)
{
    const struct {
        const char* construtor;
        TColumn original;
        CamposDaColuna clone;
    } casos[] = {
        {"2", TColumn("A", "a", 40, {ldGrid, ldComboBox, ldLookup}, true), {"A", "a", 40, 13, ldGrid, true}},
        {"3", TColumn("A", "a", ldLookup, 40), {"A", "a", 40, 0, ldGrid, false}},
        {"4", TColumn("A", "a", ldComboBox, 80, true), {"A", "a", 80, 0, ldGrid, true}},
        {"5", TColumn("A", "a", ldgridLookup, true), {"A", "a", 0, 0, ldGrid, true}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(camposDe(caso.original.Clone()), caso.clone) << "constructor " << caso.construtor;
}

/// A company with every kind of property set, the texts with characters beyond ASCII.
TEmpresaVO empresaPreenchida()
{
    TEmpresaVO empresa;
    empresa.setId(7);
    empresa.setRazaoSocial(QStringLiteral("Lojas Ação \"Centro\""));
    empresa.setAliquotaPis(1.65);
    empresa.setCodigoIbgeCidade(5300108);
    empresa.setMesInventario(QStringLiteral("12"));
    return empresa;
}

TEST(VOTest, CloneIsASeparateObjectOfTheSameClassWithEveryProperty)
{
    const TEmpresaVO original = empresaPreenchida();
    const std::unique_ptr<TVO> copia = original.Clone();
    ASSERT_NE(copia, nullptr);
    ASSERT_NE(copia.get(), &original);
    ASSERT_EQ(&copia->Descritor(), &TEmpresaVO::descritor());
    for (const TPropriedade& p : TEmpresaVO::descritor().Propriedades)
        EXPECT_EQ(p.Le(*copia), p.Le(original)) << p.Nome.toStdString();

    auto& empresa = static_cast<TEmpresaVO&>(*copia);
    empresa.setRazaoSocial(QStringLiteral("Outra"));
    empresa.setId(8);
    EXPECT_EQ(original.RazaoSocial(), QStringLiteral("Lojas Ação \"Centro\""));
    EXPECT_EQ(original.Id(), 7);

    EXPECT_EQ(TVO::Clone(nullptr), nullptr);
    const std::unique_ptr<TVO> principal = original.MainObject();
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(static_cast<TEmpresaVO&>(*principal).AliquotaPis(), 1.65);
}

TEST(VOTest, CloneOfTheAddressClassKeepsItsClass)
{
    TPessoaEnderecoVO endereco;
    endereco.setId(3);
    endereco.setCep(QStringLiteral("70.000-000"));
    endereco.setIdPessoa(11);
    const std::unique_ptr<TVO> copia = TVO::Clone(&endereco);
    ASSERT_EQ(&copia->Descritor(), &TPessoaEnderecoVO::descritor());
    const auto& clone = static_cast<const TPessoaEnderecoVO&>(*copia);
    EXPECT_EQ(clone.Id(), 3);
    EXPECT_EQ(clone.Cep(), QStringLiteral("70.000-000"));
    EXPECT_EQ(clone.IdPessoa(), 11);
    EXPECT_EQ(clone.Logradouro(), QString());
}

TEST(VOTest, ToJSONStringNamesTheClassAndEveryField)
{
    EXPECT_EQ(TVO::ToJSONString(nullptr), QString());

    const TEmpresaVO empresa = empresaPreenchida();
    const QString texto = empresa.ToJSONString();
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << texto.toStdString();
    const QJsonObject raiz = documento.object();
    EXPECT_EQ(raiz.value("type").toString(), QStringLiteral("EmpresaVO.TEmpresaVO"));
    const QJsonObject campos = raiz.value("fields").toObject();
    EXPECT_EQ(campos.size(), qsizetype(TEmpresaVO::descritor().Propriedades.size()));
    EXPECT_EQ(campos.value("FID").toInt(), 7);
    EXPECT_EQ(campos.value("FRAZAO_SOCIAL").toString(), QStringLiteral("Lojas Ação \"Centro\""));
    EXPECT_EQ(campos.value("FALIQUOTA_PIS").toDouble(), 1.65);
    EXPECT_EQ(campos.value("FCODIGO_IBGE_CIDADE").toInt(), 5300108);
    EXPECT_EQ(campos.value("FNOME_FANTASIA").toString(), QString());
    EXPECT_FALSE(texto.contains(u'\n'));
}

}  // namespace
