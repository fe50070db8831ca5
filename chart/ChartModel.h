#pragma once

#include "BarPeriods.h"
#include "ChartRange.h"
#include "PriceFile.h"
#include "Studies.h"
#include "QuoteRecord.h"
#include "TrendLines.h"

#include <QVector>

#include <array>
#include <optional>
#include <vector>

// What one chart window holds: its bars and quote, the layout of its surface and the
// state of the mouse. The window's redraw lays the model out and paints it.
struct ChartModel {
    // Bars held at most: a price file of more slots is refused.
    static constexpr int kMaxBars = 6001;
    enum class MouseMode { None, DateAxis, PaneBoundary, TrendLine };

    ChartView view;
    PriceScale scale;
    VolumeStats volume;
    QVector<DailyBar> bars;  // newest first, empty slots kept
    QuoteRecord quote;       // the window's copy of the symbol's quote record
    QString ticker;
    bool loaded = false;
    bool showGrid = true;
    MouseMode mouseMode = MouseMode::None;
    bool logScale = false;  // the price pane's scale is logarithmic (when its prices allow)
    int maLength = 0;       // moving-average length in bars; 0 means 21
    qint32 rightEdge = 0;   // yyyymmdd of the right edge at the last layout
    qint32 chartDate = 0;   // yyyymmdd of the newest bar drawn at the last redraw
    TrendLineTable trendLines;  // kept through zoom, scroll and other symbols
    // Studies drawn over the prices, and the study of each pane: paneStudies[k] for
    // study pane k from 2 on (pane 1 shows the volume); an empty entry draws nothing.
    std::vector<StudyChoice> overlays;
    std::array<std::optional<StudyChoice>, ChartView::kMaxStudies + 2> paneStudies{};
    QVector<DailyBar> days;  // the daily slots as loaded; `bars` holds them in view.period
    int barsVersion = 0;     // changes whenever `bars` is filled anew

    BarSeries series() const { return {bars.constData(), int(bars.size()), view.period}; }
    // The grid is hidden while the chart is dragged.
    bool gridShown() const { return showGrid && mouseMode == MouseMode::None; }
    bool dragging() const { return mouseMode != MouseMode::None; }
};

// The layout half of a redraw, for a surface `surfaceHeight` pixels high on the day
// `today` (yyyymmdd): clamps the offset, sets the right margin and the right edge,
// raises the height to 60, lays the slots out and fits the price scale.
void layoutChart(ChartModel& model, int surfaceHeight, qint32 today);

// Loads the bars a chart of `symbol` shows into `bars`: the newest ChartModel::kMaxBars
// slots of its price file. A file the program wrote is never offered for deletion; one
// too large to be a price file is not read (TooLarge) and the caller says so.
StoreResult loadChartBars(const QString& symbol, QVector<DailyBar>& bars);
