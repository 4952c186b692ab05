// The program's state as the window, the tray and monitoring read it, driven event by event with
// a clock of the test's own.
#include "importing/EstadoIntegrador.h"

#include "connection/UDataModule.h"
#include "support/GravadorLog.h"
#include "support/Impressao.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class EstadoIntegradorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.Empresa.setId(3);
        dm.Empresa.setRazaoSocial(QStringLiteral("Calçados Centro Ltda"));
        estado.defineRelogio([this] { return agora; });
    }
    void passa(int segundos) { agora = agora.addSecs(segundos); }

    GravadorLog log;
    TFDataModule dm;
    EstadoIntegrador estado{&dm};
    QDateTime agora{QDate(2026, 12, 17), QTime(10, 0, 0)};
};

TEST_F(EstadoIntegradorTest, ConnectionAndCompanyWithSinceAndWhy)
{
    EXPECT_EQ(estado.textoConexao(), QStringLiteral("Conectando ao banco..."));
    int mudou = 0;
    QObject::connect(&estado, &EstadoIntegrador::mudou, [&mudou] { ++mudou; });

    estado.partida(false, QStringLiteral("Não foi possível conectar ao banco MySQL (loja): Can't connect to server"));
    EXPECT_EQ(estado.conexao(), EstadoIntegrador::Conexao::Falhando);
    // The driver's words, not what the program was trying.
    EXPECT_EQ(estado.textoConexao(), QStringLiteral("Sem conexão com o banco desde 10:00:00: Can't connect to server"));
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Falhando);
    EXPECT_EQ(estado.linhaBandeja(), QStringLiteral("Integração Entre Lojas: sem conexão desde 10:00:00"));

    // The same failure again changes nothing; another reason of the same outage keeps its start.
    passa(5);
    const int antes = mudou;
    estado.estadoConexao(false, QStringLiteral("Não foi possível conectar ao banco MySQL (loja): Can't connect to server"));
    EXPECT_EQ(mudou, antes);
    estado.estadoConexao(false, QStringLiteral("Lost connection"));
    EXPECT_EQ(estado.conexaoDesde().time(), QTime(10, 0, 0));
    EXPECT_EQ(estado.motivoConexao(), QStringLiteral("Lost connection"));

    passa(10);
    estado.estadoConexao(true, {});
    estado.estadoEmpresa(false, QStringLiteral("A empresa \"9\" de Conexao.ini (EMPRESA_UNICA/CODEMPRESA) não existe no "
                                               "banco: nenhum arquivo será importado"));
    EXPECT_EQ(estado.textoConexao(), QStringLiteral("Banco conectado desde 10:00:15"));
    EXPECT_TRUE(estado.textoEmpresa().startsWith(QStringLiteral("A empresa \"9\"")));
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Falhando) << "no company: nothing is imported";
    EXPECT_EQ(estado.linhaBandeja(), QStringLiteral("Integração Entre Lojas: conectado, empresa não carregada"));

    estado.estadoEmpresa(true, {});
    EXPECT_EQ(estado.textoEmpresa(), QStringLiteral("Empresa 3 - Calçados Centro Ltda"));
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Normal);

    // A day later the time carries its date.
    passa(24 * 3600);
    EXPECT_EQ(estado.textoConexao(), QStringLiteral("Banco conectado desde 17/12/2026 10:00:15"));
}

