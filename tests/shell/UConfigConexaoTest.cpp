// The connection setup dialog as the operator meets it: what it shows at creation, its controls,
// keys and messages, and the test button against real databases.
#include "shell/UConfigConexao.h"

#include "connection/ConexaoBD.h"
#include "session/TSQLConnection.h"
#include "connection/UDataModule.h"
#include "importing/CicloImportacao.h"
#include "importing/EstadoIntegrador.h"
#include "shell/OfertaConfiguracao.h"
#include "support/BancoDeTeste.h"
#include "support/GravadorLog.h"
#include "support/Impressao.h"
#include "support/PastaDePrograma.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

const QString kTituloAplicacao = QStringLiteral("Integração Entre Lojas");
const QString kTituloInformacao = QStringLiteral("Informação do Sistema");
const QString kArquivoMySQL = QStringLiteral("MySQL_DBExpress_conn.txt");
const QString kArquivoFirebird = QStringLiteral("Firebird_DBExpress_conn.txt");

struct Caixa {
    QMessageBox::Icon icone;
    QString titulo;
    QString texto;
};

QByteArray leBytes(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return "<não lido>";
    return arquivo.readAll();
}

/// The boxes the dialog would show, recorded instead of shown.
class ConfigConexaoTelaTest : public ::testing::Test {
protected:
    TFConfigConexao& abre()
    {
        dialogo = std::make_unique<TFConfigConexao>(
            [this](QMessageBox::Icon icone, const QString& titulo, const QString& texto) {
                caixas.push_back({icone, titulo, texto});
            });
        dialogo->show();
        QApplication::setActiveWindow(dialogo.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialogo.get()));
        return *dialogo;
    }

    /// The picture seen at the place where both are stacked.
    QWidget* imagemVisivel() const
    {
        return dialogo->grpBalcao->childAt(dialogo->imgMySQLBalcao->geometry().center());
    }

    void escreveMySQL(const QString& host, const QString& database)
    {
        pasta.escreve(kArquivoMySQL, {QStringLiteral("DriverName=MySQL"), QStringLiteral("HostName=") + host,
                                      QStringLiteral("Database=") + database, QStringLiteral("User_Name=loja"),
                                      QStringLiteral("Password=segredo")});
    }

    PastaDePrograma pasta;
    GravadorLog log;
    std::vector<Caixa> caixas;
    std::unique_ptr<TFConfigConexao> dialogo;
};

TEST_F(ConfigConexaoTelaTest, TheWindowHasItsCaptionSizeAndControls)
{
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));
    escreveMySQL(QStringLiteral("db1"), QStringLiteral("loja"));
    TFConfigConexao& d = abre();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Configuração de Conexão  ao Banco de Dados"));
    // Room for the MySQL account row and for the reason the program could not connect.
    EXPECT_EQ(d.size(), QSize(465, 359));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(d.windowFlags() & Qt::WindowSystemMenuHint);
    ASSERT_EQ(d.pgcConexao->count(), 1);
    EXPECT_EQ(d.pgcConexao->tabText(0), QStringLiteral("Conexão"));
    EXPECT_EQ(d.pgcConexao->currentIndex(), 0);
    ASSERT_EQ(d.cbxBancoBalcao->count(), 2);
    EXPECT_EQ(d.cbxBancoBalcao->itemText(0), QStringLiteral("MYSQL"));
    EXPECT_EQ(d.cbxBancoBalcao->itemText(1), QStringLiteral("FIREBIRD"));
    EXPECT_FALSE(d.cbxBancoBalcao->isEditable());
    EXPECT_EQ(d.rdgTpConexaoBalcao->title(), QStringLiteral("Tipo de Conexão"));
    EXPECT_EQ(d.rbLocal->text(), QStringLiteral("Local"));
    EXPECT_EQ(d.rbRemota->text(), QStringLiteral("Remota"));
    EXPECT_EQ(d.botaoTestarBalcao->text(), QStringLiteral("Testar Conexão"));
    EXPECT_EQ(d.botaoConfirma->text(), QStringLiteral("&Confirma (F12)"));
    EXPECT_EQ(d.botaoCancela->text(), QStringLiteral("Ca&ncela (ESC)"));
    EXPECT_TRUE(d.botaoTestarBalcao->isEnabled());
    EXPECT_FALSE(d.botaoConfirma->isEnabled());
    EXPECT_TRUE(d.botaoCancela->isEnabled());
    for (const QString& texto : {QStringLiteral("Banco de Dados"), QStringLiteral("Nome ou IP do Servidor"),
                                 QStringLiteral("Base de dados")}) {
        bool achou = false;
        for (const QLabel* label : d.findChildren<QLabel*>())
            achou = achou || label->text() == texto;
        EXPECT_TRUE(achou) << texto.toStdString();
    }
    EXPECT_FALSE(d.imgLogo->pixmap().isNull());
    EXPECT_FALSE(d.imgMySQLBalcao->pixmap().isNull());
    EXPECT_FALSE(d.imgFireBirdBalcao->pixmap().isNull());
    EXPECT_EQ(d.imgMySQLBalcao->geometry(), d.imgFireBirdBalcao->geometry());
    EXPECT_TRUE(caixas.empty());
}

