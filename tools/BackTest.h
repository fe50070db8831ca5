#pragma once

#include "ListPool.h"
#include "ToolText.h"
#include "TradingDays.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The back tester's trading rule, replayed over one symbol's bars at a time: buy at the
// open of a day that opens above the highs of the four days before it, hold for a set
// number of days, and leave early at a stop below the recent lows. A completed trade
// is recorded only when the trade evaluated before it gained at least 4 %.

// The four whole-number parameters and their defaults.
struct BackTestParams {
    int barsUnder = 0;   // lower bound (exclusive) of the under count
    int barsOver = 10;   // upper bound (exclusive) of the under count
    int bars = 40;       // look-back window of the under count, in days
    int holdDays = 1;    // holding period in days
};

// Fixed constants of the rule.
namespace BackTestRule {
constexpr double kBreakoutFactor = 1.002;
constexpr double kStopDivisor = 1.005;
constexpr int kLookBack = 4;         // days of highs and lows behind breakout and stop
constexpr float kTradeCost = 0.75f;  // percentage points per completed trade
constexpr int kSkipAfterSignal = 3;
constexpr float kWinnerGain = 4.0f;  // percent
constexpr float kMinLatestClose = 1.25f;
constexpr float kMinLatestVolume = 20000.0f;
}

// A parameter box's text as a whole number: its numeric value rounded, halves to even.
int wholeNumberOf(const QString& text);

// Where a recorded trade lands on the trade plot: x = minus the weekdays from its buy
// day to today (-660 at the plot's left edge), y = its gain rounded down, within -25..25.
struct TradePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TradePoint&, const TradePoint&) = default;
};

// What testing one symbol gives.
struct SymbolTestResult {
    enum class Outcome {
        Skipped,     // name too long, "+", too cheap or too thin: nothing changes
        NoData,      // no price file
        Unreadable,  // the price file cannot be read; `problem` says why
        NoTrades,    // tested, no trade recorded
        Traded,      // tested, trades recorded and added to the totals
    };
    Outcome outcome = Outcome::Skipped;
    QStringList list2;       // the symbol's trade rows and summary (replace List2)
    QString list3Row;        // the symbol's totals row (Traded only)
    QStringList positions;   // rows added to List4
    QStringList trades;      // rows added to List5 (kept sorted there)
    QList<TradePoint> plot;  // one point per recorded trade
    QString problem;         // a line naming the symbol and the fault (Unreadable)
    float total = 0;         // sum of the recorded gains
    float average = 0;       // total / trades rounded to 2 decimals
    int tradeCount = 0;
    int stopCount = 0;
};

// The trade plot point of a trade bought on `buyDay` (yyyymmdd) with `gain` percent.
TradePoint tradePoint(qint32 buyDay, float gain, qint32 today);

// Runs the rule over `days` (newest first). Pure: the symbol is only written into rows.
SymbolTestResult testTradingDays(const QString& symbol, const TradingDays& days, const BackTestParams& params,
                                 qint32 today);

// What testing symbols from their files reuses from one to the next: the file reader and
// the days' columns. One per thread.
struct SymbolTestScratch {
    TradingDays reader;
    DayColumns days;
};

// Tests one symbol from its price file under `dataFolder` (ending in '/'), reading it
// into `scratch`. Touches nothing shared: one call per thread may run at a time.
SymbolTestResult testSymbolFile(const QString& symbol, SymbolTestScratch& scratch, const QString& dataFolder,
                                const BackTestParams& params, qint32 today);

// The back tester of a run over a list: tests symbols one at a time and keeps what
// accumulates until the next run starts (the totals, the List3, List4 and List5 rows).
class BackTester {
public:
    // Starts a run: totals to 0, List3, List4, List5 and the plot emptied.
    void reset();
    // Tests one symbol from its price file and adds its results to the run.
    SymbolTestResult testSymbol(const QString& symbol, const BackTestParams& params, qint32 today);
    // Tests every symbol of `symbols` from its price file on `threads` threads and adds
    // the results in list order, as testSymbol one after the other would. `each`, when
    // given, sees each symbol's place in the list and result once it has been added,
    // on the calling thread. The sorted trade rows (list5(), lastTradeRow()) are sorted
    // in once, when the run ends; the other lists and totals grow symbol by symbol.
    // Once `stop` (when given) is set, no further symbol is added: the run holds the
    // symbols of the list up to the last one `each` saw.
    void testSymbols(const QStringList& symbols, const BackTestParams& params, qint32 today,
                     int threads = toolThreads(),
                     const std::function<void(int index, const SymbolTestResult&)>& each = {},
                     const std::atomic<bool>* stop = nullptr);
    // Adds the results of a test to the run (testSymbol does this itself).
    void add(const SymbolTestResult& result);

    const QStringList& list3() const { return m_list3; }
    const QStringList& list4() const { return m_list4; }
    const QStringList& list5() const { return m_list5; }
    const QStringList& problems() const { return m_problems; }
    const QList<TradePoint>& plot() const { return m_plot; }
    // The totals line; empty until a symbol has recorded trades.
    const QString& text2() const;
    // Row of List5 where the last added trade row went.
    int lastTradeRow() const { return m_lastTradeRow; }

    float totalGain() const { return m_totalGain; }
    float sumAvg() const { return m_sumAvg; }
    int totalTrades() const { return m_totalTrades; }
    int totalStops() const { return m_totalStops; }

private:
    float m_totalGain = 0;
    float m_sumAvg = 0;
    int m_totalTrades = 0;
    int m_totalStops = 0;
    float m_overall = 0;                // the average gain per trade over the run
    mutable QString m_text2;            // the totals line, written when asked for
    mutable bool m_text2Stale = false;
    QStringList m_list3;
    QStringList m_list4;
    QStringList m_list5;
    QStringList m_problems;
    QList<TradePoint> m_plot;
    int m_lastTradeRow = -1;
    SymbolTestScratch m_days;
    // While testSymbols runs: trade rows not yet sorted into m_list5.
    RowSorter* m_pendingTrades = nullptr;
};

// The lists' headers.
extern const char* const kTradesHeader;     // List2
extern const char* const kTotalsHeader;     // List3
extern const char* const kPositionsHeader;  // List4
