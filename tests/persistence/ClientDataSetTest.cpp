// The in-memory table: fields from definitions, rows, the current row, indexes, conversions.
#include "persistence/ClientDataSet.h"
#include "platform/Erro.h"
#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

class ClientDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cds.FieldDefs.Add(QStringLiteral("ID"), ftInteger);
        cds.FieldDefs.Add(QStringLiteral("NOME"), ftString, 5);
        cds.FieldDefs.Add(QStringLiteral("VALOR"), ftFloat);
        cds.FieldDefs.Add(QStringLiteral("DATA"), ftDateTime);
        cds.FieldDefs.Add(QStringLiteral("ATIVO"), ftBoolean);
        cds.CreateDataSet();
    }

    void acrescenta(int id, const QString& nome)
    {
        cds.Append();
        cds.FieldByName(QStringLiteral("ID")).setAsInteger(id);
        cds.FieldByName(QStringLiteral("NOME")).setAsString(nome);
        cds.Post();
    }

    /// The IDs of every row, walking from the first to the end.
    QList<int> ids()
    {
        QList<int> lista;
        for (cds.First(); !cds.Eof(); cds.Next())
            lista << cds.FieldByName(QStringLiteral("ID")).AsInteger();
        return lista;
    }

    TClientDataSet cds{QStringLiteral("CDSTeste")};
};

TEST_F(ClientDataSetTest, FieldsComeFromTheDefinitionsInOrder)
{
    ASSERT_TRUE(cds.Active());
    EXPECT_EQ(cds.State(), dsBrowse);
    ASSERT_EQ(cds.FieldCount(), 5);
    const struct {
        const char* nome;
        TFieldType tipo;
        int tamanho;
        TAlignment alinhamento;
    } esperados[] = {
        {"ID", ftInteger, 0, taRightJustify}, {"NOME", ftString, 5, taLeftJustify},
        {"VALOR", ftFloat, 0, taRightJustify}, {"DATA", ftDateTime, 0, taLeftJustify},
        {"ATIVO", ftBoolean, 0, taLeftJustify},
    };
    for (int i = 0; i < 5; ++i) {
        const TField& campo = cds.Fields(i);
        EXPECT_EQ(campo.FieldName(), QLatin1String(esperados[i].nome));
        EXPECT_EQ(campo.DataType(), esperados[i].tipo) << esperados[i].nome;
        EXPECT_EQ(campo.Size(), esperados[i].tamanho) << esperados[i].nome;
        EXPECT_EQ(campo.Alignment, esperados[i].alinhamento) << esperados[i].nome;
        EXPECT_EQ(campo.Index(), i);
        EXPECT_TRUE(campo.DisplayFormat.isEmpty());
        EXPECT_TRUE(campo.EditMask.isEmpty());
    }
    EXPECT_EQ(&cds.FieldByName(QStringLiteral("nome")), &cds.Fields(1));  // any case
    EXPECT_EQ(cds.FindField(QStringLiteral("NAO_EXISTE")), nullptr);
    EXPECT_THROW(cds.FieldByName(QStringLiteral("NAO_EXISTE")), Erro);
    EXPECT_THROW(cds.Fields(5), Erro);
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_TRUE(cds.Eof());
    EXPECT_TRUE(cds.Bof());
    EXPECT_TRUE(cds.FieldByName(QStringLiteral("ID")).IsNull());
}

