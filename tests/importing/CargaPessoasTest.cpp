// The people load ("Cli" files) and the find-or-create of a person by document number, on real
// files, on each database form.
#include "importing/ImportaController.h"
#include "importing/LayoutsCadastro.h"
#include "schema/PessoaEnderecoVO.h"
#include "schema/PessoaVO.h"
#include "support/AmostraDeRegistro.h"
#include "support/ArquivoIntercambio.h"
#include "support/GravadorLog.h"
#include "support/LojaDeTeste.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// The record tables of a people file, row by row as the sender writes them. The tests build
// their records and read their results through these, not through the load's own layouts.
using C = TConversao;

const TLayout& tabelaPessoa()
{
    static const TLayout tabela(TPessoaVO::descritor(), camposDasFaixas({
        {{"ID"}, C::InteiroSenao},
        {{"ID_SITUACAO_PESSOA"}, C::InteiroSenao, 1},
        {{"NOME", "FANTASIA", "EMAIL", "CPF_CNPJ", "RG", "ORGAO_RG", "DATA_EMISSAO_RG", "SEXO", "INSCRICAO_ESTADUAL",
          "INSCRICAO_MUNICIPAL", "TIPO", "DATA_CADASTRO", "CLIENTE", "FORNECEDOR", "COLABORADOR", "FONE1", "FONE2",
          "CELULAR", "FISICA_JURIDICA", "TRANSPORTADOR", "PLACA_VEICULO", "UF_PLACA"},
         C::Texto},
        {{"LIMITE_CREDITO"}, C::DecimalSePresente},
        {{"CAMINHO_FOTO", "DATA_NASCIMENTO", "OBSERVACAO"}, C::Texto},
        {{"CONTRIBUINTE_ICMS"}, C::InteiroSenao, 1},
        {{"SUFRAMA", "CONTATO"}, C::Texto},
        {{"ID_TABELA", "ID_VENDEDOR"}, C::InteiroSenao, 1},
        {{"TIPO_REGIME", "CRT"}, C::Texto},
        {{"ID_PAIS"}, C::InteiroSenao, 1058},
        {{"ATIVO"}, C::Texto},
    }));
    return tabela;
}

const TLayout& tabelaPessoaEndereco()
{
    static const TLayout tabela(TPessoaEnderecoVO::descritor(), camposDasFaixas({
        {{"ID", "ID_PESSOA", "ID_TIPO_ENDERECO"}, C::InteiroSenao},
        {{"LOGRADOURO", "NUMERO", "COMPLEMENTO", "CEP", "BAIRRO", "CIDADE", "UF"}, C::Texto},
        {{"CODIGO_IBGE_CIDADE", "CODIGO_IBGE_UF", "ID_ROTA", "ID_TIPO_LOGRADOURO"}, C::InteiroSenao},
        {{"CODIGO_PAIS", "INSCRICAO_ESTADUAL"}, C::Texto},
    }));
    return tabela;
}

/// The sample person of `serie` with the document `documento`, some fields replaced.
QMap<QString, QString> pessoa(const QString& documento, int serie, const QMap<QString, QString>& trocas = {})
{
    QMap<QString, QString> valores = amostraDoLayout(tabelaPessoa(), serie);
    valores.insert(QStringLiteral("CPF_CNPJ"), documento);
    for (auto troca = trocas.cbegin(); troca != trocas.cend(); ++troca)
        valores.insert(troca.key(), troca.value());
    return valores;
}

/// The sample address of `serie`; its key and person fields name rows that have nothing to do
/// with it (77 and person 55).
QMap<QString, QString> endereco(int serie, const QMap<QString, QString>& trocas = {})
{
    QMap<QString, QString> valores = amostraDoLayout(tabelaPessoaEndereco(), serie);
    valores.insert(QStringLiteral("ID"), QStringLiteral("77"));
    valores.insert(QStringLiteral("ID_PESSOA"), QStringLiteral("55"));
    for (auto troca = trocas.cbegin(); troca != trocas.cend(); ++troca)
        valores.insert(troca.key(), troca.value());
    return valores;
}

QString linhaPessoa(const QMap<QString, QString>& valores)
{
    return registro(QStringLiteral("PESSOA"), tabelaPessoa(), valores);
}

QString linhaEndereco(const QMap<QString, QString>& valores)
{
    return registro(QStringLiteral("PESSOA_ENDERECO"), tabelaPessoaEndereco(), valores);
}

QMap<QString, QString> semId(QMap<QString, QString> valores)
{
    valores.remove(QStringLiteral("ID"));
    return valores;
}

