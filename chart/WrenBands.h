#pragma once

#include "ChartView.h"
#include "ChartBox.h"

// The WrenBands: two filled boxes on the price-label strip (from 20 pixels left of
// plotRight to the right edge of the surface) around the current price, the outer one
// from 20 % below to 20 % above it, the inner one from 10 % below to 10 % above. Both
// are kept inside the price pane.
struct WrenBandBoxes {
    ChartBox outer;
    ChartBox inner;
};

// False (no bands) without a current price above 0.
bool wrenBandBoxes(const ChartView& view, const PriceScale& scale, double price, WrenBandBoxes& boxes);