TEST_F(ClientDataSetTest, DefinitionsAreCheckedAndSurviveClose)
{
    EXPECT_THROW(cds.FieldDefs.Add(QStringLiteral("id"), ftString, 3), Erro);  // duplicate, any case
    EXPECT_THROW(cds.FieldDefs.Add(QString(), ftString, 3), Erro);
    EXPECT_THROW(cds.CreateDataSet(), Erro);  // already open

    acrescenta(1, QStringLiteral("A"));
    cds.FieldByName(QStringLiteral("NOME")).DisplayFormat = QStringLiteral("x");
    cds.Close();
    EXPECT_FALSE(cds.Active());
    EXPECT_EQ(cds.FieldCount(), 0);
    EXPECT_EQ(cds.FieldDefs.Count(), 5);
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_TRUE(cds.Eof());
    EXPECT_THROW(cds.First(), Erro);
    EXPECT_THROW(cds.Append(), Erro);
    EXPECT_THROW(cds.FieldByName(QStringLiteral("ID")), Erro);

    // re-created: the rows and the formats are gone
    cds.CreateDataSet();
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_TRUE(cds.FieldByName(QStringLiteral("NOME")).DisplayFormat.isEmpty());

    TClientDataSet semCampos;
    EXPECT_THROW(semCampos.CreateDataSet(), Erro);
    EXPECT_FALSE(semCampos.Active());

    TClientDataSet textoSemLargura;
    textoSemLargura.FieldDefs.Add(QStringLiteral("T"), ftString);
    textoSemLargura.CreateDataSet();
    EXPECT_EQ(textoSemLargura.FieldByName(QStringLiteral("T")).Size(), 20);
}

TEST_F(ClientDataSetTest, AppendPostAndWalkTheRows)
{
    acrescenta(1, QStringLiteral("A"));
    EXPECT_EQ(cds.RecNo(), 1);
    acrescenta(2, QStringLiteral("B"));
    acrescenta(3, QStringLiteral("C"));
    EXPECT_EQ(cds.RecordCount(), 3);
    // the posted row is the current one
    EXPECT_EQ(cds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("C"));
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));

    cds.First();
    EXPECT_TRUE(cds.Bof());
    EXPECT_FALSE(cds.Eof());
    cds.Next();
    EXPECT_FALSE(cds.Bof());
    cds.Next();
    EXPECT_FALSE(cds.Eof());
    cds.Next();  // past the last: the last row stays current
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 3);

    cds.Last();
    EXPECT_TRUE(cds.Eof());
    cds.Prior();
    EXPECT_FALSE(cds.Eof());
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    cds.Prior();
    cds.Prior();
    EXPECT_TRUE(cds.Bof());
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
}

TEST_F(ClientDataSetTest, WritingNeedsAppendOrEdit)
{
    EXPECT_THROW(cds.FieldByName(QStringLiteral("ID")).setAsInteger(1), Erro);
    EXPECT_THROW(cds.Post(), Erro);

    // Edit on an empty table starts a new row
    cds.Edit();
    EXPECT_EQ(cds.State(), dsInsert);
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(1);
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 1);

    cds.Edit();
    EXPECT_EQ(cds.State(), dsEdit);
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(10);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 10);  // the row being edited
    cds.Cancel();
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 1);

    cds.Edit();
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(11);
    cds.Post();
    EXPECT_EQ(ids(), (QList<int>{11}));

    // a cancelled new row leaves the earlier current row
    cds.Append();
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(99);
    cds.Cancel();
    EXPECT_EQ(cds.RecordCount(), 1);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 11);

    // moving posts a pending row
    cds.Append();
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(12);
    cds.First();
    EXPECT_EQ(cds.State(), dsBrowse);
    EXPECT_EQ(ids(), (QList<int>{11, 12}));
}

TEST_F(ClientDataSetTest, DeleteAndEmpty)
{
    for (int id = 1; id <= 4; ++id)
        acrescenta(id, QString());
    cds.First();
    cds.Next();
    cds.Delete();  // the next row becomes current
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    cds.Last();
    cds.Delete();  // the last one: the previous becomes current
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    EXPECT_EQ(ids(), (QList<int>{1, 3}));

    cds.Append();  // deleting a new row only drops it
    cds.Delete();
    EXPECT_EQ(cds.RecordCount(), 2);

    cds.EmptyDataSet();
    EXPECT_TRUE(cds.Active());
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.FieldCount(), 5);
    EXPECT_TRUE(cds.FieldByName(QStringLiteral("ID")).IsNull());
    EXPECT_THROW(cds.Delete(), Erro);
    acrescenta(5, QString());
    EXPECT_EQ(ids(), (QList<int>{5}));
}

