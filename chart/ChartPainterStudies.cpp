// The studies and lines drawn over the price pane: the WrenBands, the moving average
// and the trendlines.
#include "ChartPainter.h"

#include "ChartColours.h"
#include "DrawingSurface.h"
#include "WrenBands.h"

namespace {

PixelRect pixelRect(const ChartBox& b)
{
    return PixelRect{b.left, b.top, b.right, b.bottom};
}

} // namespace

void ChartPainter::drawWrenBands(const ChartModel& model, DrawingSurface& s)
{
    double price = 0;
    if (!currentPrice(model.view, model.series(), model.quote.ECN, price))
        return;
    WrenBandBoxes boxes;
    if (!wrenBandBoxes(model.view, model.scale, price, boxes))
        return;
    s.fillRect(pixelRect(boxes.outer), chartColours().bandOuterColour);
    s.fillRect(pixelRect(boxes.inner), chartColours().bandInnerColour);
}

void ChartPainter::drawMovingAverage(const ChartModel& model, DrawingSurface& s)
{
    movingAverage(model.view, model.scale, model.series(), model.maLength, m_average);
    if (m_average.empty())
        return;
    const ChartColours& colours = chartColours();
    const auto colour = [&colours](const AveragePoint& p) {
        return p.openAbove ? colours.maColourAbove : colours.maColourBelow;
    };
    s.setLineWidth(model.view.chartType == ChartType::Candles ? 2 : 1);
    s.setPoint(m_average.front().x, m_average.front().y, colour(m_average.front()));
    // Each segment takes the colour of the point it leaves: one polyline per run of
    // points of one colour, ending on the first point of the next run.
    const auto at = [this](size_t k) { return QPoint(roundEven(m_average[k].x), m_average[k].y); };
    size_t k = 0;
    while (k + 1 < m_average.size()) {
        const bool above = m_average[k].openAbove;
        m_points.clear();
        m_points << at(k);
        do
            m_points << at(++k);
        while (k + 1 < m_average.size() && m_average[k].openAbove == above);
        s.setForeColor(colour(m_average[k - 1]));
        s.polyline(m_points);
    }
    s.setLineWidth(1);
}

void ChartPainter::drawTrendLine(DrawingSurface& s, const PlacedLine& line, bool selected)
{
    const ColorValue yellow = qbColor(PaletteIndex::Yellow);
    const LineSegment seg = extendedSegment(line.start, line.stop);
    s.line(seg.from.x(), seg.from.y(), seg.to.x(), seg.to.y(), yellow);
    if (!selected)
        return;
    const QPoint middle = (line.start + line.stop) / 2;
    for (const QPoint& p : {line.start, line.stop, middle})
        s.frameBox(p.x() - 2, p.y() - 2, p.x() + 2, p.y() + 2, yellow);
}

void ChartPainter::drawTrendlines(const ChartModel& model, DrawingSurface& s)
{
    s.setLineWidth(1);
    model.trendLines.forEachLine([&](const TrendLine& line) {
        drawTrendLine(s, placeTrendLine(model.view, model.scale, model.rightEdge, line), false);
    });
    s.setForeColor(ChartColour::kLabel);
    model.trendLines.forEachLine([&](const TrendLine& line) {
        if (!line.automatic())
            return;
        const PlacedLine placed = placeTrendLine(model.view, model.scale, model.rightEdge, line);
        const PixelRect box = pixelRect(labelBox(line.kind, placed.start));
        s.fillRect(box, chartColours().bandInnerColour);
        s.drawText(box, QString::number(line.labelValue), 5);
    });
    s.setLineWidth(1);
}
