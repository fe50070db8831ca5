#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Geometry of the Window menu's arrangements.

// `count` windows tiled over `area`: side by side (each the full height, the width
// shared) or one above the other (each the full width, the height shared). The
// pieces cover the area exactly; the leftover pixels go to the later windows.
QList<QRect> tileRects(const QRect& area, int count, bool sideBySide);

// Where a new child window of outer size `wanted` opens in `area`: its size held to
// the area, cascaded `index` steps of `step` pixels down and right from the area's
// top-left corner, starting again at the corner where a step would leave the area.
// The rectangle always lies inside the area.
QRect childWindowRect(const QRect& area, const QSize& wanted, int index, int step = 24);

// Top-left positions of minimised windows of the given sizes: in a row along the
// bottom of `area` from its left edge, a new row above when the row is full.
QList<QPoint> iconPositions(const QRect& area, const QList<QSize>& iconSizes);
