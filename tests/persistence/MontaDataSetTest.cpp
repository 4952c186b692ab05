// Building in-memory tables from the mapping descriptors of the value objects.
#include "persistence/Biblioteca.h"
#include "persistence/ClientDataSet.h"
#include "persistence/VO.h"
#include "platform/Erro.h"
#include "schema/ConfiguracaoVO.h"
#include "schema/EmpresaVO.h"
#include "schema/GrupoTributarioVO.h"
#include "schema/GrupoVO.h"
#include "schema/ItensMovInternaVO.h"
#include "schema/MovInternaVO.h"
#include "schema/OrcamentoPedidoVendaCabVO.h"
#include "schema/OrcamentoPedidoVendaDetVO.h"
#include "schema/ParametrosVO.h"
#include "schema/PessoaEnderecoVO.h"
#include "schema/PessoaVO.h"
#include "schema/ProdutoEmpresaAltVO.h"
#include "schema/ProdutoEmpresaVO.h"
#include "schema/ProdutoLocalVO.h"
#include "schema/ProdutoVO.h"
#include "schema/TotalTipoPgtoVO.h"
#include "schema/VersaoBancoVO.h"
#include "support/Impressao.h"

#include <gtest/gtest.h>

namespace {

struct CampoEsperado {
    const char* nome;
    TFieldType tipo;
    int tamanho;
};

void confereCampos(const TClientDataSet& cds, std::initializer_list<CampoEsperado> esperados)
{
    ASSERT_EQ(cds.FieldCount(), static_cast<int>(esperados.size()));
    int i = 0;
    for (const CampoEsperado& e : esperados) {
        const TField& campo = cds.Fields(i++);
        EXPECT_EQ(campo.FieldName(), QLatin1String(e.nome));
        EXPECT_EQ(campo.DataType(), e.tipo) << e.nome;
        EXPECT_EQ(campo.Size(), e.tamanho) << e.nome;
    }
}

TEST(MontaDataSetDoVOTest, ProdutoLocal)
{
    TClientDataSet cds(QStringLiteral("CDSProdutoLocal"));
    MontaDataSetDoVO(cds, TProdutoLocalVO::descritor());
    EXPECT_TRUE(cds.Active());
    EXPECT_TRUE(cds.IsEmpty());
    confereCampos(cds, {{"ID", ftInteger, 0},
                        {"ID_LOCAL", ftInteger, 0},
                        {"ID_EMPRESA", ftInteger, 0},
                        {"ID_COR", ftInteger, 0},
                        {"ID_TAMANHO", ftInteger, 0},
                        {"ID_PRODUTO", ftInteger, 0},
                        {"QTD_ESTOQUE", ftFloat, 0},
                        {"PONTO_PEDIDO", ftFloat, 0}});
    // no formatter: the fields keep their own defaults
    for (int i = 0; i < cds.FieldCount(); ++i) {
        EXPECT_TRUE(cds.Fields(i).DisplayFormat.isEmpty());
        EXPECT_TRUE(cds.Fields(i).EditMask.isEmpty());
        EXPECT_EQ(cds.Fields(i).Alignment, taRightJustify);
    }
}

TEST(MontaDataSetDoVOTest, PessoaEnderecoCarriesItsFormatters)
{
    TClientDataSet cds;
    MontaDataSetDoVO(cds, TPessoaEnderecoVO::descritor());
    ASSERT_EQ(cds.FieldCount(), 17);

    const TField& id = cds.FieldByName(QStringLiteral("ID"));
    EXPECT_EQ(id.DisplayFormat, QStringLiteral("000000"));
    EXPECT_EQ(id.Alignment, taCenter);
    EXPECT_EQ(cds.Fields(0).FieldName(), QStringLiteral("ID"));

    const TField& cep = cds.FieldByName(QStringLiteral("CEP"));
    EXPECT_EQ(cep.DataType(), ftString);
    EXPECT_EQ(cep.Size(), 64);
    EXPECT_EQ(cep.EditMask, QStringLiteral("##.###-####;0;_"));
    EXPECT_EQ(cep.Alignment, taLeftJustify);
    EXPECT_TRUE(cep.DisplayFormat.isEmpty());

    for (const char* codigo : {"ID_PESSOA", "ID_TIPO_ENDERECO", "CODIGO_IBGE_CIDADE", "CODIGO_IBGE_UF", "ID_ROTA",
                               "ID_TIPO_LOGRADOURO"}) {
        const TField& campo = cds.FieldByName(QLatin1String(codigo));
        EXPECT_EQ(campo.DisplayFormat, QStringLiteral("000000")) << codigo;
        EXPECT_EQ(campo.Alignment, taCenter) << codigo;
        EXPECT_TRUE(campo.EditMask.isEmpty()) << codigo;
    }
    const TField& logradouro = cds.FieldByName(QStringLiteral("LOGRADOURO"));
    EXPECT_EQ(logradouro.Size(), 450);
    EXPECT_TRUE(logradouro.EditMask.isEmpty());
    EXPECT_EQ(logradouro.Alignment, taLeftJustify);
}

TEST(MontaDataSetDoVOTest, ParametrosIncludesTheTransientCompanyName)
{
    TClientDataSet cds;
    MontaDataSetDoVO(cds, TParametrosVO::descritor());
    ASSERT_EQ(cds.FieldCount(), 22);
    const TField& razao = cds.Fields(2);
    EXPECT_EQ(razao.FieldName(), QStringLiteral("RAZAO_SOCIAL"));
    EXPECT_EQ(razao.DataType(), ftString);
    EXPECT_EQ(razao.Size(), 80);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("DIVERSOS")).Size(), 100);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("TIPO_INTEGRACAO")).DataType(), ftInteger);
}

