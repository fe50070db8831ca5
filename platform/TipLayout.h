#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the tool-tip window stands. Its size is the text's width with one space after
// it plus 6 pixels, by the text's height plus 10. It stands 10 pixels right of and 20
// pixels below the mouse; a tip that would cross the right edge of the screen moves
// left to end 15 pixels before that edge.
QSize tipSize(int textWidthWithSpace, int textHeight);
QRect tipRect(QSize size, QPoint mouse, const QRect& screen);
