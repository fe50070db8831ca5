#include "DensityGrid.h"
#include "MiningTestSupport.h"
#include "PriceFile.h"
#include "Sentiment.h"
#include "ToolsTestSupport.h"

namespace {

// Opens newest first: 110 110 | 90 x5 | 110 x5 | 90 x5.
TradingDays squareWave()
{
    const float opens[] = {110, 110, 90, 90, 90, 90, 90, 110, 110, 110, 110, 110, 90, 90, 90, 90, 90};
    QVector<DailyBar> bars;
    qint32 date = 20040315;
    for (float open : opens)
        bars.append(DailyBar{date--, open, open, open, open, 1e6f, BarStatus::Final, 0, 0});
    TradingDays days;
    days.assign(bars);
    return days;
}

TEST(SentimentLegs, LegStartsWhereTheOpensCrossTheirAverage)
{
    const TradingDays days = squareWave();
    EXPECT_FLOAT_EQ(MovingAverage5(days, 0), 98);
    struct Row {
        const char* name;
        int tA;
        bool isLong;
        int start;
    } rows[] = {
        // Day 3 opens at 90 under an average of 94: the long leg starts the day after it.
        {"long leg from the latest day", 0, true, 2},
        // Day 8 opens at 110 over an average of 106.
        {"short leg before it", 2, false, 7},
        // The opens past day 12 never rise above their average: the search gives up.
        {"no cross before the oldest day", 7, true, -1},
        // Day 13's average would take in an empty day 17 past the oldest and fall under
        // its open: no cross may rest on days before the first bar.
        {"no cross resting on days before the first bar", 12, false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CalcMaCross(days, days.last(), row.tA, 5, row.isLong), row.start);
    }
}

TEST(SentimentLegs, CurrentLegAndDaysBack)
{
    const TradingDays days = squareWave();
    const SentimentResult now = testSentimentDays("SQ", days, 0);
    const Leg& current = now.legs[4];
    EXPECT_EQ(current.start, 2);
    EXPECT_EQ(current.end, 0);
    EXPECT_TRUE(current.isLong);
    EXPECT_EQ(current.days, 3);
    EXPECT_NEAR(current.pct, 22.22, 0.01);
    const Leg& previous = now.legs[3];
    EXPECT_EQ(previous.start, 7);
    EXPECT_FALSE(previous.isLong);
    EXPECT_NEAR(previous.pct, 18.18, 0.01);  // 110 down to 90, a gain for a short leg
    // Only three legs can be cut from 17 days: the symbol is left out.
    EXPECT_EQ(now.outcome, SentimentResult::Outcome::NoLegs);

    const SentimentResult back = testSentimentDays("SQ", days, 3);
    EXPECT_EQ(back.legs[4].end, 3);
}

// Near its first bar a symbol runs out of history: it is left out of the day's figures,
// never counted with a leg that reaches into the empty days before that bar.
TEST(SentimentLegs, FirstBarLeavesTheSymbolOut)
{
    const TradingDays days = fallsAndRises().days();
    const int last = days.last();
    using Outcome = SentimentResult::Outcome;
    struct Row {
        const char* name;
        int daysBack;
        Outcome outcome;
    } rows[] = {
        {"the latest day", 0, Outcome::Counted},
        {"legs reach past the oldest average", last - 40, Outcome::NoLegs},
        {"the average of the day asked still fits", last - 4, Outcome::NoLegs},
        {"the average of the day asked needs days before the first bar", last - 3, Outcome::ShortHistory},
        {"the first bar", last, Outcome::ShortHistory},
        {"before the first bar", last + 1, Outcome::ShortHistory},
        {"far before the first bar", last + 300, Outcome::ShortHistory},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SentimentResult r = testSentimentDays("UP", days, row.daysBack);
        EXPECT_EQ(r.outcome, row.outcome);
        if (row.outcome == Outcome::ShortHistory)
            EXPECT_EQ(r.list2, (QStringList{QString(), QString(" *** UP: no history %1 days back***")
                                                           .arg(row.daysBack)}));
    }

    // Every day back: a counted symbol's legs lie inside its bars, each at least a day long.
    int counted = 0;
    for (int back = 0; back <= last + 10; ++back) {
        const SentimentResult r = testSentimentDays("UP", days, back);
        if (r.outcome != Outcome::Counted)
            continue;
        ++counted;
        for (const Leg& leg : r.legs) {
            SCOPED_TRACE(back);
            EXPECT_GE(leg.days, 1);
            EXPECT_LE(leg.start, last - 4);
            EXPECT_GT(leg.entry, 0);
            EXPECT_NE(leg.startDate, 0);
        }
    }
    EXPECT_GT(counted, 20);
}

TEST(SentimentLegs, UnworthySymbols)
{
    TradingDays cheap;
    cheap.assign({DailyBar{20040315, 1, 1, 1, 1.2f, 1e6f, BarStatus::Final, 0, 0}});
    EXPECT_EQ(testSentimentDays("CHP", cheap, 0).list2,
              (QStringList{QString(), " *** Data not worthy CHP***"}));
    EXPECT_EQ(testSentimentDays("LONGER", squareWave(), 0).outcome, SentimentResult::Outcome::NotWorthy);
}

// A counted symbol whose current leg is long with `pct`, `days` days long, starting on `start`.
SentimentResult countedLong(float pct, int days, qint32 start)
{
    SentimentResult r;
    r.outcome = SentimentResult::Outcome::Counted;
    r.legs[4].isLong = true;
    r.legs[4].pct = pct;
    r.legs[4].days = days;
    r.dataDate = days == 1 ? start : 0;
    return r;
}

class SentimentTest : public MiningTest {};

TEST_F(SentimentTest, TwoLongSymbolsGiveOnePointTwoFive)
{
    SentimentTester tester;
    tester.add(countedLong(0, 1, 20040315), nullptr);
    tester.add(countedLong(5, 12, 20040301), nullptr);
    EXPECT_EQ(tester.nLong(), 3);
    EXPECT_EQ(tester.nShort(), 1);
    EXPECT_EQ(tester.bulls(), "1.25");
    EXPECT_EQ(tester.bears(), "0.00");
    EXPECT_EQ(tester.sentiment(), "1.25");

    EXPECT_EQ(tester.SaveTotals("Tech.txt"), SentimentTester::Save::Stored);
    const QVector<DailyBar> bars = storedBars("TECH");
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0].Date, 20040315);
    EXPECT_FLOAT_EQ(bars[0].Close, 101.25f);
    EXPECT_FLOAT_EQ(bars[0].Open, 101.25f);
    EXPECT_FLOAT_EQ(bars[0].Volume, 3);
    EXPECT_EQ(bars[0].Status, BarStatus::Provisional);
}

