#pragma once

#include "ListPool.h"
#include "TradingDays.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DensityGrid;

// The sentiment back tester: each symbol's recent opens are cut into legs, alternately
// above and below their five-day average; the current legs of a list's symbols add up
// to three market figures, Bulls, Bears and Sentiment, which can be stored day by day
// as the bars of a symbol named after the list.

// One leg. Day indexes count back from the latest day: start is the older end.
struct Leg {
    int start = 0;
    int end = 0;
    bool isLong = false;  // the opens stood above their average
    int days = 0;         // start - end + 1
    qint32 startDate = 0; // yyyymmdd of the start and end days (0 past the oldest bar)
    qint32 endDate = 0;
    float entry = 0;      // open of the start day
    float exit = 0;       // open of the end day
    float pct = 0;        // (exit - entry) / entry * 100, negated for a short leg
};

// Mean of the opens of days d to d + 4.
float MovingAverage5(const TradingDays& days, int d);
// The start of the leg that ends on day tA: from tA + 1 back in time, the day before
// the first whose open lies on the other side of its average (below it for a long leg,
// above it for a short one). The search ends, giving -1, at the first day whose average
// would need days past `oldest` (the oldest bar's index), so a leg never rests on
// empty days before a symbol's first bar. MA is the average's length (5).
int CalcMaCross(const TradingDays& days, int oldest, int tA, int MA, bool tLong);

// A point for the density map.
struct DensityPoint {
    int pic = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const DensityPoint&, const DensityPoint&) = default;
};

struct SentimentResult {
    enum class Outcome {
        NoData,      // no price file
        NotWorthy,   // name too long, latest close under 1.25 or volume under 20,000
        Unreadable,  // the price file cannot be read
        ShortHistory, // the day asked for lies within five days of the first bar, or before it: left out, with a line
        NoLegs,      // fewer than five legs found within the stored bars: left out
        VolumeDrop,  // volume fell by more than 40 % at the last finished leg: left out
        ZeroOpen,    // a leg starts on a day with open 0: left out, with a line
        Counted,     // the current leg is in the figures
    };
    Outcome outcome = Outcome::NoData;
    QStringList list2;       // message lines (List2)
    Leg legs[5];             // legs[4] is the current leg (1), legs[3] leg 0 ... legs[0] leg -3
    float volumeChange = 0;
    QList<DensityPoint> points;
    qint32 dataDate = 0;     // the latest day, when the current leg started on it
    bool beep = false;       // a one-day current leg without a valid start date
};

// Tests a symbol's bars (newest first) as if day `daysBack` were the latest. Every leg
// and every average lies within the stored bars; a symbol without enough history for
// the day asked for is left out of that day's figures.
SentimentResult testSentimentDays(const QString& symbol, const TradingDays& days, int daysBack);

// Tests a symbol from its price file under `dataFolder` (ending in '/'), reading it into
// `scratch`: NoData without a file, Unreadable when it cannot be read, else as
// testSentimentDays. Touches nothing shared: one call per thread may run at a time.
SentimentResult testSentimentFile(const QString& symbol, int daysBack, TradingDays& scratch,
                                  const QString& dataFolder);

// A run over a list: the sums and counts, and the three figures as their boxes show them.
class SentimentTester {
public:
    SentimentTester() { reset(); }
    // Sums 0, counts 1, no date, LongCount 0, none counted or tested; the figures those of a run
    // that counts nothing (0.00), so that a day without a counted symbol never shows the
    // figures of the day before.
    void reset();
    // Tests a symbol from its price file, adds its current leg to the figures and its
    // points to `map` (when given).
    SentimentResult testSymbol(const QString& symbol, int daysBack, DensityGrid* map);
    // Tests every symbol of `symbols` on `threads` threads and adds them to the figures
    // (and `map`) in list order, as testSymbol one after the other would. `each`, when
    // given, sees each symbol's place in the list and result once it has been added, on
    // the calling thread. Once `stop` (when given) is set, no further symbol is added.
    void testSymbols(const QStringList& symbols, int daysBack, DensityGrid* map, int threads = toolThreads(),
                     const std::function<void(int index, const SentimentResult&)>& each = {},
                     const std::atomic<bool>* stop = nullptr);
    // Adds a tested symbol to the figures.
    void add(const SentimentResult& r, DensityGrid* map);
    // A quiet tester never beeps for a result (a worker's: the window beeps when it
    // shows the result).
    void setQuiet(bool quiet) { m_quiet = quiet; }

    // The figures as text ("####0.00").
    const QString& bulls() const { return m_bulls; }
    const QString& bears() const { return m_bears; }
    const QString& sentiment() const { return m_sentiment; }
    qint32 dataDate() const { return m_dataDate; }
    int longCount() const { return m_longCount; }
    int nLong() const { return m_nLong; }
    int nShort() const { return m_nShort; }
    // Symbols counted since the last reset.
    int counted() const { return m_counted; }
    // Symbols tested since the last reset whose legs lay within their history, counted
    // or not (a volume drop, a day without an open).
    int withHistory() const { return m_withHistory; }

    enum class Save { Stored, NoDate, BadName, Failed };
    // Stores Bulls - Bears + 100 as the bar of the day of the figures for the symbol
    // named after `listFile` (without ".txt", upper case): open, high, low and close
    // that value, volume LongCount. Nothing is stored without a date, or when the name
    // is no valid symbol (`message` then says why).
    Save SaveTotals(const QString& listFile, QString* message = nullptr);
    // The symbol SaveTotals stores under for `listFile`.
    static QString totalsSymbol(const QString& listFile);

private:
    void ShowTotals();

    float m_sumLong = 0;
    float m_sumShort = 0;
    int m_nLong = 1;
    int m_nShort = 1;
    qint32 m_dataDate = 0;
    int m_longCount = 0;
    int m_counted = 0;
    int m_withHistory = 0;
    QString m_bulls, m_bears, m_sentiment;
    bool m_quiet = false;
    TradingDays m_days;
};
