// The program's state as the window, the tray and monitoring read it, driven event by event with
// a clock of the test's own.
#include "importing/EstadoIntegrador.h"

#include "connection/UDataModule.h"
#include "support/GravadorLog.h"
#include "support/Impressao.h"

#include <gtest/gtest.h>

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

    // A pass with nothing to do says so.
    estado.inicioPassagem();
    estado.fimPassagem();
    EXPECT_EQ(estado.textoPassagem(), QStringLiteral("Última passagem 10:00:02 (0,0 s): nenhum arquivo"));
}

}  // namespace
