#include "shell/UConfigConexao.h"

#include "connection/RegrasConfigConexao.h"
#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "shell/ConfiguracaoShell.h"
#include "shell/Imagens.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>

namespace {

const QString kTituloInformacao = QStringLiteral("Informação do Sistema");

QLabel* rotulo(const QString& texto, QWidget* pai, const QRect& lugar)
{
    auto* label = new QLabel(texto, pai);
    label->setGeometry(lugar);
    return label;
}

QString escolhePeloDialogo(QWidget* pai, const QString& filtro, const QString& inicial)
{
    const QString pasta = inicial.isEmpty() ? QString() : QFileInfo(inicial).absolutePath();
    return QFileDialog::getOpenFileName(pai, QString(), pasta, filtro);
}

}  // namespace

TFConfigConexao::TFConfigConexao(Mensagem mensagem, QWidget* parent)
    : QDialog(parent), m_conexao(std::make_unique<TSQLConnection>(QStringLiteral("TesteConfiguracao"))),
      m_mensagem(std::move(mensagem))
{
    if (!m_mensagem) {
        m_mensagem = [this](QMessageBox::Icon icone, const QString& titulo, const QString& texto) {
            QMessageBox caixa(icone, titulo, texto, QMessageBox::Ok, this);
            caixa.exec();
        };
    }
    escolheArquivo = &escolhePeloDialogo;
    montaTela();
    FormCreate();
}

TFConfigConexao::~TFConfigConexao()
{
    m_conexao->Close();
}

