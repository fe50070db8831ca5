/*
 * Holds the geometry arithmetic of a chart window: the pane layout, the zoom steps, the
 * price-to-pixel mapping, and the hit tests and drags on pane boundaries. Most functions read or
 * update a ChartView or PriceScale passed in. fitScale reads the pane edges that LayoutPanes sets,
 * and priceY reads the baseY and pixelsPerUnit that fitScale sets, so they run in that order.
 * Rounding goes through roundEven.
 */
#include "ChartView.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

// The arithmetic below relies on the default rounding mode: to nearest, halves to even.

Fixed4 Fixed4::fromDouble(double value)
{
    return Fixed4{std::llrint(value * 10000.0)};
}

int roundEven(double value)
{
    return int(std::lrint(value));
}

void LayoutPanes(ChartView& view, double surfaceWidth, double surfaceHeight)
{
    view.width = roundEven(surfaceWidth);
    view.height = std::max(roundEven(surfaceHeight), 50);
    // Leaves 2.4 text heights for the date axis: at height 420 and textHeight 13, 420 - 31.2 + 1 =
    // 389.8, which rounds to 390.
    view.paneBottom = roundEven(view.height - 2.4 * view.textHeight + 1);
    view.plotRight = view.width - 10 * view.charWidth + 1;

    const float bottom = float(view.paneBottom);
    view.paneEdge.fill(0.0f);
    view.paneEdge[1] = bottom;
    // The price pane takes the whole height with no study, 70% with one and half with more, and
    // the rest is split evenly: with paneBottom 390 and two studies the edges are 0, 195, 292.5
    // and 390.
    if (view.studyCount == 1) {
        view.paneEdge[1] = 0.7f * bottom;
    } else if (view.studyCount > 1) {
        view.paneEdge[1] = 0.5f * bottom;
        for (int k = 1; k < view.studyCount; ++k)
            view.paneEdge[k + 1] = view.paneEdge[1] + (bottom - view.paneEdge[1]) * k / view.studyCount;
    }
    view.paneEdge[view.studyCount + 1] = bottom;
}

void clampOffset(ChartView& view)
{
    view.dayOffset = std::min(view.dayOffset, ChartView::kMaxOffset);
}

float rightMarginOf(const ChartView& view)
{
    return 1.5f * view.barSpacing;
}

int rightSlotX(const ChartView& view)
{
    return roundEven(view.plotRight - view.rightMargin);
}

bool spacingBigger(ChartView& view)
{
    if (view.barSpacing > 30)
        return false;
    // The step is half the spacing above 4 and one pixel otherwise: 5 + 2.5 = 7.5 rounds to 8, and
    // 27 + 13.5 = 40.5 rounds to even 40, after which the limit of 30 stops growth.
    const double step = view.barSpacing > 4 ? view.barSpacing / 2.0 : 1.0;
    view.barSpacing = roundEven(view.barSpacing + step);
    return true;
}

bool spacingSmaller(ChartView& view)
{
    if (view.barSpacing <= 1)
        return false;
    const double step = view.barSpacing > 5 ? view.barSpacing / 3.0 : 1.0;
    view.barSpacing = std::max(1, roundEven(view.barSpacing - step));
    return true;
}

int priceY(const PriceScale& scale, double p)
{
    if (scale.log) {
        const double low = scale.low.toDouble();
        // A price of 0 or below lies far under any pane.
        const double units = p > 0 && low > 0 ? std::log(p / low) : -1e6;
        const double y = scale.baseY.toDouble() - units * scale.pixelsPerUnit;
        return roundEven(std::clamp(y, -1e7, 1e7));
    }
    const qint64 diff = Fixed4::fromDouble(p).units - scale.low.units;
    const qint64 product = std::llrint(double(diff) * scale.pixelsPerUnit);
    const qint64 y = scale.baseY.units - product;
    // y / 10000 rounded, halves to even, in integers.
    qint64 whole = y / 10000;
    qint64 rest = y % 10000;
    // Integer division truncates toward zero, so a negative y is moved to the floor first: -15000
    // gives whole -1 and rest -5000, then -2 and 5000; -2 is even, so -1.5 maps to -2.
    if (rest < 0) {
        rest += 10000;
        --whole;
    }
    if (rest > 5000 || (rest == 5000 && (whole & 1)))
        ++whole;
    return int(whole);
}

void fitScale(const ChartView& view, PriceScale& scale)
{
    // A flat series is widened to 0.75 and 1.5 times its price, so 10 to 10 becomes 7.5 to 15; a
    // flat 0 stays 0.
    if (scale.high == scale.low) {
        scale.high = Fixed4::fromDouble(1.5 * scale.high.toDouble());
        scale.low = Fixed4::fromDouble(0.75 * scale.low.toDouble());
    }
    if (scale.log && scale.low.toDouble() > 0) {
        scale.pixelsPerUnit = view.paneEdge[1] / std::log(scale.high.toDouble() / scale.low.toDouble());
        scale.baseY = Fixed4::fromDouble(view.paneEdge[1] - view.paneEdge[0]);
        return;
    }
    scale.log = false;
    const double range = scale.high.toDouble() - scale.low.toDouble();
    // A range of zero is left only by a price of 0; a unit scale keeps the mapping finite.
    scale.pixelsPerUnit = range > 0 ? view.paneEdge[1] / range : 1.0;
    scale.baseY = Fixed4::fromDouble(view.paneEdge[1] - view.paneEdge[0]);
}

int dragOffset(int startOffset, int pressX, int x, int barSpacing)
{
    // One weekday for every 5/7 of a bar spacing dragged, and a leftward drag raises the offset:
    // at spacing 7, a drag 20 pixels left adds 4.
    return startOffset + roundEven((pressX - x) / (5.0 / 7.0 * barSpacing));
}

int paneBoundaryAt(const ChartView& view, int y)
{
    // Each band runs from the edge to 2 pixels below it, starting 1 pixel above for the price-pane
    // boundary; the first match from the top wins.
    for (int k = 1; k <= view.studyCount; ++k) {
        const float edge = view.paneEdge[k];
        const float above = k == 1 ? 1.0f : 0.0f;
        if (y >= edge - above && y < edge + 3)
            return k;
    }
    return 0;
}

bool dragPaneBoundary(ChartView& view, int k, int y)
{
    const float upper = view.paneEdge[k - 1];
    const float lower = view.paneEdge[k + 1];
    const float edge = view.paneEdge[k];
    if (edge - upper < 4 || lower - edge < 4)
        return false;
    float target = float(y);
    if (target < upper + 5)
        target = upper + 6;
    if (target > lower - 5)
        target = lower - 6;
    view.paneEdge[k] = target;
    return true;
}

int barPenWidth(int barSpacing)
{
    return barSpacing > 18 ? 3 : barSpacing > 8 ? 2 : 1;
}

int barTickLength(int barSpacing)
{
    return std::max(1, roundEven(barSpacing / 3.0));
}
