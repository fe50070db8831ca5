// The chart window's trendlines: the table, the automatic search and drawing a line
// with the mouse.
#include "NetChart.h"

#include "AutoLine.h"
#include "Dates.h"
#include "Dialogs.h"
#include "SurfaceWidget.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalBlocker>

#include <cstdlib>

namespace {

void tableFull()
{
    dialogs().message(QStringLiteral("no more lines"), QString(), MessageIcon::Information);
}

// The pixels a line drawn from a to b (and on as far again) may touch, squares included.
QRect lineBounds(const PlacedLine& line)
{
    const LineSegment seg = extendedSegment(line.start, line.stop);
    return QRect(seg.from, seg.to).normalized().adjusted(-3, -3, 3, 3);
}

// Draws a line on the surface's temporary layer and repaints only where it lies.
void drawTemporary(SurfaceWidget* pic, const PlacedLine& line, bool selected)
{
    DrawingSurface& s = pic->surface();
    {
        const QSignalBlocker quiet(&s);
        s.setPersistent(false);
        s.setLineWidth(1);
        ChartPainter::drawTrendLine(s, line, selected);
        s.setPersistent(true);
    }
    pic->update(lineBounds(line));
}

} // namespace

void NetChart::ClearTrendLines()
{
    m_model.trendLines.clear();
    ChartRedraw();
}

void NetChart::DrawAutoLine(int tMaxDays, int tDaysBack, bool tResistance)
{
    // With tResistance the line is the one the lows rest on, labelled below its start.
    const AutoLineSide side = tResistance ? AutoLineSide::UnderLows : AutoLineSide::OverHighs;
    // The search shows each candidate and lets events run, which may load another
    // symbol into this window or close it: it works on the bars as they were.
    const QVector<DailyBar> bars = m_model.bars;
    const BarSeries series{bars.constData(), int(bars.size())};
    QPointer<NetChart> alive(this);
    const AutoLineResult result =
        searchAutoLine(series, m_model.view.newestVisible, tMaxDays, tDaysBack, side, [&](const TrendLine& candidate) {
            drawTemporary(m_pic, placeTrendLine(m_model.view, m_model.scale, m_model.rightEdge, candidate), false);
            QCoreApplication::processEvents();
            return !alive.isNull();
        });
    if (!alive)
        return;
    if (result.found && !m_model.trendLines.add(result.line))
        tableFull();
    ChartRedraw();
}

void NetChart::linePressed(QPointF pos)
{
    m_linePress = true;
    m_lineStart = pointAt(m_model.view, m_model.scale, qRound(pos.x()), qRound(pos.y()));
}

TrendLine NetChart::lineTo(QPointF pos) const
{
    const qint32 today = DateToJulian(Today());
    const ChartPoint end = pointAt(m_model.view, m_model.scale, qRound(pos.x()), qRound(pos.y()));
    TrendLine line;
    line.startDate = dateOfBarsBack(today, m_lineStart.barsBack);
    line.startPrice = float(m_lineStart.price);
    line.stopDate = dateOfBarsBack(today, end.barsBack);
    line.stopPrice = float(end.price);
    line.kind = TrendLineKind::Plain;
    return line;
}

void NetChart::lineMoved(QPointF pos)
{
    const TrendLine band = lineTo(pos);
    if (m_model.mouseMode == ChartModel::MouseMode::None) {
        m_model.mouseMode = ChartModel::MouseMode::TrendLine;
        m_model.trendLines.scratch() = band;  // the start anchor
    }
    m_pic->surface().refresh();
    drawTemporary(m_pic, placeTrendLine(m_model.view, m_model.scale, m_model.rightEdge, band), true);
}

void NetChart::lineReleased(QPointF pos)
{
    m_linePress = false;
    if (m_model.mouseMode != ChartModel::MouseMode::TrendLine)
        return;
    m_model.mouseMode = ChartModel::MouseMode::None;
    TrendLine& scratch = m_model.trendLines.scratch();
    scratch = lineTo(pos);
    // A click, or a drag within a day or two, is no line.
    if (std::abs(scratch.stopDate - scratch.startDate) > 2 && !m_model.trendLines.add(scratch))
        tableFull();
    ChartRedraw();
}
