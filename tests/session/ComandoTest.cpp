// Prepared statements (`TSQLConnection::preparado`, `TSQLConnection::comando`): on MySQL they run
// through the client library on the session Qt's driver opened, on Firebird through the client
// library in the program's own transaction on Qt's attachment; either way they must share the
// session's transaction, report what they did, read values back as they were stored and fail in
// the driver's own words.
#include "persistence/ComandoSql.h"
#include "platform/Erro.h"
#include "session/ComandosMySQL.h"
#include "session/TSQLConnection.h"
#include "session/VigiaChamadas.h"
#include "support/LojaDeTeste.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

TEST(MarcadoresPosicionaisTest, NamesOutsideQuotesBecomeQuestionMarksWithTheirValuesInTextOrder)
{
    struct Caso {
        const char* sql;
        std::vector<ParametroSql> parametros;
        const char* esperado;
        QVariantList valores;
    };
    const std::vector<Caso> casos = {
        {"update T set A = :pA where ID = :pId", {{":pId", 7}, {":pA", "x"}}, "update T set A = ? where ID = ?", {"x", 7}},
        // a name used twice gives its value twice; a longer name is not taken for a shorter one
        {"select :pA, :pAB, :pA", {{":pA", 1}, {":pAB", 2}}, "select ?, ?, ?", {1, 2, 1}},
        // colons inside texts and quoted names, and a doubled colon, are the statement's own
        {"insert into T (H, \"C:x\") values ('09:16:26', :pV)", {{":pV", 3}}, "insert into T (H, \"C:x\") values ('09:16:26', ?)", {3}},
        {"select 'it''s :pV', :pV", {{":pV", 4}}, "select 'it''s :pV', ?", {4}},
        {"select a::int from T where b = :p_1", {{":p_1", 5}}, "select a::int from T where b = ?", {5}},
        {"delete from T", {}, "delete from T", {}},
    };
    for (const Caso& caso : casos) {
        const auto [texto, valores] = comMarcadoresPosicionais(QString::fromUtf8(caso.sql), caso.parametros);
        EXPECT_EQ(texto, QString::fromUtf8(caso.esperado)) << caso.sql;
        EXPECT_EQ(valores, caso.valores) << caso.sql;
    }
    EXPECT_THROW(comMarcadoresPosicionais(QStringLiteral("update T set A = :pFalta"), {{QStringLiteral(":pA"), 1}}), Erro);
}

class ComandoTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override { loja = std::make_unique<LojaDeTeste>(GetParam()); }
    TSQLConnection& conexao() { return loja->conexao(); }
    BancoDeTeste& banco() { return loja->banco; }
    int pessoas(const QString& filtro = QStringLiteral("1 = 1"))
    {
        return loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM PESSOA WHERE ") + filtro).toInt();
    }
    ResultadoComando inserePessoa(const QString& nome, const QString& cpf)
    {
        return ExecutaComando(conexao(), QStringLiteral("insert into PESSOA (NOME, CPF_CNPJ) values (:pNome, :pCpf)"),
                              {{QStringLiteral(":pNome"), nome}, {QStringLiteral(":pCpf"), cpf}});
    }
    std::unique_ptr<LojaDeTeste> loja;
};

TEST_P(ComandoTest, RowsChangedAndKeysAreReportedInsideTheSessionsOwnTransaction)
{
    const bool mysql = GetParam() == FormaBanco::MySQL;
    conexao().StartTransaction();
    for (int i = 0; i < 3; ++i) {
        const ResultadoComando feito = inserePessoa(QStringLiteral("Conceição %1").arg(i), QStringLiteral("1000000000%1").arg(i));
        EXPECT_EQ(feito.linhasAfetadas(), 1);
        if (mysql) {
            // the key the server generated is the row's own, read on the same session
            const auto consulta = ExecutaSql(conexao(), QStringLiteral("select NOME from PESSOA where ID = :pId"),
                                             {{QStringLiteral(":pId"), feito.chaveGerada()}});
            ASSERT_TRUE(consulta->next());
            EXPECT_EQ(consulta->value(0).toString(), QStringLiteral("Conceição %1").arg(i));
        }
    }
    const ResultadoComando alterados =
        ExecutaComandoPosicional(conexao(), QStringLiteral("update PESSOA set FANTASIA = ? where CPF_CNPJ like ?"),
                                 {QStringLiteral("Ação"), QStringLiteral("1%")});
    EXPECT_EQ(alterados.linhasAfetadas(), 3);
    EXPECT_EQ(ExecutaComando(conexao(), QStringLiteral("delete from PESSOA where CPF_CNPJ = :pCpf"),
                             {{QStringLiteral(":pCpf"), QStringLiteral("nenhum")}})
                  .linhasAfetadas(),
              0);
    // Another session sees nothing before the commit, and nothing after a rollback.
    EXPECT_EQ(pessoas(), 0);
    conexao().Rollback();
    EXPECT_EQ(pessoas(), 0);

    conexao().StartTransaction();
    inserePessoa(QStringLiteral("Conceição"), QStringLiteral("20000000000"));
    conexao().Commit();
    EXPECT_EQ(pessoas(QStringLiteral("NOME = 'Conceição' AND CPF_CNPJ = '20000000000'")), 1);
}