/// What an address of the file holds once attached to the person `idPessoa`.
QMap<QString, QString> enderecoGravado(QMap<QString, QString> valores, int idPessoa)
{
    valores.remove(QStringLiteral("ID"));
    valores.insert(QStringLiteral("ID_PESSOA"), QString::number(idPessoa));
    return valores;
}

class CargaPessoasTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        loja->dm->Empresa.setId(1);
    }
    void TearDown() override { loja.reset(); }

    bool carrega(const QStringList& linhas)
    {
        ++arquivosEscritos;
        return loja->importa(&TImportaController::GravarCargaPessoas, arquivos.escreve(QStringLiteral("carga%1.Cli").arg(arquivosEscritos), linhas)).importado;
    }

    QStringList logs() { return loja->textosDoLog(); }

    QMap<QString, QVariant> linha(const QString& tabela, int id) { return linhaDoBanco(loja->conexao().banco(), tabela, id); }
    QVariant valor(const QString& sql) { return loja->banco.valor(sql); }
    int conta(const QString& tabelaEFiltro) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabelaEFiltro).toInt(); }
    /// The key of the person with this document; 0 when there is none.
    int idDaPessoa(const QString& documento)
    {
        return valor(QStringLiteral("SELECT ID FROM PESSOA WHERE CPF_CNPJ = '%1'").arg(documento)).toInt();
    }
    /// The keys of the addresses of a person, in the order they were added.
    QList<int> enderecosDe(int idPessoa)
    {
        QList<int> ids;
        QSqlQuery consulta(loja->conexao().banco());
        consulta.exec(QStringLiteral("SELECT ID FROM PESSOA_ENDERECO WHERE ID_PESSOA = %1 ORDER BY ID").arg(idPessoa));
        while (consulta.next())
            ids << consulta.value(0).toInt();
        return ids;
    }
    void pessoaExistente(int id, const QMap<QString, QString>& valores)
    {
        loja->banco.executa(insertDaAmostra(QStringLiteral("PESSOA"), id, tabelaPessoa(), valores));
    }

    std::unique_ptr<LojaDeTeste> loja;
    PastaDeArquivos arquivos;
    int arquivosEscritos = 0;
};

TEST_P(CargaPessoasTest, PersonFoundByDocumentIsUpdatedWhateverKeyTheRecordCarries)
{
    pessoaExistente(900, pessoa(QStringLiteral("11122233344"), 8));
    const auto outra = pessoa(QStringLiteral("55566677788"), 9);
    pessoaExistente(901, outra);
    const QStringList chaves = {QStringLiteral("901"), QStringLiteral("900"), QStringLiteral("12345"), QString(),
                                QStringLiteral("abc")};
    for (int k = 0; k < chaves.size(); ++k) {
        SCOPED_TRACE(chaves[k].toStdString());
        const auto registro = pessoa(QStringLiteral("11122233344"), k + 1, {{QStringLiteral("ID"), chaves[k]}});
        ASSERT_TRUE(carrega({linhaPessoa(registro)}));
        EXPECT_EQ(conta(QStringLiteral("PESSOA")), 2);
        EXPECT_EQ(diferencas(linha(QStringLiteral("PESSOA"), 900), tabelaPessoa(), semId(registro)), QStringList());
        EXPECT_EQ(diferencas(linha(QStringLiteral("PESSOA"), 901), tabelaPessoa(), semId(outra)), QStringList());
    }
    EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();
}

