// The studies and lines drawn over the price pane: the WrenBands, the moving average
// and the trendlines.
#include "ChartPainter.h"

#include "ChartColours.h"
#include "DrawingSurface.h"
#include "WrenBands.h"

#include <cmath>

namespace {

// Copies the four edges of a chart box into a pixel rectangle in the same left, top, right, bottom
// order, so boxes from the studies can be handed straight to fillRect and drawText.
PixelRect pixelRect(const ChartBox& b)
{
    return PixelRect{b.left, b.top, b.right, b.bottom};
}

} // namespace

void ChartPainter::drawWrenBands(const ChartModel& model, DrawingSurface& s)
{
    double price = 0;
    // With no price there is nothing to place the bands on, so nothing is drawn; the same holds
    // when wrenBandBoxes finds no boxes for the current view and scale.
    if (!currentPrice(model.view, model.series(), model.quote.ECN, price))
        return;
    WrenBandBoxes boxes;
    if (!wrenBandBoxes(model.view, model.scale, price, boxes))
        return;
    // The outer box is filled first so that the inner box lies over it.
    s.fillRect(pixelRect(boxes.outer), chartColours().bandOuterColour);
    s.fillRect(pixelRect(boxes.inner), chartColours().bandInnerColour);
}

void ChartPainter::drawMovingAverage(const ChartModel& model, DrawingSurface& s)
{
    // m_average is refilled in place on each redraw; an empty result draws nothing.
    movingAverage(model.view, model.scale, model.series(), model.maLength, m_average);
    if (m_average.empty())
        return;
    const ChartColours& colours = chartColours();
    const auto colour = [&colours](const AveragePoint& p) {
        return p.openAbove ? colours.maColourAbove : colours.maColourBelow;
    };
    // Candle charts draw the average two pixels wide; the width is set back to 1 at the end, so
    // the trendlines and bars drawn after it start at one pixel.
    s.setLineWidth(model.view.chartType == ChartType::Candles ? 2 : 1);
    // The first point is set on its own because the loop below needs at least two points, so an
    // average of a single point still shows as a dot.
    s.setPoint(m_average.front().x, m_average.front().y, colour(m_average.front()));
    // Each segment takes the colour of the point it leaves: one polyline per run of
    // points of one colour, ending on the first point of the next run.
    const auto at = [this](size_t k) { return QPoint(roundEven(m_average[k].x), m_average[k].y); };
    // Worked case: flags above, above, below, below give a first run of points 0 to 2 in the above
    // colour, then a run of points 2 to 3 in the below colour; neighbouring runs share their
    // boundary point, so the line has no gap.
    size_t k = 0;
    while (k + 1 < m_average.size()) {
        const bool above = m_average[k].openAbove;
        m_points.clear();
        m_points << at(k);
        do
            m_points << at(++k);
        while (k + 1 < m_average.size() && m_average[k].openAbove == above);
        // When the do-while stops, k is either the last point or the first point of the next
        // colour, and every point from the run's start to k - 1 has the run's flag, so k - 1 gives
        // the run's colour.
        s.setForeColor(colour(m_average[k - 1]));
        s.polyline(m_points);
    }
    s.setLineWidth(1);
}

void ChartPainter::drawTrendLine(DrawingSurface& s, const ChartView& view, const PlacedLine& line, bool selected)
{
    const ColorValue yellow = qbColor(PaletteIndex::Yellow);
    // The segment is cut to the price pane: rows from paneEdge[0] to one row above paneEdge[1],
    // columns up to plotRight, with a left bound so far out that only the top, bottom and right
    // edges cut it; a line wholly outside is not drawn.
    LineSegment seg = extendedSegment(line.start, line.stop);
    if (clipSegment(seg.from, seg.to, -1000000, roundEven(view.paneEdge[0]), view.plotRight,
                    roundEven(view.paneEdge[1]) - 1))
        s.line(seg.from.x(), seg.from.y(), seg.to.x(), seg.to.y(), yellow);
    if (!selected)
        return;
    // The midpoint lies between the two anchors, not on the extended segment, so the three handles
    // sit on the line as placed.
    const QPoint middle = (line.start + line.stop) / 2;
    for (const QPoint& p : {line.start, line.stop, middle})
        s.frameBox(p.x() - 2, p.y() - 2, p.x() + 2, p.y() + 2, yellow);
}

