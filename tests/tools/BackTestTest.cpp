#include "BackTest.h"
#include "Format.h"
#include "MiningTestSupport.h"
#include "ToolText.h"
#include "ToolsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

// Params that let the under count pass whatever it is, so a case turns on the other rules.
BackTestParams openParams(int holdDays)
{
    BackTestParams p;
    p.barsUnder = -1;
    p.barsOver = 100;
    p.bars = 0;
    p.holdDays = holdDays;
    return p;
}

TEST(BackTestRule, RecordsOnlyTradesThatFollowAWinner)
{
    struct Row {
        const char* name;
        float b2Low;
        float x2Low;
        int holdDays;
        QString trade;     // the one List2 row
        QString summary;   // the line after it
    } rows[] = {
        {"stopped on the exit day", 10.95f, 10.0f, 1,
         "20040121     11.00  10.00  -2.15  10.85  Yes 0", "1 trades. Stopped out 1 times."},
        {"stopped on its buy day", 10.0f, 10.5f, 1,
         "20040121     11.00  10.00  -2.15  10.85  Yes 0", "1 trades. Stopped out 1 times."},
        {"held to the exit close", 10.95f, 10.9f, 1,
         "20040121     11.00  10.00  -9.84  10.85 0", "1 trades. Stopped out 0 times."},
        {"hold days 0 sells at the buy day's close", 10.95f, 10.9f, 0,
         "20040121     11.00  11.10   0.16  10.85 0", "1 trades. Stopped out 0 times."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SymbolTestResult r = testTradingDays("TEST", twoBreakouts(row.b2Low, row.x2Low).days(),
                                                   openParams(row.holdDays), 20040315);
        ASSERT_EQ(r.outcome, SymbolTestResult::Outcome::Traded);
        ASSERT_EQ(r.list2.size(), 4);
        EXPECT_EQ(r.list2[0], row.trade);
        EXPECT_EQ(r.list2[1], row.summary);
        EXPECT_EQ(r.tradeCount, 1);
        EXPECT_EQ(r.trades, QStringList{QStringLiteral("20040121  ") + row.trade.mid(25, 7) + "   TEST"});
    }
}

TEST(BackTestRule, SymbolTotalsRowAndSummary)
{
    const SymbolTestResult r = testTradingDays("TEST", twoBreakouts(10.95f, 10.0f).days(), openParams(1), 20040315);
    EXPECT_EQ(r.list2[2], "-2.15 Percent average per trade");
    EXPECT_EQ(r.list2[3], "Percent change total = -2.152083");
    EXPECT_EQ(r.list3Row, "  TEST    -2.15  -2.15      1     1");
    EXPECT_FLOAT_EQ(r.average, -2.15f);
}

TEST(BackTestRule, FirstCompletedTradeOnlySetsTheWinnerFlag)
{
    // B1 alone: a 7 % winner that is evaluated first and so never recorded.
    Series s;
    s.flat(5, 10).day(10.1f, 11.0f, 10.05f, 10.6f).day(10.6f, 10.9f, 10.5f, 10.9f).flat(5, 10.9f);
    const SymbolTestResult r = testTradingDays("TEST", s.days(), openParams(1), 20040315);
    EXPECT_EQ(r.outcome, SymbolTestResult::Outcome::NoTrades);
    EXPECT_EQ(r.list2, (QStringList{QString(), " *** No Trades ***"}));
}

// Five flat days at 10, a day `signal`, a breakout day D on 13 Jan 2004 (open 10.60)
// and a latest day opening at 11.13 and closing at 11.66.
Series positions(float signalOpen, float signalHigh)
{
    Series s;
    s.flat(5, 10).day(signalOpen, signalHigh, 10, 10.4f).day(10.6f, 10.7f, 10.5f, 10.6f).day(11.13f, 11.66f, 11, 11.66f);
    return s;
}

TEST(BackTestRule, OpenPositionsAndBreakoutsThatDoNotOpenAboveTheLevel)
{
    struct Row {
        const char* name;
        float signalOpen;
        float signalHigh;
        int holdDays;
        QStringList list4;
    } rows[] = {
        {"exit on the latest day: sold at its open", 10, 10, 1,
         {" Sold     TEST   Jan13/04   10.60   11.13    5.00"}},
        {"still open: change to the latest close", 10, 10, 2,
         {" Bought   TEST   Jan13/04   10.60           10.00"}},
        {"a breakout that opens under the level passes over three days", 10, 10.5f, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SymbolTestResult r = testTradingDays("TEST", positions(row.signalOpen, row.signalHigh).days(),
                                                   openParams(row.holdDays), 20040315);
        EXPECT_EQ(r.positions, row.list4);
    }
}

TEST(BackTestRule, CheapOrThinSymbolsAreNotTested)
{
    struct Row {
        const char* name;
        float close;
        float volume;
    } rows[] = {{"close under 1.25", 1.24f, 1e6f}, {"volume under 20000", 10, 19999}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Series s = twoBreakouts(10.95f, 10.0f);
        s.day(row.close, row.close, row.close, row.close, row.volume);
        const SymbolTestResult r = testTradingDays("TEST", s.days(), openParams(1), 20040315);
        EXPECT_EQ(r.outcome, SymbolTestResult::Outcome::Skipped);
        EXPECT_TRUE(r.list2.isEmpty());
    }
}

TEST(BackTestRule, LookBacksReachingFarPastTheOldestDay)
{
    // A negative look-back starts the rule past the oldest day, where every bar is all
    // zero and each step passes over five days: a start a billion days out steps as the
    // start the same number of steps nearer.
    for (int bars : {-1, -2, -3, -4, -5, -6, -7}) {
        SCOPED_TRACE(bars);
        BackTestParams near = openParams(1);
        near.bars = bars;
        BackTestParams far = near;
        far.bars = bars - 5 * 200'000'000;
        const TradingDays days = twoBreakouts(10.95f, 10.0f).days();
        const SymbolTestResult a = testTradingDays("TEST", days, near, 20040315);
        const SymbolTestResult b = testTradingDays("TEST", days, far, 20040315);
        EXPECT_EQ(a.list2, b.list2);
        EXPECT_EQ(a.positions, b.positions);
    }
    // A look-back reaching past the oldest day counts each missing day as a low of 0,
    // under B2's stop of 10.85: seven of the days before B2 lie under it, then one per
    // missing day, so the count is `bars`; held two days, B2 is sold today when the
    // bounds let that count through and only then.
    for (int bars : {7, 8, 10, 12}) {
        SCOPED_TRACE(bars);
        BackTestParams p = openParams(2);
        p.bars = bars;
        p.barsUnder = bars - 1;
        p.barsOver = bars + 1;
        const SymbolTestResult r = testTradingDays("TEST", twoBreakouts(10.95f, 10.0f).days(), p, 20040315);
        ASSERT_EQ(r.positions.size(), 1);
        EXPECT_TRUE(r.positions[0].startsWith(" Sold     TEST   Jan21/04   11.00")) << r.positions[0].toStdString();
        p.barsUnder = bars;
        p.barsOver = bars + 2;
        EXPECT_TRUE(testTradingDays("TEST", twoBreakouts(10.95f, 10.0f).days(), p, 20040315).positions.isEmpty());
    }
}

// The fields of a printed row, split at runs of spaces.
QStringList fields(const QString& row) { return row.split(u' ', Qt::SkipEmptyParts); }

// The rule as first written, one day at a time through at(): what each recorded trade
// and open position comes to, for testTradingDays to match.
struct RuleTrace {
    QStringList recorded;   // "yyyymmdd under" of each recorded trade
    QStringList positions;  // "Sold yyyymmdd" or "Bought yyyymmdd"
    float total = 0;
};

RuleTrace traceRule(const TradingDays& days, const BackTestParams& params)
{
    using namespace BackTestRule;
    RuleTrace t;
    if (days.at(0).Close < kMinLatestClose || days.at(0).Volume < kMinLatestVolume)
        return t;
    const auto change = [](float from, float to) { return to == from ? 0.0f : (to - from) / from * 100.0f; };
    bool lastWasWinner = false;
    for (int i = days.last() - params.bars; i >= 0; --i) {
        if (days.at(i).Close == 0 && --i < 0)
            break;
        const DailyBar& day = days.at(i);
        const double high = day.High;
        const double n1 = kBreakoutFactor * double(days.at(i + 1).High);
        const double n2 = kBreakoutFactor * double(days.at(i + 2).High);
        const double n3 = kBreakoutFactor * double(days.at(i + 3).High);
        const double n4 = kBreakoutFactor * double(days.at(i + 4).High);
        if (high < n1 || high < n2 || high < n3 || high < n4)
            continue;
        if (!(std::max(std::max(std::max(n1, n2), n3), n4) < double(day.Open))) {
            i -= kSkipAfterSignal;
            continue;
        }
        const float buy = day.Open;
        if (!(buy > 0))
            continue;
        float stop = days.at(i + kLookBack).Close;
        for (int k = 1; k <= kLookBack; ++k)
            if (days.at(i + k).Low != 0)
                stop = std::min(stop, float(double(days.at(i + k).Low) / kStopDivisor));
        int under = 0;
        for (int k = 5; k <= 5 + params.bars; ++k)
            under += int(days.at(i + k).Low < stop);
        if (!(params.barsUnder < under && under < params.barsOver))
            continue;
        const int exitDay = i - params.holdDays;
        if (exitDay <= 0) {
            t.positions << (exitDay == 0 ? "Sold " : "Bought ") + QString::number(day.Date);
            i -= exitDay == 0 ? kSkipAfterSignal : 1;
            continue;
        }
        const float sell = days.at(exitDay).Close;
        if (sell == 0)
            continue;
        float gain = change(buy, sell);
        for (int k = 0; k <= params.holdDays; ++k) {
            const float low = days.at(i - k).Low;
            if (low != 0 && low < stop) {
                gain = change(buy, stop);
                break;
            }
        }
        gain -= kTradeCost;
        if (gain < kWinnerGain) {
            if (!lastWasWinner)
                continue;
            lastWasWinner = false;
        } else if (!lastWasWinner) {
            lastWasWinner = true;
            continue;
        }
        t.total += gain;
        t.recorded << QString::number(day.Date) + u' ' + QString::number(under);
        i -= kSkipAfterSignal;
    }
    return t;
}

// A random walk of `length` days, newest first, dated back from 30000000. With `odd`,
// highs, opens and lows are now and then not a number, infinite, zero of either sign or
// negative. With `holidays`, every 9th day but the newest and the oldest is an empty slot.
// With `coarse`, prices lie on a grid of quarters and lows alone are now and then odd or
// zero, so that a low often equals a stop.
QVector<DailyBar> randomWalk(std::mt19937& random, int length, bool odd, bool holidays, bool coarse = false)
{
    std::normal_distribution<float> step(0.0f, 0.03f);
    std::uniform_int_distribution<int> chance(0, 60);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float oddValues[] = {nan, inf, -inf, 0.0f, -0.0f, -5.0f};
    QVector<DailyBar> newestFirst;
    float close = 20;
    for (int d = 0; d < length; ++d) {
        DailyBar b;
        b.Date = 30000000 - d;
        b.Open = close * (1 + step(random));
        close = b.Open * (1 + step(random));
        b.High = std::max(b.Open, close) * (1 + std::abs(step(random)));
        b.Low = std::min(b.Open, close) * (1 - std::abs(step(random)));
        b.Close = close;
        b.Volume = 1e6f;
        b.Status = BarStatus::Final;
        if (odd && d > 0 && chance(random) < 6)
            b.High = oddValues[chance(random) % 6];
        if (odd && d > 0 && chance(random) < 3)
            b.Open = oddValues[chance(random) % 6];
        if (odd && d > 0 && chance(random) < 3)
            b.Low = oddValues[chance(random) % 6];
        if (coarse) {
            const auto quarters = [](float price) { return std::round(price * 4) / 4; };
            b.Open = quarters(b.Open);
            b.High = quarters(b.High);
            b.Low = quarters(b.Low);
            b.Close = quarters(b.Close);
            if (d > 0 && chance(random) < 3)
                b.Low = oddValues[chance(random) % 6];
            // Four lows of 0 in a row every 28 days: a stop on them is a close, on the grid.
            if (d % 28 >= 24)
                b.Low = 0;
        }
        if (holidays && d % 9 == 4 && d + 1 < length)
            b = DailyBar{};
        newestFirst << b;
    }
    return newestFirst;
}

// What testTradingDays() gives in the terms of traceRule(): "yyyymmdd under" per recorded
// trade, and the first word and the date of each open position.
void expectTrace(const SymbolTestResult& r, const RuleTrace& expected)
{
    QStringList got;
    for (qsizetype k = 0; k + 3 < r.list2.size(); ++k) {
        const QStringList f = fields(r.list2[k]);
        got << f.first() + u' ' + f.last();
    }
    EXPECT_EQ(got, expected.recorded);
    EXPECT_EQ(r.positions.size(), expected.positions.size());
    for (qsizetype k = 0; k < std::min(r.positions.size(), expected.positions.size()); ++k)
        EXPECT_EQ(fields(r.positions[k]).first(), expected.positions[k].section(u' ', 0, 0));
    EXPECT_TRUE(r.total == expected.total || (std::isnan(r.total) && std::isnan(expected.total)))
        << r.total << " " << expected.total;
}

const BackTestParams kTraceParams[] = {BackTestParams{},         BackTestParams{-1, 100, 0, 1},
                                       BackTestParams{1, 30, 20, 3}, BackTestParams{-1, 100, 45, 0},
                                       BackTestParams{-5, 1000, -3, 2}, BackTestParams{0, 200, 300, 1}};

TEST(BackTestRule, MatchesTheRuleDayByDayOverOddPrices)
{
    // Random walks with odd prices now and then, with none (the usual case, walked
    // from the breakouts marked beforehand), and on a coarse grid with odd lows (walked
    // the same way), under parameters that reach past the oldest day.
    std::mt19937 random(3);
    for (const auto& [odd, coarse] : {std::pair{true, false}, {false, false}, {false, true}}) {
        int recorded = 0;
        for (int series = 0; series < 60; ++series) {
            TradingDays days;
            days.assign(randomWalk(random, 50 + series * 7, odd, false, coarse));
            for (const BackTestParams params : kTraceParams) {
                SCOPED_TRACE(testing::Message() << "odd " << odd << " coarse " << coarse << " series " << series
                                                << " bars " << params.bars);
                const RuleTrace expected = traceRule(days, params);
                expectTrace(testTradingDays("TEST", days, params, 30000000), expected);
                recorded += int(expected.recorded.size());
            }
        }
        EXPECT_GT(recorded, 50);
    }
}

TEST(BackTestRule, TradePlotPoints)
{
    struct Row {
        const char* name;
        qint32 buyDay;
        float gain;
        TradePoint point;
    } rows[] = {
        {"30 % is held at the top", 20040312, 30, {-1, 25}},
        {"-40 % is held at the bottom", 20040308, -40, {-5, -25}},
        {"gains round down", 20040301, 2.9f, {-10, 2}},
        {"losses round down too", 20040315, -0.2f, {0, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tradePoint(row.buyDay, row.gain, 20040315), row.point);
    }
}

TEST(BackTestRule, ParameterTextsAreRoundedHalvesToEven)
{
    EXPECT_EQ(wholeNumberOf("2.5"), 2);
    EXPECT_EQ(wholeNumberOf("3.5"), 4);
    EXPECT_EQ(wholeNumberOf(" 40 "), 40);
    EXPECT_EQ(wholeNumberOf("abc"), 0);
    EXPECT_EQ(wholeNumberOf("1e30"), std::numeric_limits<int>::max() / 2);
}

class BackTesterTest : public MiningTest {};

TEST_F(BackTesterTest, RunTotalsAccumulateOverSymbols)
{
    writeSymbol("A", twoBreakouts(10.95f, 10.0f));
    writeSymbol("B", twoBreakouts(10.95f, 10.9f));
    BackTester tester;
    tester.reset();
    EXPECT_EQ(tester.testSymbol("A", openParams(1), 20040315).outcome, SymbolTestResult::Outcome::Traded);
    EXPECT_EQ(tester.text2(), "  -2.15  -2.15      1      1  -2.15 avg %gain overall");
    tester.testSymbol("B", openParams(1), 20040315);
    EXPECT_EQ(tester.list3(), (QStringList{"     A    -2.15  -2.15      1     1", "     B    -9.84  -9.84      1     0"}));
    EXPECT_EQ(tester.text2(), " -11.99 -11.99      2      1     -6 avg %gain overall");
    EXPECT_EQ(tester.list5(), (QStringList{"20040121    -2.15   A", "20040121    -9.84   B"}));
}

TEST_F(BackTesterTest, MissingSkippedAndUnreadableSymbols)
{
    BackTester tester;
    const SymbolTestResult missing = tester.testSymbol("NONE", openParams(1), 20040315);
    EXPECT_EQ(missing.outcome, SymbolTestResult::Outcome::NoData);
    EXPECT_EQ(missing.list2, (QStringList{QString(), " *** No Data to Trade on NONE***"}));
    EXPECT_EQ(tester.testSymbol("ABCDE", openParams(1), 20040315).outcome, SymbolTestResult::Outcome::Skipped);
    EXPECT_EQ(tester.testSymbol("A+B", openParams(1), 20040315).outcome, SymbolTestResult::Outcome::Skipped);

}

TEST_F(BackTesterTest, FilesMatchTheRuleDayByDay)
{
    // Random walks with holidays, from their price files: the same trades as the rule
    // day by day over the days the file holds.
    std::mt19937 random(5);
    int recorded = 0;
    for (int series = 0; series < 12; ++series) {
        QVector<DailyBar> newestFirst = randomWalk(random, 300 + series * 97, false, true);
        // Real dates: weekdays back from 2014-12-31.
        QDate day(2014, 12, 31);
        for (DailyBar& b : newestFirst) {
            while (day.dayOfWeek() > 5)
                day = day.addDays(-1);
            if (b.Status != BarStatus::Empty)
                b.Date = julianOf(day);
            day = day.addDays(-1);
        }
        writeSlots("WALK", QVector<DailyBar>(newestFirst.rbegin(), newestFirst.rend()));
        TradingDays days;
        ASSERT_EQ(days.load("WALK"), TradingDays::Load::Loaded);
        for (const BackTestParams params : kTraceParams) {
            SCOPED_TRACE(testing::Message() << "series " << series << " bars " << params.bars);
            const RuleTrace expected = traceRule(days, params);
            BackTester tester;
            expectTrace(tester.testSymbol("WALK", params, 20141231), expected);
            recorded += int(expected.recorded.size());
        }
    }
    EXPECT_GT(recorded, 20);
}

TEST_F(BackTesterTest, FilesLongerThanSixThousandAndOneSlotsAreTestedWhole)
{
    // 6,100 flat days, then the two breakouts: the trades lie at the newest end, and the
    // oldest days still count.
    Series s;
    s.flat(6100, 10);
    for (const DailyBar& b : twoBreakouts(10.95f, 10.0f).oldestFirst())
        s.day(b.Open, b.High, b.Low, b.Close, b.Volume);
    writeSymbol("LONG", s);
    BackTester tester;
    const SymbolTestResult r = tester.testSymbol("LONG", openParams(1), 20040315);
    EXPECT_EQ(r.outcome, SymbolTestResult::Outcome::Traded);
    EXPECT_EQ(r.tradeCount, 1);
}

} // namespace


// A value as wide as its column, or wider, keeps a space before it: every printed and
// listed row still splits into its columns.
TEST(BackTestRows, WideValuesKeepTheirColumnsApart)
{
    struct Row {
        const char* name;
        float total;
        float average;
        int trades;
        int stops;
        QStringList text2;  // the totals line's first five fields
    } rows[] = {
        {"narrow", -11.99f, -11.99f, 2, 1, {"-11.99", "-11.99", "2", "1", "-5.99"}},
        {"exactly the width", -111.99f, -111.99f, 200, 100, {"-111.99", "-111.99", "200", "100", "-0.56"}},
        {"the whole market", -17395.98f, -5581.38f, 1234567, 7654321, {"-17395.98", "-5581.38", "1234567", "7654321", "-0.01"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SymbolTestResult r;
        r.outcome = SymbolTestResult::Outcome::Traded;
        r.total = row.total;
        r.average = row.average;
        r.tradeCount = row.trades;
        r.stopCount = row.stops;
        BackTester tester;
        tester.add(r);
        EXPECT_EQ(fields(tester.text2()).mid(0, 5), row.text2);
        EXPECT_TRUE(tester.text2().endsWith(QLatin1String(" avg %gain overall")));
    }
    EXPECT_EQ(columnText(QStringLiteral("1.00"), 7), QStringLiteral("   1.00"));
    EXPECT_EQ(columnText(QStringLiteral("1234.56"), 7), QStringLiteral(" 1234.56"));

    // Prices a thousand times the usual: buy, sell, stop and the positions' prices are
    // wider than their columns.
    for (int holdDays : {1, 3}) {
        SCOPED_TRACE(holdDays);
        const TradingDays usual = twoBreakouts(10.95f, 10.0f).days();
        QVector<DailyBar> newestFirst;
        for (int d = 0; d <= usual.last(); ++d) {
            DailyBar b = usual.at(d);
            b.Open *= 1000, b.High *= 1000, b.Low *= 1000, b.Close *= 1000;
            newestFirst << b;
        }
        TradingDays days;
        days.assign(newestFirst);
        const SymbolTestResult r = testTradingDays("TEST", days, openParams(holdDays), 20040315);
        if (holdDays == 1) {
            ASSERT_EQ(r.outcome, SymbolTestResult::Outcome::Traded);
            EXPECT_EQ(fields(r.list2[0]), (QStringList{"20040121", "11000.00", "10000.00", "-2.15", "10845.77", "Yes", "0"}));
            EXPECT_EQ(fields(r.list3Row), (QStringList{"TEST", "-2.15", "-2.15", "1", "1"}));
        } else {
            ASSERT_FALSE(r.positions.isEmpty());
            for (const QString& position : r.positions) {
                SCOPED_TRACE(position.toStdString());
                const QStringList f = fields(position);
                ASSERT_GE(f.size(), 5);
                EXPECT_EQ(f[1], QStringLiteral("TEST"));
                EXPECT_EQ(f[3], QStringLiteral("11000.00"));
            }
        }
    }
}

TEST(ToolText, SortRowsGivesTheOrderOfAPlainSort)
{
    // Trade rows of a few dates, with equal dates, equal rows, rows shorter than eight
    // characters or empty, and characters of more than one byte before or after the
    // eighth.
    std::mt19937 random(9);
    const QStringList odd = {QString(),
                             QStringLiteral("2004"),
                             QStringLiteral("200401"),
                             QStringLiteral("20040121"),
                             QStringLiteral("2004012\u00e9 x"),
                             QStringLiteral("20040121 \u20ac"),
                             QStringLiteral("20040121  \u20ac1.00   S1"),
                             QStringLiteral("20040121     1.00   S1\u20ac"),
                             QStringLiteral("20040121    -1.00   S1\u0000")};
    for (const bool wide : {false, true}) {
        QStringList rows;
        for (int k = 0; k < 3000; ++k) {
            const int date = 20040101 + int(random() % 40);
            const int gain = int(random() % 2000) - 1000;
            rows << QStringLiteral("%1  %2   S%3").arg(date).arg(gain / 100.0, 7, 'f', 2).arg(random() % 7);
        }
        rows << odd << odd;
        if (wide)
            rows << QStringLiteral("2004\u4e2d0121  1.00   W");
        std::shuffle(rows.begin(), rows.end(), random);
        QStringList expected = rows;
        std::sort(expected.begin(), expected.end());
        // The same rows added in two parts, then sorted into a list holding the rest.
        RowSorter sorter;
        sorter.add(rows.mid(0, 1000));
        sorter.add(rows.mid(1000, 1000));
        QStringList rest = rows.mid(2000);
        sorter.sortInto(rest);
        EXPECT_EQ(rest, expected) << "wide " << wide;
        sortRows(rows);
        EXPECT_EQ(rows, expected) << "wide " << wide;
    }
}

TEST(ToolText, PctTextIsTheGeneralPatternFormat)
{
    // Halves at the second decimal, nines that carry into a new digit, values that round
    // to zero either side of it, the point where the general formatter takes over, and
    // what is not a number.
    const double edges[] = {0, -0.0, 0.005, -0.005, 0.004999, 0.0049999999999999, 0.015, 1.005, 2.675, 9.995, -9.995,
                            99.995, 999999.995, 0.00001, 1e-300, -1e-5, 123.456, 1e10 - 0.005, 99999999999.994,
                            1e11, -1e11, 1.5e15, 3.4e38, 1e300, double(0.1f), double(2048.0002f),
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (const double v : edges) {
        SCOPED_TRACE(v);
        EXPECT_EQ(pctText(v), formatNumber(v, QStringLiteral("####0.00")));
        // The same text as a column appended to a row, narrower and wider than the text.
        for (const int width : {1, 4, 7, 24}) {
            QString row = QStringLiteral("row");
            appendPctColumn(row, v, width);
            EXPECT_EQ(row, QStringLiteral("row") + columnText(pctText(v), width)) << "width " << width;
        }
    }
    // A sweep of single- and double-precision values over every magnitude the rows show.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-6, 12);
    for (int k = 0; k < 20000; ++k) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random));
        const double f = double(float(v));
        const double cents = std::round(v * 100) / 100 + (k % 2 ? 0.005 : -0.005);  // near a half
        for (const double x : {v, f, cents}) {
            SCOPED_TRACE(x);
            ASSERT_EQ(pctText(x), formatNumber(x, QStringLiteral("####0.00")));
        }
    }
}