TEST_F(ClientDataSetTest, IndexOrdersTheRows)
{
    cds.IndexDefs.Add(QStringLiteral("porNome"), QStringLiteral("NOME;ID"));
    acrescenta(1, QStringLiteral("C"));
    acrescenta(2, QStringLiteral("A"));
    acrescenta(3, QString());
    cds.Append();  // a null name comes first
    cds.FieldByName(QStringLiteral("ID")).setAsInteger(4);
    cds.Post();
    acrescenta(5, QStringLiteral("A"));
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5}));

    cds.First();
    cds.Next();  // row 2 is current and stays current when the order changes
    cds.setIndexName(QStringLiteral("PORNOME"));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    EXPECT_EQ(ids(), (QList<int>{4, 3, 2, 5, 1}));  // null, "", "A" (2, 5), "C"

    // a posted row takes its place in the order and stays current
    cds.First();
    cds.Edit();
    cds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("B"));
    cds.Post();
    EXPECT_EQ(cds.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
    EXPECT_EQ(cds.RecNo(), 4);
    EXPECT_EQ(ids(), (QList<int>{3, 2, 5, 4, 1}));

    EXPECT_THROW(cds.setIndexName(QStringLiteral("naoExiste")), Erro);
    EXPECT_EQ(cds.IndexName(), QStringLiteral("PORNOME"));
    cds.setIndexName(QString());
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5}));

    EXPECT_THROW(cds.IndexDefs.Add(QStringLiteral("pornome"), QStringLiteral("ID")), Erro);
    cds.IndexDefs.Add(QStringLiteral("ruim"), QStringLiteral("NAO_EXISTE"));
    EXPECT_THROW(cds.setIndexName(QStringLiteral("ruim")), Erro);

    // an index named while closed is checked when the table is created
    cds.Close();
    cds.setIndexName(QStringLiteral("ruim"));
    EXPECT_THROW(cds.CreateDataSet(), Erro);
    EXPECT_FALSE(cds.Active());
    cds.IndexDefs.Clear();
    EXPECT_EQ(cds.IndexDefs.Count(), 0);
    cds.setIndexName(QString());
    cds.CreateDataSet();
    EXPECT_TRUE(cds.Active());
}