void ChartPainter::drawTrendlines(const ChartModel& model, DrawingSurface& s)
{
    s.setLineWidth(1);
    // Every line is drawn in a first pass and the labels of automatic lines in a second, so no
    // line is drawn over a label.
    model.trendLines.forEachLine([&](const TrendLine& line) {
        drawTrendLine(s, model.view, placeTrendLine(model.view, model.scale, model.rightEdge, line), false);
    });
    s.setForeColor(ChartColour::kLabel);
    model.trendLines.forEachLine([&](const TrendLine& line) {
        if (!line.automatic())
            return;
        const PlacedLine placed = placeTrendLine(model.view, model.scale, model.rightEdge, line);
        const PixelRect box = pixelRect(labelBox(line.kind, placed.start));
        // A label is skipped when its box reaches above the price pane, reaches below it, or
        // starts right of plotRight; a box that only crosses plotRight is still drawn.
        if (box.top < model.view.paneEdge[0] || box.bottom > model.view.paneEdge[1] || box.left > model.view.plotRight)
            return;
        s.fillRect(box, chartColours().bandInnerColour);
        s.drawText(box, QString::number(line.labelValue), 5);
    });
    s.setLineWidth(1);
}

const SlotStudy& ChartPainter::studyOf(const ChartModel& model, const StudyChoice& choice)
{
    // The cache holds only while the bar buffer's address, its length and the model's barsVersion
    // all stay the same; a change in any of them empties it.
    if (m_studyBars != model.bars.constData() || m_studyCount != model.bars.size() || m_studyVersion != model.barsVersion) {
        m_studies.clear();
        m_studyBars = model.bars.constData();
        m_studyCount = int(model.bars.size());
        m_studyVersion = model.barsVersion;
    }
    // Choices are matched with ==, so two choices that compare equal share one computed study.
    for (const CachedStudy& c : m_studies) {
        if (c.choice == choice)
            return c.study;
    }
    // Parameters edited over and over would pile up: keep the last few.
    if (m_studies.size() >= 16)
        m_studies.erase(m_studies.begin());
    // With 16 entries held, a 17th distinct choice evicts the earliest added one before it is
    // computed into the new last entry.
    m_studies.push_back({choice, {}});
    computeSlotStudy(choice, model.series(), m_studies.back().study);
    // The returned reference points into m_studies and holds only until the next call, which may
    // erase an entry or grow the vector.
    return m_studies.back().study;
}

void ChartPainter::polylineWithin(DrawingSurface& s, int top, int bottom, int right)
{
    // Runs of points inside keep one polyline; a segment leaving or entering the rows is
    // cut at their edge. A polyline leaves out its last point, which is set apart.
    const auto flush = [this, &s] {
        if (m_clipped.size() > 1) {
            s.polyline(m_clipped);
            s.setPoint(m_clipped.back().x(), m_clipped.back().y());
        }
        m_clipped.clear();
    };
    m_clipped.clear();
    // Each pair of neighbouring points is one segment; with fewer than two points no segment
    // exists and nothing is drawn here.
    for (qsizetype k = 0; k + 1 < m_points.size(); ++k) {
        QPoint a = m_points[k];
        QPoint b = m_points[k + 1];
        // A segment wholly inside the rows and left of right is kept as it is; otherwise
        // clipSegment may move a and b to the edges, or report that nothing is visible, which ends
        // the current run.
        const bool whole = a.y() >= top && a.y() <= bottom && b.y() >= top && b.y() <= bottom && a.x() <= right && b.x() <= right;
        if (!whole && !clipSegment(a, b, -100000, top, right, bottom)) {
            flush();
            continue;
        }
        // A segment continues the run only if it starts where the last one ended; a start moved by
        // clipping, or a gap left by a skipped segment, begins a new polyline.
        if (m_clipped.isEmpty() || m_clipped.back() != a) {
            flush();
            m_clipped << a;
        }
        m_clipped << b;
    }
    // The last run is still open when the loop ends.
    flush();
}

namespace {

// The colours of a study's lines: the first light cyan, the second light red, the
// third (Bollinger's lower band) light cyan again.
ColorValue studyLineColour(StudyKind kind, size_t line)
{
    if (kind == StudyKind::Bollinger)
        return line == 0 ? qbColor(PaletteIndex::Fuchsia) : qbColor(PaletteIndex::Aqua);
    if (kind == StudyKind::Ema)
        return qbColor(PaletteIndex::Fuchsia);
    return line == 0 ? qbColor(PaletteIndex::Aqua) : qbColor(PaletteIndex::Red);
}

} // namespace