TEST_F(ConfigConexaoTelaTest, CreationFillsTheBoxesFromTheParameterFileOfTheConfiguredKind)
{
    const struct {
        const char* caso;
        QString bdBalcao;
        QString arquivo;
        QStringList linhas;
        QString lista;
        QString servidor;
        QString caminho;
        bool firebirdNoTopo;
        bool remota;  // a Firebird line that names a server
    } casos[] = {
        {"MySQL", QStringLiteral("MYSQL"), kArquivoMySQL,
         {QStringLiteral("HostName=db1"), QStringLiteral("Database=loja")}, QStringLiteral("MYSQL"),
         QStringLiteral("db1"), QStringLiteral("loja"), false, false},
        {"Firebird, server:drive:path", QStringLiteral("FIREBIRD"), kArquivoFirebird,
         {QStringLiteral("Database=10.0.0.5:C:\\dados\\loja.fdb")}, QStringLiteral("FIREBIRD"),
         QStringLiteral("10.0.0.5"), QStringLiteral("C:\\dados\\loja.fdb"), true, true},
        {"Firebird, server:path", QStringLiteral("FIREBIRD"), kArquivoFirebird,
         {QStringLiteral("Database=localhost:/srv/loja.fdb")}, QStringLiteral("FIREBIRD"),
         QStringLiteral("localhost"), QStringLiteral("/srv/loja.fdb"), true, true},
        {"Firebird, a file of this machine", QStringLiteral("FIREBIRD"), kArquivoFirebird,
         {QStringLiteral("Database=/srv/loja.fdb")}, QStringLiteral("FIREBIRD"), QStringLiteral("localhost"),
         QStringLiteral("/srv/loja.fdb"), true, false},
        {"Firebird, drive letter only", QStringLiteral("firebird"), kArquivoFirebird,
         {QStringLiteral("Database=C:\\dados\\loja.fdb")}, QStringLiteral("FIREBIRD"), QStringLiteral("localhost"),
         QStringLiteral("C:\\dados\\loja.fdb"), true, false},
        {"MySQL without HostName=", QStringLiteral("mysql"), kArquivoMySQL, {QStringLiteral("Database=loja")},
         QStringLiteral("MYSQL"), QString(), QStringLiteral("loja"), false, false},
    };
    for (const auto& caso : casos) {
        PastaDePrograma propria;
        propria.escreveConexaoIni(caso.bdBalcao);
        propria.escreve(caso.arquivo, caso.linhas);
        caixas.clear();
        TFConfigConexao& d = abre();
        EXPECT_EQ(d.cbxBancoBalcao->currentText(), caso.lista) << caso.caso;
        EXPECT_EQ(d.edtServidorBalcao->text(), caso.servidor) << caso.caso;
        EXPECT_EQ(d.edtCaminhoBalcao->text(), caso.caminho) << caso.caso;
        // "Local" with the box locked, except for a Firebird database behind a server: testing
        // it as "Local" would open a file of this machine instead.
        EXPECT_EQ(d.tipoConexao(), caso.remota ? 1 : 0) << caso.caso;
        EXPECT_EQ(d.edtServidorBalcao->isEnabled(), caso.remota) << caso.caso;
        EXPECT_EQ(imagemVisivel(), caso.firebirdNoTopo ? static_cast<QWidget*>(d.imgFireBirdBalcao)
                                                       : static_cast<QWidget*>(d.imgMySQLBalcao))
            << caso.caso;
        EXPECT_TRUE(caixas.empty()) << caso.caso;
    }
}

TEST_F(ConfigConexaoTelaTest, AMissingParameterFileIsReportedAndTheBoxesKeepTheirInitialTexts)
{
    pasta.escreveConexaoIni(QStringLiteral("FIREBIRD"));
    TFConfigConexao& d = abre();
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].icone, QMessageBox::Critical);
    EXPECT_EQ(caixas[0].titulo, kTituloAplicacao);
    EXPECT_TRUE(caixas[0].texto.contains(kArquivoFirebird)) << caixas[0].texto.toStdString();
    EXPECT_EQ(d.cbxBancoBalcao->currentText(), QStringLiteral("MYSQL"));
    EXPECT_EQ(d.edtServidorBalcao->text(), QStringLiteral("localhost"));
    EXPECT_EQ(d.edtCaminhoBalcao->text(), QString());
    // The kind was read before the file: its picture is already on top.
    EXPECT_EQ(imagemVisivel(), d.imgFireBirdBalcao);
    EXPECT_TRUE(log.tudo().contains(kArquivoFirebird));
}

