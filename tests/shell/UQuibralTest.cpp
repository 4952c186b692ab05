// The main window: caption, labels through the cycle, progress, alerts, tray behaviour.
#include "shell/UQuibral.h"

#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/EstadoIntegrador.h"
#include "platform/CanalAlertas.h"
#include "support/GravadorLog.h"
#include "support/Impressao.h"
#include "support/LojaDeTeste.h"
#include "support/PastaDePrograma.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <tuple>
#include <vector>

namespace {

const QColor kMarinho(0, 0, 128);

class JanelaTest : public ::testing::Test {
protected:
    PastaDePrograma pasta;
    GravadorLog log;
    TFDataModule dm;
    EstadoIntegrador estado{&dm};
};

TEST_F(JanelaTest, TheCaptionNamesTheVendorAndTheVersionOfTheExecutable)
{
    const QString esperada = QStringLiteral("Quibrals   -   www.quibrals.example   -   Versão: ") +
                             QStringLiteral(QUIBRAL_VERSAO);
    EXPECT_EQ(TFQuibral::legenda(), esperada);
    TFQuibral janela(dm, estado);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), esperada);
}

TEST_F(JanelaTest, CreationLaysOutThePictureLabelsAndProgressBarAndStaysHidden)
{
    TFQuibral janela(dm, estado);
    EXPECT_FALSE(janela.isVisible());
    // The picture and the progress bar, with the state panel between them.
    EXPECT_EQ(janela.size(), QSize(580, 520));
    EXPECT_TRUE(janela.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(janela.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(janela.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(janela.Contador, 0);

    EXPECT_EQ(janela.Image1->geometry(), QRect(0, 0, 580, 280));
    EXPECT_EQ(janela.Image1->pixmap().size(), QSize(580, 280));
    EXPECT_EQ(janela.pBanco->geometry(), QRect(0, 504, 580, 16));
    EXPECT_EQ(janela.pBanco->minimum(), 0);
    EXPECT_EQ(janela.pBanco->maximum(), 30);

    EXPECT_EQ(janela.pLabel->text(), QString()) << "emptied at creation";
    EXPECT_EQ(janela.labelChaveAcesso->text(), QString());
    EXPECT_TRUE(janela.labelChaveAcesso->isHidden());
    for (const QLabel* label : {janela.pLabel, janela.labelChaveAcesso}) {
        EXPECT_EQ(label->font().pixelSize(), 16);
        EXPECT_EQ(label->font().families().value(0), QStringLiteral("Tahoma"));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), kMarinho);
        EXPECT_FALSE(label->autoFillBackground());
    }

    ASSERT_EQ(janela.PopupMenu1->actions().size(), 2);
    EXPECT_EQ(janela.PopupMenu1->actions()[0]->text(), QStringLiteral("Abrir"));
    EXPECT_EQ(janela.PopupMenu1->actions()[1]->text(), QStringLiteral("Sair"));
    EXPECT_EQ(janela.JvTrayIcon1->contextMenu(), janela.PopupMenu1);
    EXPECT_TRUE(janela.JvTrayIcon1->isVisible()) << "the tray icon is active from creation";
    EXPECT_FALSE(janela.JvTrayIcon1->icon().isNull());
}

TEST_F(JanelaTest, ShowingTheWindowPutsTheCompanyNameEveryTime)
{
    dm.Empresa.setRazaoSocial(QStringLiteral("Comércio de Calçados Centro Ltda"));
    TFQuibral janela(dm, estado);
    janela.alternaVisibilidade();
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.pLabel->text(), QStringLiteral("Comércio de Calçados Centro Ltda"));
    janela.textoConexao(QStringLiteral("Localizando Movimentos e Cadastros..."));
    EXPECT_EQ(janela.pLabel->text(), QStringLiteral("Localizando Movimentos e Cadastros..."));
    janela.alternaVisibilidade();
    EXPECT_FALSE(janela.isVisible());
    janela.alternaVisibilidade();
    EXPECT_EQ(janela.pLabel->text(), QStringLiteral("Comércio de Calçados Centro Ltda"));
}

