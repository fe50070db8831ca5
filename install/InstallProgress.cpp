/*
 * Paints the installer's progress bar and artwork widgets, and builds the window icon from the
 * same artwork. setPercent only ever raises the stored percent, and paintEvent fills that share of
 * the width in blue. paintProgramArt scales the 64-unit artwork to any square side. The artwork
 * widget and programIcon share it; programIcon renders it at six pixmap sizes.
 */
#include "InstallProgress.h"

#include "IconArt.h"
#include "Palette.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

InstallProgress::InstallProgress(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedHeight(10);
}

void InstallProgress::setPercent(int percent)
{
    // Clamps to 0..100, then keeps the larger of the old and new values, so 60 after 80 stays 80;
    // update() schedules the repaint.
    m_percent = std::max(m_percent, std::clamp(percent, 0, 100));
    update();
}

void InstallProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Clears to the window colour first, so the part beyond the bar shows no earlier drawing.
    p.fillRect(rect(), palette().window());
    const ColorValue blue = qbColor(1);
    // Multiplying before dividing keeps integer precision: width 240 at 37 percent gives 8880 /
    // 100 = 88 pixels.
    p.fillRect(QRect(0, 0, width() * m_percent / 100, 10), QColor(redOf(blue), greenOf(blue), blueOf(blue)));
}

InstallArtwork::InstallArtwork(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picArtwork"));
    setFixedSize(96, 96);
}

void InstallArtwork::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Uses the shorter side so the square artwork fits a widget that is not square.
    paintProgramArt(p, std::min(width(), height()));
}

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        // The transparent fill keeps the corners outside the rounded square clear.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paintProgramArt(p, side);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void paintProgramArt(QPainter& p, int side)
{
    // save and restore keep the scale, pen and brush set here from leaking into the caller's
    // painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Side 32 gives a scale of 0.5, so the 64-unit coordinates land on 32 pixels.
    const qreal scale = side / qreal(kIconSize);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(kIconBackground));
    p.drawRoundedRect(QRectF(0, 0, kIconSize, kIconSize), 10, 10);
    for (const IconCandle& c : iconCandles()) {
        const QColor colour = QColor::fromRgb(c.up ? kIconUp : kIconDown);
        // c.width / 2 is integer division, matching the wick position in the SVG.
        const qreal mid = c.x + c.width / 2;
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(mid, c.high), QPointF(mid, c.low));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(c.x, c.top, c.width, c.bottom - c.top));
    }
    const IconLine l = iconTrendLine();
    p.setPen(QPen(QColor::fromRgb(kIconLine), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(l.x1, l.y1, l.x2, l.y2);
    p.restore();
}