void TFConfigConexao::montaTela()
{
    setWindowTitle(QStringLiteral("Configuração de Conexão  ao Banco de Dados"));
    // A dialog border with the system menu only: no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(Imagens::iconeAplicacao());
    // Room for the MySQL account row and for the reason the program could not connect.
    setFixedSize(465, 359);

    imgLogo = new QLabel(this);
    imgLogo->setGeometry(8, 8, 96, 224);
    imgLogo->setPixmap(Imagens::logoConfiguracao());

    pgcConexao = new QTabWidget(this);
    pgcConexao->setGeometry(112, 8, 345, 254);
    auto* pagina = new QWidget;
    pgcConexao->addTab(pagina, QStringLiteral("Conexão"));

    grpBalcao = new QGroupBox(pagina);
    grpBalcao->setGeometry(4, 2, 333, 216);

    rotulo(QStringLiteral("Banco de Dados"), grpBalcao, QRect(8, 10, 100, 16));
    cbxBancoBalcao = new QComboBox(grpBalcao);
    cbxBancoBalcao->setGeometry(8, 28, 96, 24);
    cbxBancoBalcao->setEditable(false);
    cbxBancoBalcao->addItems(RegrasConfigConexao::bancos());
    cbxBancoBalcao->setCurrentIndex(0);

    rdgTpConexaoBalcao = new QGroupBox(QStringLiteral("Tipo de Conexão"), grpBalcao);
    rdgTpConexaoBalcao->setGeometry(110, 4, 150, 50);
    rbLocal = new QRadioButton(QStringLiteral("Local"), rdgTpConexaoBalcao);
    rbLocal->setGeometry(8, 22, 62, 22);
    rbRemota = new QRadioButton(QStringLiteral("Remota"), rdgTpConexaoBalcao);
    rbRemota->setGeometry(72, 22, 76, 22);
    m_grupoTipo = new QButtonGroup(this);
    m_grupoTipo->addButton(rbLocal, 0);
    m_grupoTipo->addButton(rbRemota, 1);
    rbLocal->setChecked(true);

    // Stacked at one place: the picture on top is the one seen.
    imgMySQLBalcao = new QLabel(grpBalcao);
    imgMySQLBalcao->setGeometry(264, 2, 64, 64);
    imgMySQLBalcao->setPixmap(Imagens::bancoMySQL());
    imgMySQLBalcao->setAutoFillBackground(true);
    imgFireBirdBalcao = new QLabel(grpBalcao);
    imgFireBirdBalcao->setGeometry(264, 2, 64, 64);
    imgFireBirdBalcao->setPixmap(Imagens::bancoFirebird());
    imgFireBirdBalcao->setAutoFillBackground(true);
    imgMySQLBalcao->raise();

    rotulo(QStringLiteral("Nome ou IP do Servidor"), grpBalcao, QRect(8, 64, 200, 16));
    edtServidorBalcao = new QLineEdit(QStringLiteral("localhost"), grpBalcao);
    edtServidorBalcao->setGeometry(8, 82, 200, 24);
    edtServidorBalcao->setEnabled(false);

    botaoTestarBalcao = new QPushButton(QStringLiteral("Testar Conexão"), grpBalcao);
    botaoTestarBalcao->setGeometry(216, 80, 110, 28);

    rotulo(QStringLiteral("Base de dados"), grpBalcao, QRect(8, 116, 200, 16));
    edtCaminhoBalcao = new QLineEdit(grpBalcao);
    edtCaminhoBalcao->setGeometry(8, 134, 286, 24);
    botaoProcuraCaminho = new QToolButton(grpBalcao);
    botaoProcuraCaminho->setText(QStringLiteral("..."));
    botaoProcuraCaminho->setGeometry(296, 134, 30, 24);

    lblPortaBalcao = rotulo(QStringLiteral("Porta"), grpBalcao, QRect(8, 164, 60, 16));
    edtPortaBalcao = new QLineEdit(grpBalcao);
    edtPortaBalcao->setGeometry(8, 182, 60, 24);
    lblUsuarioBalcao = rotulo(QStringLiteral("Usuário"), grpBalcao, QRect(76, 164, 120, 16));
    edtUsuarioBalcao = new QLineEdit(grpBalcao);
    edtUsuarioBalcao->setGeometry(76, 182, 120, 24);
    lblSenhaBalcao = rotulo(QStringLiteral("Senha"), grpBalcao, QRect(204, 164, 122, 16));
    edtSenhaBalcao = new QLineEdit(grpBalcao);
    edtSenhaBalcao->setGeometry(204, 182, 122, 24);
    // Typed, never shown, never read back from the file: empty keeps the stored password.
    edtSenhaBalcao->setEchoMode(QLineEdit::Password);
    edtSenhaBalcao->setPlaceholderText(QStringLiteral("(mantida)"));

    lblMotivoConexao = new QLabel(this);
    lblMotivoConexao->setGeometry(8, 266, 449, 50);
    lblMotivoConexao->setWordWrap(true);
    lblMotivoConexao->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblMotivoConexao->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    lblMotivoConexao->hide();

    botaoConfirma = new QPushButton(QStringLiteral("&Confirma (F12)"), this);
    botaoConfirma->setGeometry(227, 322, 112, 30);
    botaoConfirma->setEnabled(false);
    botaoCancela = new QPushButton(QStringLiteral("Ca&ncela (ESC)"), this);
    botaoCancela->setGeometry(345, 322, 112, 30);

    // Enter never presses a button here: it moves on, as Tab does.
    for (QPushButton* botao : {botaoTestarBalcao, botaoConfirma, botaoCancela}) {
        botao->setAutoDefault(false);
        botao->setDefault(false);
    }
    setTabOrder(cbxBancoBalcao, rbLocal);
    setTabOrder(rbLocal, rbRemota);
    setTabOrder(rbRemota, edtServidorBalcao);
    setTabOrder(edtServidorBalcao, edtCaminhoBalcao);
    setTabOrder(edtCaminhoBalcao, botaoProcuraCaminho);
    setTabOrder(botaoProcuraCaminho, edtPortaBalcao);
    setTabOrder(edtPortaBalcao, edtUsuarioBalcao);
    setTabOrder(edtUsuarioBalcao, edtSenhaBalcao);
    setTabOrder(edtSenhaBalcao, botaoTestarBalcao);
    setTabOrder(botaoTestarBalcao, botaoConfirma);
    setTabOrder(botaoConfirma, botaoCancela);
    for (QWidget* controle : findChildren<QWidget*>()) {
        if (controle->focusPolicy() != Qt::NoFocus)
            controle->installEventFilter(this);
    }

    connect(m_grupoTipo, &QButtonGroup::idClicked, this, [this] { rdgTpConexaoBalcaoClick(); });
    connect(cbxBancoBalcao, &QComboBox::activated, this, [this] { cbxBancoBalcaoSelect(); });
    connect(botaoTestarBalcao, &QPushButton::clicked, this, &TFConfigConexao::botaoTestarBalcaoClick);
    connect(botaoConfirma, &QPushButton::clicked, this, &TFConfigConexao::botaoConfirmaClick);
    connect(botaoCancela, &QPushButton::clicked, this, &TFConfigConexao::botaoCancelaClick);
    connect(botaoProcuraCaminho, &QToolButton::clicked, this, &TFConfigConexao::botaoProcuraCaminhoClick);
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(f12, &QShortcut::activated, this, [this] {
        if (botaoConfirma->isEnabled())
            botaoConfirma->click();
    });
}