TEST(MontaDataSetDoVOTest, EveryValueObjectGivesItsKeyAndColumns)
{
    const struct {
        const TDescritor& classe;
        int colunas;  // mapped columns besides the key
    } casos[] = {
        {TEmpresaVO::descritor(), 132},
        {TParametrosVO::descritor(), 21},
        {TConfiguracaoVO::descritor(), 52},
        {TVersaoBancoVO::descritor(), 5},
        {TGrupoVO::descritor(), 33},
        {TGrupoTributarioVO::descritor(), 3},
        {TProdutoVO::descritor(), 99},
        {TProdutoEmpresaVO::descritor(), 55},
        {TProdutoEmpresaAltVO::descritor(), 19},
        {TProdutoLocalVO::descritor(), 7},
        {TPessoaVO::descritor(), 36},
        {TPessoaEnderecoVO::descritor(), 16},
        {TOrcamentoPedidoVendaCabVO::descritor(), 46},
        {TOrcamentoPedidoVendaDetVO::descritor(), 33},
        {TTotalTipoPgtoVO::descritor(), 17},
        {TMovInternaVO::descritor(), 14},
        {TItensMovInternaVO::descritor(), 15},
    };
    TClientDataSet cds;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.classe.NomeClasse.toStdString());
        ASSERT_NO_THROW(MontaDataSetDoVO(cds, caso.classe));
        EXPECT_EQ(cds.FieldCount(), 1 + caso.colunas);
        EXPECT_EQ(cds.Fields(0).FieldName(), QStringLiteral("ID"));
        EXPECT_EQ(cds.Fields(0).DataType(), ftInteger);
        // the fields follow the columns in declaration order
        int i = 1;
        for (const TPropriedade& p : caso.classe.Propriedades) {
            if (const TColumn* coluna = p.coluna()) {
                EXPECT_EQ(cds.Fields(i++).FieldName(), coluna->Name);
            }
        }
    }
}

TEST(MontaDataSetDoVOTest, RebuildingDropsTheOldTable)
{
    TClientDataSet cds;
    cds.FieldDefs.Add(QStringLiteral("OUTRO"), ftString, 3);
    cds.IndexDefs.Add(QStringLiteral("porOutro"), QStringLiteral("OUTRO"));
    cds.setIndexName(QStringLiteral("porOutro"));
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName(QStringLiteral("OUTRO")).setAsString(QStringLiteral("x"));
    cds.Post();

    MontaDataSetDoVO(cds, TProdutoLocalVO::descritor());
    EXPECT_TRUE(cds.Active());
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_EQ(cds.FindField(QStringLiteral("OUTRO")), nullptr);
    EXPECT_EQ(cds.FieldDefs.Count(), 8);
    EXPECT_EQ(cds.IndexDefs.Count(), 0);
    EXPECT_EQ(cds.IndexName(), QString());

    // and again, with rows in it
    cds.Append();
    cds.FieldByName(QStringLiteral("ID_LOCAL")).setAsInteger(1);
    cds.Post();
    MontaDataSetDoVO(cds, TProdutoLocalVO::descritor());
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_EQ(cds.FieldCount(), 8);
}

// A descriptor written by hand, for the property kinds and attribute orders that no value
// object of the store has.
TPropriedade propriedade(const char* nome, TTipoValor tipo, const char* nomeTipo, std::vector<TAtributo> atributos)
{
    TPropriedade p;
    p.Nome = QLatin1String(nome);
    p.Tipo = tipo;
    p.NomeTipo = QLatin1String(nomeTipo);
    p.Atributos = std::move(atributos);
    return p;
}

TColumn coluna(const char* nome, int tamanho = 10)
{
    return TColumn(QLatin1String(nome), QLatin1String(nome), ldGrid, tamanho);
}

TDescritor classe(std::vector<TPropriedade> propriedades)
{
    TDescritor d;
    d.NomeClasse = QStringLiteral("TFeitoAMaoVO");
    d.Propriedades = std::move(propriedades);
    return d;
}

