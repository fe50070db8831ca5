/*
 * Tests the gap rules: gapTest compares a quote's range, or its extended-hours ECN price, with a
 * reference day's high and low from the symbol's price file and reports up and down gaps as
 * percentages. writeMarch builds March 2004 price files with one slot per weekday, dayQuote builds
 * a quote traded today unless told otherwise, and lines turns each hit into "up " or "down " plus
 * gapLine's text. Further tests cover quotes and files that give no gap, the reference slot's
 * fallback, referenceRange on its own, the list names per mode, and scanGaps over a symbol list
 * with a callback and a stop flag.
 */
#include "GapRules.h"
#include "ToolsFixture.h"

namespace {

// Today is Tuesday 16 March 2004; the weekday before is Monday 15 March.
class GapRules : public ToolsFixture {
protected:
    // A price file from Monday 1 March to Tuesday 16 March 2004 (12 weekdays), every
    // bar with high 10 and low 9 unless `overrides` gives another (date, high, low).
    bool writeMarch(const QString& symbol, std::vector<std::tuple<qint32, float, float>> overrides = {},
                    std::vector<qint32> empty = {}, qint32 until = 20040316)
    {
        std::vector<DailyBar> bars;
        // AddWeekdaysJulian steps to the next weekday, so Saturdays and Sundays get no slot.
        for (qint32 date = 20040301; date <= until; date = AddWeekdaysJulian(date, 1)) {
            DailyBar b = testBar(date, 10, 9);
            for (const auto& [day, high, low] : overrides)
                if (day == date)
                    b = testBar(date, high, low);
            // A date listed in `empty` keeps its slot as a default DailyBar rather than being
            // removed, so later slots keep their places.
            if (std::find(empty.begin(), empty.end(), date) != empty.end())
                b = DailyBar();
            bars.push_back(b);
        }
        return writePriceFile(symbol, bars);
    }

    QuoteRecord dayQuote(const QString& symbol, float low, float high, float ecn = 0, DateSerial traded = -1) const
    {
        QuoteRecord q = testQuote(symbol, low, high, low, high);
        q.ECN = ecn;
        // A negative `traded` means "today": today() + 0.4 is a time within today's date serial.
        q.LastTraded = traded < 0 ? today() + 0.4 : traded;
        return q;
    }

