/*
 * Paints a chart model onto a drawing surface. redraw lays the model out first, then draws from
 * the background layers up to the price bars, so the bars sit on top of the grid, volume, studies
 * and lines. The painter keeps the price-axis and date-axis layouts in members: drawYScale and
 * drawDates fill them, and drawTodayAndVolume reads the month marks that drawDates left. The
 * model's chartDate is cleared at the start of each redraw and set again from the newest drawn
 * bar, and drawCaptionBox then shows it.
 */
#include "ChartPainter.h"

#include "ChartColours.h"
#include "ChartCursor.h"
#include "DrawingSurface.h"
#include "Format.h"
#include "VolumePane.h"

#include <QSignalBlocker>

namespace {

void dottedLine(DrawingSurface& s, int x1, int y1, int x2, int y2)
{
    // The style goes back to solid afterwards, so that later lines on the shared surface are not
    // dotted.
    s.setLineStyle(LineStyle::Dot);
    s.line(x1, y1, x2, y2, ChartColour::kGrid);
    s.setLineStyle(LineStyle::Solid);
}

// Bars wider than a pixel are drawn light grey.
ColorValue barColour(int barSpacing)
{
    // barPenWidth above 1 means the pen is wide enough for a light grey to read; thin bars stay
    // white.
    return barPenWidth(barSpacing) > 1 ? ChartColour::kLightGrey : ChartColour::kWhite;
}

// Calls draw(x, bar) for every bar with a close above 0 from one slot left of the
// chart to the right edge, oldest first.
template <typename Draw>
void forEachDrawnBar(const ChartModel& model, Draw draw)
{
    const ChartView& v = model.view;
    const BarSeries bars = model.series();
    // A negative newestVisible means the right edge lies past the newest bar, so the walk stops at
    // slot 0.
    const int newest = std::max(v.newestVisible, 0);
    // Starting one slot past firstHidden, capped at the oldest bar, lets a close line run in from
    // off the left edge. Going oldest first gives the close line its points from left to right.
    for (int i = std::min(v.firstHidden + 1, bars.count - 1); i >= newest; --i) {
        const DailyBar& bar = bars.bars[i];
        if (bar.Close > 0)
            draw(barX(v, i), bar);
    }
}

} // namespace

void ChartPainter::redraw(ChartModel& model, DrawingSurface& s, qint32 today)
{
    // The blocker holds the surface's signals until redraw returns, so none are emitted part way
    // through the drawing.
    const QSignalBlocker quiet(&s);
    // Layout comes first because every step below reads the offsets, scale and pane edges that it
    // sets.
    layoutChart(model, s.height(), today);
    // Cleared here so that drawTodayAndVolume can set it from the newest bar it meets; if no bar
    // is drawn it stays 0 and the caption box shows no date.
    model.chartDate = 0;

    s.setPersistent(true);
    s.setBackColor(chartColours().chartBackColour);
    s.cls();
    s.setDrawMode(DrawMode::Copy);
    s.setLineStyle(LineStyle::Solid);
    s.setLineWidth(1);
    // The pane separators are skipped while the chart is being dragged.
    if (!model.dragging() && model.view.studyCount > 0)
        drawSeparators(model, s);

    if (model.view.wrenBands)
        drawWrenBands(model, s);
    drawYScale(model, s);
    drawDates(model, s);
    drawTodayAndVolume(model, s);
    drawStudyPanes(model, s);
    drawMovingAverage(model, s);
    drawOverlays(model, s);
    drawTrendlines(model, s);

    // The bars are drawn last, over the grid, volume, studies and trend lines.
    switch (model.view.chartType) {
    case ChartType::Bars: drawBars(model, s); break;
    case ChartType::Candles: drawCandles(model, s); break;
    case ChartType::Line: drawCloseLine(model, s); break;
    default: break;
    }
    // drawBars and drawCloseLine leave a pen width set by barPenWidth, so it is reset to 1 for
    // whatever draws next.
    s.setLineWidth(1);
}

void ChartPainter::drawCaptionBox(const ChartModel& model, DrawingSurface& s)
{
    const QSignalBlocker quiet(&s);
    // With no bar drawn at the last redraw the date is left empty, and captionLine2 then shows
    // only the program name.
    const QString date =
        model.chartDate ? formatDate(dateOfJulian(model.chartDate), QStringLiteral("mmm d yyyy")) : QString();
    const CaptionBox c = captionBox(model.ticker, model.quote.CompanyName, date, model.view.textHeight,
                                    [&s](const QString& text) { return s.textWidth(text); });
    const PixelRect box{c.box.left, c.box.top, c.box.right, c.box.bottom};
    s.setPersistent(true);
    s.fillRect(box, qbColor(PaletteIndex::Navy));
    s.frameRect(box, qbColor(PaletteIndex::Blue));
    s.setForeColor(qbColor(PaletteIndex::White));
    const int h = model.view.textHeight;
    // The text sits 5 pixels in and 4 down inside the box, one textHeight per line, within the 8
    // extra pixels that captionBox added to the box's height.
    s.drawText(PixelRect{box.left + 5, box.top + 4, box.right, box.top + 4 + h}, c.lines[0], 7);
    s.drawText(PixelRect{box.left + 5, box.top + 4 + h, box.right, box.top + 4 + 2 * h}, c.lines[1], 7);
}