TEST_F(JanelaTest, MinimisingHidesTheWindowIntoTheTray)
{
    TFQuibral janela(dm, estado);
    janela.show();
    ASSERT_TRUE(janela.isVisible());
    janela.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_FALSE(janela.windowState() & Qt::WindowMinimized) << "the next show is a normal window";
    janela.alternaVisibilidade();
    EXPECT_TRUE(janela.isVisible());
    EXPECT_FALSE(janela.isMinimized());
}

TEST_F(JanelaTest, TheProgressBarShowsRangeAndPositionWithinTheRange)
{
    TFQuibral janela(dm, estado);
    const struct {
        int minimo, maximo, posicao, mostrada;
    } casos[] = {{0, 30, 1, 1}, {0, 30, 17, 17}, {0, 3, 1, 1}, {0, 1, 2, 1}, {0, 30, 31, 30}, {0, 30, 0, 0}};
    for (const auto& caso : casos) {
        janela.progresso(caso.minimo, caso.maximo, caso.posicao);
        EXPECT_EQ(janela.pBanco->minimum(), caso.minimo);
        EXPECT_EQ(janela.pBanco->maximum(), caso.maximo);
        EXPECT_EQ(janela.pBanco->value(), caso.mostrada) << caso.maximo << " " << caso.posicao;
    }
}

TEST_F(JanelaTest, ThePassStatusLabelIsVisibleOnlyDuringAPass)
{
    // A real pass over an exchange folder with one file of each kind, on a store database (a
    // pass claims its store there first); the copy step looks at the window while the pass
    // runs and skips the file.
    BancoDeTeste banco(FormaBanco::MySQL);
    PastaDePrograma pasta;
    pasta.escreve(banco.arquivoParametros(), banco.parametros());
    pasta.escreveConexaoIni(banco.sgbd());
    TFDataModule dm;
    dm.DataModuleCreate();
    ASSERT_TRUE(dm.Conexao.Connected());
    QTemporaryDir troca;
    dm.RemoteAppPath = troca.path() + u'/';
    dm.Empresa.setId(7);
    ASSERT_TRUE(QDir(troca.path()).mkpath(QStringLiteral("EMPRESA7")));
    for (const char* nome : {"1.Cli", "1.Pro", "1.Trf", "1.Ped", "1.Can"}) {
        QFile arquivo(troca.filePath(QStringLiteral("EMPRESA7/") + QLatin1String(nome)));
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    }
    TFQuibral janela(dm, estado);
    janela.show();
    ObservadoresCiclo observadores({&estado, &janela});
    CicloImportacao ciclo(dm, observadores);
    struct Visto {
        QString arquivo;
        bool visivel;
        QString status;
    };
    std::vector<Visto> vistos;
    ciclo.defineCopia([&](const QString& remoto, const QString&) {
        vistos.push_back({QFileInfo(remoto).fileName(), janela.labelChaveAcesso->isVisible(),
                          janela.labelChaveAcesso->text()});
        return false;
    });
    EXPECT_FALSE(janela.labelChaveAcesso->isVisible());
    ciclo.ExecutarImportacao();
    EXPECT_FALSE(janela.labelChaveAcesso->isVisible());
    const std::vector<std::pair<QString, QString>> esperados{
        {QStringLiteral("1.Cli"), QStringLiteral("Aguarde.. Importando Clientes e Fornecedores.")},
        {QStringLiteral("1.Pro"), QStringLiteral("Aguarde.. Importando Produtos.")},
        {QStringLiteral("1.Trf"), QStringLiteral("Aguarde.. Importando Transferências.")},
        {QStringLiteral("1.Ped"), QStringLiteral("Aguarde.. Importando Pedidos.")},
        {QStringLiteral("1.Can"), QStringLiteral("Aguarde.. Importando Pedidos Cancelados.")},
    };
    ASSERT_EQ(vistos.size(), esperados.size());
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(vistos[i].arquivo, esperados[i].first);
        EXPECT_TRUE(vistos[i].visivel) << esperados[i].first.toStdString();
        EXPECT_EQ(vistos[i].status, esperados[i].second);
    }
    // (The bar's return to its 0..30 scale after a pass belongs to the integration tick, which
    // runs a pass only after a connected tick: see the cycle tests with a store database.)
}

