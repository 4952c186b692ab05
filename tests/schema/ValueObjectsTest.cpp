// The value objects against the column tables of the store schema (data/colunas.tsv and
// data/classes.tsv): class, unit and table, and every property in order with its kind, its
// attributes in order (key, column name, caption, width, display hints, transient flag,
// formatter and alignment) and its access to the value.
#include "schema/Esquema.h"
#include "schema/ParametrosVO.h"
#include "schema/PessoaEnderecoVO.h"
#include "schema/ProdutoEmpresaAltVO.h"
#include "schema/ProdutoEmpresaVO.h"
#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// One row of colunas.tsv: a column of a mapped table, as its column table lists it.
struct ColunaEsperada {
    QString classe;
    QString tabela;
    int posicao = 0;
    QString coluna;
    QString tipo;     ///< "integer", "decimal" or "text"
    int largura = 0;  ///< the n of "text n"
    QString notas;    ///< the notes, verbatim
};

/// One row of classes.tsv: a value-object class, its table, key and number of mapped columns.
struct ClasseEsperada {
    QString classe;
    QString tabela;
    bool temChave = false;
    int colunas = 0;
};

/// The rows of a tab-separated file of the data folder, header checked and left out. A file
/// that cannot be read yields no rows and a message in `erro`.
std::vector<QStringList> leTabela(const QString& arquivo, const QStringList& cabecalho, QString& erro)
{
    QFile entrada(QStringLiteral(QB_DADOS_ESQUEMA) + u'/' + arquivo);
    if (!entrada.open(QIODevice::ReadOnly)) {
        erro = entrada.fileName() + QStringLiteral(": ") + entrada.errorString();
        return {};
    }
    const QStringList linhas = QString::fromUtf8(entrada.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (linhas.isEmpty() || linhas.front().split(u'\t') != cabecalho) {
        erro = entrada.fileName() + QStringLiteral(": unexpected header");
        return {};
    }
    std::vector<QStringList> campos;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QStringList linha = linhas[i].split(u'\t');
        if (linha.size() != cabecalho.size()) {
            erro = entrada.fileName() + QStringLiteral(": line %1 has %2 fields").arg(i + 1).arg(linha.size());
            return {};
        }
        campos.push_back(linha);
    }
    return campos;
}

struct Dados {
    std::vector<ColunaEsperada> colunas;
    std::vector<ClasseEsperada> classes;
    QString erro;
};

const Dados& dados()
{
    static const Dados carregados = [] {
        Dados d;
        for (const QStringList& c :
             leTabela(QStringLiteral("colunas.tsv"),
                      {"class", "table", "position", "column", "type", "length", "notes"}, d.erro))
            d.colunas.push_back({c[0], c[1], c[2].toInt(), c[3], c[4], c[5].toInt(), c[6]});
        for (const QStringList& c :
             leTabela(QStringLiteral("classes.tsv"), {"class", "table", "key", "columns", "notes"}, d.erro))
            d.classes.push_back({c[0], c[1], c[2] == QStringLiteral("Id"), c[3].toInt()});
        return d;
    }();
    return carregados;
}

std::vector<ColunaEsperada> colunasDa(const QString& classe)
{
    std::vector<ColunaEsperada> colunas;
    for (const ColunaEsperada& c : dados().colunas) {
        if (c.classe == classe)
            colunas.push_back(c);
    }
    return colunas;
}

std::vector<std::string> nomesDasClasses()
{
    std::vector<std::string> nomes;
    for (const ClasseEsperada& c : dados().classes)
        nomes.push_back(c.classe.toStdString());
    return nomes;
}

// ---- The naming rules, applied to the raw columns and notes ----------------------------------

QStringList palavrasCapitalizadas(const QString& coluna)
{
    QStringList palavras = coluna.split(u'_');
    for (QString& palavra : palavras)
        palavra = palavra.left(1).toUpper() + palavra.mid(1).toLower();
    return palavras;
}

/// A note of the form `name "text"` or `name \`text\``, or an empty text.
QString nota(const QString& notas, const QString& nome)
{
    const QRegularExpression forma(nome + QString::fromUtf8(R"re( ["`]([^"`]*)["`])re"));
    return forma.match(notas).captured(1);
}

bool ehChave(const ColunaEsperada& c)
{
    return c.notas.split(u';').front().trimmed() == QStringLiteral("key");
}

QString propriedadeEsperada(const ColunaEsperada& c)
{
    const QString excecao = nota(c.notas, QStringLiteral("property"));
    return excecao.isEmpty() ? palavrasCapitalizadas(c.coluna).join(QString()) : excecao;
}