TEST_F(ConfigConexaoTelaTest, TheRadioGroupUnlocksTheServerAndLocalPutsLocalhostBack)
{
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));
    escreveMySQL(QStringLiteral("db1"), QStringLiteral("loja"));
    TFConfigConexao& d = abre();
    d.rbRemota->click();
    EXPECT_EQ(d.tipoConexao(), 1);
    EXPECT_TRUE(d.edtServidorBalcao->isEnabled());
    EXPECT_EQ(d.edtServidorBalcao->text(), QStringLiteral("db1"));
    d.edtServidorBalcao->setText(QStringLiteral("192.168.0.9"));
    d.rbLocal->click();
    EXPECT_EQ(d.tipoConexao(), 0);
    EXPECT_FALSE(d.edtServidorBalcao->isEnabled());
    EXPECT_EQ(d.edtServidorBalcao->text(), QStringLiteral("localhost"));
}

TEST_F(ConfigConexaoTelaTest, SwitchingTheKindSwapsThePictureKeepsTheBoxesAndWritesThatKindsFile)
{
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));
    escreveMySQL(QStringLiteral("db1"), QStringLiteral("loja"));
    pasta.escreve(kArquivoFirebird, {QStringLiteral("Database=C:\\antiga.fdb"), QStringLiteral("User_Name=SYSDBA")});
    const QByteArray mysqlAntes = leBytes(pasta.caminho() + kArquivoMySQL);
    TFConfigConexao& d = abre();
    EXPECT_EQ(imagemVisivel(), d.imgMySQLBalcao);

    d.cbxBancoBalcao->setFocus();
    QTest::keyClick(d.cbxBancoBalcao, Qt::Key_Down);
    EXPECT_EQ(d.cbxBancoBalcao->currentText(), QStringLiteral("FIREBIRD"));
    EXPECT_EQ(imagemVisivel(), d.imgFireBirdBalcao);
    EXPECT_EQ(d.edtServidorBalcao->text(), QStringLiteral("db1"));
    EXPECT_EQ(d.edtCaminhoBalcao->text(), QStringLiteral("loja"));

    d.botaoConfirma->setEnabled(true);
    d.botaoConfirma->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(leBytes(pasta.caminho() + kArquivoFirebird), QByteArray("Database=db1:loja\r\nUser_Name=SYSDBA\r\n"));
    EXPECT_EQ(leBytes(pasta.caminho() + kArquivoMySQL), mysqlAntes);

    QTest::keyClick(d.cbxBancoBalcao, Qt::Key_Up);
    EXPECT_EQ(imagemVisivel(), d.imgMySQLBalcao);
}

TEST_F(ConfigConexaoTelaTest, ConfirmWithAnEmptyBoxWarnsFocusesItAndWritesNothing)
{
    const struct {
        QString servidor;
        QString caminho;
        QString aviso;
        bool focoNoServidor;
    } casos[] = {
        {QString(), QStringLiteral("loja"), QStringLiteral("Informe o Nome ou IP do Servidor!"), true},
        {QStringLiteral("  "), QString(), QStringLiteral("Informe o Nome ou IP do Servidor!"), true},
        {QStringLiteral("db1"), QString(), QStringLiteral("Informe o caminho do banco de dados!"), false},
        {QStringLiteral("db1"), QStringLiteral("   "), QStringLiteral("Informe o caminho do banco de dados!"), false},
    };
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));
    escreveMySQL(QStringLiteral("db1"), QStringLiteral("loja"));
    const QByteArray antes = leBytes(pasta.caminho() + kArquivoMySQL);
    for (const auto& caso : casos) {
        caixas.clear();
        TFConfigConexao& d = abre();
        d.rbRemota->click();
        d.edtServidorBalcao->setText(caso.servidor);
        d.edtCaminhoBalcao->setText(caso.caminho);
        d.botaoCancela->setFocus();
        d.botaoConfirmaClick();
        ASSERT_EQ(caixas.size(), 1u) << caso.aviso.toStdString();
        EXPECT_EQ(caixas[0].icone, QMessageBox::Warning);
        EXPECT_EQ(caixas[0].titulo, kTituloInformacao);
        EXPECT_EQ(caixas[0].texto, caso.aviso);
        EXPECT_EQ(QApplication::focusWidget(),
                  caso.focoNoServidor ? static_cast<QWidget*>(d.edtServidorBalcao) : d.edtCaminhoBalcao);
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(leBytes(pasta.caminho() + kArquivoMySQL), antes);
    }
}

