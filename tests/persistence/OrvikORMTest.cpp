// The mapper's writes and queries on each real database form, with a small value object of the
// test's own that has every kind of column the rules distinguish.
#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "persistence/OrvikORM.h"
#include "persistence/VO.h"
#include "platform/Erro.h"
#include "schema/GrupoVO.h"
#include "support/GravadorLog.h"
#include "support/LojaDeTeste.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

#define QB_COLUNAS_TESTE_ORM(P)                                                   \
    P(int, ID, Id, (QB_CHAVE_ID))                                                 \
    P(int, ID_EMPRESA, IdEmpresa, (QB_COLUNA(ID_EMPRESA, "Id Empresa", 10)))      \
    P(QString, ID_KLOV, IdKlov, (QB_COLUNA(ID_KLOV, "Id Klov", 20)))              \
    P(QString, NOME, Nome, (QB_COLUNA(NOME, "Nome", 100)))                        \
    P(QString, DATA, Data, (QB_COLUNA(DATA, "Data", 10)))                         \
    P(double, VALOR, Valor, (QB_COLUNA(VALOR, "Valor", 16)))                      \
    P(int, QUANTIDADE, Quantidade, (QB_COLUNA(QUANTIDADE, "Quantidade", 10)))     \
    P(QString, APELIDO, Apelido, (TColumn(QStringLiteral("APELIDO"), QStringLiteral("Apelido"), ldGrid, 80, true)))

QB_DECLARA_VO(TTesteOrmVO, QB_COLUNAS_TESTE_ORM)
QB_DEFINE_VO(TTesteOrmVO, TesteOrmVO, "TESTE_ORM", QB_COLUNAS_TESTE_ORM)

#define QB_COLUNAS_SEM_CHAVE(P) P(QString, NOME, Nome, (QB_COLUNA(NOME, "Nome", 100)))
QB_DECLARA_VO(TSemChaveVO, QB_COLUNAS_SEM_CHAVE)
QB_DEFINE_VO(TSemChaveVO, SemChaveVO, "TESTE_ORM", QB_COLUNAS_SEM_CHAVE)

/// The test table: no APELIDO column, so writing the transient column would fail the insert.
TabelaDdl tabelaTeste()
{
    return {QStringLiteral("TESTE_ORM"),
            {{QStringLiteral("ID"), TipoColuna::Inteiro, 0, true, true},
             {QStringLiteral("ID_EMPRESA"), TipoColuna::Inteiro},
             {QStringLiteral("ID_KLOV"), TipoColuna::Texto, 20},
             {QStringLiteral("NOME"), TipoColuna::Texto, 100},
             {QStringLiteral("DATA"), TipoColuna::Texto, 10},
             {QStringLiteral("VALOR"), TipoColuna::Decimal},
             {QStringLiteral("QUANTIDADE"), TipoColuna::Inteiro}}};
}

/// Records the statements the mapper sends.
struct Rastro {
    Rastro() { TOrvikORM::defineRastreio(&Rastro::anota, this); }
    ~Rastro() { TOrvikORM::defineRastreio(nullptr, nullptr); }
    static void anota(const QString& sql, const QVariantList&, void* eu) { static_cast<Rastro*>(eu)->sqls << sql; }
    QStringList sqls;
};

class OrvikORMTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        loja->banco.executa(criaTabelaSql(tabelaTeste(), loja->banco.dialeto()));
    }
    void TearDown() override { loja.reset(); }

    bool firebird() const { return GetParam() != FormaBanco::MySQL; }
    TSQLConnection& conexao() { return loja->conexao(); }

    /// One column of the row with key `id`, as the test's own connection sees it.
    QVariant coluna(const QString& nome, int id)
    {
        return loja->banco.valor(QStringLiteral("SELECT %1 FROM TESTE_ORM WHERE ID = %2").arg(nome).arg(id));
    }

    std::unique_ptr<LojaDeTeste> loja;
};

