// The example interchange files of the README ("Arquivos de troca"), taken from the README itself
// and imported by import passes on each database form: each file imports, nothing is logged, and
// the values land in the columns the README's field lists name. A technician who copies an
// example gets a file that imports.
#include "importing/CicloImportacao.h"
#include "platform/Windows1252.h"
#include "support/CicloDeTeste.h"
#include "support/EstoqueDeTeste.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace estoque;

/// The README's example files by kind ("Cli", "Pro", ...): the lines of the fenced block that
/// follows each "Example, `exemplo.<kind>`:" line.
QMap<QString, QStringList> exemplosDoLeiame()
{
    QFile arquivo(QStringLiteral(QUIBRAL_LEIAME));
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(u'\n');
    static const QRegularExpression titulo(QStringLiteral("^Example, `exemplo\\.(\\w+)`:$"));
    QMap<QString, QStringList> exemplos;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const auto achado = titulo.match(linhas[i]);
        if (!achado.hasMatch())
            continue;
        qsizetype j = i + 1;
        while (j < linhas.size() && linhas[j].trimmed().isEmpty())
            ++j;
        if (j >= linhas.size() || linhas[j] != u"```")
            continue;
        QStringList bloco;
        for (++j; j < linhas.size() && linhas[j] != u"```"; ++j)
            bloco << linhas[j];
        exemplos.insert(achado.captured(1), bloco);
    }
    return exemplos;
}

class ExemplosLeiameTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        criaLoja(*loja);
        pastaEmpresa = loja->usaPastaDeTroca(troca.path() + QStringLiteral("/pdv/"));
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, observador);
    }
    void TearDown() override
    {
        ciclo.reset();
        loja.reset();
    }

    /// Puts the example of `tipo` into the exchange folder as a till writes it (Windows-1252,
    /// CR LF), old enough to be taken at once.
    void entrega(const QString& tipo, const QStringList& linhas)
    {
        QFile f(pastaEmpresa + QStringLiteral("exemplo.") + tipo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& linha : linhas)
            f.write(codificaWindows1252(linha) + "\r\n");
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QStringList pasta() const { return QDir(pastaEmpresa).entryList(QDir::Files, QDir::Name); }
    QVariant valor(const QString& sql) { return loja->banco.valor(sql); }
    double estoqueDoCafe(int empresa)
    {
        return valor(QStringLiteral("SELECT PONTO_PEDIDO FROM PRODUTO_EMPRESA WHERE ID_PRODUTO = 500 AND ID_EMPRESA = %1")
                         .arg(empresa))
            .toDouble();
    }

    std::unique_ptr<LojaDeTeste> loja;
    QTemporaryDir troca;
    QString pastaEmpresa;
    ObservadorCiclo observador;
    std::unique_ptr<CicloImportacao> ciclo;
};

