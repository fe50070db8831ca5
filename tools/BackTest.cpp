#include "BackTest.h"

#include "AppFolders.h"

#include "Dates.h"
#include "Format.h"
#include "ToolText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

const char* const kTradesHeader = "   Date     Buy    Sell   %Gain  Stop  Hit";
const char* const kTotalsHeader = " Symbol   %Gain    Avg%  Trades Stopped";
const char* const kPositionsHeader = " Action   Symbol   Date     Bought   Sold   %Chnge   Stop Loss";

namespace {

using namespace BackTestRule;

// The change from `from` to `to` in percent; 0 when they are equal.
float changePct(float from, float to)
{
    return to == from ? 0.0f : (to - from) / from * 100.0f;
}

// std::max and std::min of two values, taken by value so that they can stay in registers.
double larger(double a, double b) { return a < b ? b : a; }
constexpr double kInfinity = std::numeric_limits<double>::infinity();
float smaller(float a, float b) { return b < a ? b : a; }
constexpr float kNoLow = std::numeric_limits<float>::infinity();  // what smaller() passes over

// Appends columnText(text, width) to `row`.
void appendColumn(QString& row, const QString& text, int width)
{
    const qsizetype pad = text.size() >= width ? 1 : width - text.size();
    for (qsizetype k = 0; k < pad; ++k)
        row += u' ';
    row += text;
}

QString buyDayText(qint32 julian)
{
    return formatDate(QDate(julian / 10000, julian / 100 % 100, julian % 100), QStringLiteral("   mmmdd/yy"));
}

float round2(double value) { return float(roundHalfEven(value, 2)); }

} // namespace

int wholeNumberOf(const QString& text)
{
    const double v = roundHalfEven(textValue(text));
    return int(std::clamp(v, double(std::numeric_limits<int>::min() / 2), double(std::numeric_limits<int>::max() / 2)));
}

namespace {

// tradePoint() with today's date serial, JulianToDate(today), taken once per run.
TradePoint tradePointFrom(qint32 buyDay, float gain, DateSerial today)
{
    TradePoint p;
    p.x = -WeekdaysBetween(JulianToDate(buyDay), today);
    p.y = int(std::clamp(std::floor(double(gain)), -25.0, 25.0));
    return p;
}

} // namespace

TradePoint tradePoint(qint32 buyDay, float gain, qint32 today)
{
    return tradePointFrom(buyDay, gain, JulianToDate(today));
}

namespace {

// One symbol's run of the rule: the days, the parameters and what has been recorded.
class RuleRun {
public:
    RuleRun(const QString& symbol, const TradingDays& days, const BackTestParams& params, qint32 today,
            SymbolTestResult& r)
        : m_symbol(symbol), m_days(days), m_bars(days.data()), m_last(days.last()), m_params(params),
          m_today(JulianToDate(today)), m_r(r)
    {
    }

    // Replays the rule from the oldest day the under count can look back from to day 0.
    void run()
    {
        int i = m_last - m_params.bars;
        // Past the oldest day every bar is all zero: each step there skips five days.
        if (i >= m_last + 2)
            i -= (i - m_last + 3) / 5 * 5;
        // From the oldest day on, a bar's close may be empty: the steps as written.
        for (; i >= 0 && i >= m_last; --i) {
            if (m_days.at(i).Close == 0 && --i < 0)
                return;
            if (brokeOut(i))
                i = signal(i);
        }
        // Newer days all have a close, and most do not break out or open under the
        // highs: the days are walked without a branch per day, following the steps
        // the rule takes over them, up to the next breakout that opens above the highs.
        static_assert(kLookBack == 4);
        while (i >= 0) {
            double n1 = kBreakoutFactor * double(m_days.at(i + 1).High);
            double n2 = kBreakoutFactor * double(m_days.at(i + 2).High);
            double n3 = kBreakoutFactor * double(m_days.at(i + 3).High);
            double n4 = kBreakoutFactor * double(m_days.at(i + 4).High);
            int next = i;  // the day the rule looks at next
            int d = i;
            for (; d >= 0; --d) {
                const double high = m_bars[d].High;
                // The highest of the four raised highs that are numbers: the day breaks out
                // unless it lies under it. The level the open must clear is the same unless
                // n1 is not a number, which makes the level none.
                const double highest = larger(larger(larger(larger(-kInfinity, n1), n2), n3), n4);
                const int brokeOut = int(!(high < highest));
                const int looked = int(d == next);
                const int opensAbove = int(n1 == n1) & int(highest < double(m_bars[d].Open));
                if (__builtin_expect(looked & brokeOut & opensAbove, 0))
                    break;
                // A breakout that opens under the highs passes over three days.
                const int after = d - 1 - kSkipAfterSignal * brokeOut;
                next += (after - next) & -looked;
                n4 = n3;
                n3 = n2;
                n2 = n1;
                n1 = kBreakoutFactor * high;
            }
            if (d < 0)
                return;
            i = trade(d) - 1;
        }
    }

private:
    // Breakout: the day's high clears each of the four highs before it by 0.2 %.
    bool brokeOut(int i) const
    {
        const double high = m_days.at(i).High;
        return !(high < kBreakoutFactor * double(m_days.at(i + 1).High))
               && !(high < kBreakoutFactor * double(m_days.at(i + 2).High))
               && !(high < kBreakoutFactor * double(m_days.at(i + 3).High))
               && !(high < kBreakoutFactor * double(m_days.at(i + 4).High));
    }

