// The import cycle and the pickup of interchange files, on real folders and each database form.
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/EstadoIntegrador.h"
#include "support/GravadorLog.h"
#include "support/LojaDeTeste.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QCryptographicHash>

#include <sys/stat.h>

namespace {

/// Records what the window would show.
struct Registro : ObservadorCiclo {
    void textoConexao(const QString& t) override { conexao << t; }
    void passagemVisivel(bool v) override { passagens += v ? 1 : 0; visivel = v; }
    void textoStatus(const QString& t) override { status << t; }
    void progresso(int, int maximo, int posicao) override { ultimoMaximo = maximo; ultimaPosicao = posicao; }
    void andamentoPassagem(int feitos, int total) override { andamentos << QStringLiteral("%1/%2").arg(feitos).arg(total); }
    void arquivoTratado(const QString& tipo, const QString& nome, bool importado, bool noticia) override
    {
        if (importado || noticia)
            tratados << tipo + u':' + nome + (importado ? QString() : QStringLiteral("!"));
    }
    QStringList conexao, status, tratados, andamentos;
    int passagens = 0;
    bool visivel = false;
    int ultimoMaximo = 0, ultimaPosicao = 0;
};

class CicloImportacaoTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        loja = std::make_unique<LojaDeTeste>(GetParam());
        raiz = troca.path() + QStringLiteral("/pdv/");
        loja->banco.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (1, 'Loja Um')"));
        pastaEmpresa = loja->usaPastaDeTroca(raiz);
        ciclo = std::make_unique<CicloImportacao>(*loja->dm, registro);
    }
    void TearDown() override
    {
        ciclo.reset();
        loja.reset();
    }

    QString escreve(const QString& nome, const QByteArray& conteudo = {}, const QString& pasta = {})
    {
        QFile f((pasta.isEmpty() ? pastaEmpresa : pasta) + nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << f.fileName().toStdString();
        f.write(conteudo);
        return f.fileName();
    }
    bool existe(const QString& nome) const { return QFileInfo::exists(pastaEmpresa + nome); }
    QStringList logs() { return loja->textosDoLog(); }

    std::unique_ptr<LojaDeTeste> loja;
    QTemporaryDir troca;
    QString raiz, pastaEmpresa;
    Registro registro;
    std::unique_ptr<CicloImportacao> ciclo;
};

TEST_P(CicloImportacaoTest, PicksEveryKindInOrderAndOnlyPlainFiles)
{
    for (const char* nome : {"b.Ped", "A.PED", "c.ped", "z.Can", "m.Trf", "k.Pro", "j.cli"})
        escreve(QString::fromLatin1(nome));
    for (const char* nome : {"x.Ped.tmp", ".x.Ped", "Ped", "notas.txt"})
        escreve(QString::fromLatin1(nome));
    QDir().mkpath(pastaEmpresa + QStringLiteral("pasta.Ped"));
    const QString fora = escreve(QStringLiteral("fora.Ped"), "PEDIDO|", troca.path() + u'/');
    ASSERT_TRUE(QFile::link(fora, pastaEmpresa + QStringLiteral("link.Ped")));

    EXPECT_TRUE(ciclo->ExecutarImportacao());
    EXPECT_EQ(registro.tratados,
              (QStringList{"Cli:j.cli", "Pro:k.Pro", "Trf:m.Trf", "Ped:A.PED", "Ped:b.Ped", "Ped:c.ped", "Can:z.Can"}));
    EXPECT_EQ(registro.status,
              (QStringList{"Aguarde.. Importando Clientes e Fornecedores.", "Aguarde.. Importando Produtos.",
                           "Aguarde.. Importando Transferências.", "Aguarde.. Importando Pedidos.",
                           "Aguarde.. Importando Pedidos Cancelados."}));
    EXPECT_FALSE(registro.visivel);
    // The bar runs once over the whole pass, file by file, not once per kind or per file.
    EXPECT_EQ(registro.andamentos, (QStringList{"1/7", "2/7", "3/7", "4/7", "5/7", "6/7", "7/7"}));
    EXPECT_EQ(registro.ultimoMaximo, 7);
    EXPECT_EQ(registro.ultimaPosicao, 7);
    for (const char* nome : {"b.Ped", "A.PED", "c.ped", "z.Can", "m.Trf", "k.Pro", "j.cli"})
        EXPECT_FALSE(existe(QString::fromLatin1(nome))) << nome;
    for (const char* nome : {"x.Ped.tmp", ".x.Ped", "Ped", "notas.txt", "pasta.Ped", "link.Ped"})
        EXPECT_TRUE(existe(QString::fromLatin1(nome))) << nome;
    EXPECT_TRUE(QFileInfo::exists(fora));
    EXPECT_TRUE(QFileInfo::exists(CicloImportacao::pastaDeTrabalho() + QStringLiteral("/A.PED")));
    EXPECT_TRUE(logs().isEmpty());
}