TEST_P(ExemplosLeiameTest, EveryExampleImportsIntoTheColumnsItsLayoutNames)
{
    const QMap<QString, QStringList> exemplos = exemplosDoLeiame();
    ASSERT_EQ(exemplos.keys(), (QStringList{QStringLiteral("Can"), QStringLiteral("Cli"), QStringLiteral("Ped"),
                                            QStringLiteral("Pro"), QStringLiteral("Trf")}))
        << "README: " << QUIBRAL_LEIAME;

    // The customer, the product, the transfer and the order in one pass; the cancellation after.
    for (const char* tipo : {"Cli", "Pro", "Trf", "Ped"})
        entrega(QLatin1String(tipo), exemplos.value(QLatin1String(tipo)));
    rodaCiclos(*ciclo, 2);
    EXPECT_EQ(pasta(), QStringList()) << "every example imported and was deleted";
    EXPECT_EQ(loja->textosDoLog(), QStringList());

    const QString cliente =
        valor(QStringLiteral("SELECT ID FROM PESSOA WHERE CPF_CNPJ = '39053344705'")).toString();
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT NOME, EMAIL, TIPO, CELULAR, OBSERVACAO, ID_PAIS, ATIVO FROM PESSOA "
                                             "WHERE ID = %1").arg(cliente)),
              QStringList{QStringLiteral("Joana Ribeiro|joana@exemplo.com.br|C|41999991234|Prefere contato por e-mail|1058|S")});
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT LIMITE_CREDITO FROM PESSOA WHERE ID = %1").arg(cliente)).toDouble(), 800);
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT LOGRADOURO, NUMERO, COMPLEMENTO, CEP, BAIRRO, CIDADE, UF, CODIGO_PAIS "
                                             "FROM PESSOA_ENDERECO WHERE ID_PESSOA = %1").arg(cliente)),
              QStringList{QStringLiteral("Rua XV de Novembro|700|apto 12|80020310|Centro|Curitiba|PR|1058")});
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT NOME, DESCRICAO FROM SITUACAO_PESSOA WHERE ID = 1")),
              QStringList{QStringLiteral("Ativo|Cliente em dia")});

    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT DESCRICAO, COMENTARIO FROM GRUPO_TRIBUTARIO WHERE ID = 3")),
              QStringList{QStringLiteral("Substituição tributária|Bebidas e café")});
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT NOME, DESCRICAO, PODE_FRACIONAR FROM UNIDADE_PRODUTO WHERE ID = 4")),
              QStringList{QStringLiteral("PCT|Pacote|N")});
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT DESCRICAO, NCM, VALIDADE, ID_GRUPO_TRIBUTARIO FROM GRUPO WHERE ID = 7")),
              QStringList{QStringLiteral("Cafés e chás|09012100|365|3")});
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT NOME, GTIN, DESCRICAO_PDV, NCM, ID_GRUPO, ID_GRUPO_TRIBUTARIO, "
                                             "TIPO_BAIXA, CEST FROM PRODUTO WHERE ID = 500")),
              QStringList{QStringLiteral("Café torrado 500 g|7891234500015|CAFE TORRADO 500G|09012100|7|3|0|1709600")});
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR_VENDA FROM PRODUTO WHERE ID = 500")).toDouble(), 18.90);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT PESO FROM PRODUTO WHERE ID = 500")).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VALOR_VENDA FROM PRODUTO_EMPRESA WHERE ID_PRODUTO = 500 AND ID_EMPRESA = 2"))
                         .toDouble(),
                     19.50);

    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT TIPO_MOV, ID_EMPRESA, ID_EMPRESA_DESTINO, DOC FROM MOV_INTERNA "
                                             "WHERE UID = 'LOJA1-TRF-000045'")),
              QStringList{QStringLiteral("T|1|2|000045")});
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT QTD FROM ITENS_MOV_INTERNA WHERE UID = 'LOJA1-TRF-000045-1'")).toDouble(), 2);

    const QString pedido =
        valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = 'LOJA1-CX1-000200'")).toString();
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT ID_PESSOA, CODIGO, STATUS_PEDIDO, NOME, CPF_CNPJ "
                                             "FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE ID = %1").arg(pedido)),
              QStringList{QStringLiteral("%1|200|FATURADO|Joana Ribeiro|39053344705").arg(cliente)})
        << "the order's customer is the example's person, found by document";
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT ID_PRODUTO, ID_LOCAL, UID FROM ORCAMENTO_PEDIDO_VENDA_DET "
                                             "WHERE ID_ORCAMENTO_VENDA_CABECALHO = %1").arg(pedido)),
              QStringList{QStringLiteral("500|1|LOJA1-CX1-000200-1")});
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT UID FROM TOTAL_TIPO_PGTO WHERE ID_ORCAMENTO_PEDIDO_VENDA_CAB = %1").arg(pedido)),
              QStringList{QStringLiteral("LOJA1-CX1-000200-P1")});
    // 40 in each product record for company 1, 10 for company 2; 2 transferred, 2 sold.
    EXPECT_DOUBLE_EQ(estoqueDoCafe(1), 36);
    EXPECT_DOUBLE_EQ(estoqueDoCafe(2), 12);

    entrega(QStringLiteral("Can"), exemplos.value(QStringLiteral("Can")));
    rodaCiclos(*ciclo, 2);
    EXPECT_EQ(pasta(), QStringList());
    EXPECT_EQ(loja->textosDoLog(), QStringList());
    EXPECT_EQ(conteudo(*loja, QStringLiteral("SELECT ID, STATUS_PEDIDO FROM ORCAMENTO_PEDIDO_VENDA_CAB "
                                             "WHERE UID = 'LOJA1-CX1-000200'")),
              QStringList{pedido + QStringLiteral("|CANCELADO")});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_DET WHERE ID_ORCAMENTO_VENDA_CABECALHO = %1")
                        .arg(pedido))
                  .toInt(),
              0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TOTAL_TIPO_PGTO WHERE ID_ORCAMENTO_PEDIDO_VENDA_CAB = %1").arg(pedido))
                  .toInt(),
              0);
    EXPECT_DOUBLE_EQ(estoqueDoCafe(1), 38) << "the cancellation gave the order's 2 units back";
    EXPECT_DOUBLE_EQ(estoqueDoCafe(2), 12);
}

INSTANTIATE_TEST_SUITE_P(Bancos, ExemplosLeiameTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
