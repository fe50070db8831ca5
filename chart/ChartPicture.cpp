/*
 * Draws a chart of one symbol into an image without a chart window. It fills a fresh ChartModel
 * from the symbol's stored bars, the quote index's company name and the options, and splits the
 * studies into price overlays and numbered panes. The chart font is measured on a drawing surface
 * before the panes are laid out. The right edge is set on the newest stored bar's date, and
 * automatic lines, when asked for, are searched after a first layout. One ChartPainter redraw and
 * the caption box then fill the surface, whose kept image is returned.
 */
#include "ChartPicture.h"

#include "AutoLine.h"
#include "ChartBars.h"
#include "ChartColours.h"
#include "ChartPainter.h"
#include "DrawingSurface.h"
#include "QuoteIndex.h"
#include "TrendLineFile.h"
#include "UiFont.h"

#include <algorithm>

// Pane 1 is the volume pane, so one fewer than kMaxStudies panes is left for studies.
int maxPictureStudyPanes() { return ChartView::kMaxStudies - 1; }

bool drawChartPicture(const QString& symbol, const ChartPictureOptions& options, QImage& image, QString& why)
{
    if (options.size.width() < 100 || options.size.height() < 100 || options.size.width() > 10000
        || options.size.height() > 10000) {
        why = QStringLiteral("a picture is 100 to 10000 pixels each way");
        return false;
    }
    ChartModel model;
    model.ticker = symbol.trimmed().toUpper();
    if (!chartBarsOf(model.ticker, options.period, model.bars, why))
        return false;
    // Raising barsVersion marks the new bars as changed for anything keyed on it, such as a
    // painter's study cache.
    ++model.barsVersion;
    EmptyQuote(model.quote);
    model.quote.CompanyName.clear();
    QString key = model.ticker;
    if (quoteIndex().isOpen()) {
        // The company name is looked up only while the quote index is open; a symbol not found
        // there keeps the cleared name.
        if (const qint32 n = FindQuote(key); n > 0)
            model.quote.CompanyName = ReadQuote(n).CompanyName;
    }
    // The latest price is the newest close: the picture shows the stored history.
    model.quote.Ticker = model.ticker;
    model.loaded = true;

    ChartView& v = model.view;
    v.chartType = options.type;
    v.period = options.period;
    model.logScale = options.log;
    model.maLength = options.maLength;
    v.studyCount = 1;
    for (const StudyChoice& choice : options.studies) {
        if (isOverlay(choice.kind)) {
            model.overlays.push_back(choice);
            continue;
        }
        if (v.studyCount >= ChartView::kMaxStudies) {
            why = QStringLiteral("at most %1 study panes besides the volume").arg(maxPictureStudyPanes());
            return false;
        }
        // studyCount is raised before it is used, so the first pane study goes to pane 2; overlays
        // are not counted against the limit.
        model.paneStudies[size_t(++v.studyCount)] = choice;
    }

    DrawingSurface surface(options.size.width(), options.size.height());
    surface.setFont(chartFont());
    surface.setPixelScale();
    surface.setPersistent(true);
    // The font must be set before these measurements, and the text sizes feed LayoutPanes, so
    // these steps keep this order.
    v.charWidth = surface.textWidth(QStringLiteral("0"));
    v.textHeight = surface.textHeight(QStringLiteral("0"));
    LayoutPanes(v, surface.width(), surface.height());
    // Example: a plotRight of 1000 and 100 bars give int(1000 / 101.5) = 9 pixels per bar.
    if (options.bars > 0) {
        // n bars and the right margin of 1.5 bars across the plotting width.
        v.barSpacing = std::clamp(int(v.plotRight / (options.bars + 1.5)), 1, 200);
    }

    // The right edge stands on the newest bar's day.
    qint32 today = 0;
    // Bars run newest first, so the first non-empty bar is the newest trading day; with none,
    // today stays 0.
    for (const DailyBar& bar : model.bars) {
        if (!bar.isEmpty()) {
            today = bar.Date;
            break;
        }
    }
    (void)loadTrendLines(model.ticker, model.trendLines);
    ChartPainter painter;
    if (options.wrenLines) {
        // searchAutoLine starts from v.newestVisible, which only a layout sets, so the chart is
        // laid out here once before the redraw lays it out again.
        layoutChart(model, surface.height(), today);
        for (AutoLineSide side : {AutoLineSide::UnderLows, AutoLineSide::OverHighs}) {
            const AutoLineResult found = searchAutoLine(model.series(), v.newestVisible, 120, 0, side);
            if (found.found)
                model.trendLines.add(found.line);
        }
    }
    painter.redraw(model, surface, today);
    ChartPainter::drawCaptionBox(model, surface);
    image = surface.persistentImage();
    return true;
}
