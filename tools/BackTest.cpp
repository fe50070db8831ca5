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

TradePoint tradePoint(qint32 buyDay, float gain, qint32 today)
{
    TradePoint p;
    p.x = -JulianWeekdayOffset(buyDay, today);
    p.y = int(std::clamp(std::floor(double(gain)), -25.0, 25.0));
    return p;
}

SymbolTestResult testTradingDays(const QString& symbol, const TradingDays& days, const BackTestParams& params,
                                 qint32 today)
{
    SymbolTestResult r;
    if (days.at(0).Close < kMinLatestClose || days.at(0).Volume < kMinLatestVolume)
        return r;

    float total = 0;
    int stops = 0;
    bool lastWasWinner = false;
    const DailyBar& latest = days.at(0);
    for (int i = days.last() - params.bars; i >= 0; --i) {
        if (days.at(i).Close == 0 && --i < 0)
            break;
        const DailyBar& day = days.at(i);

        // Breakout: the day's high clears each of the four highs before it by 0.2 %.
        // The four tests are made without a branch each: most days fail one of them
        // at random, and missed branches cost more than the comparisons.
        static_assert(kLookBack == 4);
        const double high = day.High;
        const double n1 = kBreakoutFactor * double(days.at(i + 1).High);
        const double n2 = kBreakoutFactor * double(days.at(i + 2).High);
        const double n3 = kBreakoutFactor * double(days.at(i + 3).High);
        const double n4 = kBreakoutFactor * double(days.at(i + 4).High);
        const int brokeOut = int(!(high < n1)) & int(!(high < n2)) & int(!(high < n3)) & int(!(high < n4));
        if (!brokeOut)
            continue;
        const double level = std::max(std::max(std::max(n1, n2), n3), n4);
        if (!(level < double(day.Open))) {
            i -= kSkipAfterSignal;
            continue;
        }
        const float buy = day.Open;
        if (!(buy > 0))
            continue;  // no percentage can be taken from a zero open

        float stop = days.at(i + kLookBack).Close;
        for (int k = 1; k <= kLookBack; ++k) {
            const float low = days.at(i + k).Low;
            if (low != 0)
                stop = std::min(stop, float(double(low) / kStopDivisor));
        }
        int under = 0;
        for (int k = 5; k <= 5 + params.bars; ++k)
            if (days.at(i + k).Low < stop)
                ++under;
        if (!(params.barsUnder < under && under < params.barsOver))
            continue;

        const int exitDay = i - params.holdDays;
        if (exitDay == 0) {
            r.positions << QStringLiteral(" Sold   ") + columnText(symbol, 6) + buyDayText(day.Date)
                               + columnText(pctText(buy), 8) + columnText(pctText(latest.Open), 8)
                               + columnText(pctText(changePct(buy, latest.Open)), 8);
            i -= kSkipAfterSignal;
            continue;
        }
        if (exitDay < 0) {
            r.positions << QStringLiteral(" Bought ") + columnText(symbol, 6) + buyDayText(day.Date)
                               + columnText(pctText(buy), 8) + QString(8, u' ')
                               + columnText(pctText(changePct(buy, latest.Close)), 8);
            i -= 1;
            continue;
        }
        const float sell = days.at(exitDay).Close;
        if (sell == 0)
            continue;
        float gain = changePct(buy, sell);
        bool stopped = false;
        for (int k = 0; k <= params.holdDays; ++k) {
            const float low = days.at(i - k).Low;
            if (low != 0 && low < stop) {
                stopped = true;
                gain = changePct(buy, stop);
                break;
            }
        }
        gain -= kTradeCost;

        // Only a trade that follows a winner is recorded.
        if (gain < kWinnerGain) {
            if (!lastWasWinner)
                continue;
            lastWasWinner = false;
        } else if (!lastWasWinner) {
            lastWasWinner = true;
            continue;
        }

        if (stopped)
            ++stops;
        total += gain;
        r.list2 << QString::number(day.Date) + QStringLiteral("   ") + columnText(pctText(buy), 7)
                       + columnText(pctText(sell), 7) + columnText(pctText(gain), 7)
                       + columnText(pctText(stop), 7) + (stopped ? QStringLiteral("  Yes") : QString())
                       + u' ' + QString::number(under);
        r.trades << QString::number(day.Date) + QStringLiteral("  ") + rightAligned(pctText(gain), 7)
                        + QStringLiteral("   ") + symbol;
        r.plot << tradePoint(day.Date, gain, today);
        i -= kSkipAfterSignal;
    }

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
