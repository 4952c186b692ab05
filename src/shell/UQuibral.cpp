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
#include <QLabel>
#include <QStyle>
#include <QTime>

#include <algorithm>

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
    const int largura = label->contentsRect().width() * linhas - (linhas - 1) * 60;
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

/// The colours of a state: the text's, and the background that makes it stand out (none when
/// normal).
struct Cores {
    QColor texto;
    QColor fundo;
};

Cores coresDo(EstadoIntegrador::Aspecto aspecto)
{
    switch (aspecto) {
    case EstadoIntegrador::Aspecto::Falhando:
        return {QColor(180, 0, 0), QColor(255, 226, 226)};
    case EstadoIntegrador::Aspecto::Pausado:
        return {QColor(150, 75, 0), QColor(255, 240, 200)};
    case EstadoIntegrador::Aspecto::Normal:
        break;
    }
    return {QColor(0, 0, 128), QColor()};
}

/// Paints a label in the colours of `aspecto`.
void pinta(QLabel* label, EstadoIntegrador::Aspecto aspecto)
{
    const Cores cores = coresDo(aspecto);
    QPalette paleta = label->palette();
    paleta.setColor(QPalette::WindowText, cores.texto);
    if (cores.fundo.isValid())
        paleta.setColor(QPalette::Window, cores.fundo);
    label->setAutoFillBackground(cores.fundo.isValid());
    label->setPalette(paleta);
}

/// A failing file's row: its name cut in its middle when the row would not fit, so that the kind
/// and the reason after it stay in sight (the list cuts what follows the reason: since when, how
/// many attempts, all in the tooltip).
QString linhaDeFalha(const QFontMetrics& medida, int largura, const EstadoIntegrador::Falha& falha)
{
    const QString resto = EstadoIntegrador::restoFalha(falha);
    if (medida.horizontalAdvance(falha.nome + resto) <= largura)
        return falha.nome + resto;
    // The name keeps at least an eighth of the row: its start and its end.
    // The reason whole, and the ellipsis the list puts where it cuts what follows.
    const int motivo = medida.horizontalAdvance(QStringLiteral(" (%1): %2 -").arg(falha.tipo, falha.motivo) + QChar(0x2026));
    const int paraNome = std::max(largura / 8, largura - motivo);
    return medida.elidedText(falha.nome, Qt::ElideMiddle, paraNome) + resto;
}

Imagens::MarcasFundo marcasDo(const EstadoIntegrador& estado)
{
    return {seloDo(estado.marca(EstadoIntegrador::Parte::Loja)), seloDo(estado.marca(EstadoIntegrador::Parte::Banco)),
            seloDo(estado.marca(EstadoIntegrador::Parte::Caixas))};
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
    // Two lines each: a failing file's reason (the field and value refused) must fit whole.
    labelSituacao = rotulo(this, QRect(16, 205, 548, 34));
    QFont situacao = fonteDosRotulos(13);
    situacao.setBold(true);
    labelSituacao->setFont(situacao);
    labelSituacao->setWordWrap(true);
    labelSituacao->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labelSituacao->setContentsMargins(6, 0, 6, 0);
    labelAcao = rotulo(this, QRect(16, 239, 548, 30));
    labelAcao->setFont(fonteDosRotulos(11));
    labelAcao->setWordWrap(true);
    labelAcao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelAcao->setContentsMargins(6, 0, 6, 0);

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
    tituloDoPainel(this, QStringLiteral("Arquivos falhando"), 372);
    listaFalhas = listaDoPainel(this, QRect(8, 388, kLargura - 16, 48), QColor(150, 0, 0));
    // A size smaller: a reason that names a field and its value fits beside a name.
    listaFalhas->setFont(fonteDosRotulos(11));
    tituloDoPainel(this, QStringLiteral("Alertas recentes"), 438);
    listaAlertas = listaDoPainel(this, QRect(8, 454, kLargura - 16, 46), QColor(120, 40, 0));

    pBanco = new QProgressBar(this);
    pBanco->setGeometry(0, kAltura - 16, kLargura, 16);
    pBanco->setRange(0, 30);
    pBanco->setValue(0);
    pBanco->setTextVisible(false);
    pBanco->setFormat(QStringLiteral("%v de %m arquivos"));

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
    using Aspecto = EstadoIntegrador::Aspecto;
    const EstadoIntegrador::Situacao situacao = m_estado.situacao();
    defineTexto(labelSituacao, situacao.texto, 2);
    // The whole reason (a driver's own words) behind the shortened one.
    if (!situacao.dica.isEmpty())
        labelSituacao->setToolTip(situacao.texto + u'\n' + situacao.dica);
    defineTexto(labelAcao, situacao.acao, 2);
    pinta(labelSituacao, situacao.aspecto);
    pinta(labelAcao, situacao.aspecto);
    labelAcao->setVisible(!situacao.acao.isEmpty());

    defineTexto(labelConexao, m_estado.textoConexao());
    pinta(labelConexao, m_estado.conexao() == EstadoIntegrador::Conexao::Falhando ? Aspecto::Falhando : Aspecto::Normal);
    if (m_estado.conexao() == EstadoIntegrador::Conexao::Falhando && !situacao.dica.isEmpty())
        labelConexao->setToolTip(m_estado.textoConexao() + u'\n' + situacao.dica);
    defineTexto(labelEmpresa, m_estado.textoEmpresa());
    pinta(labelEmpresa, m_estado.conexao() == EstadoIntegrador::Conexao::Conectada && !m_estado.empresaCarregada() &&
                                !m_estado.motivoEmpresa().isEmpty()
                            ? Aspecto::Falhando
                            : Aspecto::Normal);
    defineTexto(labelPassagem, m_estado.textoPassagem(), 2);
    const QString pausa = m_estado.textoPausa();
    defineTexto(labelPausa, pausa);
    pinta(labelPausa, pausa.isEmpty()         ? Aspecto::Normal
                      : m_estado.pastaAusente() || m_estado.semaforoEsquecido() ? Aspecto::Falhando
                                                : Aspecto::Pausado);

    const Imagens::MarcasFundo marcas = marcasDo(m_estado);
    if (!(marcas == m_marcas)) {
        m_marcas = marcas;
        Image1->setPixmap(Imagens::fundoPrincipal(marcas));
    }

    // The bar runs over the whole pass (the cycle sets its range); it says how far.
    pBanco->setTextVisible(m_estado.passagemEmCurso() && m_estado.totalDaPassagem() > 0);

    QList<QPair<QString, QString>> falhas;
    // The row's room: the list's inside, less the item's margins and, once the rows overflow the
    // list, its scroll bar.
    int largura = listaFalhas->width() - 2 * listaFalhas->frameWidth() - 8;
    if (m_estado.falhas().size() * (listaFalhas->fontMetrics().height() + 2) > listaFalhas->height() - 2 * listaFalhas->frameWidth())
        largura -= listaFalhas->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, listaFalhas);
    for (const EstadoIntegrador::Falha& falha : m_estado.falhas())
        falhas.append({linhaDeFalha(listaFalhas->fontMetrics(), largura, falha), EstadoIntegrador::textoFalha(falha)});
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