TEST_P(CicloImportacaoTest, AFileDeliveredDuringThePassJoinsItsCount)
{
    escreve(QStringLiteral("a.Cli"));
    escreve(QStringLiteral("a.Ped"));
    ciclo->defineCopia([this](const QString& remoto, const QString& local) {
        if (remoto.endsWith(QStringLiteral("a.Cli")))
            escreve(QStringLiteral("b.Ped"));
        return copiaArquivoEstavel(remoto, local);
    });
    ciclo->ExecutarImportacao();
    EXPECT_EQ(registro.andamentos, (QStringList{"1/2", "2/3", "3/3"}));
}

TEST_P(CicloImportacaoTest, ListedNameIsNeverAPath)
{
    // A name starting with "." is a hidden file here and is never listed.
    escreve(QStringLiteral("..\\..\\x.Ped"));
    escreve(QStringLiteral("a\\..\\..\\x.Ped"));
    const QString trabalho = CicloImportacao::pastaDeTrabalho();
    ciclo->ExecutarImportacao();
    EXPECT_EQ(registro.tratados, QStringList{QStringLiteral("Ped:a\\..\\..\\x.Ped")});
    EXPECT_TRUE(existe(QStringLiteral("..\\..\\x.Ped")));
    EXPECT_TRUE(QFileInfo::exists(trabalho + QStringLiteral("/a\\..\\..\\x.Ped")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(trabalho).path() + QStringLiteral("/x.Ped")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(QFileInfo(trabalho).path()).path() + QStringLiteral("/x.Ped")));
}

TEST_P(CicloImportacaoTest, SemaphoreBlocksEveryKindUntilRemoved)
{
    escreve(QStringLiteral("a.Ped"));
    escreve(QStringLiteral("a.Cli"));
    escreve(QStringLiteral("Semaforo"), {}, raiz);
    GravadorLog log;
    ciclo->ExecutarImportacao();
    ciclo->ExecutarImportacao();
    EXPECT_TRUE(registro.tratados.isEmpty());
    EXPECT_EQ(log.tudo().count(QStringLiteral("presente")), 1) << log.tudo().toStdString();
    EXPECT_TRUE(existe(QStringLiteral("a.Ped")));
    EXPECT_FALSE(QFileInfo::exists(CicloImportacao::pastaDeTrabalho() + QStringLiteral("/a.Ped")));
    ASSERT_TRUE(QFile::remove(raiz + QStringLiteral("Semaforo")));
    ciclo->ExecutarImportacao();
    EXPECT_EQ(log.tudo().count(QStringLiteral("removido")), 1) << log.tudo().toStdString();
    EXPECT_EQ(registro.tratados, (QStringList{QStringLiteral("Cli:a.Cli"), QStringLiteral("Ped:a.Ped")}));
}

