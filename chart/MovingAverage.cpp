#include "MovingAverage.h"

#include <algorithm>

void movingAverage(const ChartView& view, const PriceScale& scale, const BarSeries& bars, int length,
                   std::vector<AveragePoint>& points)
{
    points.clear();
    const int L = length > 0 ? length : kDefaultAverageLength;
    const auto open = [&bars](int i) { return bars.at(i).Open; };
    const auto pointOn = [&](int a, double sum) {
        const double avg = sum / L;
        return AveragePoint{barX(view, a) + view.barSpacing / 2.0, priceY(scale, avg), open(a) > avg};
    };

    // The anchor: the newest bar with an open at or left of the right edge, no further
    // back than one window past the left edge.
    int a = std::max(view.newestVisible, 0);
    const int anchorLimit = std::min(view.firstHidden + L, bars.count);
    while (a < anchorLimit && !(open(a) > 0))
        ++a;
    if (a >= anchorLimit)
        return;

    // The first window: L opens back from the anchor.
    double sum = 0;
    int count = 0;
    int i = a;
    for (; i < bars.count && count < L; ++i) {
        if (open(i) > 0) {
            sum += open(i);
            ++count;
        }
    }
    if (count < L)
        return;
    points.push_back(pointOn(a, sum));

    // Slide one open at a time towards older bars.
    for (; i < bars.count && barX(view, a) >= -20; ++i) {
        if (!(open(i) > 0))
            continue;
        sum += double(open(i)) - double(open(a));
        do
            ++a;
        while (!(open(a) > 0));
        points.push_back(pointOn(a, sum));
    }
}