TEST_P(OrvikORMTest, InsertFollowsTheColumnValueRule)
{
    TTesteOrmVO vo;
    vo.setIdEmpresa(0);
    vo.setIdKlov(QStringLiteral("0"));
    vo.setNome(QString());
    vo.setData(QStringLiteral("0000-00-00"));
    vo.setValor(0);
    vo.setQuantidade(0);
    vo.setApelido(QStringLiteral("nunca gravado"));
    loja->banco.executa(QStringLiteral("ALTER TABLE TESTE_ORM ALTER ID_EMPRESA SET DEFAULT 77"));
    const int id = TOrvikORM::Inserir(conexao(), vo);
    ASSERT_GT(id, 0);
    EXPECT_EQ(coluna("ID_EMPRESA", id).toInt(), 77) << "an ID column holding 0 is left out: the default applies";
    EXPECT_TRUE(coluna("ID_KLOV", id).isNull()) << "text \"0\" in an ID column is left out too";
    EXPECT_TRUE(coluna("NOME", id).isNull());
    EXPECT_TRUE(coluna("DATA", id).isNull());
    EXPECT_FALSE(coluna("VALOR", id).isNull());
    EXPECT_EQ(coluna("VALOR", id).toDouble(), 0.0);
    EXPECT_EQ(coluna("QUANTIDADE", id).toInt(), 0);

    vo.setNome(QStringLiteral("O'Brien; DROP TABLE TESTE_ORM --"));
    const int outro = TOrvikORM::Inserir(conexao(), vo);
    EXPECT_GT(outro, id);
    EXPECT_EQ(coluna("NOME", outro).toString(), vo.Nome());
}

TEST_P(OrvikORMTest, UpdateLeavesZeroIdColumnsAndKeyZeroUpdatesNothing)
{
    TTesteOrmVO vo;
    vo.setIdEmpresa(5);
    vo.setNome(QStringLiteral("Ana"));
    vo.setData(QStringLiteral("x"));
    vo.setValor(2.5);
    vo.setId(TOrvikORM::Inserir(conexao(), vo));

    vo.setIdEmpresa(0);
    vo.setNome(QStringLiteral("Bia"));
    vo.setData(QString());
    vo.setValor(0);
    EXPECT_TRUE(TOrvikORM::Alterar(conexao(), vo));
    EXPECT_EQ(coluna("ID_EMPRESA", vo.Id()).toInt(), 5);
    EXPECT_EQ(coluna("NOME", vo.Id()).toString(), QStringLiteral("Bia"));
    EXPECT_TRUE(coluna("DATA", vo.Id()).isNull());
    EXPECT_FALSE(coluna("VALOR", vo.Id()).isNull());
    EXPECT_EQ(coluna("VALOR", vo.Id()).toDouble(), 0.0);

    TTesteOrmVO semChave = vo;
    semChave.setId(0);
    semChave.setNome(QStringLiteral("Ninguém"));
    EXPECT_TRUE(TOrvikORM::Alterar(conexao(), semChave));
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM TESTE_ORM WHERE NOME = 'Bia'")).toInt(), 1);
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM TESTE_ORM")).toInt(), 1);
}

TEST_P(OrvikORMTest, NumbersAreWrittenByTheirValueText)
{
    for (const double valor : {0.1, 1234567.5, 0.000001, -42.25}) {
        TTesteOrmVO vo;
        vo.setValor(valor);
        const int id = TOrvikORM::Inserir(conexao(), vo);
        EXPECT_DOUBLE_EQ(coluna("VALOR", id).toDouble(), valor);
    }
}