TEST_F(JanelaTest, AlertsGoToTheRecentListNewestFirstWithTheirFullTextAsTooltip)
{
    TFQuibral janela(dm, estado);
    // As the program wires them: the alert channel into the state model.
    QObject::connect(&CanalAlertas::instancia(), &CanalAlertas::alerta, &estado, &EstadoIntegrador::alerta);
    for (int i = 1; i <= 25; ++i)
        CanalAlertas::envia(QStringLiteral("Aviso número %1\nsegunda linha").arg(i));
    ASSERT_EQ(janela.listaAlertas->count(), EstadoIntegrador::kAlertas);
    EXPECT_TRUE(janela.listaAlertas->item(0)->text().endsWith(QStringLiteral("Aviso número 25 segunda linha")))
        << janela.listaAlertas->item(0)->text().toStdString();
    EXPECT_EQ(janela.listaAlertas->item(0)->toolTip(), QStringLiteral("Aviso número 25\nsegunda linha"));
    EXPECT_TRUE(janela.listaAlertas->item(19)->text().endsWith(QStringLiteral("Aviso número 6 segunda linha")));
    // Each alert is in the program log too, in order.
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("Aviso número 1")));
}

TEST_F(JanelaTest, ASingleTrayActivationTogglesTheWindowAndADoubleClickTogglesItOnce)
{
    TFQuibral janela(dm, estado);
    // A tray that speaks StatusNotifierItem sends a single activation only.
    janela.JvTrayIcon1Activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(janela.isVisible()) << "a second click may still make it a double click";
    EXPECT_TRUE(QTest::qWaitFor([&] { return janela.isVisible(); }, 5000));
    janela.JvTrayIcon1Activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !janela.isVisible(); }, 5000));
    // The classic tray sends a single activation before every double click.
    janela.JvTrayIcon1Activated(QSystemTrayIcon::Trigger);
    janela.JvTrayIcon1Activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(janela.isVisible());
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_TRUE(janela.isVisible()) << "the double click's own single activation must not hide it again";
    // "Abrir" shows it; it never hides it.
    janela.Abrir1->trigger();
    EXPECT_TRUE(janela.isVisible());
    janela.hide();
    janela.Abrir1->trigger();
    EXPECT_TRUE(janela.isVisible());
}