TEST_P(CicloImportacaoTest, FailingFileStaysAndIsOfferedAgainAtTheNextPass)
{
    escreve(QStringLiteral("ruim.Ped"), "PEDIDO_ITEM|u|1|2|0|1,5|\r\n");
    GravadorLog log;
    int copias = 0;
    ciclo->defineCopia([&](const QString& remoto, const QString& local) {
        ++copias;
        return copiaArquivoEstavel(remoto, local);
    });
    ciclo->ExecutarImportacao();
    ciclo->ExecutarImportacao();
    EXPECT_EQ(copias, 2);
    // The same failure again is no news for the window either.
    EXPECT_EQ(registro.tratados, (QStringList{QStringLiteral("Ped:ruim.Ped!")}));
    EXPECT_TRUE(existe(QStringLiteral("ruim.Ped")));
    EXPECT_EQ(loja->banco.valor(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO_PEDIDO_VENDA_CAB")).toInt(), 0);
}

TEST_P(CicloImportacaoTest, TheStateModelFollowsRealPasses)
{
    EstadoIntegrador estado(loja->dm.get());
    ObservadoresCiclo observadores({&estado, &registro});
    ciclo = std::make_unique<CicloImportacao>(*loja->dm, observadores);
    GravadorLog log;

    ciclo->timeConexaoTimer();
    EXPECT_EQ(estado.conexao(), EstadoIntegrador::Conexao::Conectada);
    EXPECT_EQ(estado.empresa(), QStringLiteral("1 - Loja Um"));
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Normal);

    escreve(QStringLiteral("ruim.Ped"), "PEDIDO_ITEM|u|1|2|0|1,5|\r\n");
    escreve(QStringLiteral("a.Cli"));
    ciclo->ExecutarImportacao();
    EXPECT_FALSE(estado.passagemEmCurso());
    EXPECT_EQ(estado.ultimaPassagem().porTipo.at(QStringLiteral("Cli")).importados, 1);
    EXPECT_EQ(estado.ultimaPassagem().porTipo.at(QStringLiteral("Ped")).falhos, 1);
    ASSERT_EQ(estado.falhas().size(), 1);
    EXPECT_EQ(estado.falhas()[0].nome, QStringLiteral("ruim.Ped"));
    EXPECT_EQ(estado.falhas()[0].tipo, QStringLiteral("Ped"));
    EXPECT_EQ(estado.falhas()[0].tentativas, 1);
    // Why it failed, not the refused record itself.
    EXPECT_FALSE(estado.falhas()[0].motivo.isEmpty());
    EXPECT_FALSE(estado.falhas()[0].motivo.startsWith(QStringLiteral("PEDIDO_ITEM"))) << estado.falhas()[0].motivo.toStdString();
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Falhando);
    // What monitoring counts: files listed, handled and the records their handlers read.
    EXPECT_EQ(estado.totais().at(QStringLiteral("Cli")).importados, 1);
    EXPECT_EQ(estado.totais().at(QStringLiteral("Cli")).registros, 0) << "an empty file has no record";
    EXPECT_EQ(estado.totais().at(QStringLiteral("Ped")).falhos, 1);
    EXPECT_EQ(estado.totais().at(QStringLiteral("Ped")).registros, 1);
    EXPECT_EQ(estado.aguardando().at(QStringLiteral("Cli")), 0);
    EXPECT_EQ(estado.aguardando().at(QStringLiteral("Ped")), 1);
    EXPECT_EQ(estado.aguardando().at(QStringLiteral("Can")), 0);
    EXPECT_EQ(estado.duracoes().quantidade, 1);

    // Tried again at the next pass: counted, though its unchanged failure is written once.
    ciclo->ExecutarImportacao();
    ASSERT_EQ(estado.falhas().size(), 1);
    EXPECT_EQ(estado.falhas()[0].tentativas, 2);
    EXPECT_EQ(estado.ultimaPassagem().porTipo.at(QStringLiteral("Ped")).falhos, 1);
    EXPECT_EQ(estado.ultimaPassagem().porTipo.count(QStringLiteral("Cli")), 0u);
    EXPECT_EQ(estado.totais().at(QStringLiteral("Ped")).falhos, 2);
    EXPECT_EQ(estado.totais().at(QStringLiteral("Ped")).registros, 2);
    EXPECT_EQ(estado.totais().at(QStringLiteral("Cli")).importados, 1);

    // Taken away by hand: no longer failing.
    ASSERT_TRUE(QFile::remove(pastaEmpresa + QStringLiteral("ruim.Ped")));
    ciclo->ExecutarImportacao();
    EXPECT_TRUE(estado.falhas().isEmpty());
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Normal);

    escreve(QStringLiteral("Semaforo"), {}, raiz);
    ciclo->ExecutarImportacao();
    EXPECT_TRUE(estado.semaforoPresente());
    EXPECT_EQ(estado.textoPausa(), QStringLiteral("Importação em pausa: Semaforo presente"));
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Pausado);
    // A semaphore's age is its time stamp's: one written long ago is left behind at once, and
    // the window, /health and the metrics read it from the model.
    const QDateTime antigo = QDateTime::currentDateTime().addSecs(-3 * 3600);
    {
        QFile semaforo(raiz + QStringLiteral("Semaforo"));
        ASSERT_TRUE(semaforo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(semaforo.setFileTime(antigo, QFileDevice::FileModificationTime));
    }
    ciclo->ExecutarImportacao();
    EXPECT_EQ(estado.semaforoDesde().toSecsSinceEpoch(), antigo.toSecsSinceEpoch());
    EXPECT_TRUE(estado.semaforoEsquecido());
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Falhando);
    EXPECT_TRUE(estado.textoPausa().startsWith(QStringLiteral("Importação parada: Semaforo presente desde ")))
        << estado.textoPausa().toStdString();
    ASSERT_TRUE(QFile::remove(raiz + QStringLiteral("Semaforo")));
    ciclo->ExecutarImportacao();
    EXPECT_FALSE(estado.semaforoPresente());
    EXPECT_EQ(estado.textoPausa(), QString());
    ciclo.reset();
}