QString captionEsperado(const ColunaEsperada& c)
{
    const QString excecao = nota(c.notas, QStringLiteral("caption"));
    return excecao.isEmpty() ? palavrasCapitalizadas(c.coluna).join(u' ') : excecao;
}

int larguraEsperada(const ColunaEsperada& c)
{
    if (c.tipo == QStringLiteral("integer"))
        return 10;
    if (c.tipo == QStringLiteral("decimal"))
        return 16;
    return c.largura;
}

/// The value kind and the type name a column's property must have.
QString tipoEsperado(const ColunaEsperada& c)
{
    if (c.tipo == QStringLiteral("integer"))
        return QStringLiteral("Inteiro Integer");
    if (c.tipo == QStringLiteral("decimal"))
        return QStringLiteral("Flutuante Double");
    return QStringLiteral("Texto string");
}

QString tipoDa(const TPropriedade& p)
{
    static const char* const nomes[] = {"Inteiro", "Inteiro64", "Flutuante", "Texto", "Enumeracao", "Outro"};
    return QString::fromLatin1(nomes[int(p.Tipo)]) + u' ' + p.NomeTipo;
}

// ---- Attributes as readable text, so that a mismatch shows what differs -----------------------

QString textoDoConjunto(TLocalDisplayColumn conjunto)
{
    return QStringLiteral("{byte %1}").arg(conjunto.byte());
}

QString textoDoAlinhamento(TAlignment alinhamento)
{
    switch (alinhamento) {
    case taLeftJustify:
        return QStringLiteral("taLeftJustify");
    case taRightJustify:
        return QStringLiteral("taRightJustify");
    case taCenter:
        return QStringLiteral("taCenter");
    }
    return QStringLiteral("alignment %1").arg(int(alinhamento));
}

QString textoDoId(const QString& nameField, TLocalDisplayColumn exibicao)
{
    return QStringLiteral("TId(%1, LocalDisplay %2)").arg(nameField, textoDoConjunto(exibicao));
}

QString textoDoGerador(bool comStrategy, const QString& gerador)
{
    return QStringLiteral("TGeneratedValue(Strategy %1, Generator \"%2\")")
        .arg(comStrategy ? QStringLiteral("set") : QStringLiteral("none"), gerador);
}

QString textoDaColuna(const QString& nome, const QString& caption, int largura, TLocalDisplayColumn exibicao,
                      TLocalDisplay exibicaoUnica, bool transiente)
{
    return QStringLiteral("TColumn(%1, \"%2\", Length %3, LocalDisplay %4, LocalDispay %5, Transiente %6)")
        .arg(nome, caption)
        .arg(largura)
        .arg(textoDoConjunto(exibicao))
        .arg(int(exibicaoUnica))
        .arg(transiente ? QStringLiteral("true") : QStringLiteral("false"));
}

QString textoDoFormatter(const QString& formato, TAlignment alinhamento)
{
    return QStringLiteral("TFormatter(\"%1\", %2)").arg(formato, textoDoAlinhamento(alinhamento));
}

QString textoDoAtributo(const TAtributo& atributo)
{
    if (const auto* id = std::get_if<TId>(&atributo))
        return textoDoId(id->NameField, id->LocalDisplay);
    if (const auto* gerador = std::get_if<TGeneratedValue>(&atributo))
        return textoDoGerador(gerador->Strategy != nullptr, gerador->Generator);
    if (const auto* c = std::get_if<TColumn>(&atributo))
        return textoDaColuna(c->Name, c->Caption, c->Length, c->LocalDisplay, c->LocalDispay, c->Transiente);
    const auto& f = std::get<TFormatter>(atributo);
    return textoDoFormatter(f.Formatter, f.Alignment);
}

QStringList textosDosAtributos(const std::vector<TAtributo>& atributos)
{
    QStringList textos;
    for (const TAtributo& atributo : atributos)
        textos << textoDoAtributo(atributo);
    return textos;
}

/// How a class declares its keys and columns beyond what the column tables say: the address
/// class shows every column in grid, combo boxes and lookups (constructor 2) and names its key
/// generator in lower case; every other class uses the standard column form.
struct FormaDaClasse {
    TLocalDisplayColumn exibicao;
    QString gerador;
};

FormaDaClasse formaDa(const QString& classe)
{
    if (classe == QStringLiteral("TPessoaEnderecoVO"))
        return {{ldGrid, ldComboBox, ldLookup}, QStringLiteral("auto")};
    return {{}, QStringLiteral("AUTO")};
}