TEST_F(JanelaTest, ThePanelAndTheTrayFollowTheState)
{
    dm.Empresa.setId(2);
    dm.Empresa.setRazaoSocial(QStringLiteral("Loja Dois"));
    TFQuibral janela(dm, estado);
    const QImage normal = janela.JvTrayIcon1->icon().pixmap(32).toImage();
    auto icone = [&] { return janela.JvTrayIcon1->icon().pixmap(32).toImage(); };

    estado.partida(false, QStringLiteral("Lost connection to server during query"));
    EXPECT_TRUE(janela.labelConexao->text().startsWith(QStringLiteral("Sem conexão com o banco desde ")));
    EXPECT_TRUE(janela.labelConexao->text().endsWith(QStringLiteral("Lost connection to server during query")));
    EXPECT_TRUE(janela.JvTrayIcon1->toolTip().startsWith(QStringLiteral("Integração Entre Lojas: sem conexão desde ")));
    const QImage falhando = icone();
    EXPECT_NE(falhando, normal);

    estado.estadoConexao(true, {});
    estado.estadoEmpresa(true, {});
    EXPECT_EQ(icone(), normal);
    EXPECT_EQ(janela.labelEmpresa->text(), QStringLiteral("Empresa 2 - Loja Dois"));
    ASSERT_EQ(janela.listaFalhas->count(), 1);
    EXPECT_EQ(janela.listaFalhas->item(0)->text(), QStringLiteral("Nenhum"));

    estado.semaforo(true);
    EXPECT_EQ(janela.labelPausa->text(), QStringLiteral("Importação em pausa: Semaforo presente"));
    const QImage pausado = icone();
    EXPECT_NE(pausado, normal);
    EXPECT_NE(pausado, falhando);
    estado.semaforo(false);
    EXPECT_EQ(janela.labelPausa->text(), QString());

    // A failing file: listed whole in its tooltip, cut with an ellipsis when it does not fit.
    FalhaArquivo falha;
    falha.tentativas = 3;
    falha.desde = QDateTime::currentDateTime();
    falha.motivo = QStringLiteral("Produto 123 não cadastrado ") + QString(200, u'x');
    estado.falhasAtuais({{QStringLiteral("Ped/P9.Ped"), falha}});
    ASSERT_EQ(janela.listaFalhas->count(), 1);
    EXPECT_TRUE(janela.listaFalhas->item(0)->text().startsWith(QStringLiteral("P9.Ped (Ped): Produto 123 não cadastrado")));
    EXPECT_TRUE(janela.listaFalhas->item(0)->toolTip().endsWith(QStringLiteral("3 tentativas")));
    EXPECT_EQ(icone(), falhando);
    EXPECT_TRUE(janela.JvTrayIcon1->toolTip().contains(QStringLiteral("1 arquivo falhando")));

    // A text longer than its line is cut, and whole in the tooltip.
    estado.estadoConexao(false, QString(300, u'y'));
    EXPECT_TRUE(janela.labelConexao->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(janela.labelConexao->toolTip().startsWith(QStringLiteral("Sem conexão com o banco desde ")));
    EXPECT_LE(janela.labelConexao->fontMetrics().horizontalAdvance(janela.labelConexao->text()),
              janela.labelConexao->width());
}

/// How many pixels of `regiao` of `imagem` are close to `cor`.
int pixelsDaCor(const QImage& imagem, const QRect& regiao, const QColor& cor)
{
    int n = 0;
    for (int y = regiao.top(); y <= regiao.bottom(); ++y) {
        for (int x = regiao.left(); x <= regiao.right(); ++x) {
            const QColor c = imagem.pixelColor(x, y);
            const int d = std::abs(c.red() - cor.red()) + std::abs(c.green() - cor.green()) + std::abs(c.blue() - cor.blue());
            n += d < 40 ? 1 : 0;
        }
    }
    return n;
}

TEST_F(JanelaTest, EachStateColoursTheStateLineAndMarksItsPartOfThePicture)
{
    using A = EstadoIntegrador::Aspecto;
    const QColor vermelho(180, 0, 0), ambar(150, 75, 0);
    // The badges: a red disc when failing, an amber one when paused.
    const QColor seloVermelho(200, 20, 20), seloAmbar(235, 150, 0);
    // The parts of the picture: the store on the left, the database in the middle, the tills on
    // the right.
    const QRect loja(20, 28, 140, 120), banco(240, 28, 100, 100), caixas(430, 28, 145, 120);
    const auto conectado = [](EstadoIntegrador& e) {
        e.estadoConexao(true, {});
        e.estadoEmpresa(true, {});
    };
    struct Caso {
        const char* nome;
        std::function<void(EstadoIntegrador&)> prepara;
        QString inicio;  // how the state line starts
        A aspecto;
        A marcaLoja, marcaBanco, marcaCaixas;
    };
    const std::vector<Caso> casos = {
        {"database unreachable",
         [](EstadoIntegrador& e) { e.partida(false, QStringLiteral("Can't connect to server on '127.0.0.1' (115)")); },
         QStringLiteral("Sem conexão com o banco: "), A::Falhando, A::Normal, A::Falhando, A::Normal},
        {"company unknown",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.estadoEmpresa(false, QStringLiteral("A empresa \"9\" de Conexao.ini (EMPRESA_UNICA/CODEMPRESA) não existe"));
         },
         QStringLiteral("A empresa \"9\""), A::Falhando, A::Falhando, A::Normal, A::Normal},
        {"exchange folder missing",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.pastaDeTroca(false, QStringLiteral("A pasta de troca /mnt/troca/EMPRESA2 não existe"));
         },
         QStringLiteral("Importação parada: "), A::Falhando, A::Falhando, A::Normal, A::Normal},
        {"a file failing",
         [&](EstadoIntegrador& e) {
             conectado(e);
             FalhaArquivo falha;
             falha.desde = QDateTime::currentDateTime();
             falha.motivo = QStringLiteral("Um item do pedido foi recusado");
             e.falhasAtuais({{QStringLiteral("Ped/1.Ped"), falha}});
         },
         QStringLiteral("1 arquivo falhando: "), A::Falhando, A::Normal, A::Normal, A::Falhando},
        {"semaphore",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.semaforo(true);
         },
         QStringLiteral("Importação em pausa: Semaforo presente"), A::Pausado, A::Normal, A::Normal, A::Pausado},
        {"another integrator holds the store",
         [&](EstadoIntegrador& e) {
             conectado(e);
             e.lojaOcupada(true);
         },
         QStringLiteral("Importação em pausa: outro integrador"), A::Pausado, A::Normal, A::Pausado, A::Normal},
        {"all well", conectado, QStringLiteral("Integração em dia"), A::Normal, A::Normal, A::Normal, A::Normal},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EstadoIntegrador estado(&dm);
        TFQuibral janela(dm, estado);
        caso.prepara(estado);
        EXPECT_TRUE(janela.labelSituacao->text().startsWith(caso.inicio)) << janela.labelSituacao->text().toStdString();
        const QColor cor = janela.labelSituacao->palette().color(QPalette::WindowText);
        switch (caso.aspecto) {
        case A::Falhando:
            EXPECT_EQ(cor, vermelho);
            break;
        case A::Pausado:
            EXPECT_EQ(cor, ambar);
            break;
        case A::Normal:
            EXPECT_EQ(cor, kMarinho);
            break;
        }
        // What stands out has a background of its own, and says what to do.
        EXPECT_EQ(janela.labelSituacao->autoFillBackground(), caso.aspecto != A::Normal);
        EXPECT_EQ(janela.labelAcao->isVisibleTo(&janela), caso.aspecto != A::Normal);
        if (caso.aspecto != A::Normal) {
            EXPECT_FALSE(janela.labelAcao->text().isEmpty());
            EXPECT_EQ(janela.labelAcao->palette().color(QPalette::WindowText), cor);
        }

        const QImage figura = janela.Image1->pixmap().toImage();
        for (const auto& [regiao, marca, parte] : {std::tuple{loja, caso.marcaLoja, "store"},
                                                   std::tuple{banco, caso.marcaBanco, "database"},
                                                   std::tuple{caixas, caso.marcaCaixas, "tills"}}) {
            const int vermelhos = pixelsDaCor(figura, regiao, seloVermelho);
            const int ambares = pixelsDaCor(figura, regiao, seloAmbar);
            EXPECT_EQ(vermelhos > 150, marca == A::Falhando) << parte << ": " << vermelhos;
            EXPECT_EQ(ambares > 150, marca == A::Pausado) << parte << ": " << ambares;
            EXPECT_LT(vermelhos + ambares, marca == A::Normal ? 20 : 100000) << parte;
        }
    }
}