TEST_P(CicloImportacaoTest, MissingOrRelativeExchangeFolderIsSaidOncePerReason)
{
    struct Pasta : Registro {
        void pastaDeTroca(bool presente, const QString& motivo) override { vistos << (presente ? QStringLiteral("ok") : motivo); }
        QStringList vistos;
    } pasta;
    ciclo = std::make_unique<CicloImportacao>(*loja->dm, pasta);
    escreve(QStringLiteral("a.Ped"));
    QDir(pastaEmpresa).removeRecursively();
    GravadorLog log;
    ciclo->ExecutarImportacao();
    ciclo->ExecutarImportacao();
    // One import-log row and one program-log line with the reason, however many passes.
    ASSERT_EQ(logs().size(), 1);
    EXPECT_TRUE(logs()[0].contains(QStringLiteral("não existe"))) << logs()[0].toStdString();
    EXPECT_EQ(log.linhas.filter(QStringLiteral("não existe")).size(), 1) << log.tudo().toStdString();
    loja->dm->RemoteAppPath = QStringLiteral("relativa/");
    ciclo->ExecutarImportacao();
    ciclo->ExecutarImportacao();
    EXPECT_EQ(logs().size(), 2);
    EXPECT_EQ(log.linhas.filter(QStringLiteral("não é um caminho absoluto")).size(), 1);
    loja->dm->RemoteAppPath = raiz;
    QDir().mkpath(pastaEmpresa);
    escreve(QStringLiteral("a.Ped"));
    ciclo->ExecutarImportacao();
    EXPECT_EQ(log.linhas.filter(QStringLiteral("existe de novo")).size(), 1);
    ASSERT_EQ(pasta.vistos.size(), 3);
    EXPECT_TRUE(pasta.vistos[0].contains(QStringLiteral("não existe")));
    EXPECT_TRUE(pasta.vistos[1].contains(QStringLiteral("não é um caminho absoluto")));
    EXPECT_EQ(pasta.vistos[2], QStringLiteral("ok"));
    EXPECT_EQ(pasta.tratados, QStringList{QStringLiteral("Ped:a.Ped")});
}

TEST_P(CicloImportacaoTest, TicksDuringAPassStartNothing)
{
    escreve(QStringLiteral("a.Ped"));
    int copias = 0;
    ciclo->defineCopia([&](const QString& remoto, const QString& local) {
        ++copias;
        loja->banco.executa(QStringLiteral("UPDATE VERSAO_BANCO SET ECFS_QUANTIDADE = '7' WHERE ID = 1"));
        ciclo->timeConexaoTimer();    // would re-open the connection and refresh the context
        ciclo->TimeIntegracaoTimer();  // would nest a pass
        return copiaArquivoEstavel(remoto, local);
    });
    ciclo->ExecutarImportacao();
    EXPECT_EQ(copias, 1);
    EXPECT_EQ(registro.passagens, 1);
    EXPECT_EQ(loja->dm->NumeroCaixa, 1);
    EXPECT_TRUE(registro.conexao.isEmpty());
    EXPECT_EQ(registro.tratados, QStringList{QStringLiteral("Ped:a.Ped")});
}

TEST_P(CicloImportacaoTest, ConnectionTickArmsOnePassThatDisarms)
{
    escreve(QStringLiteral("a.Ped"));
    ciclo->timeConexaoTimer();
    EXPECT_EQ(registro.conexao,
              (QStringList{QStringLiteral("Banco Conectado!!!"), QStringLiteral("Localizando Movimentos e Cadastros...")}));
    EXPECT_TRUE(ciclo->TimeIntegracao().isActive());
    ciclo->TimeIntegracaoTimer();
    EXPECT_FALSE(ciclo->TimeIntegracao().isActive());
    EXPECT_TRUE(ciclo->timeConexao().isActive());
    EXPECT_EQ(registro.tratados, QStringList{QStringLiteral("Ped:a.Ped")});
    EXPECT_EQ(registro.ultimoMaximo, 30);  // the bar back on its scale after the pass

    // a failed tick arms nothing, and disarms a pass armed by the tick before it
    ciclo->timeConexaoTimer();
    ASSERT_TRUE(ciclo->TimeIntegracao().isActive());
    loja->banco.executa(QStringLiteral("UPDATE VERSAO_BANCO SET ECFS_QUANTIDADE = 'x' WHERE ID = 1"));
    GravadorLog log;
    ciclo->timeConexaoTimer();
    EXPECT_FALSE(ciclo->TimeIntegracao().isActive());
    escreve(QStringLiteral("b.Ped"));
    ciclo->TimeIntegracaoTimer();  // a pass after a failed tick would run on a closed connection
    EXPECT_EQ(registro.tratados, QStringList{QStringLiteral("Ped:a.Ped")});
    EXPECT_TRUE(existe(QStringLiteral("b.Ped")));
}