TEST_F(EstadoIntegradorTest, PassesFailingFilesAlertsAndPauses)
{
    estado.partida(true, {});
    estado.estadoEmpresa(true, {});
    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Nenhuma passagem ainda"));

    estado.inicioPassagem();
    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Passagem em curso desde 10:00:00"));
    estado.arquivoEmCurso(QStringLiteral("Cli"), QStringLiteral("C1.Cli"));
    estado.arquivoTratado(QStringLiteral("Cli"), QStringLiteral("C1.Cli"), true, true);
    estado.arquivoEmCurso(QStringLiteral("Cli"), QStringLiteral("C2.Cli"));
    estado.arquivoTratado(QStringLiteral("Cli"), QStringLiteral("C2.Cli"), true, true);
    estado.arquivoEmCurso(QStringLiteral("Ped"), QStringLiteral("P1.Ped"));
    passa(1);
    // An alert raised while a file is imported names that file and keeps its whole text.
    const QString texto = QStringLiteral("Ocorreu um erro na gravação. Favor informar a mensagem abaixo : \n\nMensagem : "
                                         "Duplicate entry '5' for key 'PRIMARY' [insert into PEDIDO (ID) values (5)]");
    estado.alerta(texto);
    ASSERT_EQ(estado.alertas().size(), 1);
    EXPECT_EQ(estado.alertas()[0].arquivo, QStringLiteral("P1.Ped"));
    EXPECT_EQ(estado.alertas()[0].completo, texto);
    EXPECT_EQ(EstadoIntegrador::textoAlerta(estado.alertas()[0]),
              QStringLiteral("10:00:01  P1.Ped: Duplicate entry '5' for key 'PRIMARY'"));
    estado.arquivoTratado(QStringLiteral("Ped"), QStringLiteral("P1.Ped"), false, true);

    FalhaArquivo falha;
    falha.tentativas = 1;
    falha.desde = agora;
    falha.motivo = QStringLiteral("Pedido 5 recusado:\n  produto 77 não cadastrado");
    estado.falhasAtuais({{QStringLiteral("Ped/P1.Ped"), falha}});
    passa(1);
    estado.fimPassagem();

    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Última passagem 10:00:02 (2,0 s): importados Cli 2; falharam Ped 1"));
    ASSERT_EQ(estado.falhas().size(), 1);
    EXPECT_EQ(EstadoIntegrador::textoFalha(estado.falhas()[0]),
              QStringLiteral("P1.Ped (Ped): Pedido 5 recusado: produto 77 não cadastrado - desde 17/12 10:00:01, 1 tentativa"));
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Falhando);
    EXPECT_EQ(estado.linhaBandeja(), QStringLiteral("Integração Entre Lojas: empresa 3 - Calçados Centro Ltda; "
                                                    "1 arquivo falhando; última passagem 10:00:02"));

    // Outside a file an alert names none.
    estado.alerta(QStringLiteral("Configure corretamente o diretorio"));
    EXPECT_EQ(estado.alertas()[0].arquivo, QString());
    EXPECT_EQ(estado.totalAlertas(), 2);

    // The semaphore: paused, and said so; a failing file still weighs more on the icon.
    estado.semaforo(true);
    EXPECT_EQ(estado.textoPausa(), QStringLiteral("Importação em pausa: Semaforo presente"));
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Falhando);
    estado.falhasAtuais({});
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Pausado);
    EXPECT_TRUE(estado.linhaBandeja().contains(QStringLiteral("; Importação em pausa: Semaforo presente;")));
    estado.semaforo(false);
    estado.pastaOcupada(true);
    EXPECT_EQ(estado.textoPausa(),
              QStringLiteral("Importação em pausa: outro importador desta máquina usa a pasta de troca"));
    estado.pastaOcupada(false);
    EXPECT_EQ(estado.aspecto(), EstadoIntegrador::Aspecto::Normal);

    // A pass with nothing to do says so, and leaves the last one that imported in sight.
    estado.inicioPassagem();
    estado.fimPassagem();
    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Última passagem 10:00:02 (0,0 s): nenhum arquivo; "
                                                     "última importação 10:00:02: importados Cli 2"));
}

TEST_F(EstadoIntegradorTest, TheLastPassThatImportedStaysUntilANewerOneImports)
{
    estado.partida(true, {});
    estado.estadoEmpresa(true, {});
    auto passagem = [this](const std::vector<std::pair<const char*, bool>>& arquivos) {
        estado.inicioPassagem();
        for (const auto& [tipo, importado] : arquivos)
            estado.arquivoTratado(QLatin1String(tipo), QStringLiteral("x"), importado, true);
        passa(1);
        estado.fimPassagem();
        passa(9);
    };
    passagem({{"Ped", true}, {"Ped", true}, {"Can", false}});
    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Última passagem 10:00:01 (1,0 s): importados Ped 2; falharam Can 1"));
    passagem({});
    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Última passagem 10:00:11 (1,0 s): nenhum arquivo; "
                                                     "última importação 10:00:01: importados Ped 2"));
    passagem({{"Can", false}});
    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Última passagem 10:00:21 (1,0 s): falharam Can 1; "
                                                     "última importação 10:00:01: importados Ped 2"));
    passagem({{"Cli", true}});
    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Última passagem 10:00:31 (1,0 s): importados Cli 1"));

    // During a pass: how many of its files were looked at.
    estado.inicioPassagem();
    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Passagem em curso desde 10:00:40"));
    estado.andamentoPassagem(12, 600);
    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Passagem em curso desde 10:00:40: 12 de 600 arquivos"));
    EXPECT_EQ(estado.situacao().texto, QStringLiteral("Importando: 12 de 600 arquivos"));
    estado.fimPassagem();
    estado.inicioPassagem();
    EXPECT_EQ(estado.totalDaPassagem(), 0) << "a new pass counts from nothing";
}

