/*
 * Fits an automatic support line under the lows or a resistance line over the highs, ending at a
 * chosen bar and spanning a number of weekdays. For each window length the anchors are seeded from
 * closes, nudged by a shrinking step against the measured deviation, shifted clear of the deepest
 * crossing, and scored. searchAutoLine walks lengths from 7 to maxDays, carrying the fitted
 * anchors from one length into the next. It keeps the length whose score per weekday is lowest,
 * then fits that length again to produce the returned line and its label.
 */
#include "AutoLine.h"

#include "Dates.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds a weighted deviation to the accumulator of its sign.
void accumulate(float value, float& positive, float& negative)
{
    // Zero goes to neither accumulator.
    if (value > 0)
        positive += value;
    else if (value < 0)
        negative += -value;
}

// The close of bar i, or of the nearest bar with a close above 0 (older ones first on
// equal distance); 0 when the chart has none.
float closeNear(const BarSeries& bars, int i)
{
    if (bars.at(i).Close > 0)
        return bars.at(i).Close;
    // The reach covers every index up to the farther end of the series, so no existing close is
    // missed.
    const int reach = std::max(i, bars.count - i);
    for (int d = 1; d <= reach; ++d) {
        if (bars.at(i + d).Close > 0)
            return bars.at(i + d).Close;
        if (bars.at(i - d).Close > 0)
            return bars.at(i - d).Close;
    }
    return 0;
}

} // namespace

float Deviation::filledMean() const
{
    // A half with deviations of only one sign uses that magnitude for both signs, so it is not
    // averaged down by a zero.
    const float sp = startPositive == 0 ? startNegative : startPositive;
    const float sn = startNegative == 0 ? startPositive : startNegative;
    const float ep = endPositive == 0 ? endNegative : endPositive;
    const float en = endNegative == 0 ? endPositive : endNegative;
    return (sp + sn + ep + en) / 4.0f;
}

int autoLineEndBar(const BarSeries& bars, int newestVisible, int daysBack)
{
    // Bar 0 is the newest, so the line ends one bar past the newest visible one, daysBack further
    // back; a slot without a date falls through to the next older slot.
    const int e = std::max(newestVisible + 1 + daysBack, 0);
    if (bars.at(e).Date != 0)
        return e;
    if (bars.at(e + 1).Date != 0)
        return e + 1;
    return -1;
}

void setAnchors(const BarSeries& bars, AutoLineWindow window, TrendLine& line)
{
    line.stopDate = bars.at(window.endBar).Date;
    line.startDate = addPeriods(bars.period, line.stopDate, -window.w);
    // Prices left over from the previous window are kept; only zero anchors are reseeded from
    // closes.
    if (line.stopPrice == 0)
        line.stopPrice = closeNear(bars, window.endBar);
    if (line.startPrice == 0)
        line.startPrice = closeNear(bars, periodsBetween(bars.period, line.startDate, bars.newestDate()));
}

Deviation measureDeviation(const BarSeries& bars, AutoLineWindow window, const TrendLine& line, AutoLineSide side)
{
    Deviation d;
    const float w = float(window.w);
    // For w = 10, split is 4: k 0 to 3 feed the end half, k 5 to 10 feed the start half, and k 4
    // is split between the two.
    const int split = roundEven(0.42f * w);
    const float rise = line.stopPrice - line.startPrice;
    bool lineAboveZero = true;
    for (int k = 0; k <= window.w; ++k) {
        const DailyBar& bar = bars.at(window.endBar + k);
        if (!(bar.Close > 0))
            continue;
        // k = 0 is the stop anchor and k = w the start anchor, with the line interpolated between
        // them.
        const float L = line.stopPrice - (float(k) / w) * rise;
        if (!(L > 0)) {
            // A price of 0 or below is no price: the bar cannot be measured against it.
            lineAboveZero = false;
            continue;
        }
        float P = side == AutoLineSide::UnderLows ? bar.Low : bar.High;
        if (!(P > 0))
            P = bar.Close;
        // In ten-thousandths of the line price, positive when the bar sits on the correct side of
        // the line and negative when it crosses.
        const float D = side == AutoLineSide::UnderLows ? (P - L) / L * 10000.0f : (L - P) / L * 10000.0f;
        float weighted;
        if (D < 0) {
            d.largestGap = std::max(d.largestGap, std::abs(P - L));
            // A crossing weighs ten times, against 1.5 for clearance, so fitting pushes the line
            // hard out of the prices.
            weighted = D * 10.0f;
        } else {
            weighted = D * 1.5f;
        }
        ++d.counted;
        if (k < split) {
            accumulate(weighted, d.endPositive, d.endNegative);
        } else if (k > split) {
            accumulate(weighted, d.startPositive, d.startNegative);
        } else {
            accumulate(weighted * 0.5f, d.endPositive, d.endNegative);
            accumulate(weighted * 0.5f, d.startPositive, d.startNegative);
        }
    }
    if (d.counted > 0) {
        const float n = float(d.counted);
        d.startPositive /= n;
        d.startNegative /= n;
        d.endPositive /= n;
        d.endNegative /= n;
    }
    d.valid = d.counted > 0 && lineAboveZero;
    return d;
}