TEST_P(ComandoTest, ARefusedRowFailsInTheDriversWordsAndTheStatementRunsAgainAfterIt)
{
    conexao().StartTransaction();
    inserePessoa(QStringLiteral("antes"), QStringLiteral("1"));
    try {
        inserePessoa(QStringLiteral("longo"), QStringLiteral("123456789012345678"));  // CPF_CNPJ holds 14
        FAIL() << "a value longer than its column was stored";
    } catch (const Erro& erro) {
        EXPECT_TRUE(erro.mensagem().contains(QStringLiteral("[insert into PESSOA (NOME, CPF_CNPJ) values ("))) << erro.mensagem().toStdString();
        // in the words of Qt's driver for the database, which the import log and the weighing of
        // failures read
        const QString palavras = GetParam() == FormaBanco::MySQL ? QStringLiteral("QMYSQL: Unable to execute statement")
                                                                 : QStringLiteral("Unable to execute query");
        EXPECT_TRUE(erro.mensagem().contains(palavras)) << erro.mensagem().toStdString();
        if (GetParam() != FormaBanco::MySQL) {
            EXPECT_TRUE(erro.mensagem().contains(QStringLiteral("string right truncation"))) << erro.mensagem().toStdString();
        }
    }
    inserePessoa(QStringLiteral("depois"), QStringLiteral("2"));
    // A key taken by the row before is another session's doing, not the record's.
    const quint64 concorrencias = conexao().falhasDeConcorrencia();
    const QString comChave = QStringLiteral("insert into PESSOA (ID, NOME) values (?, ?)");
    ExecutaComandoPosicional(conexao(), comChave, {900, QStringLiteral("primeira")});
    EXPECT_THROW(ExecutaComandoPosicional(conexao(), comChave, {900, QStringLiteral("segunda")}), Erro);
    EXPECT_EQ(conexao().falhasDeConcorrencia(), concorrencias + 1);
    conexao().Commit();
    EXPECT_EQ(pessoas(), 3);
    EXPECT_EQ(pessoas(QStringLiteral("NOME = 'longo' OR NOME = 'segunda'")), 0);
}

TEST_P(ComandoTest, ValuesReadBackKeepTheirColumnsMeaningAndNullsStayNull)
{
    banco().executa(QStringLiteral("INSERT INTO PESSOA (ID, NOME, LIMITE_CREDITO, CONTRIBUINTE_ICMS, OBSERVACAO) "
                                   "VALUES (41, 'Conceição Ñandú', 1234.567891, 7, NULL)"));
    banco().executa(QStringLiteral("INSERT INTO INTEGRACAO_PDV (IDENTIFICA, DATA_INTEGRACAO, HORA_INTEGRACAO) "
                                   "VALUES ('ARQ:x', DATE '2026-02-28', '23:59:58')"));
    const auto pessoa = ExecutaSql(conexao(), QStringLiteral("select ID, NOME, LIMITE_CREDITO, CONTRIBUINTE_ICMS, OBSERVACAO "
                                                             "from PESSOA where ID = :pId"),
                                   {{QStringLiteral(":pId"), 41}});
    ASSERT_TRUE(pessoa->next());
    EXPECT_EQ(pessoa->value(0).toInt(), 41);
    EXPECT_EQ(pessoa->value(1).toString(), QStringLiteral("Conceição Ñandú"));
    EXPECT_DOUBLE_EQ(pessoa->value(2).toDouble(), 1234.567891);
    EXPECT_EQ(pessoa->value(3).toInt(), 7);
    EXPECT_TRUE(pessoa->value(4).isNull());
    EXPECT_EQ(pessoa->record().fieldName(1).toUpper(), QStringLiteral("NOME"));
    EXPECT_FALSE(pessoa->next());
    const auto marca = ExecutaSql(conexao(), QStringLiteral("select DATA_INTEGRACAO, HORA_INTEGRACAO from INTEGRACAO_PDV "
                                                            "where IDENTIFICA like :pPrefixo"),
                                  {{QStringLiteral(":pPrefixo"), QStringLiteral("ARQ:%")}});
    ASSERT_TRUE(marca->next());
    EXPECT_EQ(marca->value(0).toDate(), QDate(2026, 2, 28));
    EXPECT_EQ(marca->value(1).toString(), QStringLiteral("23:59:58"));
    // Several rows, read in order; none left for a lookup that finds nothing.
    for (int id : {43, 42})
        banco().executa(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (%1, 'P%1')").arg(id));
    const auto varias = ExecutaSql(conexao(), QStringLiteral("select ID from PESSOA order by ID"));
    QList<int> ids;
    while (varias->next())
        ids << varias->value(0).toInt();
    EXPECT_EQ(ids, (QList<int>{41, 42, 43}));
    EXPECT_FALSE(ExisteLinha(conexao(), QStringLiteral("select ID from PESSOA where ID = :pId"), {{QStringLiteral(":pId"), 44}}));
}

TEST_P(ComandoTest, AStatementIsPreparedOnceAndAgainOnlyAfterTheConnectionOpensAgain)
{
    const int antes = conexao().preparacoes();
    for (int i = 0; i < 3; ++i) {
        conexao().StartTransaction();
        for (int j = 0; j < 5; ++j)
            inserePessoa(QStringLiteral("P%1").arg(j), QString::number(i * 10 + j));
        conexao().Commit();
    }
    // Firebird's are prepared again in each transaction: kept, they would hold their tables
    // against another session's changes to them (a dropped table waits for them to go).
    EXPECT_EQ(conexao().preparacoes() - antes, GetParam() == FormaBanco::MySQL ? 1 : 3);
    conexao().Close();
    conexao().Open();
    conexao().StartTransaction();
    inserePessoa(QStringLiteral("reaberta"), QStringLiteral("99"));
    conexao().Commit();
    EXPECT_EQ(pessoas(), 16);
    if (GetParam() != FormaBanco::MySQL)
        return;
    // Qt's driver resets a prepared statement at the server before each execution; these go
    // without it, one round trip each.
    auto contador = [&](const char* nome) {
        QSqlQuery consulta(conexao().banco());
        consulta.exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(nome)));
        return consulta.next() ? consulta.value(1).toLongLong() : -1;
    };
    const qint64 resets = contador("Com_stmt_reset");
    const qint64 execucoes = contador("Com_stmt_execute");
    conexao().StartTransaction();
    for (int j = 0; j < 10; ++j) {
        inserePessoa(QStringLiteral("R%1").arg(j), QString::number(200 + j));
        EXPECT_TRUE(ExisteLinha(conexao(), QStringLiteral("select ID from PESSOA where CPF_CNPJ = :pCpf"),
                                {{QStringLiteral(":pCpf"), QString::number(200 + j)}}));
    }
    conexao().Commit();
    EXPECT_EQ(contador("Com_stmt_execute") - execucoes, 20);
    EXPECT_EQ(contador("Com_stmt_reset") - resets, 0);
}

