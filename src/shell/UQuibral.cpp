#include "shell/UQuibral.h"

#include "connection/UDataModule.h"
#include "persistence/Biblioteca.h"
#include "platform/LogPrograma.h"
#include "shell/ConfiguracaoShell.h"
#include "shell/Imagens.h"

#include <QAction>
#include <QApplication>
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

/// A line of the state panel: navy, smaller than the picture's labels.
QLabel* linhaDoPainel(QWidget* pai, int y)
{
    QLabel* label = rotulo(pai, QRect(8, y, TFQuibral::kLargura - 16, 18));
    label->setFont(fonteDosRotulos(12));
    return label;
}

/// Shows `texto` whole when it fits in the label's `linhas` lines, cut with an ellipsis otherwise;
/// the whole text is the tooltip.
void defineTexto(QLabel* label, const QString& texto, int linhas = 1)
{
    // A wrapped line loses up to a word at its end: a margin per extra line.
    const int largura = label->width() * linhas - (linhas - 1) * 60;
    label->setText(label->fontMetrics().elidedText(texto, Qt::ElideRight, largura));
    label->setToolTip(texto == label->text() ? QString() : texto);
}

QListWidget* listaDoPainel(QWidget* pai, const QRect& lugar, const QColor& cor)
{
    auto* lista = new QListWidget(pai);
    lista->setGeometry(lugar);
    lista->setFrameShape(QFrame::StyledPanel);
    lista->setFocusPolicy(Qt::NoFocus);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setTextElideMode(Qt::ElideRight);
    lista->setUniformItemSizes(true);
    lista->setFont(fonteDosRotulos(12));
    QPalette cores = lista->palette();
    cores.setColor(QPalette::Text, cor);
    lista->setPalette(cores);
    return lista;
}

/// Replaces the rows of `lista` (text and tooltip each), keeping it as it is when nothing changed.
void preencheLista(QListWidget* lista, const QList<QPair<QString, QString>>& linhas)
{
    bool igual = lista->count() == linhas.size();
    for (int i = 0; igual && i < lista->count(); ++i)
        igual = lista->item(i)->text() == linhas[i].first && lista->item(i)->toolTip() == linhas[i].second;
    if (igual)
        return;
    lista->clear();
    for (const auto& [texto, dica] : linhas) {
        auto* item = new QListWidgetItem(texto, lista);
        item->setToolTip(dica);
    }
}

QLabel* tituloDoPainel(QWidget* pai, const QString& texto, int y)
{
    auto* label = new QLabel(texto, pai);
    label->setGeometry(8, y, TFQuibral::kLargura - 16, 16);
    QFont fonte = fonteDosRotulos(11);
    fonte.setBold(true);
    label->setFont(fonte);
    QPalette cores = label->palette();
    cores.setColor(QPalette::WindowText, QColor(70, 70, 90));
    label->setPalette(cores);
    return label;
}

Imagens::Selo seloDo(EstadoIntegrador::Aspecto aspecto)
{
    switch (aspecto) {
    case EstadoIntegrador::Aspecto::Falhando:
        return Imagens::Selo::Falhando;
    case EstadoIntegrador::Aspecto::Pausado:
        return Imagens::Selo::Pausado;
    case EstadoIntegrador::Aspecto::Normal:
        break;
    }
    return Imagens::Selo::Nenhum;
}

}  // namespace