void TFConfigConexao::FormCreate()
{
    pgcConexao->setCurrentIndex(0);
    try {
        const QString sgbd = RegrasConfigConexao::sgbdConfigurado();
        mostraImagemDoBanco(sgbd);
        ajustaFormulario(sgbd);
        const RegrasConfigConexao::ServidorEBanco valores = RegrasConfigConexao::leParametros(sgbd);
        cbxBancoBalcao->setCurrentIndex(static_cast<int>(RegrasConfigConexao::bancos().indexOf(sgbd)));
        edtServidorBalcao->setText(valores.servidor);
        edtCaminhoBalcao->setText(valores.caminho);
        edtPortaBalcao->setText(valores.porta);
        edtUsuarioBalcao->setText(valores.usuario);
        // A Firebird database behind a server is tested and kept through that server: "Local"
        // would mean the file of this machine.
        if (valores.remoto) {
            rbRemota->setChecked(true);
            edtServidorBalcao->setEnabled(true);
        }
    } catch (const Erro& erro) {
        // The boxes keep their initial texts; the operator can still type and test.
        relataErro(erro.mensagem());
    }
}

void TFConfigConexao::mostraImagemDoBanco(const QString& sgbd)
{
    // Each kind's own picture, by the driver table's name of the kind.
    const QString banco = Dialeto::doSgbd(sgbd);
    if (banco == u"Firebird")
        imgFireBirdBalcao->raise();
    else if (banco == u"MySQL")
        imgMySQLBalcao->raise();
}

void TFConfigConexao::ajustaFormulario(const QString& sgbd)
{
    const RegrasConfigConexao::Formulario formulario = RegrasConfigConexao::formulario(sgbd);
    botaoProcuraCaminho->setVisible(formulario.procuraArquivo);
    for (QWidget* controle : std::initializer_list<QWidget*>{lblPortaBalcao, edtPortaBalcao, lblUsuarioBalcao,
                                                             edtUsuarioBalcao, lblSenhaBalcao, edtSenhaBalcao})
        controle->setVisible(formulario.acesso);
}

std::optional<RegrasConfigConexao::Acesso> TFConfigConexao::acesso() const
{
    if (!RegrasConfigConexao::formulario(cbxBancoBalcao->currentText()).acesso)
        return std::nullopt;
    return RegrasConfigConexao::Acesso{edtPortaBalcao->text(), edtUsuarioBalcao->text(), edtSenhaBalcao->text()};
}

void TFConfigConexao::mostraMotivo(const QString& falha)
{
    const QString texto = RegrasConfigConexao::textoDoMotivo(falha);
    lblMotivoConexao->setText(texto);
    lblMotivoConexao->setToolTip(falha.simplified());
    lblMotivoConexao->setVisible(!texto.isEmpty());
}

