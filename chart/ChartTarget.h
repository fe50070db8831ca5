#pragma once

#include "BarPeriod.h"
#include "ChartType.h"

#include <QString>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QPoint;

// What a chart window asks of the main window.
class ChartHost {
public:
    virtual ~ChartHost() = default;
    // Shows the main window's "&Chart " menu as a pop-up menu at `globalPos`.
    virtual void popupChartMenu(const QPoint& globalPos) = 0;
    // Show this symbol: the chart became active and shows `symbol`, so the main window's
    // symbol box `mTicker` shows it too. Nothing is loaded or charted.
    virtual void showSymbol(const QString& symbol) = 0;
    // Type into the symbol box: what is typed on a chart goes on in `mTicker`. The box
    // takes the focus; a non-empty `text` replaces its text, with the cursor after it
    // and nothing selected (an empty text, Enter on the chart, only moves the focus).
    virtual void typeIntoSymbolBox(const QString& text) = 0;
};

// The settings of a chart that the main window's Chart menu checks and moving-average
// scroll bar show: while a chart is active they show its settings.
struct ChartSettings {
    ChartType chartType = ChartType::Bars;
    bool grid = true;
    bool cursorTracking = false;
    bool wrenBands = false;
    int maLength = 21;  // bars
    BarPeriod period = BarPeriod::Daily;
    bool logScale = false;

    bool operator==(const ChartSettings&) const = default;
};

// What the main window asks of a chart window. The chart commands of the menus, the
// toolbar, the symbol box and the moving-average scroll bar all end in one of these
// calls on the "current chart".
//
// A chart window is a QMdiSubWindow of the main window's QMdiArea whose dynamic
// property "tag" is "NetChart" and which implements ChartTarget itself or through
// its widget() (see chartOf()).
class ChartTarget {
public:
    virtual ~ChartTarget() = default;

    // The symbol the chart shows.
    virtual QString Ticker() const = 0;
    // Loads the symbol's bars and quote and redraws.
    virtual void DrawChart(const QString& tTicker) = 0;
    // Scrolls back to the newest bar; redraws only when tRedraw is true.
    virtual void ResetOffset(bool tRedraw) = 0;
    virtual void SetChartType(ChartType tChartType) = 0;
    // Daily, weekly or monthly bars.
    virtual void SetPeriod(BarPeriod tPeriod) { (void)tPeriod; }
    // A logarithmic price scale.
    virtual void SetLogScale(bool tOn) { (void)tOn; }
    virtual void SetGrid(bool tShow) = 0;
    virtual void SetCursorTracking(bool tOn) = 0;
    virtual void SetWrenBands(bool tOn) = 0;
    // Length of the moving average in bars.
    virtual void SetMA(int tLenth) = 0;
    // One zoom step in / out.
    virtual void SpacingBigger() = 0;
    virtual void SpacingSmaller() = 0;
    virtual void ClearTrendLines() = 0;
    // Searches and stores one automatic resistance (tResistance true) or support line.
    virtual void DrawAutoLine(int tMaxDays, int tDaysBack, bool tResistance) = 0;
    virtual void StudyAdd() = 0;
    virtual void StudyRemove() = 0;
    // Puts the chart on the clipboard. With a width and height above 0 the chart
    // window's outer size is set to them first; 0 by 0 copies at the current size.
    // The main window has already restored a maximised chart and skipped a minimised one.
    virtual void CopyChart(int tWidth, int tHeight) = 0;
    // The full redraw (after a change of the chart colours).
    virtual void ChartRedraw() = 0;
    // What the Set calls above have set.
    virtual ChartSettings settings() const = 0;
    // The main window the chart serves; it stays alive as long as the chart.
    virtual void setChartHost(ChartHost* host) { (void)host; }
};

// The dynamic property that tags a child window, and the tags the main window knows.
inline constexpr const char* kTagProperty = "tag";
inline constexpr const char* kChartTag = "NetChart";
inline constexpr const char* kToolboxTag = "toolbox";

// Creates a chart window in `area`, adds its default study and shows it; returns the
// new sub-window (the main window tags it "NetChart" when the factory has not), or
// nullptr when no chart could be made. Registered with MainMDI::setChartFactory();
// without a factory the chart commands do nothing.
using ChartFactory = std::function<QMdiSubWindow*(QMdiArea* area)>;

// The chart behind a child window: the sub-window itself or its widget when either
// implements ChartTarget and the sub-window is tagged "NetChart"; nullptr otherwise.
ChartTarget* chartOf(QMdiSubWindow* window);