TFQuibral::TFQuibral(TFDataModule& dataModule, EstadoIntegrador& estado, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_dm(dataModule),
      m_estado(estado)
{
    // Fixed: every line of the panel has its place, and a long text is cut with its whole in
    // the tooltip.
    setFixedSize(kLargura, kAltura);
    setWindowIcon(Imagens::iconeAplicacao());

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 580, 280);
    Image1->setPixmap(Imagens::fundoPrincipal());

    pLabel = rotulo(this, QRect(22, 152, 536, 24));
    pLabel->setText(QStringLiteral("pLabel"));
    labelChaveAcesso = rotulo(this, QRect(22, 180, 536, 24));
    labelChaveAcesso->setVisible(false);

    // The state panel, between the picture and the progress bar.
    labelConexao = linhaDoPainel(this, 284);
    labelEmpresa = linhaDoPainel(this, 302);
    labelPassagem = linhaDoPainel(this, 320);
    labelPassagem->setFixedHeight(34);
    labelPassagem->setWordWrap(true);
    labelPassagem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelPausa = linhaDoPainel(this, 354);
    QFont pausa = labelPausa->font();
    pausa.setBold(true);
    labelPausa->setFont(pausa);
    QPalette laranja = labelPausa->palette();
    laranja.setColor(QPalette::WindowText, QColor(190, 90, 0));
    labelPausa->setPalette(laranja);
    tituloDoPainel(this, QStringLiteral("Arquivos falhando"), 372);
    listaFalhas = listaDoPainel(this, QRect(8, 388, kLargura - 16, 48), QColor(150, 0, 0));
    tituloDoPainel(this, QStringLiteral("Alertas recentes"), 438);
    listaAlertas = listaDoPainel(this, QRect(8, 454, kLargura - 16, 46), QColor(120, 40, 0));

    pBanco = new QProgressBar(this);
    pBanco->setGeometry(0, kAltura - 16, kLargura, 16);
    pBanco->setRange(0, 30);
    pBanco->setValue(0);
    pBanco->setTextVisible(false);

    PopupMenu1 = new QMenu(this);
    Abrir1 = PopupMenu1->addAction(QStringLiteral("Abrir"));
    connect(Abrir1, &QAction::triggered, this, &TFQuibral::abre);
    Sair1 = PopupMenu1->addAction(QStringLiteral("Sair"));
    connect(Sair1, &QAction::triggered, this, &TFQuibral::Sair1Click);

    JvTrayIcon1 = new QSystemTrayIcon(Imagens::iconeAplicacao(), this);
    JvTrayIcon1->setToolTip(ConfiguracaoShell::tituloAplicacao());
    JvTrayIcon1->setContextMenu(PopupMenu1);
    connect(JvTrayIcon1, &QSystemTrayIcon::activated, this, &TFQuibral::JvTrayIcon1Activated);

    m_cliqueSimples.setSingleShot(true);
    connect(&m_cliqueSimples, &QTimer::timeout, this, &TFQuibral::alternaVisibilidade);

    m_alertasMostrados = m_estado.totalAlertas();
    connect(&m_estado, &EstadoIntegrador::mudou, this, &TFQuibral::mostraEstado);

    FormCreate();
    mostraEstado();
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

void TFQuibral::mostraEstado()
{
    defineTexto(labelConexao, m_estado.textoConexao());
    defineTexto(labelEmpresa, m_estado.textoEmpresa());
    defineTexto(labelPassagem, m_estado.textoPassagem(), 2);
    defineTexto(labelPausa, m_estado.textoPausa());

    QList<QPair<QString, QString>> falhas;
    for (const EstadoIntegrador::Falha& falha : m_estado.falhas())
        falhas.append({EstadoIntegrador::textoFalha(falha), EstadoIntegrador::textoFalha(falha)});
    if (falhas.isEmpty())
        falhas.append({QStringLiteral("Nenhum"), QString()});
    preencheLista(listaFalhas, falhas);

    QList<QPair<QString, QString>> alertas;
    for (const EstadoIntegrador::Alerta& alerta : m_estado.alertas())
        alertas.append({EstadoIntegrador::textoAlerta(alerta), alerta.completo});
    preencheLista(listaAlertas, alertas);

    const EstadoIntegrador::Aspecto aspecto = m_estado.aspecto();
    if (aspecto != m_aspecto) {
        m_aspecto = aspecto;
        JvTrayIcon1->setIcon(Imagens::iconeBandeja(seloDo(aspecto)));
    }
    const QString dica = m_estado.linhaBandeja();
    if (JvTrayIcon1->toolTip() != dica)
        JvTrayIcon1->setToolTip(dica);

    // The newest alert, with its file and short reason, as a notification (the full text is in
    // the program log and the list's tooltip).
    if (m_estado.totalAlertas() > m_alertasMostrados && !m_estado.alertas().isEmpty()) {
        m_alertasMostrados = m_estado.totalAlertas();
        if (JvTrayIcon1->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages())
            JvTrayIcon1->showMessage(ConfiguracaoShell::tituloAplicacao(),
                                     EstadoIntegrador::textoAlerta(m_estado.alertas().first()), QSystemTrayIcon::Warning);
    }
}

void TFQuibral::alternaVisibilidade()
{
    if (isVisible()) {
        hide();
        return;
    }
    abre();
}

void TFQuibral::abre()
{
    show();
    raise();
    activateWindow();
}

void TFQuibral::JvTrayIcon1Activated(QSystemTrayIcon::ActivationReason motivo)
{
    switch (motivo) {
    case QSystemTrayIcon::Trigger:
        // Trays that speak StatusNotifierItem send a single activation only; the classic tray
        // sends one before every double click, which must not toggle the window twice.
        m_cliqueSimples.start(QApplication::doubleClickInterval());
        break;
    case QSystemTrayIcon::DoubleClick:
        m_cliqueSimples.stop();
        alternaVisibilidade();
        break;
    default:
        break;
    }
}

void TFQuibral::Sair1Click()
{
    QCoreApplication::quit();
}