TEST_P(OrvikORMTest, FirebirdWritesStoreDatesWithDots)
{
    const struct {
        const char* texto;
        const char* firebird;
    } casos[] = {
        {"25/12/2023", "25.12.2023"},
        {"2023-12-25", "2023-12-25"},
        {"1/2/2023", "1/2/2023"},
        {"31/02/2023", "31/02/2023"},
        {"25/12/23", "25.12.23"},
        {"ab/cd/efgh", "ab/cd/efgh"},
    };
    for (const auto& caso : casos) {
        TTesteOrmVO vo;
        vo.setData(QString::fromLatin1(caso.texto));
        const int id = TOrvikORM::Inserir(conexao(), vo);
        EXPECT_EQ(coluna("DATA", id).toString(), QString::fromLatin1(firebird() ? caso.firebird : caso.texto))
            << caso.texto;
    }
}

TEST_P(OrvikORMTest, InsertWithIdKeepsTheGivenKeyAndDeleteByKey)
{
    TTesteOrmVO vo;
    vo.setNome(QStringLiteral("fixo"));
    EXPECT_EQ(TOrvikORM::InserirComId(conexao(), vo, 900), 900);
    EXPECT_EQ(coluna("NOME", 900).toString(), QStringLiteral("fixo"));

    vo.setId(12345);
    EXPECT_TRUE(TOrvikORM::Excluir(conexao(), vo));  // matches nothing
    vo.setId(900);
    EXPECT_TRUE(TOrvikORM::Excluir(conexao(), vo));
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM TESTE_ORM")).toInt(), 0);
}

TEST_P(OrvikORMTest, ClassWithoutKeyIsRefusedForUpdateAndDelete)
{
    TTesteOrmVO vo;
    vo.setNome(QStringLiteral("fica"));
    TOrvikORM::Inserir(conexao(), vo);
    TSemChaveVO semChave;
    semChave.setNome(QStringLiteral("todos"));
    EXPECT_THROW(TOrvikORM::Alterar(conexao(), semChave), Erro);
    EXPECT_THROW(TOrvikORM::Excluir(conexao(), semChave), Erro);
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT NOME FROM TESTE_ORM")).toString(), QStringLiteral("fica"));
}

TEST_P(OrvikORMTest, FailedWritesRaiseAndFirebirdAlsoAlerts)
{
    loja->banco.executa(QStringLiteral("DROP TABLE TESTE_ORM"));
    QStringList alertas;
    conexao().defineAlertas([&](const QString& t) { alertas << t; });
    GravadorLog log;
    TTesteOrmVO vo;
    vo.setId(1);
    EXPECT_THROW(TOrvikORM::Inserir(conexao(), vo), Erro);
    EXPECT_THROW(TOrvikORM::InserirComId(conexao(), vo, 3), Erro);
    EXPECT_THROW(TOrvikORM::Alterar(conexao(), vo), Erro);
    EXPECT_THROW(TOrvikORM::Excluir(conexao(), vo), Erro);
    EXPECT_THROW(TOrvikORM::UpdateSimples(conexao(), QStringLiteral("delete from TESTE_ORM")), Erro);
    conexao().defineAlertas({});
    if (firebird()) {
        ASSERT_EQ(alertas.size(), 2);
        EXPECT_TRUE(alertas[0].startsWith(QStringLiteral("Ocorreu um erro na gravação. Favor informar a mensagem abaixo : ")));
        EXPECT_TRUE(alertas[0].contains(QStringLiteral("Mensagem : ")));
    } else {
        EXPECT_TRUE(alertas.isEmpty());
    }
}

