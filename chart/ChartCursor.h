#pragma once

#include "ChartBox.h"
#include "ChartRange.h"
#include "ChartView.h"
#include "DailyBar.h"

#include <QString>

// What the chart shows under the mouse: the pointer shape by position, the tracking
// crosshair with its price and day labels, and the text of the bar tip. Plain
// arithmetic on the layout, so that the window only paints what these give.

enum class ChartPointer {
    Cross,     // the panes: drawing, tracking
    OpenHand,  // the date axis: a press drags the chart in time
    Arrow,     // the price-label strip
    SplitV,    // a pane boundary: a press drags it
};

// The pointer at (x, y) with no button held: the open hand below the panes, the arrow
// right of the plotting area, the vertical-resize arrows where a press grabs a pane
// boundary, the cross elsewhere.
ChartPointer pointerAt(const ChartView& view, int x, int y);

// The crosshair at the mouse position (x, y) for the day `today` (yyyymmdd).
struct Crosshair {
    int barsBack = 0;   // the bar under the mouse, in weekdays back from today
    qint32 date = 0;    // its date
    double price = 0;   // the price at y
    int x = 0;          // the bar's slot x
    int y = 0;
    ChartBox column;    // the XOR column over the bar, y 0 to paneBottom (corners included)
    ChartBox priceBox;  // the price label right of the plotting area
    ChartBox dateBox;   // the day label under the bar, below the panes
    QString priceText;  // " " + price + " "
    QString dateText;   // " " + day of month + " "
};
Crosshair crosshairAt(const ChartView& view, const PriceScale& scale, qint32 today, int x, int y);

// The short form of a bar value in the tip: billions "2.50B", hundreds of millions
// "250M", millions "2.50M", hundreds of thousands "250K", tens of thousands "25.00K",
// above 1 "1,234.50", 0 "N/A". A value above 0 and at most 1 keeps its cents and up to
// two more digits ("0.75", "0.0512", "1.00"); a negative value shows nothing.
QString shortValue(double v);

// The tip of a bar: "  Mar  12  2004", then on lines of their own (CR LF) the open,
// high, low, close and volume in their short form.
QString barTipText(const DailyBar& bar);

// The tip of the slot `date` (yyyymmdd) in `bars`: empty for a slot right of the newest
// bar, an empty slot or a date outside the series.
QString barTipAt(const BarSeries& bars, qint32 date);

// The box the copied picture carries in its top-left corner: the symbol and company on
// its first line, the date of the newest bar and the program on its second.
struct CaptionBox {
    ChartBox box;
    QString lines[2];
};
// `textWidth` measures a line in pixels; `lineHeight` is the height of one line.
template <typename Measure>
CaptionBox captionBox(const QString& ticker, const QString& company, const QString& dateText, int lineHeight,
                      Measure textWidth);
// The chart window's caption: "ORCL : Oracle Corporation : daily chart", the period
// ("weekly chart") and ", log" for a log scale.
QString chartCaption(const QString& ticker, const QString& company, BarPeriod period, bool log);

QString captionLine1(const QString& ticker, const QString& company);
QString captionLine2(const QString& dateText);

template <typename Measure>
CaptionBox captionBox(const QString& ticker, const QString& company, const QString& dateText, int lineHeight,
                      Measure textWidth)
{
    CaptionBox c;
    c.lines[0] = captionLine1(ticker, company);
    c.lines[1] = captionLine2(dateText);
    const int w = std::max(textWidth(c.lines[0]), textWidth(c.lines[1]));
    c.box = ChartBox{2, 2, 2 + w + 10, 2 + 2 * lineHeight + 8};
    return c;
}
