#include "TrendLines.h"

#include "ChartRange.h"
#include "Dates.h"

bool TrendLineTable::add(const TrendLine& line)
{
    for (int k = 1; k <= kSlots; ++k) {
        if (!m_slots[k].inUse()) {
            m_slots[k] = line;
            return true;
        }
    }
    return false;
}

void TrendLineTable::clear()
{
    for (int k = 1; k <= kSlots; ++k)
        m_slots[k].kind = TrendLineKind::Free;
}

int TrendLineTable::count() const
{
    int n = 0;
    forEachLine([&n](const TrendLine&) { ++n; });
    return n;
}

PlacedLine placeTrendLine(const ChartView& view, const PriceScale& scale, qint32 rightEdge, const TrendLine& line)
{
    // The right-edge slot is where the bar at newestVisible stands, so an anchor lands
    // exactly on the bar of its date.
    const int edgeX = rightSlotX(view);
    const auto x = [&](qint32 date) { return edgeX + JulianWeekdayOffset(rightEdge, date) * view.barSpacing; };
    return {QPoint(x(line.startDate), priceY(scale, line.startPrice)),
            QPoint(x(line.stopDate), priceY(scale, line.stopPrice))};
}

LineSegment extendedSegment(QPoint a, QPoint b)
{
    const QPoint left = a.x() <= b.x() ? a : b;
    const QPoint right = a.x() <= b.x() ? b : a;
    return {left, 2 * right - left};
}

ChartBox labelBox(TrendLineKind kind, QPoint start)
{
    const int top = kind == TrendLineKind::LabelAbove ? start.y() - 23 : start.y() + 8;
    return ChartBox{start.x() - 5, top, start.x() + 27, top + 15};
}

ChartPoint pointAt(const ChartView& view, const PriceScale& scale, int x, int y)
{
    ChartPoint p;
    p.barsBack = roundEven(double(rightSlotX(view) - x) / view.barSpacing) - view.dayOffset;
    p.price = (view.paneEdge[1] - y) / scale.pixelsPerUnit + scale.low.toDouble();
    return p;
}

qint32 dateOfBarsBack(qint32 today, int barsBack)
{
    return AddWeekdaysJulian(rightEdgeDate(today, 0), -barsBack);
}
