/*
 * Turns a current price into the two WrenBand boxes. band maps a price range to a box on the label
 * strip, with y clamped between 0 and the pane bottom.
 */
#include "WrenBands.h"

#include <algorithm>

namespace {

ChartBox band(const ChartView& view, const PriceScale& scale, double low, double high)
{
    const int paneBottom = roundEven(view.paneEdge[1]);
    const int top = std::clamp(priceY(scale, high), 0, paneBottom);
    // The +1 reaches one row past the low price's pixel.
    const int bottom = std::clamp(priceY(scale, low) + 1, 0, paneBottom);
    return ChartBox{view.plotRight - 20, top, view.width, bottom};
}

} // namespace

bool wrenBandBoxes(const ChartView& view, const PriceScale& scale, double price, WrenBandBoxes& boxes)
{
    // Also refuses NaN.
    if (!(price > 0))
        return false;
    boxes.outer = band(view, scale, 0.8 * price, 1.2 * price);
    boxes.inner = band(view, scale, 0.9 * price, 1.1 * price);
    return true;
}
