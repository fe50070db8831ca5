// The chart window's trendlines: the table, the automatic search and drawing a line
// with the mouse.
#include "NetChart.h"

#include "AutoLine.h"
#include "Dates.h"
#include "Dialogs.h"
#include "SurfaceWidget.h"
#include "TrendLineFile.h"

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
void drawTemporary(SurfaceWidget* pic, const ChartView& view, const PlacedLine& line, bool selected)
{
    DrawingSurface& s = pic->surface();
    {
        const QSignalBlocker quiet(&s);
        s.setPersistent(false);
        s.setLineWidth(1);
        ChartPainter::drawTrendLine(s, view, line, selected);
        s.setPersistent(true);
    }
    pic->update(lineBounds(line));
}

} // namespace

void NetChart::ClearTrendLines()
{
    m_model.trendLines.clear();
    saveLines();
    ChartRedraw();
}

void NetChart::loadLines()
{
    // A file of which some lines could not be read keeps the rest; the next change
    // writes only those.
    (void)loadTrendLines(m_model.ticker, m_model.trendLines);
}

void NetChart::saveLines()
{
    if (m_model.ticker.isEmpty() || trendLineFileName(m_model.ticker).isEmpty())
        return;
    QString why;
    if (!saveTrendLines(m_model.ticker, m_model.trendLines, &why))
        dialogs().message(why, QString(), MessageIcon::Exclamation);
}

void NetChart::addLine(const TrendLine& line)
{
    if (!m_model.trendLines.add(line)) {
        tableFull();
        return;
    }
    saveLines();
}

void NetChart::DrawAutoLine(int tMaxDays, int tDaysBack, bool tResistance)
{
    // With tResistance the line is the one the lows rest on, labelled below its start.
    const AutoLineSide side = tResistance ? AutoLineSide::UnderLows : AutoLineSide::OverHighs;
    const BarSeries series{m_model.bars.constData(), int(m_model.bars.size())};
    const AutoLineResult result = searchAutoLine(series, m_model.view.newestVisible, tMaxDays, tDaysBack, side);
    if (result.found)
        addLine(result.line);
    ChartRedraw();
}

void NetChart::linePressed(QPointF pos, int lineMode)
{
    m_lineMode = lineMode;
    m_lineStart = pointAt(m_model.view, m_model.scale, qRound(pos.x()), qRound(pos.y()));
    m_pressDate = dateOfBarsBack(DateToJulian(Today()), m_lineStart.barsBack, m_model.view.period);
}

TrendLine NetChart::lineTo(QPointF pos) const
{
    const qint32 today = DateToJulian(Today());
    const ChartPoint end = pointAt(m_model.view, m_model.scale, qRound(pos.x()), qRound(pos.y()));
    TrendLine line;
    line.startDate = dateOfBarsBack(today, m_lineStart.barsBack, m_model.view.period);
    line.startPrice = float(m_lineStart.price);
    line.stopDate = dateOfBarsBack(today, end.barsBack, m_model.view.period);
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
    drawTemporary(m_pic, m_model.view, placeTrendLine(m_model.view, m_model.scale, m_model.rightEdge, band), true);
}

void NetChart::lineReleased(QPointF pos)
{
    if (m_model.mouseMode != ChartModel::MouseMode::TrendLine)
        return;
    m_model.mouseMode = ChartModel::MouseMode::None;
    TrendLine& scratch = m_model.trendLines.scratch();
    scratch = lineTo(pos);
    // A click, or a drag within a day or two, is no line.
    if (std::abs(scratch.stopDate - scratch.startDate) > 2)
        addLine(scratch);
    ChartRedraw();
}
