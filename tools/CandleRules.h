#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QuoteIndex;
struct QuoteRecord;

// Where a day's prices lie, in whole percentages (rounded, halves to even):
// pctOpen and pctClose place the open and the last price in the day's range
// (0 = at the low, 100 = at the high); pctSize is the range as a percentage of the open.
struct CandleMeasures {
    int pctOpen = 0;
    int pctClose = 0;
    int pctSize = 0;
    friend bool operator==(const CandleMeasures&, const CandleMeasures&) = default;
};

// The measures of a quote (Open, High, Low and LastPrice as the day's close), without
// any check. False when they are undefined: an open of 0 or below has no size.
bool candleMeasures(const QuoteRecord& q, CandleMeasures& out);

// The result of classifying one quote.
struct CandleResult {
    // False when the quote fails the checks: last price or open outside the day's
    // range, last price under 5, average volume under 50000, or no open. Measures and
    // name are then not set.
    bool classified = false;
    CandleMeasures measures;
    QString name;  // one of the thirteen pattern names, or empty
};

// Names the shape of the quote's candle (CalcCandle). The rules, in order: a hammer
// (open and close in the top fifth of a range over 5 %), then the first of marobuzo
// down, closed at low, marobuzo up, closed at high and long candle, then the doji
// family, each later match replacing an earlier one.
CandleResult classifyCandle(const QuoteRecord& q);

// The thirteen pattern names, in the order the rules try them.
const QStringList& candleNames();

// The line a found pattern adds to the result list: the first 9 characters of the
// symbol padded with spaces to its 10-character field, a space and the name.
QString candleLine(const QString& ticker, const QString& name);

// Walks `symbols` in order, looking each up in `index`; symbols it does not hold are
// passed over. `each` gets the record and its classification.
void scanCandles(QuoteIndex& index, const QStringList& symbols,
                 const std::function<void(const QuoteRecord&, const CandleResult&)>& each);

// The same on `threads` threads: the records are read from `index` first, on the
// calling thread; the classifying runs on the pool, and `each` sees the records in
// list order on the calling thread, with each symbol's place in `symbols`, until
// `stop` (when given) is set. True when every record was seen: a stop set after the
// last one leaves the scan complete.
bool scanCandles(QuoteIndex& index, const QStringList& symbols,
                 const std::function<void(int place, const QuoteRecord&, const CandleResult&)>& each, int threads,
                 const std::atomic<bool>* stop = nullptr);
// The result lines of a scan of `symbols`, in order.
QStringList candleScanLines(QuoteIndex& index, const QStringList& symbols);
// The same on `threads` threads.
QStringList candleScanLines(QuoteIndex& index, const QStringList& symbols, int threads);
