#pragma once

#include "ChartRange.h"
#include "TrendLines.h"

#include <functional>

// The automatic support and resistance search. It fits a straight line to the last w
// weekdays before the right edge, for every w from 7 to a limit, and keeps the line with
// the best score per weekday. All of the fit is single precision, and it depends on
// nothing but the bars and the numbers passed in: the same bars give the same line and
// label on every run.

// Which side of the bars the line settles on.
enum class AutoLineSide {
    UnderLows,  // a support line: the lows rest on it
    OverHighs,  // a resistance line: the highs stay under it
};

// How far the bars of a window stray from a line, in ten-thousandths of the line's
// price, weighted (a bar crossing the line counts ten times, one off it 1.5 times) and
// averaged over the bars counted. The window is split at 0.42 w weekdays from the end
// anchor: the newer part feeds the end accumulators, the older part the start ones,
// the bar at the split half each.
struct Deviation {
    float startPositive = 0;  // bars off the line, start side
    float startNegative = 0;  // bars through the line, start side (as a size)
    float endPositive = 0;
    float endNegative = 0;
    float largestGap = 0;     // the largest price distance of a bar through the line
    int counted = 0;          // bars with a close above 0
    // False when no bar was counted or the line is not above 0 over the whole window:
    // such a line cannot be scored.
    bool valid = false;

    // Both accumulators of an anchor, an empty one taking its partner's value.
    float filledMean() const;
};

// One candidate of the search: the anchors of a window of w weekdays that ends on the
// bar `endBar`.
struct AutoLineWindow {
    int endBar = 0;  // index of the end anchor's bar
    int w = 0;       // weekdays from the start anchor to the end anchor
};

// The end anchor's bar for a search whose right edge is the bar `newestVisible`: the bar
// one slot older than the right edge (moved `daysBack` further; never newer than the
// newest bar), or the slot after it when that one is empty. -1 when both are empty.
int autoLineEndBar(const BarSeries& bars, int newestVisible, int daysBack);

// Sets the anchor dates of `line` for a window of w weekdays ending on `endBar`; an
// anchor price that is still 0 takes the close of its date's bar (of the nearest bar
// with a close when that slot is empty).
void setAnchors(const BarSeries& bars, AutoLineWindow window, TrendLine& line);

Deviation measureDeviation(const BarSeries& bars, AutoLineWindow window, const TrendLine& line, AutoLineSide side);

// Thirty steps that move each anchor price towards the side where fewer bars cross,
// each step 0.8 times the one before, starting from 7 % of the end price.
void fitLine(const BarSeries& bars, AutoLineWindow window, TrendLine& line, AutoLineSide side);

// How badly the fitted line sits, lower being better: the mean deviation before and
// after moving both anchors by 0.8 times the largest gap away from the bars, plus seven
// times their difference. Leaves the moved prices in `line`. False when the line
// cannot be scored.
bool scoreLine(const BarSeries& bars, AutoLineWindow window, TrendLine& line, AutoLineSide side, float& score);

// The anchors, the fit and the score of one window length.
bool evaluateWindow(const BarSeries& bars, AutoLineWindow window, TrendLine& line, AutoLineSide side, float& score);

struct AutoLineResult {
    bool found = false;
    TrendLine line;  // kind and label set, ready to be stored
    int w = 0;
    float score = 0;
};

// Called before each window length is scored with the candidate as it stands, so that a
// window can show the search; returning false abandons it.
using AutoLineProgress = std::function<bool(const TrendLine& candidate)>;

// Searches w = 7 to maxDays and returns the best line, labelled with its score: below
// its start for a support line, above it for a resistance line. Nothing is found when
// the chart has no bar at the end anchor or no window can be scored.
AutoLineResult searchAutoLine(const BarSeries& bars, int newestVisible, int maxDays, int daysBack, AutoLineSide side,
                              const AutoLineProgress& progress = {});
