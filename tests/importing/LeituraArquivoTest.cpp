// The reading loop every file handler shares, on real files, with the import log on each
// database form.
#include "importing/LeituraArquivo.h"
#include "importing/LogImportacaoController.h"
#include "persistence/Biblioteca.h"
#include "persistence/OrvikORM.h"
#include "platform/Erro.h"
#include "support/ArquivoIntercambio.h"
#include "support/GravadorLog.h"
#include "support/LojaDeTeste.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

class LeituraArquivoTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override { loja = std::make_unique<LojaDeTeste>(GetParam()); }
    void TearDown() override { loja.reset(); }

    /// Reads a file with one kind "PEDIDO" whose filler records the first two fields, as the
    /// pickup hands it over (with the log text the previous file left) and writes its log rows.
    bool le(const QString& caminho, std::function<void(ContextoArquivo&)> aoFinal = {})
    {
        lidos.clear();
        ContextoArquivo arquivo(loja->conexao(), loja->empresa(), caminho);
        arquivo.TextoLog = textoLog;
        std::function<void()> gravaAoFinal;
        if (aoFinal)
            gravaAoFinal = [&] { aoFinal(arquivo); };
        resultado = LeArquivoIntercambio(arquivo,
                                         {{QStringLiteral("PEDIDO"),
                                           [this](QString& tupla) {
                                               const QString a = ExtraiCampo(QStringLiteral("|"), tupla);
                                               const QString b = ExtraiCampo(QStringLiteral("|"), tupla);
                                               lidos << a + u'/' + b;
                                               if (a == u"falha")
                                                   throw Erro(QStringLiteral("registro recusado"));
                                           }}},
                                         gravaAoFinal);
        textoLog = arquivo.TextoLog;
        arquivo.liberaLog(true);
        return resultado.importado;
    }

    QStringList logs() { return loja->textosDoLog(); }

    std::unique_ptr<LojaDeTeste> loja;
    PastaDeArquivos arquivos;
    QStringList lidos;
    QString textoLog;  // what the last file read left
    ResultadoImportacao resultado;
};

TEST_P(LeituraArquivoTest, LinesTagsAndFields)
{
    const QString caminho = arquivos.escreveBytes(
        QStringLiteral("a.Ped"),
        "PEDIDO|a|b\r\n"          // no "|" after the last field: field 2 reads empty
        "   \t \r\n"              // blank: passed over
        "pedido|x|y|\n"           // lower-case tag: passed over
        "sem barra\n"             // no tag: passed over
        "PEDIDO|A\xE7\xE3o|2|\r"  // a lone CR is dropped from the line
        "\n"
        "PEDIDO|lone\rcr|z|\n"
        "PEDIDOX|1|2|\n"
        "PEDIDO|ultimo|sem quebra|");
    EXPECT_TRUE(le(caminho));
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("a/"), QStringLiteral("Ação/2"), QStringLiteral("lonecr/z"),
                                  QStringLiteral("ultimo/sem quebra")}));
    EXPECT_EQ(textoLog, QStringLiteral("PEDIDO|ultimo|sem quebra|"));
    EXPECT_EQ(resultado.registrosLidos, 7) << "every non-blank line counts";
    EXPECT_TRUE(resultado.motivo.isEmpty());
    EXPECT_TRUE(logs().isEmpty());
}

TEST_P(LeituraArquivoTest, ByteOrderMarkAndEndOfFileByte)
{
    EXPECT_TRUE(le(arquivos.escreveBytes(QStringLiteral("bom.Ped"), "\xEF\xBB\xBFPEDIDO|1|2|\r\nPEDIDO|3|4|\r\n")));
    EXPECT_EQ(lidos, QStringList{QStringLiteral("3/4")});  // the mark is part of the first tag
    EXPECT_TRUE(le(arquivos.escreveBytes(QStringLiteral("z.Ped"), "PEDIDO|1|2|\r\nPEDIDO|3|\x1A|\r\nPEDIDO|5|6|\r\n")));
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("1/2"), QStringLiteral("3/")}));
}

TEST_P(LeituraArquivoTest, FailureLogsTheTextHeldAndBlankLinesKeepIt)
{
    const QString longo = QStringLiteral("falha|") + QString(400, u'x') + u'|';
    const QString caminho = arquivos.escreve(QStringLiteral("f.Ped"), {QStringLiteral("PEDIDO|") + longo, QStringLiteral("  ")});
    GravadorLog log;
    EXPECT_FALSE(le(caminho));
    EXPECT_EQ(resultado.motivo, QStringLiteral("registro recusado")) << "the failure's own reason, for the window";
    ASSERT_EQ(logs().size(), 1);
    EXPECT_EQ(logs()[0], (QStringLiteral("PEDIDO|") + longo).left(250));

    // a failure after the last line: the text of the last non-blank line
    const QString outro = arquivos.escreve(QStringLiteral("g.Ped"), {QStringLiteral("PEDIDO|1|2|"), QString(), QStringLiteral(" ")});
    EXPECT_FALSE(le(outro, [](ContextoArquivo&) { throw Erro(QStringLiteral("gravação recusada")); }));
    EXPECT_EQ(logs().value(1), QStringLiteral("PEDIDO|1|2|"));

    // a file that cannot be opened logs the text the previous file left
    EXPECT_FALSE(le(arquivos.caminho(QStringLiteral("nao_existe.Ped"))));
    EXPECT_EQ(logs().value(2), QStringLiteral("PEDIDO|1|2|"));
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("nao_existe.Ped")));
}