TEST_F(JanelaTest, ALongFailingNameIsCutInItsMiddleSoThatTheReasonStaysInSight)
{
    dm.Empresa.setId(2);
    TFQuibral janela(dm, estado);
    estado.estadoConexao(true, {});
    estado.estadoEmpresa(true, {});
    FalhaArquivo falha;
    falha.tentativas = 2;
    falha.desde = QDateTime::currentDateTime();
    falha.motivo = QStringLiteral("Um item do pedido foi recusado: QUANTIDADE \"1,5\" não é um número decimal");
    const QString nome = QStringLiteral("PEDIDO_DA_LOJA_CENTRO_") + QString(90, u'X') + QStringLiteral("_FIM.Ped");
    estado.falhasAtuais({{QStringLiteral("Ped/") + nome, falha}});
    ASSERT_EQ(janela.listaFalhas->count(), 1);
    const QString linha = janela.listaFalhas->item(0)->text();
    EXPECT_TRUE(linha.startsWith(QStringLiteral("PED"))) << linha.toStdString();
    EXPECT_TRUE(linha.contains(QChar(0x2026))) << "cut in its middle: " << linha.toStdString();
    EXPECT_TRUE(linha.contains(QStringLiteral(".Ped (Ped): Um item do pedido foi recusado: QUANTIDADE \"1,5\" não é um "
                                              "número decimal")))
        << linha.toStdString();
    // What the list shows of it (the list cuts a row at its end): the reason, whole.
    janela.show();
    QCoreApplication::processEvents();
    const QString visivel = janela.listaFalhas->fontMetrics().elidedText(linha, Qt::ElideRight,
                                                                        janela.listaFalhas->viewport()->width() - 8);
    EXPECT_TRUE(visivel.contains(QStringLiteral("QUANTIDADE \"1,5\" não é um número decimal"))) << visivel.toStdString();
    EXPECT_TRUE(janela.listaFalhas->item(0)->toolTip().startsWith(nome + QStringLiteral(" (Ped): Um item")));
    // The state line names the reason before the file.
    EXPECT_TRUE(janela.labelSituacao->text().startsWith(QStringLiteral("1 arquivo falhando: Um item do pedido foi recusado: "
                                                                       "QUANTIDADE")))
        << janela.labelSituacao->text().toStdString();
}

