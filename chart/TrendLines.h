#pragma once

#include "ChartBox.h"
#include "ChartView.h"

#include <QPoint>

#include <array>

// What a trendline is: drawn by the user, or found by the automatic search and
// labelled with its score above or below its start anchor.
enum class TrendLineKind : qint32 {
    Free = 0,        // the slot holds no line
    Plain = 1,       // drawn with the mouse
    LabelAbove = 2,  // automatic, label above the start anchor
    LabelBelow = 3,  // automatic, label below the start anchor
};

// A straight line through two (date, price) anchors, so that it stays on its prices
// when the chart is zoomed, scrolled or loads another symbol.
struct TrendLine {
    qint32 startDate = 0;  // yyyymmdd of the first anchor
    qint32 stopDate = 0;   // yyyymmdd of the second anchor
    float startPrice = 0;
    float stopPrice = 0;
    qint32 labelValue = 0;  // the score an automatic line shows in its label
    TrendLineKind kind = TrendLineKind::Free;

    bool inUse() const { return kind != TrendLineKind::Free; }
    bool automatic() const { return kind == TrendLineKind::LabelAbove || kind == TrendLineKind::LabelBelow; }
};

// The lines of one chart window: slot 0 is where a new line is put together, slots 1
// to kSlots hold the lines. A slot is in use while its kind is not Free.
class TrendLineTable {
public:
    static constexpr int kSlots = 1000;

    TrendLine& scratch() { return m_slots[0]; }
    const TrendLine& scratch() const { return m_slots[0]; }
    const TrendLine& at(int slot) const { return m_slots[slot]; }
    // Copies `line` into the first free slot from 1 on; false (and nothing stored) when
    // every slot is in use.
    bool add(const TrendLine& line);
    // Frees slots 1 to kSlots.
    void clear();
    int count() const;

    template <typename Visit>
    void forEachLine(Visit visit) const
    {
        for (int k = 1; k <= kSlots; ++k) {
            if (m_slots[k].inUse())
                visit(m_slots[k]);
        }
    }

private:
    std::array<TrendLine, kSlots + 1> m_slots{};
};

// Where a line stands on the chart whose right edge is the date `rightEdge`: each
// anchor on the slot of its date (one bar spacing per weekday from the right-edge slot)
// and at the pixel y of its price.
struct PlacedLine {
    QPoint start;
    QPoint stop;
};
PlacedLine placeTrendLine(const ChartView& view, const PriceScale& scale, qint32 rightEdge,
                          const TrendLine& line);

// The drawn segment of a placed line: from the left anchor through the right anchor and
// on by the same distance again, whichever anchor came first.
struct LineSegment {
    QPoint from;
    QPoint to;
};
LineSegment extendedSegment(QPoint a, QPoint b);

// Cuts the segment a-b to the rectangle from (left, top) to (right, bottom), edges
// included. False when no part of it lies inside.
bool clipSegment(QPoint& a, QPoint& b, int left, int top, int right, int bottom);

// The label box of an automatic line: 32 by 15 pixels above (LabelAbove) or below
// (LabelBelow) its start anchor.
ChartBox labelBox(TrendLineKind kind, QPoint start);

// The bar and price under a mouse position on the price pane: the bar as weekdays back
// from today (whole bars, to the nearest slot), and the price at y.
struct ChartPoint {
    int barsBack = 0;
    double price = 0;
};
ChartPoint pointAt(const ChartView& view, const PriceScale& scale, int x, int y);
// The date `barsBack` weekdays before today (yyyymmdd).
// In weekly or monthly slots, the last weekday of the period `barsBack` periods back.
qint32 dateOfBarsBack(qint32 today, int barsBack, BarPeriod period = BarPeriod::Daily);