TEST_P(LeituraArquivoTest, FileIsImportedWholeOrNotAtAll)
{
    loja->banco.executa(QStringLiteral("INSERT INTO PRODUTO_TAMANHO (ID, CODIGO) VALUES (1, 'P')"));
    const auto grava = [](const char* codigo) {
        return [codigo](ContextoArquivo& arquivo) {
            TOrvikORM::UpdateSimples(arquivo.conexao(),
                                     QStringLiteral("update PRODUTO_TAMANHO set CODIGO = '%1'").arg(QLatin1String(codigo)));
        };
    };
    const QString caminho = arquivos.escreve(QStringLiteral("t.Ped"), {QStringLiteral("PEDIDO|1|2|")});
    GravadorLog log;
    // a log row that arises inside the file survives its rollback, before the failure's own row
    EXPECT_FALSE(le(caminho, [&](ContextoArquivo& arquivo) {
        grava("M")(arquivo);
        arquivo.GravaLogImportacao(QStringLiteral("aviso durante o arquivo"));
        throw Erro(QStringLiteral("falha depois de gravar"));
    }));
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT CODIGO FROM PRODUTO_TAMANHO")).toString(), QStringLiteral("P"));
    EXPECT_EQ(logs(), (QStringList{QStringLiteral("aviso durante o arquivo"), QStringLiteral("PEDIDO|1|2|")}));
    EXPECT_FALSE(loja->conexao().InTransaction());

    EXPECT_TRUE(le(caminho, grava("G")));
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT CODIGO FROM PRODUTO_TAMANHO")).toString(), QStringLiteral("G"));
}

TEST_P(LeituraArquivoTest, LostLogRowReachesTheProgramLog)
{
    loja->banco.executa(QStringLiteral("DROP TABLE LOG_IMPORTACAO"));
    const QString caminho = arquivos.escreve(QStringLiteral("x.Ped"), {QStringLiteral("PEDIDO|falha|2|")});
    GravadorLog log;
    EXPECT_FALSE(le(caminho));
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("Linha do log de importação perdida"))) << log.tudo().toStdString();
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("PEDIDO|falha|2|")));
}

TEST_P(LeituraArquivoTest, LogControllerDeletes)
{
    TLogImportacaoController::GravaLogImportacao(loja->conexao(), QStringLiteral("um"));
    TLogImportacaoController::GravaLogImportacao(loja->conexao(), QStringLiteral("dois"));
    const int id = loja->banco.valor(QStringLiteral("SELECT MIN(ID) FROM LOG_IMPORTACAO")).toInt();
    const QString hora = loja->banco.valor(QStringLiteral("SELECT HORA_IMPORTACAO FROM LOG_IMPORTACAO")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(hora).hasMatch()) << hora.toStdString();
    EXPECT_TRUE(TLogImportacaoController::ExcluirLog(loja->conexao(), id));
    EXPECT_EQ(logs(), QStringList{QStringLiteral("dois")});
    EXPECT_TRUE(TLogImportacaoController::ExcluirTodos(loja->conexao()));
    EXPECT_TRUE(logs().isEmpty());
    loja->banco.executa(QStringLiteral("DROP TABLE LOG_IMPORTACAO"));
    GravadorLog log;
    EXPECT_FALSE(TLogImportacaoController::ExcluirTodos(loja->conexao()));
}

INSTANTIATE_TEST_SUITE_P(Bancos, LeituraArquivoTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

TEST(ConversaoCampoTest, DecimalsAndWholeNumbers)
{
    const struct {
        const char* texto;
        std::optional<double> valor;
    } decimais[] = {
        {"12.50", 12.5}, {"-3", -3.0}, {"1e3", 1000.0}, {"2.5E-2", 0.025}, {".5", 0.5}, {"5.", 5.0},
        {" 7 ", 7.0}, {"-0", 0.0}, {"1e308", 1e308},
        {"12,50", std::nullopt}, {"", std::nullopt}, {"1.000,00", std::nullopt}, {"NaN", std::nullopt},
        {"Inf", std::nullopt}, {"0x10", std::nullopt}, {"1e", std::nullopt}, {"1e309", std::nullopt},
        {"abc", std::nullopt}, {".", std::nullopt}, {"+-1", std::nullopt},
    };
    for (const auto& caso : decimais)
        EXPECT_EQ(textoParaDecimal(QString::fromLatin1(caso.texto)), caso.valor) << caso.texto;

    const TCampo inteiroSenao{"X", TConversao::InteiroSenao, 1058};
    EXPECT_EQ(converteCampo(QStringLiteral(""), inteiroSenao).toInt(), 1058);
    EXPECT_EQ(converteCampo(QStringLiteral("abc"), inteiroSenao).toInt(), 1058);
    EXPECT_EQ(converteCampo(QStringLiteral("2147483648"), inteiroSenao).toInt(), 1058);
    EXPECT_EQ(converteCampo(QStringLiteral("76"), inteiroSenao).toInt(), 76);
    EXPECT_THROW(converteCampo(QStringLiteral("2.5"), {"X", TConversao::InteiroObrigatorio}), Erro);
    EXPECT_EQ(converteCampo(QStringLiteral("2.5"), {"X", TConversao::InteiroComoDecimal}).toDouble(), 0.0);
    EXPECT_EQ(converteCampo(QStringLiteral("4"), {"X", TConversao::InteiroComoDecimal}).toDouble(), 4.0);
    EXPECT_EQ(converteCampo(QStringLiteral(""), {"X", TConversao::DecimalSePresente}).toDouble(), 0.0);
    EXPECT_THROW(converteCampo(QStringLiteral("1,5"), {"X", TConversao::DecimalSePresente}), Erro);
    EXPECT_THROW(converteCampo(QStringLiteral(""), {"X", TConversao::DecimalObrigatorio}), Erro);
}

}  // namespace