TEST_F(SentimentTest, NothingIsStoredWithoutADayOrUnderAnUnsafeName)
{
    SentimentTester tester;
    tester.add(countedLong(5, 12, 20040301), nullptr);
    EXPECT_EQ(tester.SaveTotals("Tech.txt"), SentimentTester::Save::NoDate);
    EXPECT_TRUE(PriceFileName(QStringLiteral("TECH")).isEmpty());

    tester.add(countedLong(0, 1, 20040315), nullptr);
    struct Row {
        const char* name;
        const char* list;
    } rows[] = {
        {"longer than a symbol", "Semiconductors.txt"},
        {"a blank inside", "My Stocks.txt"},
        {"a path", "../../Evil.txt"},
        {"a digit first", "2004.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString message;
        EXPECT_EQ(tester.SaveTotals(row.list, &message), SentimentTester::Save::BadName);
        EXPECT_TRUE(message.contains(row.list)) << message.toStdString();
    }
    EXPECT_TRUE(QDir(appFolders().data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A list of a long history and a short one, the day asked lying past the short one's
// first bar: only the long one is counted, and nothing is stored when no symbol has a day.
TEST_F(SentimentTest, ASymbolWithoutHistoryForTheDayIsLeftOut)
{
    writeSymbol("UP", fallsAndRises());
    Series shortSeries;
    for (int d = 0; d < 30; ++d)
        shortSeries.day(50 + d % 7, 60, 40, 50 + d % 7);
    writeSymbol("SHRT", shortSeries);
    const int back = 40;

    SentimentTester tester;
    EXPECT_EQ(tester.testSymbol("SHRT", back, nullptr).outcome, SentimentResult::Outcome::ShortHistory);
    EXPECT_EQ(tester.counted(), 0);
    EXPECT_EQ(tester.withHistory(), 0);
    EXPECT_EQ(tester.nLong() + tester.nShort(), 2);
    const SentimentResult up = tester.testSymbol("UP", back, nullptr);
    EXPECT_EQ(up.outcome, SentimentResult::Outcome::Counted);
    EXPECT_EQ(tester.counted(), 1);
    EXPECT_EQ(tester.withHistory(), 1);
    EXPECT_EQ(tester.nLong() + tester.nShort(), 3);

    SentimentTester beyond;
    for (const char* symbol : {"UP", "SHRT"})
        beyond.testSymbol(symbol, 500, nullptr);
    EXPECT_EQ(beyond.counted(), 0);
    EXPECT_EQ(beyond.SaveTotals("Mkt.txt"), SentimentTester::Save::NoDate);
    EXPECT_TRUE(PriceFileName(QStringLiteral("MKT")).isEmpty());
}

TEST_F(SentimentTest, FiguresOfARunFromPriceFiles)
{
    writeSymbol("UP", fallsAndRises());
    SentimentTester tester;
    DensityGrid map;
    const SentimentResult r = tester.testSymbol("UP", 0, &map);
    ASSERT_EQ(r.outcome, SentimentResult::Outcome::Counted);
    EXPECT_TRUE(r.legs[4].isLong);
    EXPECT_EQ(tester.nLong(), 2);
    EXPECT_EQ(r.points.size(), 2);
    EXPECT_EQ(map.count(2, r.legs[4].days, r.points[0].y), 1);
    const SentimentResult missing = tester.testSymbol("NONE", 0, &map);
    EXPECT_EQ(missing.list2, (QStringList{QString(), " *** No Data to Trade on NONE***"}));
}

} // namespace