TEST_F(EstadoIntegradorTest, EachStateHasItsLineWhatToDoAndMarksOnThePicture)
{
    using A = EstadoIntegrador::Aspecto;
    const auto falhaDe = [this](const char* motivo, FalhaArquivo::Etapa etapa, int segundos) {
        FalhaArquivo falha;
        falha.tentativas = 1;
        falha.desde = agora.addSecs(segundos);
        falha.motivo = QString::fromUtf8(motivo);
        falha.etapa = etapa;
        return falha;
    };
    const QString itemRecusado = QStringLiteral("Um item do pedido foi recusado: QUANTIDADE \"1,5\" não é um número decimal");
    struct Caso {
        const char* nome;
        std::function<void(EstadoIntegrador&)> prepara;
        A aspecto;
        QString texto;
        QString acao;  // a part of what to do; empty: nothing to do
        A loja, banco, caixas;
    };
    const auto conectado = [](EstadoIntegrador& e) {
        e.estadoConexao(true, {});
        e.estadoEmpresa(true, {});
    };
    const std::vector<Caso> casos = {
        {"connecting", [](EstadoIntegrador&) {}, A::Normal, QStringLiteral("Conectando ao banco..."), {}, A::Normal, A::Normal, A::Normal},
        {"database unreachable",
         [&](EstadoIntegrador& e) {
             e.partida(false, QStringLiteral("Não foi possível conectar ao banco MySQL (loja): Can't connect to "
                                                  "server on '127.0.0.1' (115)"));
         },
         A::Falhando, QStringLiteral("Sem conexão com o banco: Can't connect to server on '127.0.0.1' (115)"),
         QStringLiteral("Verifique se o servidor do banco está ligado"), A::Normal, A::Falhando, A::Normal},
        {"no database named in the settings",
         [](EstadoIntegrador& e) { e.partida(false, QStringLiteral("Conexao.ini não indica o banco (SGBD/BDBalcao = \"\")")); },
         A::Falhando, QStringLiteral("Sem conexão com o banco: Conexao.ini não indica o banco (SGBD/BDBalcao = \"\")"),
         QStringLiteral("Indique o banco em Conexao.ini"), A::Normal, A::Falhando, A::Normal},
        {"company unknown",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.estadoEmpresa(false, QStringLiteral("A empresa \"9\" de Conexao.ini (EMPRESA_UNICA/CODEMPRESA) não "
                                                        "existe no banco: nenhum arquivo será importado"));
         },
         A::Falhando,
         QStringLiteral("A empresa \"9\" de Conexao.ini (EMPRESA_UNICA/CODEMPRESA) não existe no banco: nenhum arquivo "
                        "será importado"),
         QStringLiteral("Corrija CODEMPRESA na seção EMPRESA_UNICA do Conexao.ini"), A::Falhando, A::Normal, A::Normal},
        {"company's data not read",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.estadoEmpresa(false, QStringLiteral("Dados da empresa não carregados: o banco não respondeu"));
         },
         A::Falhando, QStringLiteral("Dados da empresa não carregados: o banco não respondeu"),
         QStringLiteral("Nada é importado até que o banco responda"), A::Falhando, A::Normal, A::Normal},
        {"exchange folder missing",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.pastaDeTroca(false, QStringLiteral("A pasta de troca /mnt/troca/EMPRESA3 não existe"));
         },
         A::Falhando, QStringLiteral("Importação parada: A pasta de troca /mnt/troca/EMPRESA3 não existe"),
         QStringLiteral("compartilhamento da pasta de troca está montado"), A::Falhando, A::Normal, A::Normal},
        {"a file failing: its reason before its name",
         [&](EstadoIntegrador& e) {
             conectado(e);
             FalhaArquivo falha = falhaDe("", FalhaArquivo::Etapa::Importacao, 0);
             falha.motivo = itemRecusado;
             e.falhasAtuais({{QStringLiteral("Ped/000003.Ped"), falha}});
         },
         A::Falhando, QStringLiteral("1 arquivo falhando: ") + itemRecusado + QStringLiteral(" (000003.Ped)"),
         QStringLiteral("Corrija o arquivo (ou o cadastro que ele cita)"), A::Normal, A::Normal, A::Falhando},
        {"two files failing: the oldest speaks, a copy that fails",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.falhasAtuais({{QStringLiteral("Ped/b.Ped"), falhaDe("não importado", FalhaArquivo::Etapa::Importacao, 5)},
                                  {QStringLiteral("Ped/a.Ped"), falhaDe("disco cheio", FalhaArquivo::Etapa::Copia, 1)}});
         },
         A::Falhando, QStringLiteral("2 arquivos falhando: disco cheio (a.Ped)"),
         QStringLiteral("espaço em disco e as permissões da pasta de trabalho Script"), A::Normal, A::Normal, A::Falhando},
        {"an imported file that cannot be deleted",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.falhasAtuais({{QStringLiteral("Cli/c.Cli"), falhaDe("sem permissão", FalhaArquivo::Etapa::Remocao, 0)}});
         },
         A::Falhando, QStringLiteral("1 arquivo falhando: sem permissão (c.Cli)"), QStringLiteral("permissão de apagar"),
         A::Normal, A::Normal, A::Falhando},
        {"semaphore",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.semaforo(true);
         },
         A::Pausado, QStringLiteral("Importação em pausa: Semaforo presente desde 10:00:00"),
         QStringLiteral("apague o arquivo Semaforo da raiz da pasta de troca"), A::Normal, A::Normal, A::Pausado},
        {"a semaphore left behind: its time stamp is over 10 minutes old",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.semaforo(true, agora.addSecs(-11 * 60));
         },
         A::Falhando,
         QStringLiteral("Importação parada: Semaforo presente desde 09:49:00; se nenhum caixa está gravando, apague-o"),
         QStringLiteral("apague o arquivo Semaforo da raiz da pasta de troca"), A::Normal, A::Normal, A::Falhando},
        {"another importer of this machine on the folder",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.pastaOcupada(true);
         },
         A::Pausado, QStringLiteral("Importação em pausa: outro importador desta máquina usa a pasta de troca"),
         QStringLiteral("um só integrador por pasta de troca"), A::Pausado, A::Normal, A::Normal},
        {"another integrator holds the store",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.lojaOcupada(true);
         },
         A::Pausado, QStringLiteral("Importação em pausa: outro integrador está importando para esta loja"),
         QStringLiteral("um só integrador por loja"), A::Normal, A::Pausado, A::Normal},
        {"a pause seen before the database went: not shown while it is gone",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.semaforo(true);
             e.pastaDeTroca(false, QStringLiteral("A pasta de troca /mnt/troca/EMPRESA3 não existe"));
             passa(30);
             e.estadoConexao(false, QStringLiteral("Lost connection to server during query"));
         },
         A::Falhando, QStringLiteral("Sem conexão com o banco: Lost connection to server during query"),
         QStringLiteral("o programa tenta de novo a cada 5 segundos"), A::Normal, A::Falhando, A::Normal},
        {"a pass running",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.inicioPassagem();
             e.andamentoPassagem(3, 8);
         },
         A::Normal, QStringLiteral("Importando: 3 de 8 arquivos"), {}, A::Normal, A::Normal, A::Normal},
        {"all well",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.inicioPassagem();
             e.fimPassagem();
         },
         A::Normal, QStringLiteral("Integração em dia: nenhum arquivo falhando"), {}, A::Normal, A::Normal, A::Normal},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case starts from a model of its own, at the same time.
        agora = QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0));
        EstadoIntegrador estado(&dm);
        estado.defineRelogio([this] { return agora; });
        caso.prepara(estado);
        const EstadoIntegrador::Situacao situacao = estado.situacao();
        EXPECT_EQ(situacao.aspecto, caso.aspecto);
        EXPECT_EQ(estado.aspecto(), caso.aspecto) << "the tray icon says the same";
        EXPECT_EQ(situacao.texto, caso.texto);
        if (caso.acao.isEmpty())
            EXPECT_EQ(situacao.acao, QString());
        else
            EXPECT_TRUE(situacao.acao.contains(caso.acao)) << situacao.acao.toStdString();
        EXPECT_EQ(estado.marca(EstadoIntegrador::Parte::Loja), caso.loja);
        EXPECT_EQ(estado.marca(EstadoIntegrador::Parte::Banco), caso.banco);
        EXPECT_EQ(estado.marca(EstadoIntegrador::Parte::Caixas), caso.caixas);
    }
}

TEST_F(EstadoIntegradorTest, TheConnectionsWholeReasonIsKeptForTheTooltip)
{
    const QString inteiro = QStringLiteral("Não foi possível conectar ao banco MySQL (loja): Can't connect to server on "
                                           "'127.0.0.1' (115)");
    estado.partida(false, inteiro);
    EXPECT_EQ(estado.situacao().dica, inteiro);
    // A reason shown whole needs no tooltip.
    estado.estadoConexao(false, QStringLiteral("Servidor do banco fora do ar"));
    EXPECT_EQ(estado.situacao().dica, QString());
}

}  // namespace