TEST_F(ClientDataSetTest, ValuesAreKeptInTheFieldsKind)
{
    cds.Append();
    TField& id = cds.FieldByName(QStringLiteral("ID"));
    TField& nome = cds.FieldByName(QStringLiteral("NOME"));
    TField& valor = cds.FieldByName(QStringLiteral("VALOR"));
    TField& data = cds.FieldByName(QStringLiteral("DATA"));
    TField& ativo = cds.FieldByName(QStringLiteral("ATIVO"));

    // writing: what each field keeps
    const struct {
        TField* campo;
        QVariant entrada;
        QVariant guardado;  // invalid: the write raises
    } escritas[] = {
        {&id, QStringLiteral(" 42"), 42},
        {&id, QStringLiteral("-7"), -7},
        {&id, 2.5, 3},
        {&id, qlonglong(5), 5},
        {&id, QStringLiteral("3.0"), QVariant()},
        {&id, QStringLiteral("x"), QVariant()},
        {&id, qlonglong(1) << 40, QVariant()},
        {&id, true, QVariant()},
        {&nome, QStringLiteral("abcdefgh"), QStringLiteral("abcde")},  // cut to the width
        {&nome, 12, QStringLiteral("12")},
        {&nome, 1.5, QStringLiteral("1.5")},
        {&valor, QStringLiteral("1234.5"), 1234.5},
        {&valor, 3, 3.0},
        {&valor, QStringLiteral("1,5"), QVariant()},
        {&valor, QStringLiteral("nan"), QVariant()},
        {&data, QStringLiteral("25/12/2023"), QDateTime(QDate(2023, 12, 25), QTime(0, 0))},
        {&data, QStringLiteral("5/1/2023 08:30"), QDateTime(QDate(2023, 1, 5), QTime(8, 30))},
        {&data, QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {&data, QStringLiteral("31/02/2023"), QVariant()},
        {&data, 3, QVariant()},
        {&ativo, QStringLiteral("True"), true},
        {&ativo, QStringLiteral("n"), false},
        {&ativo, QStringLiteral("talvez"), true},  // the first letter decides
        {&ativo, QStringLiteral("sim"), QVariant()},
        {&ativo, 1, QVariant()},
    };
    for (const auto& caso : escritas) {
        const std::string descricao = caso.campo->FieldName().toStdString() + " <- " + caso.entrada.toString().toStdString();
        if (!caso.guardado.isValid()) {
            const QVariant antes = caso.campo->Value();
            EXPECT_THROW(caso.campo->setValue(caso.entrada), Erro) << descricao;
            EXPECT_EQ(caso.campo->Value(), antes) << descricao;
            continue;
        }
        caso.campo->setValue(caso.entrada);
        EXPECT_EQ(caso.campo->Value(), caso.guardado) << descricao;
        EXPECT_EQ(caso.campo->Value().typeId(), caso.guardado.typeId()) << descricao;
    }
}

TEST_F(ClientDataSetTest, EmptyValuesAndReadingInOtherKinds)
{
    cds.Append();
    TField& id = cds.FieldByName(QStringLiteral("ID"));
    TField& nome = cds.FieldByName(QStringLiteral("NOME"));
    TField& valor = cds.FieldByName(QStringLiteral("VALOR"));
    TField& data = cds.FieldByName(QStringLiteral("DATA"));
    TField& ativo = cds.FieldByName(QStringLiteral("ATIVO"));

    // empty fields read as the empty text, 0, false, an invalid date
    EXPECT_EQ(id.AsString(), QString());
    EXPECT_EQ(id.AsInteger(), 0);
    EXPECT_EQ(valor.AsFloat(), 0.0);
    EXPECT_FALSE(ativo.AsBoolean());
    EXPECT_FALSE(data.AsDateTime().isValid());

    // an empty text empties a number, date or Boolean field; a text field keeps it
    id.setAsInteger(3);
    id.setAsString(QString());
    EXPECT_TRUE(id.IsNull());
    data.setAsString(QString());
    EXPECT_TRUE(data.IsNull());
    nome.setAsString(QString());
    EXPECT_FALSE(nome.IsNull());
    nome.Clear();
    EXPECT_TRUE(nome.IsNull());

    id.setAsInteger(42);
    valor.setAsFloat(2.5);
    data.setAsDateTime(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 1)));
    ativo.setAsBoolean(true);
    nome.setAsString(QStringLiteral("17"));
    EXPECT_EQ(id.AsString(), QStringLiteral("42"));
    EXPECT_EQ(id.AsFloat(), 42.0);
    EXPECT_EQ(valor.AsString(), QStringLiteral("2.5"));
    EXPECT_EQ(valor.AsInteger(), 3);  // rounded
    EXPECT_EQ(data.AsString(), QStringLiteral("09/03/2026 08:05:01"));
    EXPECT_EQ(ativo.AsString(), QStringLiteral("True"));
    EXPECT_EQ(nome.AsInteger(), 17);
    EXPECT_EQ(nome.AsFloat(), 17.0);

    EXPECT_THROW(data.AsInteger(), Erro);
    EXPECT_THROW(ativo.AsFloat(), Erro);
    EXPECT_THROW(id.AsDateTime(), Erro);
    EXPECT_THROW(id.AsBoolean(), Erro);
    nome.setAsString(QStringLiteral("abc"));
    EXPECT_THROW(nome.AsInteger(), Erro);

    // what was posted is what the row holds afterwards
    nome.setAsString(QStringLiteral("ção"));
    cds.Post();
    cds.First();
    EXPECT_EQ(cds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("ção"));
    EXPECT_EQ(cds.FieldByName(QStringLiteral("VALOR")).AsFloat(), 2.5);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("DATA")).AsDateTime(), QDateTime(QDate(2026, 3, 9), QTime(8, 5, 1)));
}

}  // namespace