void ChartPainter::drawSeparators(const ChartModel& model, DrawingSurface& s)
{
    const ChartView& v = model.view;
    for (int k = 1; k <= v.studyCount; ++k) {
        // paneEdge[k] is the top of study pane k; each separator is a raised edge two pixels tall
        // across the surface.
        const int y = roundEven(v.paneEdge[k]);
        s.drawEdge(PixelRect{2, y, v.width - 2, y + 2}, Edge::RaisedInner);
    }
}

void ChartPainter::drawYScale(const ChartModel& model, DrawingSurface& s)
{
    const ChartView& v = model.view;
    // The layout goes into m_axis, which is reused from one redraw to the next.
    layoutPriceAxis(v, model.scale, m_axis);
    s.setForeColor(ChartColour::kLabel);
    const bool grid = model.gridShown();
    for (const PriceLabel& label : m_axis.labels) {
        if (grid)
            dottedLine(s, 0, label.y, v.plotRight - 1, label.y);
        s.drawText(PixelRect{v.plotRight + 3, label.top, v.width, label.top + 20},
                   formatNumber(label.value, m_axis.format), 7);
    }
}

void ChartPainter::drawDates(const ChartModel& model, DrawingSurface& s)
{
    const ChartView& v = model.view;
    // m_marks is filled here and read again by drawTodayAndVolume for the month grid, so drawDates
    // must run first.
    layoutDateAxis(v, model.rightEdge, m_marks);
    s.setForeColor(ChartColour::kLabel);
    const int markTop = roundEven(v.paneBottom + 1.6 * v.textHeight);
    const int monthTop = v.paneBottom + v.textHeight + 2;
    for (const DateMark& mark : m_marks) {
        const QString text = dateMarkText(mark);
        if (mark.kind == DateMark::Kind::Month) {
            // A month mark gets a tick from 1.6 line heights below the panes down to the bottom,
            // with its name just to the right of it.
            s.line(mark.x, markTop, mark.x, v.height - 1, ChartColour::kGrid);
            s.drawText(PixelRect{mark.x + 6, monthTop, v.width, monthTop + 20}, text, 7);
        } else {
            // Any other mark is centred on its x: "12" with a charWidth of 7 spans x - 7 to x + 7.
            const int half = roundEven(text.size() * v.charWidth / 2.0);
            s.drawText(PixelRect{mark.x - half, v.paneBottom + 2, mark.x + half, v.paneBottom + 22}, text, 8);
        }
    }
}