void ChartPainter::drawOverlays(const ChartModel& model, DrawingSurface& s)
{
    const ChartView& v = model.view;
    // Overlays use the same rows as the trendlines: from paneEdge[0] to one row above paneEdge[1].
    const int top = roundEven(v.paneEdge[0]);
    const int bottom = roundEven(v.paneEdge[1]) - 1;
    s.setLineWidth(1);
    for (const StudyChoice& choice : model.overlays) {
        const SlotStudy& study = studyOf(model, choice);
        for (size_t line = 0; line < study.lines.size(); ++line) {
            m_points.clear();
            const std::vector<double>& values = study.lines[line];
            // Slots are walked from the oldest toward index 0 at the right, starting one slot past
            // firstHidden and capped at the study's last slot; the lower bound of 0 leaves out the
            // negative slots right of the newest bar.
            for (int i = std::min(v.firstHidden + 1, int(values.size()) - 1); i >= std::max(v.newestVisible, 0); --i) {
                // NaN values, on empty slots and where the study is not yet defined, are skipped,
                // so the line joins across them instead of breaking.
                if (!std::isnan(values[size_t(i)]))
                    m_points << QPoint(barX(v, i), priceY(model.scale, values[size_t(i)]));
            }
            s.setForeColor(studyLineColour(choice.kind, line));
            polylineWithin(s, top, bottom, v.plotRight);
        }
    }
}

void ChartPainter::drawStudyPanes(const ChartModel& model, DrawingSurface& s)
{
    // Pane 1 is the volume pane, so study panes run from 2 to studyCount; a pane without a choice
    // is left empty.
    for (int pane = 2; pane <= model.view.studyCount; ++pane) {
        if (const std::optional<StudyChoice>& choice = model.paneStudies[size_t(pane)])
            drawStudyPane(model, s, pane, studyOf(model, *choice));
    }
}

void ChartPainter::drawStudyPane(const ChartModel& model, DrawingSurface& s, int pane, const SlotStudy& study)
{
    const ChartView& v = model.view;
    // The label row starts three pixels under the separator; the lines are cut one row above the
    // next pane's edge.
    const int paneTop = roundEven(v.paneEdge[pane]) + 3;
    const int paneBottom = roundEven(v.paneEdge[pane + 1]) - 1;
    s.setForeColor(ChartColour::kLabel);
    s.drawText(PixelRect{4, paneTop, v.plotRight, paneTop + v.textHeight + 2}, studyChoiceText(study.choice), 7);

    StudyPaneScale scale;
    if (!studyPaneScale(v, pane, study, scale))
        return;
    // Each level line sets the dot style only for itself and then restores solid, so the study
    // lines after it draw solid.
    if (model.gridShown()) {
        for (double level : studyLevels(study.choice.kind)) {
            const int y = scale.y(level);
            s.setLineStyle(LineStyle::Dot);
            s.line(0, y, v.plotRight - 1, y, ChartColour::kGrid);
            s.setLineStyle(LineStyle::Solid);
        }
    }
    // This range is bounded by the bar count rather than by each line's length, which matches the
    // lines computeSlotStudy makes, with one value per bar.
    const int from = std::min(v.firstHidden + 1, int(model.bars.size()) - 1);
    const int to = std::max(v.newestVisible, 0);
    s.setLineWidth(1);
    for (size_t line = 0; line < study.lines.size(); ++line) {
        const std::vector<double>& values = study.lines[line];
        // The third MACD line is drawn as vertical light grey strokes from the zero level to each
        // value, not as a line.
        if (study.choice.kind == StudyKind::Macd && line == 2) {
            const int zero = scale.y(0);
            for (int i = from; i >= to; --i) {
                if (!std::isnan(values[size_t(i)]))
                    s.line(barX(v, i), zero, barX(v, i), scale.y(values[size_t(i)]), ChartColour::kLightGrey);
            }
            continue;
        }
        m_points.clear();
        for (int i = from; i >= to; --i) {
            if (!std::isnan(values[size_t(i)]))
                m_points << QPoint(barX(v, i), scale.y(values[size_t(i)]));
        }
        s.setForeColor(studyLineColour(study.choice.kind, line));
        // A single point makes no segment for polylineWithin, so it is set as a dot here.
        if (m_points.size() == 1)
            s.setPoint(m_points.front().x(), m_points.front().y());
        polylineWithin(s, paneTop, paneBottom, v.plotRight);
    }

    double value = 0;
    if (studyLabelValue(v, study, value)) {
        const int y = scale.y(value);
        // The label box spans 1.4 text heights centred on the value's row, right of the plot: with
        // textHeight 10 and y 100 it runs from roundEven(93) to roundEven(107).
        const PixelRect r{v.plotRight + 1, roundEven(y - 0.7 * v.textHeight), v.width, roundEven(y + 0.7 * v.textHeight)};
        s.fillRect(r, qbColor(PaletteIndex::Navy));
        s.setForeColor(ChartColour::kLabel);
        s.drawText(r, studyLabelText(value), 4);
    }
}