TEST_F(ConfigConexaoTelaTest, ConfirmWritesTheEditedValuesUntestedAndCloses)
{
    pasta.escreveConexaoIni(QStringLiteral("FIREBIRD"));
    pasta.escreve(kArquivoFirebird, {QStringLiteral("Database=C:\\dados\\loja.fdb"), QStringLiteral("Password=x")});
    TFConfigConexao& d = abre();
    EXPECT_EQ(d.edtServidorBalcao->text(), QStringLiteral("localhost"));
    EXPECT_EQ(d.edtCaminhoBalcao->text(), QStringLiteral("C:\\dados\\loja.fdb"));
    QSignalSpy fechou(&d, &QDialog::finished);
    d.botaoConfirma->setEnabled(true);  // as after a successful test
    d.botaoConfirma->click();
    ASSERT_EQ(fechou.size(), 1);
    EXPECT_EQ(fechou[0][0].toInt(), int(QDialog::Accepted));
    EXPECT_FALSE(d.isVisible());
    // "Local" is the file of this machine, which the program opens with the embedded engine.
    EXPECT_EQ(leBytes(pasta.caminho() + kArquivoFirebird), QByteArray("Database=C:\\dados\\loja.fdb\r\nPassword=x\r\n"));
    EXPECT_TRUE(caixas.empty());
}

TEST_F(ConfigConexaoTelaTest, KeysPressTheButtons)
{
    enum class Fim { Confirmado, Cancelado, Aberto };
    const struct {
        const char* caso;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        bool confirmaHabilitado;
        Fim fim;
    } casos[] = {
        {"Esc cancels", Qt::Key_Escape, Qt::NoModifier, false, Fim::Cancelado},
        {"Alt+N cancels", Qt::Key_N, Qt::AltModifier, true, Fim::Cancelado},
        {"F12 confirms when enabled", Qt::Key_F12, Qt::NoModifier, true, Fim::Confirmado},
        {"F12 does nothing before a test", Qt::Key_F12, Qt::NoModifier, false, Fim::Aberto},
        {"Alt+C confirms when enabled", Qt::Key_C, Qt::AltModifier, true, Fim::Confirmado},
        {"Alt+C does nothing before a test", Qt::Key_C, Qt::AltModifier, false, Fim::Aberto},
        {"Enter never closes the dialog", Qt::Key_Return, Qt::NoModifier, true, Fim::Aberto},
    };
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));
    escreveMySQL(QStringLiteral("db1"), QStringLiteral("loja"));
    for (const auto& caso : casos) {
        TFConfigConexao& d = abre();
        d.botaoConfirma->setEnabled(caso.confirmaHabilitado);
        d.edtCaminhoBalcao->setFocus();
        QSignalSpy fechou(&d, &QDialog::finished);
        QTest::keyClick(QApplication::focusWidget(), caso.tecla, caso.modificadores);
        if (caso.fim != Fim::Aberto && fechou.isEmpty())
            fechou.wait(10000);  // a mnemonic presses its button with a short animation
        QCoreApplication::processEvents();
        switch (caso.fim) {
        case Fim::Confirmado:
            ASSERT_EQ(fechou.size(), 1) << caso.caso;
            EXPECT_EQ(fechou[0][0].toInt(), int(QDialog::Accepted)) << caso.caso;
            break;
        case Fim::Cancelado:
            ASSERT_EQ(fechou.size(), 1) << caso.caso;
            EXPECT_EQ(fechou[0][0].toInt(), int(QDialog::Rejected)) << caso.caso;
            break;
        case Fim::Aberto:
            EXPECT_TRUE(fechou.isEmpty()) << caso.caso;
            EXPECT_TRUE(d.isVisible()) << caso.caso;
            break;
        }
    }
}

TEST_F(ConfigConexaoTelaTest, EnterMovesToTheNextControlAsTabDoes)
{
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));
    escreveMySQL(QStringLiteral("db1"), QStringLiteral("loja"));
    TFConfigConexao& d = abre();
    d.botaoConfirma->setEnabled(true);
    d.cbxBancoBalcao->setFocus();
    // The locked server box is passed over, as Tab passes it, and so is the browse button a
    // MySQL form hides.
    const std::vector<QWidget*> ordem{d.rbLocal,          d.edtCaminhoBalcao, d.edtPortaBalcao, d.edtUsuarioBalcao,
                                      d.edtSenhaBalcao,   d.botaoTestarBalcao, d.botaoConfirma, d.botaoCancela};
    for (QWidget* proximo : ordem) {
        QWidget* antes = QApplication::focusWidget();
        QTest::keyClick(antes, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), proximo)
            << "after " << (antes ? antes->metaObject()->className() : "nothing");
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(caixas.empty()) << "Enter pressed a button";

    d.rbRemota->click();
    d.rbRemota->setFocus();
    QTest::keyClick(d.rbRemota, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), d.edtServidorBalcao);
}