    // Days from i + 5 to i + 5 + bars whose low lies below `stop`, counted only as far as
    // `enough`: a count that reaches it is as good as any larger one.
    int underCount(int i, float stop, int enough) const
    {
        const qint64 first = qint64(i) + 5;
        const qint64 lastDay = first + m_params.bars;
        if (lastDay < first)
            return 0;
        int under = 0;
        const qint64 known = std::min<qint64>(lastDay, m_last);
        qint64 d = first;
        // Four days at a time: a count past `enough` is cut back to it below.
        for (; d + 3 <= known && under < enough; d += 4)
            under += int(m_bars[d].Low < stop) + int(m_bars[d + 1].Low < stop) + int(m_bars[d + 2].Low < stop)
                     + int(m_bars[d + 3].Low < stop);
        for (; d <= known && under < enough; ++d)
            under += int(m_bars[d].Low < stop);
        under = std::min(under, enough);
        // Past the oldest day a low reads as 0.
        if (0.0f < stop && under < enough) {
            const qint64 beyond = lastDay - std::max<qint64>(first, qint64(m_last) + 1) + 1;
            if (beyond > 0)
                under = int(std::min<qint64>(qint64(under) + beyond, qint64(enough)));
        }
        return under;
    }

    // The rule on day i, a breakout: the day before the one to look at next.
    int signal(int i)
    {
        if (!openClears(i))
            return i - kSkipAfterSignal;
        return trade(i);
    }

    // Whether day i opens above the four highs before it, raised by 0.2 %.
    bool openClears(int i) const
    {
        const double level = std::max(std::max(std::max(kBreakoutFactor * double(m_days.at(i + 1).High),
                                                        kBreakoutFactor * double(m_days.at(i + 2).High)),
                                               kBreakoutFactor * double(m_days.at(i + 3).High)),
                                      kBreakoutFactor * double(m_days.at(i + 4).High));
        return level < double(m_days.at(i).Open);
    }

