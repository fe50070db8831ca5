#include "ChartPointers.h"

#include <QPainter>
#include <QPixmap>

QImage openHandImage()
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QColor ink(0, 0, 0);
    const QColor skin(0xFF, 0xFF, 0xFF);
    p.setPen(ink);
    p.setBrush(skin);
    // Four fingers spread over the palm, the thumb out to the left.
    p.drawRoundedRect(QRect(9, 3, 3, 11), 1.5, 1.5);
    p.drawRoundedRect(QRect(13, 1, 3, 13), 1.5, 1.5);
    p.drawRoundedRect(QRect(17, 2, 3, 12), 1.5, 1.5);
    p.drawRoundedRect(QRect(21, 5, 3, 10), 1.5, 1.5);
    p.save();
    p.translate(8, 17);
    p.rotate(-40);
    p.drawRoundedRect(QRect(-2, -7, 3, 9), 1.5, 1.5);
    p.restore();
    p.drawRoundedRect(QRect(9, 11, 15, 11), 3, 3);
    p.setPen(Qt::NoPen);
    p.drawRect(10, 10, 14, 4);  // the fingers run into the palm without a seam
    // The cuff below the wrist.
    p.setPen(ink);
    p.setBrush(QColor(0x40, 0x60, 0xC0));
    p.drawRect(10, 23, 13, 6);
    p.end();
    return img;
}

QCursor openHandCursor() { return QCursor(QPixmap::fromImage(openHandImage()), 16, 14); }

QCursor chartCursor(ChartPointer pointer)
{
    switch (pointer) {
    case ChartPointer::OpenHand: return openHandCursor();
    case ChartPointer::Arrow: return QCursor(Qt::ArrowCursor);
    case ChartPointer::SplitV: return QCursor(Qt::SplitVCursor);
    case ChartPointer::Cross: break;
    }
    return QCursor(Qt::CrossCursor);
}