TEST_P(OrvikORMTest, TransactionCommitsOrRollsBackAndReusesPreparedStatements)
{
    conexao().StartTransaction();
    TTesteOrmVO vo;
    vo.setNome(QStringLiteral("desfeito"));
    TOrvikORM::Inserir(conexao(), vo);
    TOrvikORM::UpdateSimples(conexao(), QStringLiteral("update TESTE_ORM set QUANTIDADE = 3"));
    conexao().Rollback();
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM TESTE_ORM")).toInt(), 0);

    conexao().StartTransaction();
    const int antes = conexao().preparacoes();
    int ultimo = 0;
    for (int i = 0; i < 50; ++i) {
        vo.setQuantidade(i + 1);
        const int id = TOrvikORM::Inserir(conexao(), vo);
        EXPECT_GT(id, ultimo);
        ultimo = id;
        vo.setId(id);
        TOrvikORM::Alterar(conexao(), vo);
    }
    // one insert and one update text (plus the key lookup under MySQL), not one per row
    EXPECT_LE(conexao().preparacoes() - antes, 3);
    conexao().Commit();
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM TESTE_ORM")).toInt(), 50);

    // a failed statement inside a transaction fails alone; the transaction goes on
    conexao().StartTransaction();
    TOrvikORM::Inserir(conexao(), vo);
    EXPECT_THROW(TOrvikORM::UpdateSimples(conexao(), QStringLiteral("update NAO_EXISTE set X = 1")), Erro);
    TOrvikORM::Inserir(conexao(), vo);
    conexao().Commit();
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM TESTE_ORM")).toInt(), 52);
}

TEST_P(OrvikORMTest, UpdateReopensAClosedConnection)
{
    TTesteOrmVO vo;
    vo.setNome(QStringLiteral("antes"));
    vo.setId(TOrvikORM::Inserir(conexao(), vo));
    conexao().Close();
    vo.setNome(QStringLiteral("depois"));
    EXPECT_TRUE(TOrvikORM::Alterar(conexao(), vo));
    EXPECT_EQ(coluna("NOME", vo.Id()).toString(), QStringLiteral("depois"));
}

TEST_P(OrvikORMTest, ObjectQueryPagesAndRewritesQuotes)
{
    conexao().StartTransaction();
    for (int i = 1; i <= 205; ++i) {
        TTesteOrmVO vo;
        vo.setNome(i == 7 ? QStringLiteral("ANA") : QStringLiteral("N%1").arg(i));
        TOrvikORM::Inserir(conexao(), vo);
    }
    conexao().Commit();

    Rastro rastro;
    const auto conta = [](std::unique_ptr<TDBXReader> leitor) {
        int linhas = 0;
        while (leitor && leitor->Next())
            ++linhas;
        return leitor ? linhas : -1;
    };
    EXPECT_EQ(conta(TOrvikORM::Consultar(conexao(), std::make_unique<TTesteOrmVO>(), QString(), 0)), 200);
    EXPECT_EQ(conta(TOrvikORM::Consultar(conexao(), std::make_unique<TTesteOrmVO>(), QString(), 200)), 5);
    auto leitor = TOrvikORM::Consultar(conexao(), std::make_unique<TTesteOrmVO>(), QStringLiteral("NOME = \"ANA\""), 0);
    ASSERT_TRUE(leitor);
    ASSERT_TRUE(leitor->Next());
    EXPECT_EQ(leitor->Value(QStringLiteral("nome")).toString(), QStringLiteral("ANA"));
    EXPECT_FALSE(leitor->Next());
    leitor.reset();
    EXPECT_EQ(conta(TOrvikORM::Consultar(conexao(), std::make_unique<TTesteOrmVO>(), QStringLiteral("NAO_EXISTE = 1"), 0)), -1);
    EXPECT_EQ(conta(TOrvikORM::Consultar(conexao(), std::make_unique<TTesteOrmVO>(), QStringLiteral("ID = 3"), 400)), 0);

    const QStringList esperados =
        firebird() ? QStringList{QStringLiteral("select first 200 skip 0 * from TESTE_ORM"),
                                 QStringLiteral("select first 200 skip 200 * from TESTE_ORM"),
                                 QStringLiteral("select first 200 skip 0 * from TESTE_ORM WHERE NOME = 'ANA'"),
                                 QStringLiteral("select first 200 skip 0 * from TESTE_ORM WHERE NAO_EXISTE = 1"),
                                 QStringLiteral("select first 200 skip 400 * from TESTE_ORM WHERE ID = 3")}
                   : QStringList{QStringLiteral("SELECT * FROM TESTE_ORM limit 0,200"),
                                 QStringLiteral("SELECT * FROM TESTE_ORM limit 200,200"),
                                 QStringLiteral("SELECT * FROM TESTE_ORM WHERE NOME = \"ANA\" limit 0,200"),
                                 QStringLiteral("SELECT * FROM TESTE_ORM WHERE NAO_EXISTE = 1 limit 0,200"),
                                 QStringLiteral("SELECT * FROM TESTE_ORM WHERE ID = 3 limit 400,200")};
    EXPECT_EQ(rastro.sqls, esperados);
}