    // The rule on day i, a breakout whose open clears the highs: the day before the one
    // to look at next.
    int trade(int i)
    {
        const DailyBar& day = m_days.at(i);
        const DailyBar& latest = m_days.at(0);
        const float buy = day.Open;
        if (!(buy > 0))
            return i;  // no percentage can be taken from a zero open

        // The stop: the lowest of the four lows before the day that are not 0, each
        // lowered by 0.5 %, and the close four days before; a low of 0 stands aside as
        // an infinite one would. The four divisions run side by side.
        static_assert(kLookBack == 4);
        const auto lowered = [](float low) { return low != 0 ? float(double(low) / kStopDivisor) : kNoLow; };
        const float q1 = lowered(m_days.at(i + 1).Low);
        const float q2 = lowered(m_days.at(i + 2).Low);
        const float q3 = lowered(m_days.at(i + 3).Low);
        const float q4 = lowered(m_days.at(i + 4).Low);
        const float stop = smaller(smaller(smaller(smaller(m_days.at(i + kLookBack).Close, q1), q2), q3), q4);
        // The count decides nothing once it reaches barsOver.
        const int under = underCount(i, stop, std::max(m_params.barsOver, 0));
        if (!(m_params.barsUnder < under && under < m_params.barsOver))
            return i;

        const int exitDay = i - m_params.holdDays;
        if (exitDay == 0) {
            m_r.positions << QStringLiteral(" Sold   ") + columnText(m_symbol, 6) + buyDayText(day.Date)
                                 + columnText(pctText(buy), 8) + columnText(pctText(latest.Open), 8)
                                 + columnText(pctText(changePct(buy, latest.Open)), 8);
            return i - kSkipAfterSignal;
        }
        if (exitDay < 0) {
            m_r.positions << QStringLiteral(" Bought ") + columnText(m_symbol, 6) + buyDayText(day.Date)
                                 + columnText(pctText(buy), 8) + QString(8, u' ')
                                 + columnText(pctText(changePct(buy, latest.Close)), 8);
            return i - 1;
        }
        const float sell = m_days.at(exitDay).Close;
        if (sell == 0)
            return i;
        float gain = changePct(buy, sell);
        bool stopped = false;
        for (int k = 0; k <= m_params.holdDays; ++k) {
            const float low = m_days.at(i - k).Low;
            if (low != 0 && low < stop) {
                stopped = true;
                gain = changePct(buy, stop);
                break;
            }
        }
        gain -= kTradeCost;

        // Only a trade that follows a winner is recorded.
        if (gain < kWinnerGain) {
            if (!m_lastWasWinner)
                return i;
            m_lastWasWinner = false;
        } else if (!m_lastWasWinner) {
            m_lastWasWinner = true;
            return i;
        }

        if (stopped)
            ++m_stops;
        m_total += gain;
        // The rows are built in place; they read as columnText() and rightAligned() put them.
        const QString date = QString::number(day.Date);
        const QString gainText = pctText(gain);
        QString row;
        row.reserve(64);
        row += date;
        row += QLatin1String("   ");
        appendColumn(row, pctText(buy), 7);
        appendColumn(row, pctText(sell), 7);
        appendColumn(row, gainText, 7);
        appendColumn(row, pctText(stop), 7);
        if (stopped)
            row += QLatin1String("  Yes");
        row += u' ';
        row += QString::number(under);
        m_r.list2 << row;
        QString trade;
        trade.reserve(date.size() + 12 + gainText.size() + m_symbol.size());
        trade += date;
        trade += QLatin1String("  ");
        trade.append(QString(std::max(7 - int(gainText.size()), 0), u' '));
        trade += gainText;
        trade += QLatin1String("   ");
        trade += m_symbol;
        m_r.trades << trade;
        m_r.plot << tradePointFrom(day.Date, gain, m_today);
        return i - kSkipAfterSignal;
    }

public:
    float m_total = 0;
    int m_stops = 0;

private:
    const QString& m_symbol;
    const TradingDays& m_days;
    const DailyBar* m_bars;  // the days, newest first, 0..m_last
    int m_last;
    const BackTestParams& m_params;
    DateSerial m_today;  // JulianToDate() of today
    SymbolTestResult& m_r;
    bool m_lastWasWinner = false;
};

} // namespace

SymbolTestResult testTradingDays(const QString& symbol, const TradingDays& days, const BackTestParams& params,
                                 qint32 today)
{
    SymbolTestResult r;
    if (days.at(0).Close < kMinLatestClose || days.at(0).Volume < kMinLatestVolume)
        return r;

    RuleRun run(symbol, days, params, today, r);
    run.run();
    const float total = run.m_total;
    const int stops = run.m_stops;

    if (r.list2.isEmpty()) {
        r.outcome = SymbolTestResult::Outcome::NoTrades;
        r.list2 = {QString(), QStringLiteral(" *** No Trades ***")};
        return r;
    }
    const int n = int(r.list2.size());
    r.outcome = SymbolTestResult::Outcome::Traded;
    r.total = total;
    r.average = round2(double(total) / n);
    r.tradeCount = n;
    r.stopCount = stops;
    r.list2 << QStringLiteral("%1 trades. Stopped out %2 times.").arg(n).arg(stops)
            << pctText(r.average) + QStringLiteral(" Percent average per trade")
            << QStringLiteral("Percent change total = ") + singleText(total);
    r.list3Row = columnText(symbol, 6) + columnText(pctText(total), 9) + columnText(pctText(r.average), 7)
                 + columnText(QString::number(n), 7) + QStringLiteral("     ") + QString::number(stops);
    return r;
}