TEST_P(CargaPessoasTest, NewDocumentCreatesOnePersonWithTheWholeRecord)
{
    const auto registro = pessoa(QStringLiteral("99988877766"), 2,
                                 {{QStringLiteral("ID"), QStringLiteral("900")},
                                  {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação do registro")}});
    ASSERT_TRUE(carrega({linhaPessoa(registro)}));
    ASSERT_EQ(conta(QStringLiteral("PESSOA")), 1);
    const int id = idDaPessoa(QStringLiteral("99988877766"));
    // every field in its own column, the observation the record's and not the minimal person's
    EXPECT_EQ(diferencas(linha(QStringLiteral("PESSOA"), id), tabelaPessoa(), semId(registro)), QStringList());
    EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();
}

TEST_P(CargaPessoasTest, EmptyOrMalformedWholeNumbersTakeTheirDefaults)
{
    const QStringList textos = {QString(), QStringLiteral("abc"), QStringLiteral("2.5"), QStringLiteral(" ")};
    for (int k = 0; k < textos.size(); ++k) {
        SCOPED_TRACE(textos[k].toStdString());
        const QString documento = QStringLiteral("1000000000%1").arg(k);
        auto registro = pessoa(documento, k + 1,
                               {{QStringLiteral("ID_SITUACAO_PESSOA"), textos[k]}, {QStringLiteral("CONTRIBUINTE_ICMS"), textos[k]},
                                {QStringLiteral("ID_TABELA"), textos[k]}, {QStringLiteral("ID_VENDEDOR"), textos[k]},
                                {QStringLiteral("ID_PAIS"), textos[k]}, {QStringLiteral("LIMITE_CREDITO"), QString()}});
        ASSERT_TRUE(carrega({linhaPessoa(registro)}));
        registro.insert(QStringLiteral("ID_SITUACAO_PESSOA"), QStringLiteral("1"));
        registro.insert(QStringLiteral("CONTRIBUINTE_ICMS"), QStringLiteral("1"));
        registro.insert(QStringLiteral("ID_TABELA"), QStringLiteral("1"));
        registro.insert(QStringLiteral("ID_VENDEDOR"), QStringLiteral("1"));
        registro.insert(QStringLiteral("ID_PAIS"), QStringLiteral("1058"));
        registro.insert(QStringLiteral("LIMITE_CREDITO"), QStringLiteral("0"));
        EXPECT_EQ(diferencas(linha(QStringLiteral("PESSOA"), idDaPessoa(documento)), tabelaPessoa(), semId(registro)),
                  QStringList());
    }
}

TEST_P(CargaPessoasTest, AddressesAttachToTheHeldPersonAndAreAddedAgainOnEveryLoad)
{
    pessoaExistente(55, pessoa(QStringLiteral("55555555555"), 8));
    const auto e1 = endereco(1);
    const auto e2 = endereco(2);
    const QStringList arquivo = {linhaPessoa(pessoa(QStringLiteral("12312312312"), 1)), linhaEndereco(e1), linhaEndereco(e2)};
    ASSERT_TRUE(carrega(arquivo));
    const int id = idDaPessoa(QStringLiteral("12312312312"));
    ASSERT_GT(id, 0);
    const QList<int> enderecos = enderecosDe(id);
    ASSERT_EQ(enderecos.size(), 2);
    EXPECT_FALSE(enderecos.contains(77)) << "each address gets a key of the store's";
    EXPECT_EQ(diferencas(linha(QStringLiteral("PESSOA_ENDERECO"), enderecos[0]), tabelaPessoaEndereco(), enderecoGravado(e1, id)),
              QStringList());
    EXPECT_EQ(diferencas(linha(QStringLiteral("PESSOA_ENDERECO"), enderecos[1]), tabelaPessoaEndereco(), enderecoGravado(e2, id)),
              QStringList());
    EXPECT_TRUE(linha(QStringLiteral("PESSOA_ENDERECO"), enderecos[0]).value(QStringLiteral("PRINCIPAL")).isNull());
    EXPECT_EQ(conta(QStringLiteral("PESSOA_ENDERECO WHERE ID_PESSOA = 55")), 0);

    // the same file again: the person is updated, not repeated; its addresses are added again
    ASSERT_TRUE(carrega(arquivo));
    EXPECT_EQ(conta(QStringLiteral("PESSOA")), 2);
    EXPECT_EQ(idDaPessoa(QStringLiteral("12312312312")), id);
    EXPECT_EQ(enderecosDe(id).size(), 4);
    for (const auto& e : {e1, e2})
        EXPECT_EQ(conta(QStringLiteral("PESSOA_ENDERECO WHERE LOGRADOURO = '%1'").arg(e.value(QStringLiteral("LOGRADOURO")))), 2);
    EXPECT_TRUE(logs().isEmpty()) << logs().join(u'\n').toStdString();
}

TEST_P(CargaPessoasTest, FailingWriteAfterTheLastLineUndoesTheWholeFile)
{
    pessoaExistente(900, pessoa(QStringLiteral("11122233344"), 8));
    loja->banco.executa(QStringLiteral("INSERT INTO SITUACAO_PESSOA (ID, NOME, DESCRICAO) VALUES (1, 'Velha', 'antiga')"));
    const QString longo(300, u'c');  // makes the last line longer than the 250 characters the log keeps
    const QString ultimoEndereco = linhaEndereco(endereco(3, {{QStringLiteral("COMPLEMENTO"), longo}}));
    const struct {
        const char* nome;
        const char* documento;
        QMap<QString, QString> pessoa;
        QString ultimoEndereco;
        bool removeTabela;
    } casos[] = {
        {"an address value too long for its column", "11122233344", {},
         linhaEndereco(endereco(3, {{QStringLiteral("COMPLEMENTO"), longo}, {QStringLiteral("UF"), QString(17, u'U')}})), false},
        {"a new person's value too long for its column", "44455566677", {{QStringLiteral("EMAIL"), QString(251, u'e')}},
         ultimoEndereco, false},
        {"a new person's address with the address table gone", "44455566677", {}, ultimoEndereco, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.removeTabela)
            loja->banco.executa(QStringLiteral("DROP TABLE PESSOA_ENDERECO"));
        const QStringList antes =
            conteudoDasTabelas(loja->conexao().banco(), {QStringLiteral("PESSOA"), QStringLiteral("SITUACAO_PESSOA")});
        const qsizetype logsAntes = logs().size();
        GravadorLog log;
        EXPECT_FALSE(carrega({QStringLiteral("SITUACAO_CLI|1|'Nova'|'mudou'|"), QStringLiteral("SITUACAO_CLI|2|'Outra'|'nova'|"),
                              linhaPessoa(pessoa(QString::fromLatin1(caso.documento), 1, caso.pessoa)),
                              linhaEndereco(endereco(1)), caso.ultimoEndereco, QStringLiteral("   ")}));
        EXPECT_EQ(conteudoDasTabelas(loja->conexao().banco(), {QStringLiteral("PESSOA"), QStringLiteral("SITUACAO_PESSOA")}),
                  antes)
            << "the situations, the person (found or created) and the addresses are undone together";
        if (!caso.removeTabela) {
            EXPECT_EQ(conta(QStringLiteral("PESSOA_ENDERECO")), 0);
        }
        EXPECT_EQ(logs().mid(logsAntes), QStringList{caso.ultimoEndereco.left(250)});
        EXPECT_FALSE(loja->conexao().InTransaction());
    }
}

TEST_P(CargaPessoasTest, MalformedCreditLimitLeavesNoPerson)
{
    const QString longa(300, u'o');  // makes the line longer than the 250 characters the log keeps
    const QString enderecoDoArquivo = linhaEndereco(endereco(1));
    for (const char* limite : {"12,50", "abc", "NaN", "1e999", "0x10"}) {
        SCOPED_TRACE(limite);
        const QString falho = linhaPessoa(pessoa(QStringLiteral("77788899900"), 1,
                                                 {{QStringLiteral("LIMITE_CREDITO"), QString::fromLatin1(limite)},
                                                  {QStringLiteral("OBSERVACAO"), longa}}));
        const qsizetype logsAntes = logs().size();
        EXPECT_FALSE(carrega({QStringLiteral("SITUACAO_CLI|5|'Cinco'|'d'|"), falho, enderecoDoArquivo}));
        EXPECT_EQ(conta(QStringLiteral("PESSOA")), 0);
        EXPECT_EQ(conta(QStringLiteral("PESSOA_ENDERECO")), 0);
        EXPECT_EQ(conta(QStringLiteral("SITUACAO_PESSOA")), 0);
        // the record's own row, then the file's, with the text of its last line
        EXPECT_EQ(logs().mid(logsAntes), (QStringList{falho.left(250), enderecoDoArquivo.left(250)}));
    }

    // a later PESSOA record that succeeds is the one written
    const QString falho = linhaPessoa(pessoa(QStringLiteral("77788899900"), 1, {{QStringLiteral("LIMITE_CREDITO"), QStringLiteral("1,5")}}));
    const auto bom = pessoa(QStringLiteral("12121212121"), 2);
    const qsizetype logsAntes = logs().size();
    EXPECT_TRUE(carrega({falho, linhaPessoa(bom), enderecoDoArquivo}));
    EXPECT_EQ(logs().mid(logsAntes), QStringList{falho.left(250)});
    EXPECT_EQ(conta(QStringLiteral("PESSOA")), 1);
    EXPECT_EQ(diferencas(linha(QStringLiteral("PESSOA"), idDaPessoa(QStringLiteral("12121212121"))), tabelaPessoa(), semId(bom)),
              QStringList());
    EXPECT_EQ(enderecosDe(idDaPessoa(QStringLiteral("12121212121"))).size(), 1);
}

TEST_P(CargaPessoasTest, OfTwoPersonRecordsTheSecondIsWrittenAndTakesEveryAddress)
{
    const auto existente = pessoa(QStringLiteral("22233344455"), 8);
    pessoaExistente(900, existente);
    const auto primeira = pessoa(QStringLiteral("33344455566"), 1);
    const auto segunda = pessoa(QStringLiteral("22233344455"), 2);
    const auto e1 = endereco(1);
    const auto e2 = endereco(2);
    ASSERT_TRUE(carrega({linhaPessoa(primeira), linhaEndereco(e1), linhaPessoa(segunda), linhaEndereco(e2)}));

    EXPECT_EQ(diferencas(linha(QStringLiteral("PESSOA"), 900), tabelaPessoa(), semId(segunda)), QStringList());
    const QList<int> enderecos = enderecosDe(900);
    ASSERT_EQ(enderecos.size(), 2);
    EXPECT_EQ(diferencas(linha(QStringLiteral("PESSOA_ENDERECO"), enderecos[0]), tabelaPessoaEndereco(), enderecoGravado(e1, 900)),
              QStringList());
    EXPECT_EQ(diferencas(linha(QStringLiteral("PESSOA_ENDERECO"), enderecos[1]), tabelaPessoaEndereco(), enderecoGravado(e2, 900)),
              QStringList());

    // the first person was only found or created by its document: created, it stays minimal
    ASSERT_EQ(conta(QStringLiteral("PESSOA")), 2);
    const auto minima = linha(QStringLiteral("PESSOA"), idDaPessoa(QStringLiteral("33344455566")));
    EXPECT_EQ(minima.value(QStringLiteral("NOME")).toString(), primeira.value(QStringLiteral("NOME")));
    EXPECT_EQ(minima.value(QStringLiteral("OBSERVACAO")).toString(), QStringLiteral("Cliente Cadastrado na Loja: 1"));
    EXPECT_TRUE(minima.value(QStringLiteral("FANTASIA")).isNull());
    EXPECT_TRUE(minima.value(QStringLiteral("EMAIL")).isNull());
    EXPECT_TRUE(enderecosDe(idDaPessoa(QStringLiteral("33344455566"))).isEmpty());
}

TEST_P(CargaPessoasTest, FileWithoutPersonRecordWritesItsSituationsOnly)
{
    const struct {
        const char* nome;
        int enderecos;
    } casos[] = {{"no address", 0}, {"two addresses", 2}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QStringList linhas = {QStringLiteral("SITUACAO_CLI|7|'Sete'|'situação sete'|")};
        for (int i = 1; i <= caso.enderecos; ++i)
            linhas << linhaEndereco(endereco(i));
        const qsizetype logsAntes = logs().size();
        EXPECT_TRUE(carrega(linhas));
        EXPECT_EQ(conta(QStringLiteral("PESSOA")), 0);
        EXPECT_EQ(conta(QStringLiteral("PESSOA_ENDERECO")), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM SITUACAO_PESSOA WHERE ID = 7")).toString(),
                  QStringLiteral("situação sete"));
        // addresses without a person are reported once, not written under a person made up
        const QStringList novos = logs().mid(logsAntes);
        EXPECT_EQ(novos.size(), caso.enderecos ? 1 : 0) << novos.join(u'\n').toStdString();
    }
}

TEST_P(CargaPessoasTest, SituationsAreWrittenFromTheirLiterals)
{
    loja->banco.executa(QStringLiteral("INSERT INTO SITUACAO_PESSOA (ID, NOME, DESCRICAO) VALUES (1, 'Velha', 'antiga')"));
    loja->banco.executa(QStringLiteral("INSERT INTO SITUACAO_PESSOA (ID, NOME, DESCRICAO) VALUES (3, 'Tres', 'x')"));
    const QString idMalformado = QStringLiteral("SITUACAO_CLI|x|'a'|'b'|");
    const QString literalAberto = QStringLiteral("SITUACAO_CLI|4|'aberto|'d'|");
    ASSERT_TRUE(carrega({QStringLiteral("SITUACAO_CLI|1|'Bom ''pagador'''|NULL|"),
                         QStringLiteral("SITUACAO_CLI|2|'Nova'|'a''; DROP TABLE PESSOA; --'|"), idMalformado,
                         QStringLiteral("SITUACAO_CLI|3|Livre|'d'|"), literalAberto}));
    EXPECT_EQ(logs(), (QStringList{idMalformado, literalAberto}));
    EXPECT_EQ(conta(QStringLiteral("SITUACAO_PESSOA")), 3);
    const struct {
        int id;
        const char* nome;
        const char* descricao;  // nullptr: a database null
    } esperados[] = {{1, "Bom 'pagador'", nullptr}, {2, "Nova", "a'; DROP TABLE PESSOA; --"}, {3, "Livre", "d"}};
    for (const auto& esperado : esperados) {
        SCOPED_TRACE(esperado.id);
        const auto situacao = linha(QStringLiteral("SITUACAO_PESSOA"), esperado.id);
        EXPECT_EQ(situacao.value(QStringLiteral("NOME")).toString(), QString::fromUtf8(esperado.nome));
        EXPECT_EQ(situacao.value(QStringLiteral("DESCRICAO")).isNull(), esperado.descricao == nullptr);
        if (esperado.descricao) {
            EXPECT_EQ(situacao.value(QStringLiteral("DESCRICAO")).toString(), QString::fromUtf8(esperado.descricao));
        }
    }
    EXPECT_EQ(conta(QStringLiteral("PESSOA")), 0);
}

TEST_P(CargaPessoasTest, FindOrCreatePersonByDocument)
{
    pessoaExistente(900, pessoa(QStringLiteral("11111111111"), 8));
    ContextoArquivo arquivo = loja->arquivo();
    EXPECT_EQ(TImportaController::VerificaEinserePessoa(arquivo, QStringLiteral("11111111111"), QStringLiteral("Outro"), QStringLiteral("1")), 900);

    const int id = TImportaController::VerificaEinserePessoa(arquivo, QStringLiteral("22222222222"), QStringLiteral("Maria"), QStringLiteral("7"));
    ASSERT_GT(id, 0);
    // read through a connection of the test's own: the new person is committed
    const auto coluna = [&](const char* nome) {
        return valor(QStringLiteral("SELECT %1 FROM PESSOA WHERE ID = %2").arg(QLatin1String(nome)).arg(id));
    };
    EXPECT_EQ(coluna("NOME").toString(), QStringLiteral("Maria"));
    EXPECT_EQ(coluna("CPF_CNPJ").toString(), QStringLiteral("22222222222"));
    EXPECT_EQ(coluna("OBSERVACAO").toString(), QStringLiteral("Cliente Cadastrado na Loja: 7"));
    EXPECT_TRUE(coluna("FANTASIA").isNull());
    EXPECT_EQ(TImportaController::VerificaEinserePessoa(arquivo, QStringLiteral("22222222222"), QStringLiteral("Maria"), QStringLiteral("7")), id);
    EXPECT_EQ(conta(QStringLiteral("PESSOA")), 2);

    // a person that cannot be created gives 0, and the reason reaches the program log
    GravadorLog log;
    EXPECT_EQ(TImportaController::VerificaEinserePessoa(arquivo, QString(15, u'9'), QStringLiteral("Longo"), QStringLiteral("1")), 0);
    EXPECT_FALSE(log.tudo().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("PESSOA")), 2);
}

TEST_P(CargaPessoasTest, EmptyDocumentCreatesAnotherPersonOnEveryLoad)
{
    const QStringList arquivo = {linhaPessoa(pessoa(QString(), 1))};
    ASSERT_TRUE(carrega(arquivo));
    ASSERT_TRUE(carrega(arquivo));
    EXPECT_EQ(conta(QStringLiteral("PESSOA")), 2);
    EXPECT_EQ(conta(QStringLiteral("PESSOA WHERE CPF_CNPJ IS NULL")), 2);
}

TEST_P(CargaPessoasTest, LostLogRowReachesTheProgramLog)
{
    loja->banco.executa(QStringLiteral("DROP TABLE LOG_IMPORTACAO"));
    const QString falho =
        linhaPessoa(pessoa(QStringLiteral("77788899900"), 1, {{QStringLiteral("LIMITE_CREDITO"), QStringLiteral("1,5")}}));
    GravadorLog log;
    EXPECT_FALSE(carrega({falho}));
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("Linha do log de importação perdida"))) << log.tudo().toStdString();
    EXPECT_TRUE(log.tudo().contains(falho.left(250)));
    EXPECT_EQ(conta(QStringLiteral("PESSOA")), 0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, CargaPessoasTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

TEST(LayoutsPessoasTest, LayoutsFollowTheRecordTables)
{
    EXPECT_EQ(descricaoDosCampos(layoutPessoa()), descricaoDosCampos(tabelaPessoa()));
    EXPECT_EQ(descricaoDosCampos(layoutPessoaEndereco()), descricaoDosCampos(tabelaPessoaEndereco()));
}

}  // namespace