TEST_P(OrvikORMTest, TextQueryJoinsTheFilterAndPages)
{
    TTesteOrmVO vo;
    vo.setNome(QStringLiteral("ANA"));
    vo.setQuantidade(2);
    TOrvikORM::Inserir(conexao(), vo);
    Rastro rastro;
    auto leitor = TOrvikORM::Consultar(conexao(), QStringLiteral("select NOME from TESTE_ORM where QUANTIDADE = 2"),
                                       QStringLiteral("NOME = \"ANA\""), 0);
    ASSERT_TRUE(leitor);
    EXPECT_TRUE(leitor->Next());
    leitor.reset();
    EXPECT_EQ(TOrvikORM::Consultar(conexao(), QStringLiteral("select NOME from TESTE_ORM where QUANTIDADE = 2"), QString(), 0),
              nullptr);
    ASSERT_EQ(rastro.sqls.size(), 2);
    EXPECT_EQ(rastro.sqls[0], firebird()
                                  ? QStringLiteral("select first 200 skip 0 NOME from TESTE_ORM where QUANTIDADE = 2 and NOME = 'ANA'")
                                  : QStringLiteral("select NOME from TESTE_ORM where QUANTIDADE = 2 and NOME = \"ANA\" limit 0,200"));
}

TEST_P(OrvikORMTest, SecondObjectQueryRaisesItsFailures)
{
    TTesteOrmVO vo;
    vo.setNome(QStringLiteral("ANA"));
    TOrvikORM::Inserir(conexao(), vo);
    std::unique_ptr<TDBXCommand> comando;
    auto leitor = TOrvikORM::Consultar2(conexao(), TTesteOrmVO(), QStringLiteral("NOME LIKE 'AN*'"), QStringLiteral("0"), comando);
    ASSERT_TRUE(leitor);
    ASSERT_TRUE(comando);
    EXPECT_TRUE(leitor->Next());
    EXPECT_THROW(TOrvikORM::Consultar2(conexao(), TTesteOrmVO(), QString(), QStringLiteral("x"), comando), Erro);
    EXPECT_THROW(TOrvikORM::Consultar2(conexao(), TTesteOrmVO(), QStringLiteral("NAO_EXISTE = 1"), QStringLiteral("0"), comando), Erro);
    auto simples = TOrvikORM::ConsultaSimples(conexao(), QStringLiteral("SELECT COUNT(*) FROM TESTE_ORM"));
    ASSERT_TRUE(simples);
    ASSERT_TRUE(simples->Next());
    EXPECT_EQ(simples->Value(0).toInt(), 1);
    GravadorLog log;
    EXPECT_EQ(TOrvikORM::ConsultaSimples(conexao(), QStringLiteral("SELECT * FROM NAO_EXISTE")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bancos, OrvikORMTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

// Statement texts of dialects that no test server speaks.
TEST(DialetoTest, WithoutAConnectedDatabaseTheMapperRefusesInsteadOfWritingNothing)
{
    // A connection never configured: no dialect. A write that returned 0 here once let files be
    // deleted as imported with nothing written.
    TSQLConnection semBanco(QStringLiteral("SemBanco"));
    GravadorLog log;
    TGrupoVO grupo;
    EXPECT_THROW(TOrvikORM::Inserir(semBanco, grupo), Erro);
    EXPECT_THROW(TOrvikORM::InserirComId(semBanco, grupo, 5), Erro);
    grupo.setId(5);
    EXPECT_THROW(TOrvikORM::Alterar(semBanco, grupo), Erro);
    EXPECT_EQ(TOrvikORM::Consultar(semBanco, std::make_unique<TGrupoVO>(), QStringLiteral("ID = 1"), 0), nullptr);
}

TEST(DialetoTest, StatementTextsPerDialect)
{
    const Dialeto& postgres = Dialeto::doBanco(QStringLiteral("Postgres"));
    const Dialeto& outro = Dialeto::doBanco(QStringLiteral("Oracle"));
    const Dialeto& firebird = Dialeto::doBanco(QStringLiteral("Firebird"));
    const Dialeto& mysql = Dialeto::doBanco(QStringLiteral("MySQL"));
    EXPECT_EQ(&Dialeto::doBanco(QStringLiteral("MYSQL")), &Dialeto::doBanco(QStringLiteral("MYSQL")));
    EXPECT_NE(&Dialeto::doBanco(QStringLiteral("MYSQL")), &mysql);

    EXPECT_EQ(outro.consultaTexto(QStringLiteral("select A from T where X = 1"), QStringLiteral("B = 2"), 0),
              QStringLiteral("select A from T where X = 1"));
    EXPECT_EQ(outro.consultaObjeto(QStringLiteral("EMPRESA"), QStringLiteral("ID = 3"), 0),
              QStringLiteral("SELECT * FROM EMPRESA WHERE ID = 3"));
    EXPECT_EQ(mysql.consultaObjeto(QStringLiteral("EMPRESA"), QStringLiteral("ID = 3"), 0),
              QStringLiteral("SELECT * FROM EMPRESA WHERE ID = 3 limit 0,200"));
    EXPECT_EQ(mysql.consultaObjeto(QStringLiteral("EMPRESA"), QString(), 0), QStringLiteral("SELECT * FROM EMPRESA limit 0,200"));
    // an upper-case SELECT is not paged under Firebird; a lower-case subquery is
    EXPECT_EQ(firebird.consultaTexto(QStringLiteral("SELECT A FROM T WHERE X = 1"), QStringLiteral("B = \"x\""), 5),
              QStringLiteral("SELECT A FROM T WHERE X = 1 and B = 'x'"));
    EXPECT_EQ(firebird.consultaTexto(QStringLiteral("select A from T where X in (select Y from U)"), QStringLiteral("B = 2"), 5),
              QStringLiteral("select first 200 skip 5 A from T where X in (select first 200 skip 5 Y from U) and B = 2"));

    EXPECT_EQ(postgres.consulta2(QStringLiteral("PESSOA"), QStringLiteral("[NOME] LIKE \"AN*\" and X = \\\"a|b\\\""), 0),
              QStringLiteral("SELECT * FROM PESSOA WHERE  CAST(NOME as VARCHAR) ILIKE 'AN%' and X = \\'a/b\\' limit 200 offset 0"));
    EXPECT_EQ(firebird.consulta2(QStringLiteral("PESSOA"), QStringLiteral("[NOME] LIKE \"AN*\""), 3),
              QStringLiteral("SELECT first 200 skip 3 * FROM PESSOA WHERE  CAST([NOME as TEXT)]  LIKE \"AN%\""));
    EXPECT_EQ(firebird.consulta2(QStringLiteral("PESSOA"), QString(), -1), QStringLiteral("SELECT * FROM PESSOA"));
    EXPECT_EQ(mysql.consulta2(QStringLiteral("PESSOA"), QStringLiteral("A = \\\"x\\\""), 2),
              QStringLiteral("SELECT * FROM PESSOA WHERE A = \"x\" limit 200 offset 2"));
    EXPECT_EQ(mysql.consulta2(QStringLiteral("PESSOA"), QString(), -1), QStringLiteral("SELECT * FROM PESSOA"));
}

}  // namespace