void BackTester::reset()
{
    *this = BackTester();
}

SymbolTestResult testSymbolFile(const QString& symbol, TradingDays& scratch, const QString& dataFolder,
                                const BackTestParams& params, qint32 today)
{
    SymbolTestResult r;
    if (isSkippedToolSymbol(symbol))
        return r;
    switch (scratch.load(symbol, dataFolder)) {
    case TradingDays::Load::NoFile:
        r.outcome = SymbolTestResult::Outcome::NoData;
        r.list2 = {QString(), noDataLine(symbol)};
        return r;
    case TradingDays::Load::ReadError:
        r.outcome = SymbolTestResult::Outcome::Unreadable;
        r.problem = notTestedLine(symbol, scratch.error());
        r.list2 = {QString(), r.problem};
        return r;
    case TradingDays::Load::Loaded:
        break;
    }
    return testTradingDays(symbol, scratch, params, today);
}

SymbolTestResult BackTester::testSymbol(const QString& symbol, const BackTestParams& params, qint32 today)
{
    SymbolTestResult r = testSymbolFile(symbol, m_days, appFolders().data, params, today);
    add(r);  // nothing is added for a skipped symbol or one without a file
    return r;
}

void BackTester::testSymbols(const QStringList& symbols, const BackTestParams& params, qint32 today, int threads,
                             const std::function<void(int, const SymbolTestResult&)>& each,
                             const std::atomic<bool>* stop)
{
    const QString folder = appFolders().data;
    threads = std::clamp(threads, 1, int(symbols.size()) > 0 ? int(symbols.size()) : 1);
    std::vector<TradingDays> scratch(static_cast<size_t>(threads));
    scratch[0] = std::move(m_days);
    // One row at a time into a sorted list costs the square of the trades over a whole
    // market; the rows are sorted in at the end instead, to the same list.
    QStringList pending;
    m_pendingTrades = &pending;
    runInListOrder<SymbolTestResult>(
        int(symbols.size()), threads,
        [&](int thread, int i) { return testSymbolFile(symbols[i], scratch[size_t(thread)], folder, params, today); },
        [&](int i, SymbolTestResult&& r) {
            add(r);
            if (each)
                each(i, r);
        },
        stop);
    m_pendingTrades = nullptr;
    m_days = std::move(scratch[0]);
    if (!pending.isEmpty()) {
        // Equal rows are the same text, so a sort gives what inserting each after its
        // equals gave; the last row added lies after all its equals.
        const QString last = pending.last();
        m_list5 << pending;
        std::sort(m_list5.begin(), m_list5.end());
        m_lastTradeRow = int(std::upper_bound(m_list5.begin(), m_list5.end(), last) - m_list5.begin()) - 1;
    }
}

void BackTester::add(const SymbolTestResult& r)
{
    if (!r.problem.isEmpty())
        m_problems << r.problem;
    m_list4 << r.positions;
    if (m_pendingTrades) {
        *m_pendingTrades << r.trades;
    } else {
        for (const QString& row : r.trades) {
            const auto at = std::upper_bound(m_list5.begin(), m_list5.end(), row);
            m_lastTradeRow = int(at - m_list5.begin());
            m_list5.insert(at, row);
        }
    }
    m_plot << r.plot;
    if (r.outcome != SymbolTestResult::Outcome::Traded)
        return;
    m_list3 << r.list3Row;
    const float sumGain = m_totalGain + r.total;
    m_sumAvg = round2(double(m_sumAvg) + r.average);
    m_totalTrades += r.tradeCount;
    m_totalStops += r.stopCount;
    const float overall = round2(double(sumGain) / m_totalTrades);
    m_totalGain = round2(sumGain);
    m_text2 = columnText(singleText(m_totalGain), 7) + columnText(singleText(m_sumAvg), 7)
              + columnText(QString::number(m_totalTrades), 7) + columnText(QString::number(m_totalStops), 7)
              + columnText(singleText(overall), 7) + QStringLiteral(" avg %gain overall");
}
