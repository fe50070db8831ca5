/*
 * Turns one quote record into the info grid's text and sizes. detailsRecord fetches the record
 * from the open quote index, or a default one. detailsRows turns it into 13 rows of blank-padded
 * cells, which the drawn table and detailsLines, the printed form, both read. BigNumberText and
 * detailsDateTime format cell values, while splitBreak and detailsLayout place the split note and
 * size the table. Nothing is kept between calls.
 */
#include "QuoteDetails.h"

#include "Dates.h"
#include "Format.h"
#include "QuoteIndex.h"

#include <cmath>

QString BigNumberText(double x)
{
    if (x > 1000000000.0) {
        // The millions are cut, not rounded, before the division, so three decimals are truncated:
        // 9,375,999,999 gives k = 9375 and " 9.375 Billion".
        const double k = std::floor(x / 1000000.0);
        return u' ' + doubleText(k / 1000.0) + QStringLiteral(" Billion");
    }
    // Exactly 1,000,000,000 fails the test above and lands here as " 1000 Million"; exactly
    // 10,000,000 falls through to the grouped form.
    if (x > 10000000.0)
        return u' ' + doubleText(std::floor(x / 1000000.0)) + QStringLiteral(" Million");
    return formatNumber(x, QStringLiteral("###,###,###"));
}

QString detailsDateTime(double serial)
{
    return formatDateTime(fromDateSerial(serial), QStringLiteral("c"));
}

QuoteRecord detailsRecord(const QString& ticker)
{
    QString t = ticker;
    // A blank ticker skips the lookup. A number of 0 means the index has no record for it, and so
    // does a failed lookup.
    const qint32 n = t.trimmed().isEmpty() ? 0 : FindQuote(t);
    if (n != 0)
        return ReadQuote(n);
    QuoteRecord q;
    EmptyQuote(q);
    return q;
}

QVector<DetailsRow> detailsRows(const QuoteRecord& q)
{
    const auto plain = [](const QString& text) { return DetailsCell{QStringLiteral("  ") + text}; };
    const auto number = [](float v) { return DetailsCell{QStringLiteral("  ") + singleText(v)}; };
    const auto stamp = [](double v) { return DetailsCell{QStringLiteral("  ") + detailsDateTime(v)}; };
    const auto big = [](float v) { return DetailsCell{QStringLiteral("  ") + BigNumberText(v)}; };
    // Zero counts as Up, so only a negative PointChange inks both change cells Down.
    const DetailsInk ink = q.PointChange < 0 ? DetailsInk::Down : DetailsInk::Up;
    return {
        {QStringLiteral("  Ticker"), {QStringLiteral("  ") + q.Ticker, true}, QStringLiteral("  Company Name"),
         plain(q.CompanyName)},
        {QStringLiteral("  LastTraded"), stamp(q.LastTraded), QStringLiteral("  Exchange"), plain(q.Exchange)},
        {QStringLiteral("  Open"), number(q.Open), QStringLiteral("  YearHigh"), number(q.YearHigh)},
        {QStringLiteral("  High"), number(q.High), QStringLiteral("  YearLow"), number(q.YearLow)},
        {QStringLiteral("  Low"), number(q.Low), QStringLiteral("  AvgVolume"), big(q.AvgVolume)},
        {QStringLiteral("  LastPrice"), {u' ' + singleText(q.LastPrice), true}, QStringLiteral("  Marketcap"),
         big(q.Marketcap)},
        {QStringLiteral("  Volume"), number(q.Volume), QStringLiteral("  SharesOutStanding"), big(q.SharesOutStanding)},
        {QStringLiteral("  PointChange"), {QStringLiteral("   ") + singleText(q.PointChange), true, ink},
         QStringLiteral("  PE"), number(q.PE)},
        {QStringLiteral("  PercentChange"), {QStringLiteral("   ") + singleText(q.PercentChange) + u'%', true, ink},
         QStringLiteral("  Earnings"), number(q.Earnings)},
        {QStringLiteral("  QuoteUpdated"), stamp(q.QuoteUpdated), QStringLiteral("  Dividends"), number(q.Dividends)},
        {QStringLiteral("  HistoricalUpdated"), stamp(q.HistoricalUpdated), QStringLiteral("  Yeild"), number(q.Yeild)},
        {QStringLiteral("  DetailsUpdated"), stamp(q.DetailsUpdated), QStringLiteral("  ExDivDate"), plain(q.ExDivDate)},
        {QStringLiteral("  Industry"), plain(q.Industry), QStringLiteral("  DivDate"), plain(q.DivDate)},
    };
}

QString detailsSplitsText(const QuoteRecord& q) { return QStringLiteral("  ") + q.Splits.trimmed(); }

QString detailsCaption(const QuoteRecord& q)
{
    return q.Ticker.trimmed() + QStringLiteral(" : ") + q.CompanyName.trimmed() + QStringLiteral(" : info grid");
}

QStringList detailsLines(const QuoteRecord& q)
{
    const QVector<DetailsRow> rows = detailsRows(q);
    QStringList lines;
    // Two passes, so that all 13 left-block lines come before the 13 right-block lines.
    for (const DetailsRow& r : rows)
        lines << r.leftLabel.trimmed() + u'\t' + r.left.text.trimmed();
    for (const DetailsRow& r : rows)
        lines << r.rightLabel.trimmed() + u'\t' + r.right.text.trimmed();
    lines << QStringLiteral("Splits\t") + q.Splits.trimmed();
    return lines;
}

int splitBreak(const QString& text)
{
    // Positions count from 1: the comma ends row 14.
    const int from = std::max(1, int(text.size() / 2));
    // indexOf counts from 0, so from - 1 starts the search at 1-based position from. For
    // "2:1,3:2,1:4" (11 characters), from = 5, the comma at index 7 is found, and 8 is returned.
    // An empty text returns 0.
    const int index = int(text.indexOf(u',', from - 1));
    return index < 0 ? 0 : index + 1;
}

DetailsLayout detailsLayout(int width, int height, int starHeight8)
{
    DetailsLayout l;
    // For width 250: 62.5 rounds half to even, giving 62. For width 200, 50 is raised to the floor
    // of 60.
    l.columnWidth = std::max(60, int(roundHalfEven(width / 4.0)));
    l.rowHeight = std::max(starHeight8, int(roundHalfEven(height / 15.0)));
    // For starHeight8 = 9 and height 300, rows are 20 high, which is more than 18, so size 10 is
    // used.
    l.fontSize = l.rowHeight > 2 * starHeight8 ? 10 : 8;
    return l;
}
