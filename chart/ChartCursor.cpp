/*
 * Turns mouse positions and bar data into the pointer shape, the crosshair geometry with its
 * labels, the bar tip text and the caption strings, and leaves all painting to the caller.
 * crosshairAt snaps to the bar slot under the mouse through pointAt, and barTipAt finds a bar by
 * counting periods back from the newest date.
 */
#include "ChartCursor.h"

#include "DateAxis.h"
#include "Dates.h"
#include "Format.h"
#include "TrendLines.h"

ChartPointer pointerAt(const ChartView& view, int x, int y)
{
    // The strip below the panes is tested first, so its part right of the plotting area still gets
    // the open hand.
    if (y > view.paneBottom)
        return ChartPointer::OpenHand;
    if (x > view.plotRight)
        return ChartPointer::Arrow;
    if (paneBoundaryAt(view, y) > 0)
        return ChartPointer::SplitV;
    return ChartPointer::Cross;
}

Crosshair crosshairAt(const ChartView& view, const PriceScale& scale, qint32 today, int x, int y)
{
    Crosshair c;
    const ChartPoint p = pointAt(view, scale, x, y);
    c.barsBack = p.barsBack;
    c.date = dateOfBarsBack(today, p.barsBack, view.period);
    c.price = p.price;
    // x is the bar's slot, not the mouse x: the slot barsBack + dayOffset spacings left of the
    // right slot.
    c.x = rightSlotX(view) - (p.barsBack + view.dayOffset) * view.barSpacing;
    c.y = y;
    // The column reaches barSpacing / 2 + 1 left of x and barSpacing / 2 right, so a spacing of 9
    // gives x - 5 to x + 4, right edge outside.
    c.column = ChartBox{c.x - view.barSpacing / 2 - 1, 0, c.x + view.barSpacing / 2, view.paneBottom};

    // Half the label height is 0.6 line heights: a textHeight of 15 gives 9, so the box is 18
    // pixels tall and centred on y.
    const int h = roundEven(1.2 * view.textHeight / 2);
    c.priceText = QLatin1Char(' ') + formatNumber(c.price, QStringLiteral("###,###,###.00")) + QLatin1Char(' ');
    c.priceBox = ChartBox{view.plotRight + 1, y - h, view.width, y + h};

    c.dateText = QLatin1Char(' ') + QString::number(dateOfJulian(c.date).day()) + QLatin1Char(' ');
    // The date label is centred under x by its character count: " 12 " has 4 characters, so a
    // charWidth of 8 gives x - 16 to x + 16.
    const int half = int(c.dateText.size()) * view.charWidth / 2;
    c.dateBox = ChartBox{c.x - half, view.paneBottom + 1, c.x + half, view.paneBottom + 1 + 2 * h};
    return c;
}

QString shortValue(double v)
{
    // The checks run from the largest value down with a strict >, so exactly 1,000,000,000 reads
    // "1,000M" and exactly 1 falls through to "1.00".
    if (v > 1000000000)
        return formatNumber(v / 1000000000, QStringLiteral("#,###,###.00B"));
    if (v > 100000000)
        return formatNumber(v / 1000000, QStringLiteral("#,###,###M"));
    if (v > 1000000)
        return formatNumber(v / 1000000, QStringLiteral("#,###,###.00M"));
    if (v > 100000)
        return formatNumber(v / 1000, QStringLiteral("#,###,###K"));
    if (v > 10000)
        return formatNumber(v / 1000, QStringLiteral("#,###,###.00K"));
    if (v > 1)
        return formatNumber(v, QStringLiteral("#,###,###.00"));
    if (v == 0)
        return QStringLiteral("N/A");
    if (v > 0)
        return formatNumber(v, QStringLiteral("0.00##"));
    return QString();
}

QString barTipText(const DailyBar& bar)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("  ") + formatDate(dateOfJulian(bar.Date), QStringLiteral("mmm  d  yyyy"))
        + crlf + QStringLiteral("  Open   ") + shortValue(bar.Open)
        + crlf + QStringLiteral("  High    ") + shortValue(bar.High)
        + crlf + QStringLiteral("  Low     ") + shortValue(bar.Low)
        + crlf + QStringLiteral("  Close   ") + shortValue(bar.Close)
        + crlf + QStringLiteral("  Vol       ") + shortValue(bar.Volume);
}

QString barTipAt(const BarSeries& bars, qint32 date)
{
    if (bars.count == 0 || date == 0)
        return QString();
    // The slot index is the number of periods from the date to the newest bar's date: on a weekly
    // chart, a date one week before the newest gives 1, and a date after it gives a negative
    // index.
    const int i = periodsBetween(bars.period, date, bars.newestDate());
    if (!bars.inRange(i) || bars.bars[i].isEmpty())
        return QString();
    return barTipText(bars.bars[i]);
}

QString chartCaption(const QString& ticker, const QString& company, BarPeriod period, bool log)
{
    return ticker.trimmed() + QStringLiteral(" : ") + company.trimmed() + QStringLiteral(" : ") + periodName(period)
        + QStringLiteral(" chart") + (log ? QStringLiteral(", log") : QString());
}

QString captionLine1(const QString& ticker, const QString& company)
{
    const QString name = company.trimmed();
    // The ticker is upper-cased; a blank company name also drops its two-space separator.
    return ticker.trimmed().toUpper() + (name.isEmpty() ? QString() : QStringLiteral("  ") + name);
}

QString captionLine2(const QString& dateText)
{
    return dateText.isEmpty() ? QStringLiteral("Tarnbeck") : dateText + QStringLiteral("  -  Tarnbeck");
}
