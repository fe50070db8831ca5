#pragma once

#include "BackTest.h"

class DrawingSurface;

// The trade plot of the back testers: x from -660 (left) to 0, y from 30 (top) to -30,
// on black.
void setUpTradePlot(DrawingSurface& surface);
// Clears the plot and draws the light grey zero line, a point at every whole x.
void clearTradePlot(DrawingSurface& surface);
// A box from (x, y) to (x + 2, y - 1): dark red where the plot is black, else the
// colour found there made 10 redder, so that repeated hits brighten; a cell already
// at full red stays as it is.
void plotTrade(DrawingSurface& surface, const TradePoint& point);