void ChartPainter::drawTodayAndVolume(ChartModel& model, DrawingSurface& s)
{
    const ChartView& v = model.view;
    const BarSeries bars = model.series();
    const QuoteRecord& q = model.quote;
    if (q.ECN != 0 && v.dayOffset >= 0)
        s.setForeColor(ChartColour::kWhite);

    double price = 0;
    const bool hasPrice = currentPrice(v, bars, q.ECN, price);

    // The volume label is filled in navy right of the plotting area whenever volumeLabel yields
    // one.
    if (VolumeLabel label; volumeLabel(v, model.volume, bars, label)) {
        const PixelRect r{v.plotRight + 1, label.top, v.width, label.bottom};
        s.fillRect(r, qbColor(PaletteIndex::Navy));
        s.drawText(r, label.text, 4);
    }

    VolumeWalk volume(v, model.volume, bars);
    const bool everySlot = !model.dragging() && v.barSpacing > 17;
    const bool mondayGrid = model.gridShown();
    bool mondayFlag = false;
    bool first = true;
    // The day of week walks back from the right edge's date, with 1 used when no edge is set; the
    // step in the loop turns a Monday into the Friday before, since slots hold weekdays only.
    int dow = model.rightEdge ? dateOfJulian(model.rightEdge).dayOfWeek() : 1;
    const bool daily = v.period == BarPeriod::Daily;
    if (!daily && mondayGrid && !everySlot) {
        // Weekly and monthly charts rule their month marks.
        for (const DateMark& mark : m_marks) {
            if (mark.kind == DateMark::Kind::Month)
                dottedLine(s, mark.x, 0, mark.x, v.paneBottom);
        }
    }
    int i = v.newestVisible;
    s.setLineWidth(1);
    // x moves left one slot at a time while i moves to older bars, so both stay on the same slot.
    for (int x = rightSlotX(v); x > 0; x -= v.barSpacing, ++i, dow = dow == 1 ? 5 : dow - 1) {
        // With a spacing of 4 or more, mondayFlag is true at every other slot, so the daily Monday
        // rule falls on alternate Mondays (five slots apart, which flips the parity); below a
        // spacing of 4 no Monday rule is drawn.
        if (everySlot || (daily && dow == 1 && mondayFlag && mondayGrid))
            dottedLine(s, x, 0, x, v.paneBottom);
        mondayFlag = v.barSpacing >= 4 && !mondayFlag;

        if (!bars.inRange(i) || bars.bars[i].isEmpty())
            continue;
        const DailyBar& bar = bars.bars[i];
        // Only the first non-empty slot, the newest drawn bar, sets chartDate and gets the quote
        // marks and the price label.
        if (first) {
            first = false;
            model.chartDate = bar.Date;
            const int x0 = roundEven(x + 0.6 * v.barSpacing);
            // The bid, ask and last-trade ticks are drawn only when slot 0, the newest bar, is on
            // screen. They sit 0.2 to 0.7 spacings right of x0, and the aqua line runs back from
            // the trade price to x0 and then to the bar's close.
            if (i == 0) {
                const int tickFrom = roundEven(x0 + 0.2 * v.barSpacing);
                const int tickTo = roundEven(x0 + 0.7 * v.barSpacing);
                if (q.Bid > 0) {
                    const int y = priceY(model.scale, q.Bid);
                    s.line(tickFrom, y, tickTo, y, qbColor(PaletteIndex::Red));
                }
                if (q.Ask > 0) {
                    const int y = priceY(model.scale, q.Ask);
                    s.line(tickFrom, y, tickTo, y, qbColor(PaletteIndex::Lime));
                }
                if (q.ECN > 0) {
                    const int y = priceY(model.scale, q.ECN);
                    s.line(tickTo, y, x0, y, qbColor(PaletteIndex::Aqua));
                    s.lineTo(x0, priceY(model.scale, bar.Close), qbColor(PaletteIndex::Aqua));
                }
            }
            if (hasPrice) {
                const int y = priceY(model.scale, price);
                // The box is 1.4 line heights tall, centred on the price's y, in the label strip.
                const PixelRect box{v.plotRight + 1, roundEven(y - 0.7 * v.textHeight), v.width,
                                    roundEven(y + 0.7 * v.textHeight)};
                s.fillRect(box, qbColor(PaletteIndex::Navy));
                s.frameRect(box, qbColor(PaletteIndex::Blue));
                PixelRect inner = box;
                inner.inflate(-2, 0);
                s.drawText(inner, QLatin1Char(' ') + formatNumber(price, QStringLiteral("#,###,###.00")), 4);
            }
        }
        // Volume is drawn only when a volume pane exists (studyCount above 0) and the bar traded;
        // a spike gets a green or red block from volume.step.
        if (v.studyCount > 0 && bar.Volume != 0) {
            const VolumeBar b = volume.step(i);
            s.line(x, b.bottom, x, b.top, ChartColour::kWhite);
            if (b.spike)
                s.fillBox(x, b.top, x + 1, b.spikeTop, b.rising ? ChartColour::kGreen : ChartColour::kRed);
        }
    }
}

void ChartPainter::drawBars(const ChartModel& model, DrawingSurface& s)
{
    const int t = barTickLength(model.view.barSpacing);
    s.setLineWidth(barPenWidth(model.view.barSpacing));
    s.setForeColor(barColour(model.view.barSpacing));
    forEachDrawnBar(model, [&](int x, const DailyBar& bar) {
        const int yO = priceY(model.scale, bar.Open);
        const int yC = priceY(model.scale, bar.Close);
        m_points.clear();
        // One polyline per bar: the open tick on the left, up to the high, down to the low, back
        // to the close, and the close tick on the right, two pixels longer than the open tick.
        m_points << QPoint(x - t, yO) << QPoint(x, yO) << QPoint(x, priceY(model.scale, bar.High))
                 << QPoint(x, priceY(model.scale, bar.Low) + 1) << QPoint(x, yC) << QPoint(x + t + 2, yC);
        s.polyline(m_points);
    });
}

void ChartPainter::drawCandles(const ChartModel& model, DrawingSurface& s)
{
    const int h = barTickLength(model.view.barSpacing);
    s.setLineWidth(1);
    forEachDrawnBar(model, [&](int x, const DailyBar& bar) {
        const int yO = priceY(model.scale, bar.Open);
        const int yC = priceY(model.scale, bar.Close);
        s.line(x, priceY(model.scale, bar.High), x, priceY(model.scale, bar.Low) + 1, ChartColour::kWhite);
        // A close y below the open y gives a filled white body; otherwise, equal included, the
        // body is red with a white frame.
        if (yC < yO) {
            s.fillBox(x - h, yO, x + h, yC, ChartColour::kWhite);
        } else {
            s.fillBox(x - h, yO, x + h, yC, ChartColour::kRed);
            s.frameBox(x - h, yO, x + h, yC, ChartColour::kWhite);
        }
    });
}

void ChartPainter::drawCloseLine(const ChartModel& model, DrawingSurface& s)
{
    s.setLineWidth(barPenWidth(model.view.barSpacing));
    s.setForeColor(barColour(model.view.barSpacing));
    m_points.clear();
    forEachDrawnBar(model, [&](int x, const DailyBar& bar) { m_points << QPoint(x, priceY(model.scale, bar.Close)); });
    // A single close is also set as a pixel, so a chart with one drawn bar still marks it.
    if (m_points.size() == 1)
        s.setPoint(m_points.front().x(), m_points.front().y());
    s.polyline(m_points);
}