    QStringList lines(const QuoteRecord& q, GapMode mode) const
    {
        QStringList out;
        // Each hit becomes "up " or "down " plus gapLine's text, in the order gapTest returns
        // them.
        for (const GapHit& hit : gapTest(q, mode, today()))
            out << (hit.up ? QStringLiteral("up ") : QStringLiteral("down ")) + gapLine(hit);
        return out;
    }
};

TEST_F(GapRules, FindsGapsBeyondTheModesLimits)
{
    ASSERT_TRUE(writeMarch("XYZ"));
    struct Row {
        const char* name;
        GapMode mode;
        float low, high, ecn;
        QStringList expected;
    };
    // The reference bar has high 10 and low 9, and the gap prints as a percentage with two integer
    // digits: (10.06 - 10) / 10 is "00.6", (9 - 8.9) / 9 is "01.1".
    const Row rows[] = {
        {"today: 10.06 is above 10.05", GapMode::Today, 10.06f, 10.5f, 0, {"up 00.6 XYZ"}},
        {"today: 10.04 is not", GapMode::Today, 10.04f, 10.5f, 0, {}},
        {"today: down below 8.955", GapMode::Today, 8.5f, 8.9f, 0, {"down 01.1 XYZ"}},
        {"today: 8.96 is not", GapMode::Today, 8.5f, 8.96f, 0, {}},
        {"pre-market: 10.07 is under 10.08", GapMode::PreMarket, 10, 10.2f, 10.07f, {}},
        {"pre-market: 10.09 is a gap", GapMode::PreMarket, 10, 10.2f, 10.09f, {"up 00.9 XYZ"}},
        {"pre-market: down from the extended price", GapMode::PreMarket, 9, 9.5f, 8.5f, {"down 05.6 XYZ"}},
        {"pre-market: no extended price", GapMode::PreMarket, 9, 9.5f, 0, {}},
        {"after-market: today's bar is the reference", GapMode::AfterMarket, 10, 10.2f, 10.09f, {"up 00.9 XYZ"}},
        {"size of two integer digits", GapMode::Today, 12.5f, 13, 0, {"up 25.0 XYZ"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The ECN price only matters in the pre- and after-market modes.
        EXPECT_EQ(lines(dayQuote("XYZ", row.low, row.high, row.ecn), row.mode), row.expected);
    }
}

TEST_F(GapRules, PassesOverQuotesAndFilesThatCannotShowAGap)
{
    ASSERT_TRUE(writeMarch("XYZ"));
    ASSERT_TRUE(writeMarch("OLD", {}, {}, 20040312));        // ends before the reference day
    // NEW's first bar is the reference day itself, 15 March.
    ASSERT_TRUE(writePriceFile("NEW", {testBar(20040315, 10, 9), testBar(20040316, 10, 9)}));  // starts on it
    std::vector<DailyBar> zero;
    for (qint32 date = 20040301; date <= 20040316; date = AddWeekdaysJulian(date, 1))
        zero.push_back(testBar(date, 10, 9));
    // zero[10] is 15 March: five weekdays from 1 March, five from 8 March, then the 15th.
    zero[10].High = zero[10].Low = 0;  // 15 March: a close but no range
    ASSERT_TRUE(writePriceFile("ZERO", zero));
    struct Row {
        const char* name;
        QuoteRecord quote;
    };
    const Row rows[] = {
        {"a quote of yesterday", dayQuote("XYZ", 12, 13, 12.5f, today() - 1 + 0.7)},
        {"no price file", dayQuote("NONE", 12, 13)},
        {"reference day after the last bar", dayQuote("OLD", 12, 13)},
        {"reference day not after the first bar", dayQuote("NEW", 12, 13)},
        {"reference bar without prices", dayQuote("ZERO", 12, 13)},
        {"last price under 5", dayQuote("XYZ", 4, 4.99f)},
        {"last above high", [this] { QuoteRecord q = dayQuote("XYZ", 12, 13); q.LastPrice = 14; return q; }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each quote must give no hit in any of the three modes.
        for (GapMode mode : {GapMode::PreMarket, GapMode::AfterMarket, GapMode::Today})
            EXPECT_EQ(lines(row.quote, mode), QStringList());
    }
}

TEST_F(GapRules, AHolidayReferenceSlotUsesTheSlotBeforeIt)
{
    // The 15 March slot is empty, so 12 March with high 9.5 is the reference: (10.06 - 9.5) / 9.5
    // = 5.89 %, printed as "05.9".
    ASSERT_TRUE(writeMarch("HOL", {{20040312, 9.5f, 9}}, {20040315}));
    EXPECT_EQ(lines(dayQuote("HOL", 10.06f, 10.5f), GapMode::Today), QStringList{"up 05.9 HOL"});
}

// The reference day's range comes from the slot the file's anchor gives it, wherever
// that slot lies: at the file's end, with the last slot, or far before it.
TEST_F(GapRules, ReferenceRangeTakesTheSlotOfTheDay)
{
    struct Row {
        const char* name;
        std::vector<std::tuple<qint32, float, float>> overrides;
        std::vector<qint32> empty;
        qint32 until;
        qint32 day;
        bool found;
        double high, low;
    };
    const Row rows[] = {
        {"the day before the last", {{20040315, 12, 11}}, {}, 20040316, 20040315, true, 12, 11},
        {"the last day", {{20040316, 13, 12}}, {}, 20040316, 20040316, true, 13, 12},
        {"far before the last day", {{20040315, 12, 11}}, {}, 20040331, 20040315, true, 12, 11},
        {"a holiday far before the last day", {{20040312, 9.5f, 9}}, {20040315}, 20040331, 20040315, true, 9.5, 9},
        {"the first slot empty", {{20040315, 12, 11}}, {20040301}, 20040316, 20040315, true, 12, 11},
        {"the first two slots empty", {{20040315, 12, 11}}, {20040301, 20040302}, 20040331, 20040315, true, 12, 11},
        {"the second day", {{20040302, 12, 11}}, {}, 20040316, 20040302, true, 12, 11},
        {"the first day", {}, {}, 20040316, 20040301, false, 0, 0},
        {"after the last day", {}, {}, 20040312, 20040315, false, 0, 0},
        {"the day and the one before it empty", {}, {20040312, 20040315}, 20040331, 20040315, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row rewrites REF from scratch, so nothing carries over between rows.
        ASSERT_TRUE(writeMarch("REF", row.overrides, row.empty, row.until));
        // Both start at -1, so a row expecting 0, 0 shows that referenceRange sets them to 0 when
        // it finds no range.
        double high = -1;
        double low = -1;
        EXPECT_EQ(referenceRange("REF", row.day, high, low), row.found);
        EXPECT_EQ(high, row.high);
        EXPECT_EQ(low, row.low);
    }
}

TEST_F(GapRules, ModesSaveUnderTheirOwnNames)
{
    EXPECT_EQ(gapModeRule(GapMode::PreMarket).listName, QStringLiteral("GapsPreM"));
    EXPECT_EQ(gapModeRule(GapMode::AfterMarket).listName, QStringLiteral("GapsAH"));
    EXPECT_EQ(gapModeRule(GapMode::Today).listName, QStringLiteral("GapsToday"));
}

TEST_F(GapRules, ScanListsUpAndDownInOrderOfFinding)
{
    for (const char* s : {"AAA", "BBB", "CCC", "DDD"})
        ASSERT_TRUE(writeMarch(s));
    // Gaps against the 15 March bar (high 10, low 9): 11 is 10 % above 10, 8.5 is 5.6 % below 9,
    // 10.2 is 2 % above.
    ASSERT_TRUE(addQuote(dayQuote("AAA", 11, 11.5f)));   // up 10 %
    ASSERT_TRUE(addQuote(dayQuote("BBB", 8, 8.5f)));     // down 5.6 %
    ASSERT_TRUE(addQuote(dayQuote("CCC", 9.5f, 9.8f)));  // inside
    ASSERT_TRUE(addQuote(dayQuote("DDD", 10.2f, 10.3f))); // up 2 %
    int looked = 0;
    // NOPE is not in the index: the callback runs only for the four held symbols, and CCC, with no
    // gap, is counted but left out of r.all.
    const GapScanResult r = scanGaps(index, {"DDD", "BBB", "NOPE", "CCC", "AAA"}, GapMode::Today, today(),
                                     [&looked] { ++looked; });
    // Each list keeps the order of the symbol list, not the size of the gap.
    EXPECT_EQ(r.up, (QStringList{"02.0 DDD", "10.0 AAA"}));
    EXPECT_EQ(r.down, QStringList{"05.6 BBB"});
    EXPECT_EQ(r.all, (QStringList{"DDD", "BBB", "AAA"}));
    EXPECT_EQ(looked, 4);
}

// A stop set as the last symbol the index holds is looked at leaves the scan complete,
// even with symbols after it that the index does not hold; a stop set before it does not.
TEST_F(GapRules, AStopAfterTheLastHeldSymbolLeavesTheScanComplete)
{
    for (const char* s : {"AAA", "BBB"})
        ASSERT_TRUE(writeMarch(s));
    ASSERT_TRUE(addQuote(dayQuote("AAA", 11, 11.5f)));   // up 10 %
    ASSERT_TRUE(addQuote(dayQuote("BBB", 8, 8.5f)));     // down 5.6 %
    const QStringList symbols{"AAA", "NOPE", "BBB", "GONE", "LOST"};
    const struct {
        const char* name;
        int stopAt;   // the place in `symbols` whose quote sets the stop
        bool complete;
        QStringList all;
    } rows[] = {
        {"stop with the last held symbol", 2, true, {"AAA", "BBB"}},
        {"stop with an earlier one", 0, false, {"AAA"}},
    };
    for (const auto& row : rows) {
        // Both thread counts must give the same result, so the stop decision does not depend on
        // how the symbols are shared out.
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(testing::Message() << row.name << ", " << threads << " threads");
            std::atomic<bool> stop{false};
            // The callback gets each symbol's place in `symbols` and sets the stop flag once the
            // row's place is reached.
            const GapScanResult r = scanGaps(
                index, symbols, GapMode::Today, today(), threads,
                [&](int place, const QuoteRecord&, const QList<GapHit>&) {
                    if (place == row.stopAt)
                        stop = true;
                },
                &stop);
            // Stopping at place 2 leaves only NOPE's successors GONE and LOST, which the index
            // does not hold, so the scan is complete; stopping at place 0 leaves BBB unscanned.
            EXPECT_EQ(r.complete, row.complete);
            EXPECT_EQ(r.all, row.all);
        }
    }
}

} // namespace
