#include "shell/Imagens.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor kMarinho(0, 0, 128);

QImage telaVazia(int largura, int altura)
{
    QImage imagem(largura, altura, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    return imagem;
}

QFont fonte(int pixels, bool negrito = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana")});
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

/// A database drum: a cylinder of `corpo` with three rings, its top lit.
void desenhaCilindro(QPainter& p, const QRectF& area, const QColor& corpo)
{
    const qreal elipse = area.height() * 0.22;
    QLinearGradient lateral(area.topLeft(), area.topRight());
    lateral.setColorAt(0, corpo.darker(130));
    lateral.setColorAt(0.45, corpo.lighter(135));
    lateral.setColorAt(1, corpo.darker(150));
    QPainterPath tambor;
    tambor.moveTo(area.left(), area.top() + elipse / 2);
    tambor.lineTo(area.left(), area.bottom() - elipse / 2);
    tambor.arcTo(QRectF(area.left(), area.bottom() - elipse, area.width(), elipse), 180, 180);
    tambor.lineTo(area.right(), area.top() + elipse / 2);
    tambor.arcTo(QRectF(area.left(), area.top(), area.width(), elipse), 0, -180);
    p.setPen(QPen(corpo.darker(200), 1.2));
    p.setBrush(lateral);
    p.drawPath(tambor);
    p.setBrush(Qt::NoBrush);
    for (int anel = 1; anel <= 2; ++anel) {
        const qreal y = area.top() + (area.height() - elipse) * anel / 3.0;
        p.drawArc(QRectF(area.left(), y, area.width(), elipse), 180 * 16, 180 * 16);
    }
    p.setBrush(corpo.lighter(160));
    p.drawEllipse(QRectF(area.left(), area.top(), area.width(), elipse));
}

/// A shop front with an awning of `cor` and the name under it.
void desenhaLoja(QPainter& p, const QRectF& area, const QColor& cor, const QString& nome)
{
    const qreal toldo = area.height() * 0.28;
    p.setPen(QPen(kMarinho, 1.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(area.left() + 6, area.top() + toldo, area.width() - 12, area.height() - toldo));
    const int faixas = 5;
    const qreal largura = area.width() / faixas;
    for (int i = 0; i < faixas; ++i) {
        QPainterPath aba;
        const qreal x = area.left() + i * largura;
        aba.moveTo(x, area.top());
        aba.lineTo(x + largura, area.top());
        aba.lineTo(x + largura, area.top() + toldo);
        aba.quadTo(x + largura / 2, area.top() + toldo + 8, x, area.top() + toldo);
        aba.closeSubpath();
        p.setBrush(i % 2 ? QColor(Qt::white) : cor);
        p.drawPath(aba);
    }
    const QRectF porta(area.center().x() - 10, area.bottom() - 34, 20, 34);
    p.setBrush(cor.darker(140));
    p.drawRect(porta);
    p.setBrush(QColor(170, 210, 240));
    p.drawRect(QRectF(area.left() + 14, area.top() + toldo + 12, 22, 18));
    p.drawRect(QRectF(area.right() - 36, area.top() + toldo + 12, 22, 18));
    p.setFont(fonte(11, true));
    p.setPen(kMarinho);
    p.drawText(QRectF(area.left() - 20, area.bottom() + 2, area.width() + 40, 16), Qt::AlignCenter, nome);
}

/// A dashed arrow from `de` to `para`.
void desenhaSeta(QPainter& p, QPointF de, QPointF para, const QColor& cor)
{
    p.setPen(QPen(cor, 3, Qt::DashLine, Qt::RoundCap));
    p.drawLine(de, para);
    const QLineF linha(para, de);
    QLineF asa1 = linha;
    asa1.setLength(12);
    asa1.setAngle(linha.angle() + 28);
    QLineF asa2 = linha;
    asa2.setLength(12);
    asa2.setAngle(linha.angle() - 28);
    p.setPen(QPen(cor, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(asa1);
    p.drawLine(asa2);
}

/// A badge filling `area`: a red disc with "!" when failing, an amber one with "||" when paused,
/// ringed in white so that it reads on any background.
void desenhaSelo(QPainter& p, const QRectF& area, Imagens::Selo selo)
{
    if (selo == Imagens::Selo::Nenhum)
        return;
    const qreal l = area.width();
    auto parte = [&area, l](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(area.left() + x * l, area.top() + y * l, w * l, h * l);
    };
    p.setPen(QPen(Qt::white, l * 3 / 34));
    p.setBrush(selo == Imagens::Selo::Falhando ? QColor(200, 20, 20) : QColor(235, 150, 0));
    p.drawEllipse(area);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (selo == Imagens::Selo::Falhando) {
        p.drawRoundedRect(parte(14 / 34.0, 6 / 34.0, 6 / 34.0, 15 / 34.0), l * 2 / 34, l * 2 / 34);
        p.drawEllipse(parte(14 / 34.0, 24 / 34.0, 6 / 34.0, 6 / 34.0));
    } else {
        p.drawRect(parte(9 / 34.0, 8 / 34.0, 6 / 34.0, 18 / 34.0));
        p.drawRect(parte(19 / 34.0, 8 / 34.0, 6 / 34.0, 18 / 34.0));
    }
}

QPixmap bancoRotulado(const QColor& cor, const QString& rotulo)
{
    QImage imagem = telaVazia(64, 64);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    desenhaCilindro(p, QRectF(12, 2, 40, 44), cor);
    p.setFont(fonte(11, true));
    p.setPen(kMarinho);
    p.drawText(QRectF(0, 46, 64, 18), Qt::AlignCenter, rotulo);
    p.end();
    return QPixmap::fromImage(imagem);
}

}  // namespace

namespace Imagens {

QPixmap fundoPrincipal(const MarcasFundo& marcas)
{
    QImage imagem(580, 280, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient ceu(0, 0, 0, 280);
    ceu.setColorAt(0, QColor(176, 208, 240));
    ceu.setColorAt(0.55, QColor(226, 238, 250));
    ceu.setColorAt(1, QColor(245, 248, 252));
    p.fillRect(imagem.rect(), ceu);

    // Faint grid of the exchange network behind the drawing.
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    for (int x = 0; x < 580; x += 29)
        p.drawLine(x, 0, x, 140);
    for (int y = 0; y < 140; y += 28)
        p.drawLine(0, y, 580, y);

    p.setFont(fonte(22, true));
    p.setPen(kMarinho);
    p.drawText(QRectF(0, 6, 580, 30), Qt::AlignCenter, QStringLiteral("Integração Entre Lojas"));

    // No part is drawn red or amber: those colours are the marks' own.
    desenhaLoja(p, QRectF(40, 48, 96, 76), QColor(110, 60, 150), QStringLiteral("Loja"));
    desenhaLoja(p, QRectF(444, 48, 96, 76), QColor(30, 120, 60), QStringLiteral("Caixas"));
    desenhaCilindro(p, QRectF(262, 46, 56, 70), QColor(60, 110, 190));
    p.setFont(fonte(11, true));
    p.setPen(kMarinho);
    p.drawText(QRectF(230, 118, 120, 16), Qt::AlignCenter, QStringLiteral("Banco da loja"));
    desenhaSeta(p, QPointF(434, 72), QPointF(328, 72), QColor(30, 120, 60));
    desenhaSeta(p, QPointF(252, 96), QPointF(146, 96), QColor(110, 60, 150));
    desenhaSeta(p, QPointF(146, 72), QPointF(252, 72), QColor(60, 110, 190));
    desenhaSelo(p, QRectF(116, 38, 30, 30), marcas.loja);
    desenhaSelo(p, QRectF(304, 36, 30, 30), marcas.banco);
    desenhaSelo(p, QRectF(520, 38, 30, 30), marcas.caixas);

    // The panel the status texts are written on.
    QPainterPath painel;
    painel.addRoundedRect(QRectF(10, 146, 560, 126), 10, 10);
    p.setPen(QPen(QColor(0, 0, 128, 90), 1));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawPath(painel);
    p.end();
    return QPixmap::fromImage(imagem);
}

QPixmap logoConfiguracao()
{
    QImage imagem(96, 224, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 0, 0, 224);
    fundo.setColorAt(0, QColor(40, 70, 150));
    fundo.setColorAt(1, QColor(150, 185, 230));
    p.fillRect(imagem.rect(), fundo);
    desenhaCilindro(p, QRectF(22, 24, 52, 66), QColor(235, 240, 250));
    // A plug on a cable: the connection being set up.
    p.setPen(QPen(QColor(250, 250, 250), 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath cabo;
    cabo.moveTo(48, 90);
    cabo.cubicTo(48, 120, 20, 118, 30, 140);
    p.setBrush(Qt::NoBrush);
    p.drawPath(cabo);
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(22, 140, 18, 16), 3, 3);
    p.drawLine(QPointF(27, 156), QPointF(27, 164));
    p.drawLine(QPointF(35, 156), QPointF(35, 164));
    p.setFont(fonte(12, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 182, 96, 24), Qt::AlignCenter, QStringLiteral("Conexão"));
    p.end();
    return QPixmap::fromImage(imagem);
}

QPixmap bancoMySQL()
{
    return bancoRotulado(QColor(0, 117, 143), QStringLiteral("MySQL"));
}

QPixmap bancoFirebird()
{
    return bancoRotulado(QColor(225, 90, 30), QStringLiteral("Firebird"));
}

QIcon iconeAplicacao()
{
    return iconeBandeja(Selo::Nenhum);
}

QIcon iconeBandeja(Selo selo)
{
    QIcon icone;
    for (const int lado : {16, 22, 32, 48, 64}) {
        QImage imagem = telaVazia(lado, lado);
        QPainter p(&imagem);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = lado / 64.0;
        p.scale(s, s);
        QRadialGradient fundo(QPointF(32, 28), 34);
        // A program that is not importing is grey under its badge: seen at a glance in the tray.
        fundo.setColorAt(0, selo == Selo::Nenhum ? QColor(90, 150, 230) : QColor(170, 170, 180));
        fundo.setColorAt(1, selo == Selo::Nenhum ? kMarinho : QColor(80, 80, 95));
        p.setPen(Qt::NoPen);
        p.setBrush(fundo);
        p.drawEllipse(QRectF(1, 1, 62, 62));
        desenhaCilindro(p, QRectF(22, 18, 20, 28), QColor(240, 240, 250));
        p.setPen(QPen(QColor(255, 210, 60), 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(8, 8, 48, 48), 100 * 16, 140 * 16);
        p.drawArc(QRectF(8, 8, 48, 48), 280 * 16, 140 * 16);
        // The badge covers the lower right quarter, large enough to read at 16 pixels.
        desenhaSelo(p, QRectF(30, 30, 34, 34), selo);
        p.end();
        icone.addPixmap(QPixmap::fromImage(imagem));
    }
    return icone;
}

}  // namespace Imagens
