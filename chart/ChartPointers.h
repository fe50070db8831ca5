#pragma once

#include "ChartCursor.h"

#include <QCursor>
#include <QImage>

// The chart's own pointer over the date axis: an open hand above a cuff, 32 by 32
// pixels, its hot spot at (16, 14) in the palm.
QImage openHandImage();
QCursor openHandCursor();

// The Qt cursor of each pointer shape.
QCursor chartCursor(ChartPointer pointer);