TEST_P(ComandoTest, StatementsRunInTheTransactionOpenNowAndACursorLeftOpenEndsWithItsTransaction)
{
    const QString todas = QStringLiteral("select NOME from PESSOA where CPF_CNPJ like :pCpf order by NOME");
    const std::vector<ParametroSql> prefixo = {{QStringLiteral(":pCpf"), QStringLiteral("5%")}};
    conexao().StartTransaction();
    for (int j = 0; j < 3; ++j)
        inserePessoa(QStringLiteral("A%1").arg(j), QStringLiteral("5%1").arg(j));
    // Left with rows unread when the transaction ends: the commit closes its cursor.
    auto aberta = ExecutaSql(conexao(), todas, prefixo);
    ASSERT_TRUE(proximaLinha(*aberta));
    conexao().Commit();

    // The same texts, in a transaction that is then undone: nothing of it stays.
    conexao().StartTransaction();
    inserePessoa(QStringLiteral("B"), QStringLiteral("59"));
    auto lida = ExecutaSql(conexao(), todas, prefixo);
    QStringList nomes;
    while (proximaLinha(*lida))
        nomes << lida->value(0).toString();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("A0"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B")}));
    if (GetParam() != FormaBanco::MySQL) {
        // A text of its own goes to the server as written, its colons included, in the same
        // transaction.
        ExecutaTextoSql(conexao(), QStringLiteral("EXECUTE BLOCK AS DECLARE C VARCHAR(14) = '59'; BEGIN "
                                                  "UPDATE PESSOA SET FANTASIA = 'bloco' WHERE CPF_CNPJ = :C; END"));
        EXPECT_TRUE(ExisteLinha(conexao(), QStringLiteral("select ID from PESSOA where FANTASIA = 'bloco'"), {}));
    }
    conexao().Rollback();
    EXPECT_EQ(pessoas(QStringLiteral("CPF_CNPJ like '5%'")), 3);

    // And in the next one, committed, after the connection asked the server outside any.
    EXPECT_TRUE(conexao().respondendo());
    conexao().StartTransaction();
    EXPECT_EQ(inserePessoa(QStringLiteral("C"), QStringLiteral("58")).linhasAfetadas(), 1);
    EXPECT_EQ(pessoas(QStringLiteral("CPF_CNPJ = '58'")), 0) << "another session saw the row before the commit";
    conexao().Commit();
    EXPECT_EQ(pessoas(QStringLiteral("CPF_CNPJ like '5%'")), 4);
}

INSTANTIATE_TEST_SUITE_P(Bancos, ComandoTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