TEST(MontaDataSetDoVOTest, FieldKindFollowsThePropertyKind)
{
    TClientDataSet cds;
    MontaDataSetDoVO(cds, classe({
                              propriedade("Id", TTipoValor::Inteiro, "Integer", {TId(QStringLiteral("ID"))}),
                              propriedade("Nome", TTipoValor::Texto, "string", {coluna("NOME", 0)}),
                              propriedade("Quando", TTipoValor::Flutuante, "TDateTime", {coluna("QUANDO")}),
                              propriedade("Dia", TTipoValor::Flutuante, "tdatetime", {coluna("DIA")}),
                              propriedade("Valor", TTipoValor::Flutuante, "Double", {coluna("VALOR")}),
                              propriedade("Grande", TTipoValor::Inteiro64, "Int64", {coluna("GRANDE")}),
                              propriedade("Ativo", TTipoValor::Enumeracao, "Boolean", {coluna("ATIVO")}),
                              propriedade("Objeto", TTipoValor::Outro, "TObject", {coluna("OBJETO")}),
                              propriedade("Calculado", TTipoValor::Texto, "string",
                                          {TColumn(QStringLiteral("CALCULADO"), QStringLiteral("c"), ldGrid, 7, true)}),
                              propriedade("Dois", TTipoValor::Texto, "string", {coluna("PRIMEIRO", 3), coluna("SEGUNDO", 4)}),
                              propriedade("SemColuna", TTipoValor::Texto, "string", {}),
                          }));
    confereCampos(cds, {{"ID", ftInteger, 0},
                        {"NOME", ftString, 50},
                        {"QUANDO", ftDateTime, 0},
                        {"DIA", ftDateTime, 0},
                        {"VALOR", ftFloat, 0},
                        {"GRANDE", ftInteger, 0},
                        {"ATIVO", ftBoolean, 0},
                        {"CALCULADO", ftString, 7},
                        {"PRIMEIRO", ftString, 3},
                        {"SEGUNDO", ftString, 4}});
}

TEST(MontaDataSetDoVOTest, FormatterAppliesToTheLastFieldNamedBeforeIt)
{
    TClientDataSet cds;
    MontaDataSetDoVO(
        cds, classe({
                 propriedade("Id", TTipoValor::Inteiro, "Integer",
                             {TId(QStringLiteral("ID")), TFormatter(QStringLiteral("000"), taCenter)}),
                 propriedade("Valor", TTipoValor::Flutuante, "Double",
                             {coluna("VALOR"), TFormatter(QStringLiteral("#,##0.00"))}),
                 propriedade("Quando", TTipoValor::Flutuante, "TDateTime",
                             {coluna("QUANDO"), TFormatter(QStringLiteral("dd/mm/yyyy"), taCenter)}),
                 propriedade("Cep", TTipoValor::Texto, "string",
                             {coluna("CEP"), TFormatter(QStringLiteral("00000-000;0;_"), taRightJustify)}),
                 propriedade("Ativo", TTipoValor::Enumeracao, "Boolean",
                             {coluna("ATIVO"), TFormatter(QStringLiteral("S;N"), taCenter)}),
                 // no column of its own: the formatter falls on the field met before (ATIVO),
                 // as an edit mask because this property is a text
                 propriedade("Rotulo", TTipoValor::Texto, "string", {TFormatter(QStringLiteral("LL"), taRightJustify)}),
             }));
    const TField& id = cds.FieldByName(QStringLiteral("ID"));
    EXPECT_EQ(id.DisplayFormat, QStringLiteral("000"));
    EXPECT_EQ(id.Alignment, taCenter);
    const TField& valor = cds.FieldByName(QStringLiteral("VALOR"));
    EXPECT_EQ(valor.DisplayFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(valor.Alignment, taLeftJustify);  // the one-argument formatter's alignment
    const TField& quando = cds.FieldByName(QStringLiteral("QUANDO"));
    EXPECT_EQ(quando.DisplayFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(quando.Alignment, taCenter);
    const TField& cep = cds.FieldByName(QStringLiteral("CEP"));
    EXPECT_EQ(cep.EditMask, QStringLiteral("00000-000;0;_"));
    EXPECT_TRUE(cep.DisplayFormat.isEmpty());
    EXPECT_EQ(cep.Alignment, taRightJustify);
    const TField& ativo = cds.FieldByName(QStringLiteral("ATIVO"));
    EXPECT_TRUE(ativo.DisplayFormat.isEmpty());
    EXPECT_EQ(ativo.EditMask, QStringLiteral("LL"));
    EXPECT_EQ(ativo.Alignment, taRightJustify);
}

TEST(MontaDataSetDoVOTest, FormatterWithoutAFieldRaises)
{
    TClientDataSet cds;
    // before any column or key
    EXPECT_THROW(MontaDataSetDoVO(cds, classe({propriedade("Valor", TTipoValor::Flutuante, "Double",
                                                           {TFormatter(QStringLiteral("0")), coluna("VALOR")})})),
                 Erro);
    // on a column that gave no field
    EXPECT_THROW(MontaDataSetDoVO(cds, classe({propriedade("Objeto", TTipoValor::Outro, "TObject",
                                                           {coluna("OBJETO"), TFormatter(QStringLiteral("0"))})})),
                 Erro);
    // a key whose name is not "ID" has no field of its own
    EXPECT_THROW(MontaDataSetDoVO(cds, classe({propriedade("Codigo", TTipoValor::Inteiro, "Integer",
                                                           {TId(QStringLiteral("CODIGO")), TFormatter(QStringLiteral("0"))})})),
                 Erro);
}

}  // namespace
