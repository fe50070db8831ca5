/*
 * Works out the tool tip's size from the text's measurements and places it below and to the right
 * of the mouse.
 */
#include "TipLayout.h"

QSize tipSize(int textWidthWithSpace, int textHeight) { return QSize(textWidthWithSpace + 6, textHeight + 10); }

QRect tipRect(QSize size, QPoint mouse, const QRect& screen)
{
    int x = mouse.x() + 10;
    const int y = mouse.y() + 20;
    const int screenRight = screen.x() + screen.width();
    // Only the right edge is checked: a tip near the bottom or left edge is not moved.
    if (x + size.width() > screenRight)
        x = screenRight - 15 - size.width();
    return QRect(QPoint(x, y), size);
}
