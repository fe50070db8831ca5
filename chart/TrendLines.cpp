/*
 * Keeps a chart window's trendlines in a fixed slot table and supplies the pixel geometry to draw
 * and edit them. placeTrendLine maps date and price anchors to points, extendedSegment stretches
 * the result, and clipSegment cuts it to a rectangle. labelBox places an automatic line's score.
 * pointAt and dateOfBarsBack map a mouse position back to a bar count, a price and a date.
 */
#include "TrendLines.h"

#include "ChartRange.h"
#include "Dates.h"

#include <algorithm>
#include <cmath>

bool TrendLineTable::add(const TrendLine& line)
{
    // Starting at 1 keeps slot 0, the scratch line, out of the table. A slot freed earlier is
    // reused before later ones.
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
    // Only the kind is reset; the old anchors stay but the slot counts as free.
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
    const auto x = [&](qint32 date) { return edgeX + periodsBetween(view.period, rightEdge, date) * view.barSpacing; };
    return {QPoint(x(line.startDate), priceY(scale, line.startPrice)),
            QPoint(x(line.stopDate), priceY(scale, line.stopPrice))};
}

LineSegment extendedSegment(QPoint a, QPoint b)
{
    const QPoint left = a.x() <= b.x() ? a : b;
    const QPoint right = a.x() <= b.x() ? b : a;
    // 2 * right - left is right + (right - left). With left (10,50) and right (30,40), the end is
    // (50,30).
    return {left, 2 * right - left};
}

bool clipSegment(QPoint& a, QPoint& b, int left, int top, int right, int bottom)
{
    // Liang-Barsky: the part of a + t (b - a), 0 <= t <= 1, inside all four edges.
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0;
    double t1 = 1;
    // p < 0 means the line enters through this edge, which raises t0; p > 0 means it leaves, which
    // lowers t1. With p == 0 the line runs parallel to the edge and is inside only if q >= 0. An
    // empty range, t0 > t1, means nothing is visible.
    const auto edge = [&t0, &t1](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!edge(-dx, a.x() - left) || !edge(dx, right - a.x()) || !edge(-dy, a.y() - top) || !edge(dy, bottom - a.y()))
        return false;
    const QPoint from(int(std::lround(a.x() + t0 * dx)), int(std::lround(a.y() + t0 * dy)));
    const QPoint to(int(std::lround(a.x() + t1 * dx)), int(std::lround(a.y() + t1 * dy)));
    a = from;
    b = to;
    return true;
}

ChartBox labelBox(TrendLineKind kind, QPoint start)
{
    // LabelAbove spans from 23 to 8 pixels above the anchor, LabelBelow from 8 to 23 below. Both
    // run from 5 pixels left to 27 right.
    const int top = kind == TrendLineKind::LabelAbove ? start.y() - 23 : start.y() + 8;
    return ChartBox{start.x() - 5, top, start.x() + 27, top + 15};
}

ChartPoint pointAt(const ChartView& view, const PriceScale& scale, int x, int y)
{
    ChartPoint p;
    // Example: rightSlotX 600, x 570 and spacing 6 give 5 slots; a dayOffset of 2 makes barsBack
    // 3.
    p.barsBack = roundEven(double(rightSlotX(view) - x) / view.barSpacing) - view.dayOffset;
    const double units = (view.paneEdge[1] - y) / scale.pixelsPerUnit;
    // On a log scale, equal pixel steps are equal price ratios: price = low * e^units. On a linear
    // scale, price = low + units.
    p.price = scale.log ? scale.low.toDouble() * std::exp(units) : units + scale.low.toDouble();
    return p;
}

qint32 dateOfBarsBack(qint32 today, int barsBack, BarPeriod period)
{
    // Daily bars count weekdays back from rightEdgeDate(today, 0). Other periods step back whole
    // periods from today.
    if (period != BarPeriod::Daily)
        return addPeriods(period, today, -barsBack);
    return AddWeekdaysJulian(rightEdgeDate(today, 0), -barsBack);
}
