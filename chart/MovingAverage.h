#pragma once

#include "ChartRange.h"

#include <vector>

// One point of the moving average line: it stands on the newest bar of its window
// (half a bar spacing right of the bar's slot) at the average of the window's opens.
struct AveragePoint {
    double x = 0;
    int y = 0;
    // The open of the point's bar lies above the average: the segment that leaves this
    // point towards older bars is drawn in the "above" colour.
    bool openAbove = false;
};

// Bars in the average when its length is 0.
constexpr int kDefaultAverageLength = 21;

// The moving average of `length` opens (0 meaning 21) over the chart as laid out in
// `view` and `scale`, from the right edge leftwards until the point's bar is more than
// 20 pixels left of the chart or the bars run out. Only bars with an open above 0 take
// part, so a window that spans empty slots reaches further back. A point is set only
// where a whole window of opens exists: with fewer opens than the length from the right
// edge back to the oldest bar there is no line. `points` is refilled (newest first).
void movingAverage(const ChartView& view, const PriceScale& scale, const BarSeries& bars, int length,
                   std::vector<AveragePoint>& points);