/// The attributes a column's property must carry, in order.
QStringList atributosEsperados(const ColunaEsperada& c)
{
    const FormaDaClasse forma = formaDa(c.classe);
    QStringList esperados;
    if (ehChave(c)) {
        esperados << textoDoId(c.coluna, forma.exibicao) << textoDoGerador(false, forma.gerador);
    } else {
        const bool transiente = c.notas.split(u';').contains(QStringLiteral("transient"));
        esperados << textoDaColuna(c.coluna, captionEsperado(c), larguraEsperada(c), forma.exibicao, ldGrid,
                                   transiente);
    }
    static const QRegularExpression formato(QString::fromUtf8(R"re(format "([^"]*)", (centred|left))re"));
    const QRegularExpressionMatch m = formato.match(c.notas);
    if (m.hasMatch()) {
        esperados << textoDoFormatter(m.captured(1),
                                      m.captured(2) == QStringLiteral("centred") ? taCenter : taLeftJustify);
    }
    return esperados;
}

// ---- The tests ---------------------------------------------------------------------------------

TEST(ValueObjectsTest, DataFilesAreReadableAndAgree)
{
    ASSERT_EQ(dados().erro, QString());
    ASSERT_FALSE(dados().classes.empty());
    for (const ClasseEsperada& classe : dados().classes) {
        SCOPED_TRACE(classe.classe.toStdString());
        const std::vector<ColunaEsperada> colunas = colunasDa(classe.classe);
        int chaves = 0;
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            EXPECT_EQ(colunas[i].posicao, int(i) + 1);
            EXPECT_EQ(colunas[i].tabela, classe.tabela);
            chaves += ehChave(colunas[i]) ? 1 : 0;
        }
        EXPECT_EQ(chaves, classe.temChave ? 1 : 0);
        EXPECT_EQ(int(colunas.size()) - chaves, classe.colunas);
    }
}

TEST(ValueObjectsTest, RegistryHoldsEveryClassInTheOrderOfItsTables)
{
    QStringList esperadas;
    for (const ClasseEsperada& classe : dados().classes)
        esperadas << classe.classe;
    QStringList registradas;
    for (const TDescritor* descritor : descritoresDosValueObjects())
        registradas << descritor->NomeClasse;
    EXPECT_EQ(registradas, esperadas);
    EXPECT_EQ(descritorDaClasse(QStringLiteral("TParametrosVO")), &TParametrosVO::descritor());
    EXPECT_EQ(descritorDaClasse(QStringLiteral("TPessoa")), nullptr);
}

class ClasseTest : public ::testing::TestWithParam<std::string> {
protected:
    QString classe() const { return QString::fromStdString(GetParam()); }
    const TDescritor& descritor() const
    {
        const TDescritor* d = descritorDaClasse(classe());
        if (!d)
            throw std::runtime_error("class not registered: " + GetParam());
        return *d;
    }
};

TEST_P(ClasseTest, DescriptorMatchesTheColumnTable)
{
    const TDescritor& d = descritor();
    const std::vector<ColunaEsperada> colunas = colunasDa(classe());
    ASSERT_FALSE(colunas.empty());

    EXPECT_EQ(d.NomeClasse, classe());
    EXPECT_EQ(d.Unidade, classe().mid(1));
    ASSERT_EQ(d.AtributosClasse.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<TEntity>(d.AtributosClasse[0]));
    const auto* tabela = std::get_if<TTable>(&d.AtributosClasse[1]);
    ASSERT_NE(tabela, nullptr);
    EXPECT_EQ(tabela->Name, colunas.front().tabela);
    EXPECT_EQ(tabela->Catalog, QString());
    EXPECT_EQ(tabela->Schema, QString());

    QStringList nomesEsperados;
    for (const ColunaEsperada& c : colunas)
        nomesEsperados << propriedadeEsperada(c);
    QStringList nomes;
    for (const TPropriedade& p : d.Propriedades)
        nomes << p.Nome;
    ASSERT_EQ(nomes, nomesEsperados);

    for (std::size_t i = 0; i < colunas.size(); ++i) {
        const ColunaEsperada& c = colunas[i];
        const TPropriedade& p = d.Propriedades[i];
        SCOPED_TRACE(c.coluna.toStdString());
        EXPECT_EQ(tipoDa(p), tipoEsperado(c));
        EXPECT_EQ(textosDosAtributos(p.Atributos), atributosEsperados(c));
    }

    const ColunaEsperada& primeira = colunas.front();
    if (ehChave(primeira))
        EXPECT_EQ(d.chave(), &d.Propriedades.front());
    else
        EXPECT_EQ(d.chave(), nullptr);
}

TEST_P(ClasseTest, EveryPropertyReadsAndWritesItsOwnField)
{
    const TDescritor& d = descritor();
    const std::unique_ptr<TVO> objeto = d.Cria();
    ASSERT_NE(objeto, nullptr);
    EXPECT_EQ(&objeto->Descritor(), &d);

    // A distinct value per property: a property sharing another's field would show its value.
    const auto valor = [](const TPropriedade& p, int i) -> QVariant {
        switch (p.Tipo) {
        case TTipoValor::Inteiro:
            return 1000 + i;
        case TTipoValor::Flutuante:
            return 0.5 + i;
        default:
            return QStringLiteral("v%1ç").arg(i);
        }
    };
    const auto zero = [](const TPropriedade& p) -> QVariant {
        switch (p.Tipo) {
        case TTipoValor::Inteiro:
            return 0;
        case TTipoValor::Flutuante:
            return 0.0;
        default:
            return QString();
        }
    };
    for (std::size_t i = 0; i < d.Propriedades.size(); ++i) {
        const TPropriedade& p = d.Propriedades[i];
        EXPECT_EQ(p.Le(*objeto), zero(p)) << "a new object starts at zero: " << p.Nome.toStdString();
        p.Escreve(*objeto, valor(p, int(i)));
    }
    for (std::size_t i = 0; i < d.Propriedades.size(); ++i) {
        const TPropriedade& p = d.Propriedades[i];
        EXPECT_EQ(p.Le(*objeto), valor(p, int(i))) << p.Nome.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(ValueObjects, ClasseTest, ::testing::ValuesIn(nomesDasClasses()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(ValueObjectsTest, NamedAccessorsReachTheFieldsTheDescriptorReads)
{
    TParametrosVO parametros;
    parametros.setRazaoSocial(QStringLiteral("Loja Ação"));
    parametros.setTituloRel(QStringLiteral("Relatório"));
    parametros.setURLIBPT(QStringLiteral("http://ibpt"));
    parametros.setFrenteDeCaixa(3);
    const TDescritor& dp = TParametrosVO::descritor();
    EXPECT_EQ(dp.propriedade(QStringLiteral("RazaoSocial"))->Le(parametros), QStringLiteral("Loja Ação"));
    EXPECT_EQ(dp.propriedade(QStringLiteral("TituloRel"))->Le(parametros), QStringLiteral("Relatório"));
    EXPECT_EQ(dp.propriedade(QStringLiteral("URLIBPT"))->Le(parametros), QStringLiteral("http://ibpt"));
    EXPECT_EQ(dp.propriedade(QStringLiteral("FrenteDeCaixa"))->Le(parametros), 3);

    TPessoaEnderecoVO endereco;
    dp.propriedade(QStringLiteral("Id"))->Escreve(parametros, 9);
    TPessoaEnderecoVO::descritor().propriedade(QStringLiteral("Cep"))->Escreve(endereco, QStringLiteral("70000-000"));
    TPessoaEnderecoVO::descritor().propriedade(QStringLiteral("IdPessoa"))->Escreve(endereco, 42);
    EXPECT_EQ(parametros.Id(), 9);
    EXPECT_EQ(endereco.Cep(), QStringLiteral("70000-000"));
    EXPECT_EQ(endereco.IdPessoa(), 42);
}

TEST(ValueObjectsTest, ProdutoEmpresaAltDeclaresItsColumnsAsTheFullClassDoes)
{
    const TDescritor& completo = TProdutoEmpresaVO::descritor();
    const TDescritor& parcial = TProdutoEmpresaAltVO::descritor();
    EXPECT_EQ(parcial.tabela()->Name, completo.tabela()->Name);
    int anterior = -1;
    for (const TPropriedade& p : parcial.Propriedades) {
        SCOPED_TRACE(p.Nome.toStdString());
        const TPropriedade* mesma = completo.propriedade(p.Nome);
        ASSERT_NE(mesma, nullptr);
        EXPECT_EQ(tipoDa(p), tipoDa(*mesma));
        EXPECT_EQ(textosDosAtributos(p.Atributos), textosDosAtributos(mesma->Atributos));
        // Same relative order as in the full class.
        const int posicao = int(mesma - completo.Propriedades.data());
        EXPECT_GT(posicao, anterior);
        anterior = posicao;
    }
}

}  // namespace