TEST_F(ConfigConexaoTelaTest, TheMySQLFormHasItsAccountAndNoBrowseButtonTheFirebirdFormTheOpposite)
{
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));
    pasta.escreve(kArquivoMySQL, {QStringLiteral("HostName=db1"), QStringLiteral("Port=3307"), QStringLiteral("Database=loja"),
                                  QStringLiteral("User_Name=loja"), QStringLiteral("Password=segredo")});
    TFConfigConexao& d = abre();
    EXPECT_FALSE(d.botaoProcuraCaminho->isVisible());
    for (QWidget* conta : std::initializer_list<QWidget*>{d.edtPortaBalcao, d.edtUsuarioBalcao, d.edtSenhaBalcao})
        EXPECT_TRUE(conta->isVisible());
    EXPECT_EQ(d.edtPortaBalcao->text(), QStringLiteral("3307"));
    EXPECT_EQ(d.edtUsuarioBalcao->text(), QStringLiteral("loja"));
    // The stored password is never read into the window, and what is typed is never shown.
    EXPECT_EQ(d.edtSenhaBalcao->text(), QString());
    EXPECT_EQ(d.edtSenhaBalcao->echoMode(), QLineEdit::Password);
    for (const QLineEdit* caixa : d.findChildren<QLineEdit*>())
        EXPECT_FALSE(caixa->text().contains(QStringLiteral("segredo")));

    d.cbxBancoBalcao->setCurrentIndex(1);
    d.cbxBancoBalcaoSelect();
    EXPECT_TRUE(d.botaoProcuraCaminho->isVisible());
    EXPECT_FALSE(d.edtPortaBalcao->isVisible());
    EXPECT_FALSE(d.edtSenhaBalcao->isVisible());
}

TEST_F(ConfigConexaoTelaTest, ConfirmWritesTheMySQLAccountAndAnEmptyPasswordKeepsTheStoredOne)
{
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));
    escreveMySQL(QStringLiteral("db1"), QStringLiteral("loja"));
    const struct {
        const char* caso;
        QString senha;
        QByteArray arquivo;
    } casos[] = {
        {"password left empty", QString(),
         "DriverName=MySQL\r\nHostName=db1\r\nDatabase=loja\r\nUser_Name=quibral\r\nPassword=segredo\r\nPort=3307\r\n"},
        {"password typed", QStringLiteral("outra-senha"),
         "DriverName=MySQL\r\nHostName=db1\r\nDatabase=loja\r\nUser_Name=quibral\r\nPassword=outra-senha\r\nPort=3307\r\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        escreveMySQL(QStringLiteral("db1"), QStringLiteral("loja"));
        TFConfigConexao& d = abre();
        d.edtPortaBalcao->setText(QStringLiteral("3307"));
        d.edtUsuarioBalcao->setText(QStringLiteral("quibral"));
        d.edtSenhaBalcao->setText(caso.senha);
        d.botaoConfirma->setEnabled(true);  // as after a successful test
        d.botaoConfirma->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(leBytes(pasta.caminho() + kArquivoMySQL), caso.arquivo);
    }
    EXPECT_FALSE(log.tudo().contains(QStringLiteral("segredo")));
    EXPECT_FALSE(log.tudo().contains(QStringLiteral("outra-senha")));

    // A port that is no port: said, and nothing written.
    escreveMySQL(QStringLiteral("db1"), QStringLiteral("loja"));
    const QByteArray antes = leBytes(pasta.caminho() + kArquivoMySQL);
    TFConfigConexao& d = abre();
    d.edtPortaBalcao->setText(QStringLiteral("33o6"));
    d.botaoConfirma->setEnabled(true);
    d.botaoConfirma->click();
    ASSERT_FALSE(caixas.empty());
    EXPECT_EQ(caixas.back().texto, QStringLiteral("Informe uma porta válida (1 a 65535) ou deixe-a em branco!"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(leBytes(pasta.caminho() + kArquivoMySQL), antes);
}

TEST_F(ConfigConexaoTelaTest, TheReasonIsShownInPortugueseWithTheDriversTextInTheTooltip)
{
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));
    escreveMySQL(QStringLiteral("db1"), QStringLiteral("loja"));
    TFConfigConexao& d = abre();
    EXPECT_FALSE(d.lblMotivoConexao->isVisible()) << "no failure, nothing to say";
    const QString falha = QStringLiteral(
        "Não foi possível conectar ao banco MySQL (loja): Acesso negado ao usuário loja: usuário ou senha errados; confira "
        "User_Name e Password no arquivo de parâmetros | texto do sistema: Access denied for user 'loja'@'localhost' "
        "(using password: YES) QMYSQL: Unable to connect");
    d.mostraMotivo(falha);
    EXPECT_TRUE(d.lblMotivoConexao->isVisible());
    EXPECT_EQ(d.lblMotivoConexao->text(),
              QStringLiteral("Sem conexão com o banco: Acesso negado ao usuário loja: usuário ou senha errados; confira "
                             "User_Name e Password no arquivo de parâmetros"));
    EXPECT_TRUE(d.lblMotivoConexao->toolTip().contains(QStringLiteral("Access denied for user 'loja'")));
}