TEST_P(CicloImportacaoTest, UpperCasedExchangeRootResolvesToTheFolderOnDisk)
{
    QString esperado = raiz;
    for (QChar& c : esperado) {
        if (c >= u'a' && c <= u'z')
            c = c.toUpper();
    }
    EXPECT_EQ(loja->dm->RemoteAppPath, esperado);
    EXPECT_NE(loja->dm->RemoteAppPath, raiz);
    escreve(QStringLiteral("a.Ped"));
    ciclo->ExecutarImportacao();
    EXPECT_EQ(registro.tratados, QStringList{QStringLiteral("Ped:a.Ped")});
}

TEST_P(CicloImportacaoTest, VanishedFileIsSkippedSilently)
{
    escreve(QStringLiteral("a.Ped"));
    ciclo->defineCopia([](const QString& remoto, const QString& local) {
        QFile::remove(remoto);
        return copiaArquivoEstavel(remoto, local);
    });
    ciclo->ExecutarImportacao();
    EXPECT_TRUE(registro.tratados.isEmpty());
    EXPECT_TRUE(logs().isEmpty());
}

TEST_P(CicloImportacaoTest, CompanyNotLoadedAtStartIsLoadedAtTheFirstGoodTick)
{
    loja->dm->EmpresaCarregada = false;
    loja->dm->Empresa = TEmpresaVO();
    ciclo->timeConexaoTimer();
    EXPECT_TRUE(loja->dm->EmpresaCarregada);
    EXPECT_EQ(loja->dm->Empresa.Id(), 1);
    EXPECT_EQ(loja->dm->Empresa.RazaoSocial(), QStringLiteral("Loja Um"));
    EXPECT_TRUE(ciclo->TimeIntegracao().isActive());
}

INSTANTIATE_TEST_SUITE_P(Bancos, CicloImportacaoTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

TEST(CopiaArquivoEstavelTest, CopiesWholeAndRefusesWhatIsGone)
{
    QTemporaryDir dir;
    const QString remoto = dir.filePath(QStringLiteral("a.Ped"));
    const QString local = dir.filePath(QStringLiteral("copia.Ped"));
    QFile f(remoto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(300000, 'x'));
    f.close();
    QFile antigo(local);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo e maior que nada");
    antigo.close();
    EXPECT_TRUE(copiaArquivoEstavel(remoto, local));
    EXPECT_EQ(QFileInfo(local).size(), 300000);
    EXPECT_FALSE(copiaArquivoEstavel(dir.filePath(QStringLiteral("sumiu.Ped")), local));
    EXPECT_EQ(QFileInfo(local).size(), 300000);
}

TEST(CopiaArquivoEstavelTest, HolesStayHolesAndTheBytesAreTheSame)
{
    QTemporaryDir dir;
    const QString remoto = dir.filePath(QStringLiteral("furado.Cli"));
    const QString local = dir.filePath(QStringLiteral("copia.Cli"));
    // Bytes, a 64 MB hole, bytes, and a hole at the end.
    {
        QFile f(remoto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SITUACAO_CLI|1|\r\n");
        ASSERT_TRUE(f.seek(64 * 1024 * 1024));
        f.write("fim\r\n");
        f.close();
        ASSERT_TRUE(f.resize(96 * 1024 * 1024));
    }
    ASSERT_TRUE(copiaArquivoEstavel(remoto, local));
    QFile a(remoto);
    QFile b(local);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.size(), a.size());
    QCryptographicHash ha(QCryptographicHash::Sha1);
    QCryptographicHash hb(QCryptographicHash::Sha1);
    ha.addData(&a);
    hb.addData(&b);
    EXPECT_EQ(hb.result(), ha.result());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(local).constData(), &st), 0);
    EXPECT_LT(st.st_blocks * 512, 1024 * 1024) << "the holes were written out";
}

}  // namespace