void fitLine(const BarSeries& bars, AutoLineWindow window, TrendLine& line, AutoLineSide side)
{
    // The steps sum to about four times s, so each anchor moves at most about 28% of the starting
    // stop price.
    float s = 0.07f * line.stopPrice;
    if (side == AutoLineSide::UnderLows)
        s = -s;
    for (int step = 0; step < 30; ++step) {
        const Deviation d = measureDeviation(bars, window, line, side);
        const float move = s * 0.8f;
        // For a support line move is negative, so an end dominated by crossings is lowered.
        line.startPrice += d.startNegative > d.startPositive ? move : -move;
        line.stopPrice += d.endNegative > d.endPositive ? move : -move;
        s *= 0.8f;
    }
}

bool scoreLine(const BarSeries& bars, AutoLineWindow window, TrendLine& line, AutoLineSide side, float& score)
{
    const Deviation before = measureDeviation(bars, window, line, side);
    if (!before.valid)
        return false;
    const float a = before.filledMean();
    // The shift is left on the line, so the caller's candidate carries it into the next window.
    const float shift = before.largestGap * 0.8f;
    if (side == AutoLineSide::UnderLows) {
        line.startPrice -= shift;
        line.stopPrice -= shift;
    } else {
        line.startPrice += shift;
        line.stopPrice += shift;
    }
    const Deviation after = measureDeviation(bars, window, line, side);
    if (!after.valid)
        return false;
    const float b = after.filledMean();
    // A line that changes little when shifted scores lower.
    score = (a + b) + 7.0f * std::abs(a - b);
    return true;
}

bool evaluateWindow(const BarSeries& bars, AutoLineWindow window, TrendLine& line, AutoLineSide side, float& score)
{
    setAnchors(bars, window, line);
    fitLine(bars, window, line, side);
    return scoreLine(bars, window, line, side, score);
}

AutoLineResult searchAutoLine(const BarSeries& bars, int newestVisible, int maxDays, int daysBack, AutoLineSide side,
                              const AutoLineProgress& progress)
{
    AutoLineResult result;
    const int endBar = autoLineEndBar(bars, newestVisible, daysBack);
    if (endBar < 0)
        return result;

    // The anchor prices carry over from one window length to the next; they come from
    // the closes only for the first one, and again after a window that cannot be scored.
    TrendLine candidate;
    float score = 0;
    constexpr int kFirstWindow = 7;
    // This seeds the anchors only; the loop evaluates length 7 again, starting from these fitted
    // prices.
    if (!evaluateWindow(bars, {endBar, kFirstWindow}, candidate, side, score))
        candidate.startPrice = candidate.stopPrice = 0;

    float best = 99999;
    TrendLine bestLine;
    int bestW = 0;
    for (int w = kFirstWindow; w <= maxDays; ++w) {
        // A false return from progress abandons the search with an empty result.
        if (progress && !progress(candidate))
            return AutoLineResult{};
        if (!evaluateWindow(bars, {endBar, w}, candidate, side, score)) {
            candidate.startPrice = candidate.stopPrice = 0;
            continue;
        }
        const float r = score / float(w);
        // A later window wins only with a ratio below the best one rounded.
        if (r < best) {
            // For example, a ratio of 3.4 stores 3, so a later 3.2 does not replace it.
            best = float(roundEven(r));
            bestLine = candidate;
            bestW = w;
        }
    }
    if (bestW == 0)
        return result;

    // The stored line is refitted from its shifted anchors, so the returned line and score come
    // from this last pass.
    if (!evaluateWindow(bars, {endBar, bestW}, bestLine, side, score))
        return result;
    bestLine.labelValue = roundEven(score);
    bestLine.kind = side == AutoLineSide::UnderLows ? TrendLineKind::LabelBelow : TrendLineKind::LabelAbove;
    result.found = true;
    result.line = bestLine;
    result.w = bestW;
    result.score = score;
    return result;
}
