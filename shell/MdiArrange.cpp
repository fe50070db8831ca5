/*
 * Pure geometry for the Window menu and for new child windows: tiles, cascade positions and rows
 * of minimised windows, computed from rectangles and sizes only.
 */
#include "MdiArrange.h"

#include <algorithm>

QList<QRect> tileRects(const QRect& area, int count, bool sideBySide)
{
    QList<QRect> rects;
    if (count <= 0 || area.isEmpty())
        return rects;
    const int span = sideBySide ? area.width() : area.height();
    for (int i = 0; i < count; ++i) {
        // 64-bit products keep span*i from overflowing; e.g. span 100 and count 3 give edges 0,
        // 33, 66, 100, so widths 33, 33, 34.
        const int from = static_cast<int>(static_cast<long long>(span) * i / count);
        const int to = static_cast<int>(static_cast<long long>(span) * (i + 1) / count);
        if (sideBySide)
            rects.append(QRect(area.left() + from, area.top(), to - from, area.height()));
        else
            rects.append(QRect(area.left(), area.top() + from, area.width(), to - from));
    }
    return rects;
}

QRect childWindowRect(const QRect& area, const QSize& wanted, int index, int step)
{
    // Bounded twice so a zero wanted size becomes at least 1 by 1 yet never exceeds the area.
    const QSize size = wanted.boundedTo(area.size()).expandedTo(QSize(1, 1)).boundedTo(area.size());
    const int roomX = area.width() - size.width();
    const int roomY = area.height() - size.height();
    int offset = std::max(index, 0) * std::max(step, 0);
    // Steps that would leave the area start again from the corner.
    const int room = std::min(roomX, roomY);
    // E.g. room 300, index 15, step 24: 360 % 301 gives an offset of 59.
    offset = room > 0 ? offset % (room + 1) : 0;
    return QRect(area.topLeft() + QPoint(offset, offset), size);
}

QList<QPoint> iconPositions(const QRect& area, const QList<QSize>& iconSizes)
{
    QList<QPoint> positions;
    int x = area.left();
    // One past the bottom edge, so an icon's top is rowBottom minus its height.
    int rowBottom = area.bottom() + 1;
    int rowHeight = 0;
    for (const QSize& size : iconSizes) {
        // Only wraps when the row already holds an icon, so an icon wider than the area still gets
        // a place.
        if (x > area.left() && x + size.width() > area.right() + 1) {
            x = area.left();
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        positions.append(QPoint(x, rowBottom - size.height()));
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    return positions;
}