QString TFConfigConexao::servidorEscolhido() const
{
    // Where the server is part of the database line (Firebird), "Local" with "localhost" means
    // the database file of this machine, opened by the embedded engine: no server at all.
    const QString banco = Dialeto::doSgbd(cbxBancoBalcao->currentText());
    if (!banco.isEmpty() && Dialeto::doBanco(banco).servidorNoDatabase() && tipoConexao() == 0 &&
        edtServidorBalcao->text().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return {};
    return edtServidorBalcao->text();
}

int TFConfigConexao::tipoConexao() const
{
    return m_grupoTipo->checkedId();
}

void TFConfigConexao::rdgTpConexaoBalcaoClick()
{
    if (tipoConexao() == 1) {
        edtServidorBalcao->setEnabled(true);
    } else {
        edtServidorBalcao->setEnabled(false);
        edtServidorBalcao->setText(QStringLiteral("localhost"));
    }
}

void TFConfigConexao::cbxBancoBalcaoSelect()
{
    mostraImagemDoBanco(cbxBancoBalcao->currentText());
    ajustaFormulario(cbxBancoBalcao->currentText());
}

void TFConfigConexao::botaoTestarBalcaoClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RegrasConfigConexao::testa(*m_conexao, cbxBancoBalcao->currentText(), servidorEscolhido(),
                                   edtCaminhoBalcao->text(), acesso());
    } catch (const Erro& erro) {
        QApplication::restoreOverrideCursor();
        relataErro(erro.mensagem());
        return;
    }
    QApplication::restoreOverrideCursor();
    botaoConfirma->setEnabled(true);
    informa(QMessageBox::Information, QStringLiteral("Conexão realizada com sucesso!"));
}

void TFConfigConexao::botaoConfirmaClick()
{
    const std::optional<RegrasConfigConexao::Acesso> conta = acesso();
    switch (RegrasConfigConexao::confere(edtServidorBalcao->text(), edtCaminhoBalcao->text(),
                                         conta ? conta->porta : QString())) {
    case RegrasConfigConexao::Falta::Servidor:
        informa(QMessageBox::Warning, QStringLiteral("Informe o Nome ou IP do Servidor!"));
        edtServidorBalcao->setFocus();
        return;
    case RegrasConfigConexao::Falta::Caminho:
        informa(QMessageBox::Warning, QStringLiteral("Informe o caminho do banco de dados!"));
        edtCaminhoBalcao->setFocus();
        return;
    case RegrasConfigConexao::Falta::Porta:
        informa(QMessageBox::Warning, QStringLiteral("Informe uma porta válida (1 a 65535) ou deixe-a em branco!"));
        edtPortaBalcao->setFocus();
        return;
    case RegrasConfigConexao::Falta::Nada:
        break;
    }
    try {
        RegrasConfigConexao::grava(cbxBancoBalcao->currentText(), servidorEscolhido(), edtCaminhoBalcao->text(), conta);
    } catch (const Erro& erro) {
        relataErro(erro.mensagem());
        return;
    }
    escreveLogPrograma(QStringLiteral("Parâmetros de conexão gravados em ") +
                       QDir::toNativeSeparators(RegrasConfigConexao::arquivoParametros(cbxBancoBalcao->currentText())));
    accept();
}

void TFConfigConexao::botaoCancelaClick()
{
    reject();
}

void TFConfigConexao::botaoProcuraCaminhoClick()
{
    const QString escolhido = escolheArquivo(this, filtroArquivo(), edtCaminhoBalcao->text());
    if (!escolhido.isEmpty())
        edtCaminhoBalcao->setText(QDir::toNativeSeparators(escolhido));
}

void TFConfigConexao::relataErro(const QString& texto)
{
    escreveLogPrograma(QStringLiteral("Erro: ") + texto);
    m_mensagem(QMessageBox::Critical, ConfiguracaoShell::tituloAplicacao(), texto);
}

void TFConfigConexao::informa(QMessageBox::Icon icone, const QString& texto)
{
    m_mensagem(icone, kTituloInformacao, texto);
}

bool TFConfigConexao::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers outros = tecla->modifiers() & ~Qt::KeypadModifier;
        if (enter && outros == Qt::NoModifier) {
            focusNextPrevChild(true);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
