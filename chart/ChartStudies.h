#pragma once

#include "ChartRange.h"
#include "Studies.h"

#include <QString>

#include <vector>

// The trading days among a chart's slots (newest first, empty slots kept), oldest
// first, with the slot index of each day.
void studyDaysOf(const BarSeries& bars, StudyDays& days, std::vector<int>& slotOfDay);

// A study laid on the chart's slots: lines[k][i] is line k at slot i, NaN on an empty
// slot and where the study is not yet defined.
struct SlotStudy {
    StudyChoice choice;
    std::vector<std::vector<double>> lines;

    double at(int line, int slot) const;
};
void computeSlotStudy(const StudyChoice& choice, const BarSeries& bars, SlotStudy& out);

// The vertical mapping of one study pane: the values from `low` to `high` fill the
// pane between `top` and `bottom` with a few pixels to spare.
struct StudyPaneScale {
    double low = 0;
    double high = 1;
    double top = 0;
    double bottom = 1;

    int y(double value) const;
};

// The scale of study pane `pane` (2..studyCount) for the slots in view: RSI and the
// stochastic always 0 to 100; the others from the lowest to the highest value shown,
// MACD always including 0. False when no value is in view and the scale is not fixed.
bool studyPaneScale(const ChartView& view, int pane, const SlotStudy& study, StudyPaneScale& scale);

// The levels a pane marks with dotted lines: 30 and 70 for RSI, 20 and 80 for the
// stochastic, 0 for MACD.
std::vector<double> studyLevels(StudyKind kind);

// The value the label right of the pane shows: the first line at the bar at the right
// edge (the newest bar when the right edge lies past it), or at the nearest older
// trading day when that slot is empty. False when the study has no value there.
bool studyLabelValue(const ChartView& view, const SlotStudy& study, double& value);
// The label's text: " 1,234,567" from a million up, " 52.34" below, " 0.0123" under 1.
QString studyLabelText(double value);