TEST_F(JanelaTest, DuringAPassTheBarRunsOverTheWholePassAndSaysHowFar)
{
    TFQuibral janela(dm, estado);
    ObservadoresCiclo observadores({&estado, &janela});
    observadores.inicioPassagem();
    for (int feito = 1; feito <= 3; ++feito) {
        observadores.progresso(0, 600, feito);
        observadores.andamentoPassagem(feito, 600);
    }
    EXPECT_EQ(janela.pBanco->maximum(), 600);
    EXPECT_EQ(janela.pBanco->value(), 3);
    EXPECT_TRUE(janela.pBanco->isTextVisible());
    EXPECT_EQ(janela.pBanco->text(), QStringLiteral("3 de 600 arquivos"));
    EXPECT_TRUE(janela.labelPassagem->text().endsWith(QStringLiteral(": 3 de 600 arquivos")));
    observadores.fimPassagem();
    EXPECT_FALSE(janela.pBanco->isTextVisible());
}

TEST_F(JanelaTest, SairEndsTheEventLoop)
{
    TFQuibral janela(dm, estado);
    bool saiu = false;
    QTimer::singleShot(0, &janela, [&] {
        saiu = true;
        janela.Sair1->trigger();
    });
    // Only a guard against a hang: the loop is expected to end at the first event.
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guarda.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(saiu);
}

// ---- With a real store: the company name and the connection tick ----

class JanelaLojaTest : public ::testing::TestWithParam<FormaBanco> {};

TEST_P(JanelaLojaTest, TheWindowShowsTheCompanyThenTheConnectionTickText)
{
    BancoDeTeste banco(GetParam());
    banco.executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '/tmp/', '1')"));
    banco.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (1, 'Calçados Avenida Ltda')"));
    PastaDePrograma pasta;
    pasta.escreve(banco.arquivoParametros(), banco.parametros());
    pasta.escreveConexaoIni(banco.sgbd());
    GravadorLog log;
    TFDataModule dm;
    dm.DataModuleCreate();
    ASSERT_TRUE(dm.Conexao.Connected());

    EstadoIntegrador estado(&dm);
    estado.partida(true, {});
    TFQuibral janela(dm, estado);
    ObservadoresCiclo observadores({&estado, &janela});
    CicloImportacao ciclo(dm, observadores);
    EXPECT_EQ(janela.pLabel->text(), QString());
    janela.alternaVisibilidade();
    EXPECT_EQ(janela.pLabel->text(), QStringLiteral("Calçados Avenida Ltda"));
    ciclo.timeConexaoTimer();
    EXPECT_EQ(janela.pLabel->text(), QStringLiteral("Localizando Movimentos e Cadastros..."));
    EXPECT_EQ(janela.pBanco->value(), 1);
    EXPECT_TRUE(ciclo.TimeIntegracao().isActive());
    // The panel keeps what the Part's label no longer shows.
    EXPECT_TRUE(janela.labelConexao->text().startsWith(QStringLiteral("Banco conectado desde ")));
    EXPECT_EQ(janela.labelEmpresa->text(), QStringLiteral("Empresa 1 - Calçados Avenida Ltda"));
    EXPECT_TRUE(janela.JvTrayIcon1->toolTip().contains(QStringLiteral("empresa 1 - Calçados Avenida Ltda")));
}

INSTANTIATE_TEST_SUITE_P(Bancos, JanelaLojaTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
