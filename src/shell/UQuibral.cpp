#include "shell/UQuibral.h"

#include "connection/UDataModule.h"
#include "persistence/Biblioteca.h"
#include "platform/CanalAlertas.h"
#include "platform/LogPrograma.h"
#include "shell/ConfiguracaoShell.h"
#include "shell/Imagens.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QTime>
#include <QLabel>

namespace {

QFont fonteDosRotulos(int pixels)
{
    QFont fonte;
    fonte.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana")});
    fonte.setPixelSize(pixels);
    return fonte;
}

/// A navy label on a transparent background, as every label of the window.
QLabel* rotulo(QWidget* pai, const QRect& lugar)
{
    auto* label = new QLabel(pai);
    label->setGeometry(lugar);
    label->setFont(fonteDosRotulos(16));
    QPalette cores = label->palette();
    cores.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(cores);
    label->setAutoFillBackground(false);
    return label;
}

}  // namespace

TFQuibral::TFQuibral(TFDataModule& dataModule, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_dm(dataModule)
{
    setFixedSize(580, 296);
    setWindowIcon(Imagens::iconeAplicacao());

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 580, 280);
    Image1->setPixmap(Imagens::fundoPrincipal());

    pLabel = rotulo(this, QRect(22, 152, 536, 24));
    pLabel->setText(QStringLiteral("pLabel"));
    labelChaveAcesso = rotulo(this, QRect(22, 180, 536, 24));
    labelChaveAcesso->setVisible(false);

    listaAlertas = new QListWidget(this);
    listaAlertas->setGeometry(22, 208, 536, 60);
    listaAlertas->setFrameShape(QFrame::NoFrame);
    listaAlertas->setFocusPolicy(Qt::NoFocus);
    listaAlertas->setSelectionMode(QAbstractItemView::NoSelection);
    listaAlertas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listaAlertas->setFont(fonteDosRotulos(12));
    listaAlertas->setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: rgb(150, 0, 0); }"));

    pBanco = new QProgressBar(this);
    pBanco->setGeometry(0, 280, 580, 16);
    pBanco->setRange(0, 30);
    pBanco->setValue(0);
    pBanco->setTextVisible(false);

    PopupMenu1 = new QMenu(this);
    Sair1 = PopupMenu1->addAction(QStringLiteral("Sair"));
    connect(Sair1, &QAction::triggered, this, &TFQuibral::Sair1Click);

    JvTrayIcon1 = new QSystemTrayIcon(Imagens::iconeAplicacao(), this);
    JvTrayIcon1->setToolTip(ConfiguracaoShell::tituloAplicacao());
    JvTrayIcon1->setContextMenu(PopupMenu1);
    connect(JvTrayIcon1, &QSystemTrayIcon::activated, this, &TFQuibral::JvTrayIcon1Activated);

    connect(&CanalAlertas::instancia(), &CanalAlertas::alerta, this, &TFQuibral::mostraAlerta);

    FormCreate();
}

TFQuibral::~TFQuibral() = default;

void TFQuibral::FormCreate()
{
    Contador = 0;
    pLabel->setText(QString());
    // Active from creation; the window itself stays hidden until the tray shows it.
    JvTrayIcon1->show();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        escreveLogPrograma(QStringLiteral("Área de notificação indisponível: o programa segue trabalhando, "
                                          "sem ícone até que uma área de notificação apareça"));
}

QString TFQuibral::legenda()
{
    return QStringLiteral("Quibrals   -   ") + ConfiguracaoShell::enderecoFornecedor() +
           QStringLiteral("   -   Versão: ") + VersaoExe(QCoreApplication::applicationFilePath(), u'V');
}

void TFQuibral::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    setWindowTitle(legenda());
    pLabel->setText(m_dm.Empresa.RazaoSocial());
}

void TFQuibral::changeEvent(QEvent* evento)
{
    QWidget::changeEvent(evento);
    if (evento->type() != QEvent::WindowStateChange || m_escondendo || !(windowState() & Qt::WindowMinimized))
        return;
    // Into the tray: no minimised button is left behind, and the next show is a normal window.
    m_escondendo = true;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
    m_escondendo = false;
}

void TFQuibral::closeEvent(QCloseEvent* evento)
{
    evento->accept();
    Sair1Click();
}

void TFQuibral::textoConexao(const QString& texto)
{
    pLabel->setText(texto);
}

void TFQuibral::passagemVisivel(bool visivel)
{
    labelChaveAcesso->setVisible(visivel);
}

void TFQuibral::textoStatus(const QString& texto)
{
    labelChaveAcesso->setText(texto);
}

void TFQuibral::progresso(int minimo, int maximo, int posicao)
{
    pBanco->setRange(minimo, maximo);
    // A position past the end shows as the end, as the bar of the back office does.
    pBanco->setValue(qBound(minimo, posicao, maximo));
}

void TFQuibral::mostraAlerta(const QString& texto)
{
    auto* item = new QListWidgetItem(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
                                     QStringLiteral("  ") + texto.simplified());
    item->setToolTip(texto);
    listaAlertas->insertItem(0, item);
    while (listaAlertas->count() > ConfiguracaoShell::kAlertasRecentes)
        delete listaAlertas->takeItem(listaAlertas->count() - 1);
    if (JvTrayIcon1->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages())
        JvTrayIcon1->showMessage(ConfiguracaoShell::tituloAplicacao(), texto, QSystemTrayIcon::Warning);
}

void TFQuibral::alternaVisibilidade()
{
    if (isVisible()) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
}

void TFQuibral::JvTrayIcon1Activated(QSystemTrayIcon::ActivationReason motivo)
{
    if (motivo == QSystemTrayIcon::DoubleClick)
        alternaVisibilidade();
}

void TFQuibral::Sair1Click()
{
    QCoreApplication::quit();
}