TEST_F(ConfigConexaoTelaTest, TheFileChooserOffersFdbFilesAndTakesTheNameWithoutQuotes)
{
    pasta.escreveConexaoIni(QStringLiteral("FIREBIRD"));
    pasta.escreve(kArquivoFirebird, {QStringLiteral("Database=/srv/antiga.fdb")});
    TFConfigConexao& d = abre();
    QString filtro;
    QString inicial;
    QString resposta = QStringLiteral("/srv/Lojas Centro/LOJA 1.FDB");
    d.escolheArquivo = [&](QWidget* pai, const QString& f, const QString& i) {
        EXPECT_EQ(pai, &d);
        filtro = f;
        inicial = i;
        return resposta;
    };
    d.botaoProcuraCaminho->click();
    EXPECT_EQ(filtro, QStringLiteral("Fdb (*.FDB)"));
    EXPECT_EQ(inicial, QStringLiteral("/srv/antiga.fdb"));
    EXPECT_EQ(d.edtCaminhoBalcao->text(), QStringLiteral("/srv/Lojas Centro/LOJA 1.FDB"));
    resposta.clear();  // the chooser cancelled: the box keeps its text
    d.botaoProcuraCaminho->click();
    EXPECT_EQ(d.edtCaminhoBalcao->text(), QStringLiteral("/srv/Lojas Centro/LOJA 1.FDB"));
}

/// Closes the next message box that opens, after noting what it showed.
void fechaProximaCaixa(std::vector<Caixa>& vistas)
{
    auto* vigia = new QTimer;
    vigia->setInterval(10);
    QObject::connect(vigia, &QTimer::timeout, [vigia, &vistas] {
        for (QWidget* janela : QApplication::topLevelWidgets()) {
            auto* caixa = qobject_cast<QMessageBox*>(janela);
            if (!caixa || !caixa->isVisible())
                continue;
            vistas.push_back({caixa->icon(), caixa->windowTitle(), caixa->text()});
            caixa->accept();
            vigia->stop();
            vigia->deleteLater();
            return;
        }
    });
    vigia->start();
}

TEST(ConfigConexaoCaixasTest, MessagesAreModalBoxesWithTheirCaptionsAndIcons)
{
    PastaDePrograma pasta;
    pasta.escreveConexaoIni(QStringLiteral("MYSQL"));
    GravadorLog log;
    std::vector<Caixa> vistas;
    fechaProximaCaixa(vistas);
    TFConfigConexao d;  // the parameter file is missing: the default error report
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].icone, QMessageBox::Critical);
    EXPECT_EQ(vistas[0].titulo, kTituloAplicacao);
    EXPECT_TRUE(vistas[0].texto.contains(kArquivoMySQL));

    d.show();
    d.edtCaminhoBalcao->clear();
    fechaProximaCaixa(vistas);
    d.botaoConfirmaClick();
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_EQ(vistas[1].icone, QMessageBox::Warning);
    EXPECT_EQ(vistas[1].titulo, kTituloInformacao);
    EXPECT_EQ(vistas[1].texto, QStringLiteral("Informe o caminho do banco de dados!"));
}

// ---- The test button and the start-up offer against real databases ----

class ConfigConexaoBancoTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        banco = std::make_unique<BancoDeTeste>(GetParam());
        banco->executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '/tmp/', '1')"));
        linhas = banco->parametros();
        for (const QString& linha : linhas) {
            if (GetParam() == FormaBanco::MySQL) {
                if (linha.startsWith(QStringLiteral("HostName=")))
                    servidor = linha.mid(9);
                if (linha.startsWith(QStringLiteral("Database=")))
                    caminho = linha.mid(9);
            } else if (linha.startsWith(QStringLiteral("Database="))) {
                const QString valor = linha.mid(9);
                servidor = valor.contains(u':') ? valor.section(u':', 0, 0) : QString();
                caminho = valor.contains(u':') ? valor.section(u':', 1) : valor;
            }
        }
        pasta.escreveConexaoIni(banco->sgbd());
    }

    /// The parameter file of the test database with its database replaced by one that does not exist.
    void escreveComBaseErrada()
    {
        QStringList errado = linhas;
        for (QString& linha : errado) {
            if (linha.startsWith(QStringLiteral("Database=")))
                linha = GetParam() == FormaBanco::MySQL ? QStringLiteral("Database=qbt_nao_existe")
                                                        : linha + QStringLiteral(".nao_existe.fdb");
        }
        pasta.escreve(banco->arquivoParametros(), errado);
    }

    /// Puts the right server and database into the boxes, as an operator types them: a Firebird
    /// file of this machine is "Local", anything behind a server "Remota".
    void digitaCertos(TFConfigConexao& d)
    {
        if (servidor.isEmpty()) {
            d.rbLocal->click();
        } else {
            d.rbRemota->click();
            d.edtServidorBalcao->setText(servidor);
        }
        d.edtCaminhoBalcao->setText(caminho);
    }

    TFConfigConexao::Mensagem registra()
    {
        return [this](QMessageBox::Icon icone, const QString& titulo, const QString& texto) {
            caixas.push_back({icone, titulo, texto});
        };
    }

    PastaDePrograma pasta;
    std::unique_ptr<BancoDeTeste> banco;
    QStringList linhas;
    QString servidor;  // empty: a Firebird file of this machine
    QString caminho;
    std::vector<Caixa> caixas;
};

TEST_P(ConfigConexaoBancoTest, TheTestConnectsAsTheProgramWillAndAFailureSaysWhyInShort)
{
    escreveComBaseErrada();
    TFConfigConexao d(registra());
    d.show();
    GravadorLog log;
    // The boxes show what the file holds, as the program would open it.
    EXPECT_EQ(d.tipoConexao(), servidor.isEmpty() || GetParam() == FormaBanco::MySQL ? 0 : 1);

    // The values read from the file lead nowhere: the Part's text, then the driver's reason.
    d.botaoTestarBalcao->click();
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].icone, QMessageBox::Critical);
    EXPECT_EQ(caixas[0].titulo, kTituloAplicacao);
    const QStringList partes = caixas[0].texto.split(QStringLiteral("\n\n"));
    ASSERT_EQ(partes.size(), 2) << caixas[0].texto.toStdString();
    EXPECT_EQ(partes[0], QStringLiteral("Falha na Conexão!"));
    EXPECT_FALSE(partes[1].trimmed().isEmpty());
    EXPECT_LE(partes[1].size(), 300);
    EXPECT_FALSE(partes[1].startsWith(QStringLiteral("Não foi possível conectar"))) << partes[1].toStdString();
    EXPECT_FALSE(d.botaoConfirma->isEnabled());
    EXPECT_FALSE(d.conexaoDoTeste().Connected());

    digitaCertos(d);
    d.botaoTestarBalcao->click();
    ASSERT_EQ(caixas.size(), 2u);
    EXPECT_EQ(caixas[1].icone, QMessageBox::Information);
    EXPECT_EQ(caixas[1].titulo, kTituloInformacao);
    EXPECT_EQ(caixas[1].texto, QStringLiteral("Conexão realizada com sucesso!"));
    EXPECT_TRUE(d.botaoConfirma->isEnabled());
    EXPECT_TRUE(d.conexaoDoTeste().Connected());

    // A later failure leaves the confirm button enabled.
    d.edtCaminhoBalcao->setText(caminho + QStringLiteral("_outra"));
    d.botaoTestarBalcao->click();
    ASSERT_EQ(caixas.size(), 3u);
    EXPECT_TRUE(caixas[2].texto.startsWith(QStringLiteral("Falha na Conexão!\n\n")));
    EXPECT_TRUE(d.botaoConfirma->isEnabled());

    // What a good test confirms is what the program then opens.
    d.edtCaminhoBalcao->setText(caminho);
    d.botaoConfirma->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    TFDataModule dm;
    dm.DataModuleCreate();
    EXPECT_FALSE(dm.SemConexaoNaPartida) << dm.ultimaFalhaConexao().toStdString();
    EXPECT_TRUE(dm.Conexao.Connected());
    for (const Caixa& caixa : caixas)
        EXPECT_FALSE(caixa.texto.contains(banco->senha()));
    EXPECT_FALSE(log.tudo().contains(banco->senha()));
}

