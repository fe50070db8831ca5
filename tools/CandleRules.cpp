/*
 * Classifies a day's quote into one of thirteen candle names and turns the named ones into result
 * lines. candleMeasures turns the open, last price, high and low into whole percentages.
 * classifyCandle first drops quotes that fail the price and volume checks, then patternName picks
 * a name from the measures. The two scanCandles walk a symbol list through a quote index: one
 * classifies on the calling thread, the other on a pool and still delivers in list order.
 * candleScanLines collects the lines of the named candles from either of them.
 */
#include "CandleRules.h"

#include "Format.h"
#include "ListPool.h"
#include "QuoteIndex.h"

#include <cmath>
#include <vector>

namespace {

// Halves round to even: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives 38.
int percentOf(double part, double whole) { return int(roundHalfEven(100.0 * part / whole)); }

// Steps 7 and 8 of the classification, on measures that passed the checks.
QString patternName(const CandleMeasures& m)
{
    const int open = m.pctOpen;
    const int close = m.pctClose;
    const int size = m.pctSize;
    QString name;
    // The hammer is set first so that any later match replaces it. For example, open 90, close 100
    // and size 8 give hammer(green), then closed at high; the doji checks keep that name because
    // the body of 10 is over 4.
    if (open > 80 && close > 80 && size > 5)
        name = close > open ? QStringLiteral("hammer(green)") : QStringLiteral("hammer(red)");

    // Only the first of these five that matches is taken, in this order.
    if (open > 95 && close < 5 && size > 6)
        name = QStringLiteral("marobuzo Down");
    else if (size > 6 && close == 0)
        name = QStringLiteral("closed at low");
    else if (close > 95 && open < 5 && size > 6)
        name = QStringLiteral("marobuzo Up");
    else if (size > 6 && close == 100)
        name = QStringLiteral("closed at high");
    else if (size > 15)
        name = QStringLiteral("long candle");

    // The gap between open and close in points of the range; 0 when both round to the same
    // percentage.
    const int body = std::abs(open - close);
    // Open and close at the low leave a long upper shadow: a gravestone; at the high, a
    // long lower shadow: a dragonfly.
    if (close == 0) {
        // Close and open are both at the low here. A size of 0 means the range is 0, with the high
        // equal to the low.
        if (body == 0)
            name = size == 0 ? QStringLiteral("four price doji") : QStringLiteral("gravestone doji");
        else if (body <= 4 && size > 6)
            name = QStringLiteral("umbrella(inverted)");
    } else if (close == 100) {
        if (body == 0 && size > 6)
            name = QStringLiteral("dragonfly doji");
        else if (body >= 1 && body <= 4)
            name = QStringLiteral("umbrella");
    } else if (body == 0 && size > 7) {
        name = QStringLiteral("Long legged Doji");
    }
    return name;
}

} // namespace

bool candleMeasures(const QuoteRecord& q, CandleMeasures& out)
{
    // Reset first so that a false return, and every measure left unset, reads 0.
    out = {};
    if (!(q.Open > 0))
        return false;
    const double low = q.Low;
    const double range = double(q.High) - low;
    // The > 0 tests leave pctOpen and pctClose at 0 for a price at or below the low.
    if (double(q.Open) - low > 0)
        out.pctOpen = percentOf(double(q.Open) - low, range);
    if (double(q.LastPrice) - low > 0)
        out.pctClose = percentOf(double(q.LastPrice) - low, range);
    // A range of 0 keeps the size at 0. For example, high 105, low 100 and open 100 give 5 of 100,
    // which is 5.
    if (range != 0)
        out.pctSize = percentOf(range, q.Open);
    return true;
}

CandleResult classifyCandle(const QuoteRecord& q)
{
    CandleResult r;
    // Any failed check returns the default result: not classified and no name.
    if (q.LastPrice > q.High || q.Open > q.High || q.LastPrice < q.Low || q.Open < q.Low || q.LastPrice < 5
        || q.AvgVolume < 50000)
        return r;
    if (!candleMeasures(q, r.measures))
        return r;
    // A classified quote can still have an empty name when no rule matched.
    r.classified = true;
    r.name = patternName(r.measures);
    return r;
}

const QStringList& candleNames()
{
    static const QStringList names = {
        QStringLiteral("hammer(green)"),   QStringLiteral("hammer(red)"),        QStringLiteral("marobuzo Down"),
        QStringLiteral("closed at low"),   QStringLiteral("marobuzo Up"),        QStringLiteral("closed at high"),
        QStringLiteral("long candle"),     QStringLiteral("four price doji"),    QStringLiteral("gravestone doji"),
        QStringLiteral("umbrella(inverted)"), QStringLiteral("dragonfly doji"), QStringLiteral("umbrella"),
        QStringLiteral("Long legged Doji")};
    return names;
}

QString candleLine(const QString& ticker, const QString& name)
{
    // leftJustified pads or cuts to 10 characters and left(9) keeps 9, so "LONGSYMBOL" gives
    // "LONGSYMBO"; after the space every name starts at the eleventh column.
    return ticker.leftJustified(10, u' ', true).left(9) + u' ' + name;
}

void scanCandles(QuoteIndex& index, const QStringList& symbols,
                 const std::function<void(const QuoteRecord&, const CandleResult&)>& each)
{
    // Each symbol is copied, so the lookup gets its own string.
    for (QString symbol : symbols) {
        const qint32 n = index.find(symbol);
        // A find result of 0 marks a symbol the index does not hold.
        if (n == 0)
            continue;
        const QuoteRecord q = index.read(n);
        each(q, classifyCandle(q));
    }
}

bool scanCandles(QuoteIndex& index, const QStringList& symbols,
                 const std::function<void(int, const QuoteRecord&, const CandleResult&)>& each, int threads,
                 const std::atomic<bool>* stop)
{
    // All records are read here, on the calling thread, so the pool threads never use the index.
    const ListQuotes quotes = readListQuotes(index, symbols);
    const int count = int(quotes.records.size());
    // runInListOrder returns how many results were delivered. A stop before the last one makes
    // that differ from count, and the scan reports false. The first argument of the classifying
    // lambda is not used.
    return count == runInListOrder<CandleResult>(
        count, threads, [&](int, int i) { return classifyCandle(quotes.records[size_t(i)]); },
        [&](int i, CandleResult&& r) { each(quotes.places[size_t(i)], quotes.records[size_t(i)], r); }, stop);
}

QStringList candleScanLines(QuoteIndex& index, const QStringList& symbols)
{
    QStringList lines;
    scanCandles(index, symbols, [&lines](const QuoteRecord& q, const CandleResult& r) {
        // Unclassified quotes, and classified ones without a name, add no line.
        if (!r.name.isEmpty())
            lines << candleLine(q.Ticker, r.name);
    });
    return lines;
}

QStringList candleScanLines(QuoteIndex& index, const QStringList& symbols, int threads)
{
    QStringList lines;
    // No stop flag is passed, so every record is delivered.
    scanCandles(index, symbols, [&lines](int, const QuoteRecord& q, const CandleResult& r) {
        if (!r.name.isEmpty())
            lines << candleLine(q.Ticker, r.name);
    }, threads);
    return lines;
}