/// A start without the database, with a display: the dialog beside a running cycle.
class PartidaSemBancoTest : public ConfigConexaoBancoTest {
protected:
    void SetUp() override
    {
        ConfigConexaoBancoTest::SetUp();
        escreveComBaseErrada();
        dm.DataModuleCreate();
        ASSERT_TRUE(dm.SemConexaoNaPartida);
        estado.partida(false, dm.ultimaFalhaConexao());
        oferta.abre();
        ASSERT_NE(oferta.dialogo(), nullptr);
        ASSERT_TRUE(oferta.dialogo()->isVisible());
        EXPECT_FALSE(oferta.dialogo()->isModal()) << "the dialog never holds the ticks";
    }

    GravadorLog log;
    TFDataModule dm;
    EstadoIntegrador estado{&dm};
    CicloImportacao ciclo{dm, estado};
    OfertaConfiguracao oferta{ciclo, estado, registra()};
};

TEST_P(PartidaSemBancoTest, TheDialogOpensWithTheReasonTheProgramCouldNotConnect)
{
    const QLabel* motivo = oferta.dialogo()->lblMotivoConexao;
    EXPECT_TRUE(motivo->isVisible());
    EXPECT_TRUE(motivo->text().startsWith(QStringLiteral("Sem conexão com o banco: "))) << motivo->text().toStdString();
    // The wrong database: said in Portuguese, the driver's words in the tooltip.
    EXPECT_TRUE(motivo->text().contains(QStringLiteral("não existe"))) << motivo->text().toStdString();
    EXPECT_FALSE(motivo->text().contains(QStringLiteral("texto do sistema"))) << motivo->text().toStdString();
    EXPECT_TRUE(motivo->toolTip().contains(QStringLiteral("texto do sistema: "))) << motivo->toolTip().toStdString();
    EXPECT_FALSE(motivo->toolTip().contains(banco->senha()));
}

TEST_P(PartidaSemBancoTest, ATickThatConnectsClosesTheDialog)
{
    ciclo.timeConexaoTimer();
    EXPECT_TRUE(oferta.dialogo()->isVisible()) << "the database is still unreachable";
    EXPECT_EQ(estado.conexao(), EstadoIntegrador::Conexao::Falhando);
    EXPECT_FALSE(estado.motivoConexao().isEmpty());

    // The database comes within reach (here: its settings are put right by other hands).
    pasta.escreve(banco->arquivoParametros(), linhas);
    ciclo.timeConexaoTimer();
    EXPECT_EQ(estado.conexao(), EstadoIntegrador::Conexao::Conectada);
    EXPECT_FALSE(oferta.dialogo()->isVisible());
    EXPECT_EQ(oferta.dialogo()->result(), OfertaConfiguracao::kFechadoPelaConexao);
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("a configuração de conexão foi fechada")));
    EXPECT_TRUE(caixas.empty());
}

TEST_P(PartidaSemBancoTest, CancelClosesTheDialogAndTheProgramKeepsTrying)
{
    const QByteArray antes = leBytes(pasta.caminho() + banco->arquivoParametros());
    QTest::keyClick(oferta.dialogo(), Qt::Key_Escape);
    EXPECT_FALSE(oferta.dialogo()->isVisible());
    EXPECT_EQ(leBytes(pasta.caminho() + banco->arquivoParametros()), antes);
    EXPECT_TRUE(log.tudo().contains(QStringLiteral("o programa segue tentando")));

    ciclo.timeConexaoTimer();
    EXPECT_EQ(estado.conexao(), EstadoIntegrador::Conexao::Falhando);
    pasta.escreve(banco->arquivoParametros(), linhas);
    ciclo.timeConexaoTimer();
    EXPECT_EQ(estado.conexao(), EstadoIntegrador::Conexao::Conectada);
}

TEST_P(PartidaSemBancoTest, ConfirmSavesAndConnectsAtOnce)
{
    TFConfigConexao& d = *oferta.dialogo();
    digitaCertos(d);
    d.botaoTestarBalcao->click();
    ASSERT_TRUE(d.botaoConfirma->isEnabled());
    d.botaoConfirma->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.conexaoDoTeste().Connected()) << "the dialog's own connection goes with its answer";
    // No tick ran: the confirmation itself tried.
    EXPECT_EQ(estado.conexao(), EstadoIntegrador::Conexao::Conectada);
    EXPECT_TRUE(dm.Conexao.Connected());
    EXPECT_FALSE(log.tudo().contains(banco->senha()));
}

INSTANTIATE_TEST_SUITE_P(Bancos, PartidaSemBancoTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

INSTANTIATE_TEST_SUITE_P(Bancos, ConfigConexaoBancoTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
