/*
 * Checks the candlestick classifier, its measures, its result line and the scans that run it over
 * an index of quotes. Each case builds a quote with testQuote, then compares the classified flag,
 * the three percent measures and the pattern name from classifyCandle. The scan tests fill the
 * fixture's index with addQuote first, then ask for symbols in an order of their own, including
 * ones the index does not hold. The last test drives scanCandles through its callback and stop
 * flag with one and with two threads.
 */
#include "CandleRules.h"
#include "ToolsFixture.h"

namespace {

// One quote and what classifyCandle must give for it; pattern is Latin-1 text, and an empty one
// means no pattern was named.
struct CandleCase {
    const char* name;
    float open, high, low, last, avgVolume;
    bool classified;
    CandleMeasures measures;
    const char* pattern;
};

TEST(CandleRules, ClassifiesByTheRulesInTheirOrder)
{
    // Measures are where open and close sit in the day's range and the range as a percent of the
    // open, rounded: open 105, high 110, low 100, last 100 gives (105-100)/10 = 50, (100-100)/10 =
    // 0, and 10/105 = 9.52, so 10. The size thresholds show in the rows: 19 over 15 is a long
    // candle, a size of 20 outranks the hammer, and a dragonfly needs a size over 6.
    const CandleCase cases[] = {
        {"four-price doji", 10, 10, 10, 10, 50000, true, {0, 0, 0}, "four price doji"},
        {"closed at high turned dragonfly doji", 110, 110, 100, 110, 100000, true, {100, 100, 9}, "dragonfly doji"},
        {"hammer at size 10 stays a hammer", 100, 101.8f, 91.8f, 101.5f, 100000, true, {82, 97, 10}, "hammer(green)"},
        {"hammer at size 20 ends a long candle", 100, 103.6f, 83.6f, 103.0f, 100000, true, {82, 97, 20}, "long candle"},
        {"hammer falling", 100, 100.3f, 90.3f, 99.3f, 100000, true, {97, 90, 10}, "hammer(red)"},
        {"closed at low turned umbrella inverted", 100, 107.76f, 99.76f, 99.76f, 100000, true, {3, 0, 8},
         "umbrella(inverted)"},
        {"closed at low", 105, 110, 100, 100, 100000, true, {50, 0, 10}, "closed at low"},
        {"marobuzo down", 110, 110, 100, 100, 100000, true, {100, 0, 9}, "marobuzo Down"},
        {"marobuzo up", 100, 110, 100, 110, 100000, true, {0, 100, 10}, "marobuzo Up"},
        {"gravestone doji", 100, 103, 100, 100, 100000, true, {0, 0, 3}, "gravestone doji"},
        {"umbrella over closed at high", 109.6f, 110, 100, 110, 100000, true, {96, 100, 9}, "umbrella"},
        {"long legged doji", 105, 110, 100, 105, 100000, true, {50, 50, 10}, "Long legged Doji"},
        {"no pattern", 102, 110, 100, 107, 100000, true, {20, 70, 10}, ""},
        {"long candle over 15", 104, 120, 100, 114, 100000, true, {20, 70, 19}, "long candle"},
        {"dragonfly needs size over 6", 100, 100, 95, 100, 100000, true, {100, 100, 5}, ""},
        {"last 4.99 is skipped", 4.99f, 4.99f, 4.99f, 4.99f, 100000, false, {}, ""},
        {"last 5.00 is classified", 5, 5, 5, 5, 100000, true, {0, 0, 0}, "four price doji"},
        {"average volume under 50000", 10, 10, 10, 10, 49999, false, {}, ""},
        {"last above high", 10, 11, 9, 12, 100000, false, {}, ""},
        {"open below low", 8, 11, 9, 10, 100000, false, {}, ""},
        {"open and low 0 have no size", 0, 10, 0, 8, 100000, false, {}, ""},
    };
    // Quotes that fail the checks (last under 5, average volume under 50000, last above high, open
    // below low, open of 0) must have all-zero measures and no name.
    for (const CandleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QuoteRecord q = testQuote("XYZ", c.open, c.high, c.low, c.last, c.avgVolume);
        const CandleResult r = classifyCandle(q);
        EXPECT_EQ(r.classified, c.classified);
        EXPECT_EQ(r.measures.pctOpen, c.measures.pctOpen);
        EXPECT_EQ(r.measures.pctClose, c.measures.pctClose);
        EXPECT_EQ(r.measures.pctSize, c.measures.pctSize);
        EXPECT_EQ(r.name, QString::fromLatin1(c.pattern));
    }
}

// The doji family: open and close together at the low leave a long upper shadow (a
// gravestone), at the high a long lower shadow (a dragonfly); a body of a few percent
// at either end is an umbrella, upright when it sits at the high.
TEST(CandleRules, DojiNamesFollowWhereOpenAndCloseMeet)
{
    const CandleCase cases[] = {
        {"open = close = low", 100, 110, 100, 100, 100000, true, {0, 0, 10}, "gravestone doji"},
        {"open = close = low, small range", 100, 101, 100, 100, 100000, true, {0, 0, 1}, "gravestone doji"},
        {"open = close = low = high", 100, 100, 100, 100, 100000, true, {0, 0, 0}, "four price doji"},
        {"open = close = high", 110, 110, 100, 110, 100000, true, {100, 100, 9}, "dragonfly doji"},
        {"open = close = high, range 5 %", 100, 100, 95, 100, 100000, true, {100, 100, 5}, ""},
        {"small body at the low", 100.3f, 110.3f, 100, 100, 100000, true, {3, 0, 10}, "umbrella(inverted)"},
        {"small body at the high", 109.7f, 110, 100, 110, 100000, true, {97, 100, 9}, "umbrella"},
        {"open = close in the middle", 105, 110, 100, 105, 100000, true, {50, 50, 10}, "Long legged Doji"},
    };
    // Compares the measures whole, where the loop above compares them field by field.
    for (const CandleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CandleResult r = classifyCandle(testQuote("XYZ", c.open, c.high, c.low, c.last, c.avgVolume));
        EXPECT_EQ(r.classified, c.classified);
        EXPECT_EQ(r.measures, c.measures);
        EXPECT_EQ(r.name, QString::fromLatin1(c.pattern));
    }
}

// An open of 0 leaves the size undefined, so candleMeasures returns false and resets its output.
TEST(CandleRules, MeasuresOfAQuoteWithoutAnOpenAreUndefined)
{
    CandleMeasures m{1, 2, 3};
    EXPECT_FALSE(candleMeasures(testQuote("Z", 0, 10, 0, 8), m));
    EXPECT_EQ(m, CandleMeasures{});
    // Without the checks: a last price below 5 still has measures.
    EXPECT_TRUE(candleMeasures(testQuote("Z", 2, 4, 1, 3), m));
    // Open 2, high 4, low 1, last 3: (2-1)/3 rounds to 33, (3-1)/3 to 67, and a range of 3 over an
    // open of 2 is 150.
    EXPECT_EQ(m, (CandleMeasures{33, 67, 150}));
}

TEST(CandleRules, ResultLinesCutAndPadTheSymbolToNineCharacters)
{
    struct Row {
        const char* ticker;
        const char* line;
    };
    // Ten characters are cut to nine, shorter symbols are padded to nine, and a single space
    // follows before the name.
    const Row rows[] = {
        {"ABCDEFGHIJ", "ABCDEFGHI long candle"},
        {"ABCDEFGHI", "ABCDEFGHI long candle"},
        {"IBM", "IBM       long candle"},
        {"", "          long candle"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ticker);
        EXPECT_EQ(candleLine(QString::fromLatin1(row.ticker), QStringLiteral("long candle")), QString::fromLatin1(row.line));
    }
}

// Gives each test an index and addQuote to fill it.
class CandleScan : public ToolsFixture {};

TEST_F(CandleScan, ListsFoundPatternsInListOrderAndPassesOverTheRest)
{
    ASSERT_TRUE(addQuote(testQuote("MSFT", 110, 110, 100, 110)));         // dragonfly doji
    ASSERT_TRUE(addQuote(testQuote("AAPL", 105, 110, 100, 105)));         // Long legged Doji
    ASSERT_TRUE(addQuote(testQuote("CHEAP", 4.5f, 4.5f, 4.5f, 4.5f)));    // fails the checks
    ASSERT_TRUE(addQuote(testQuote("PLAIN", 102, 110, 100, 107)));        // no pattern
    ASSERT_TRUE(addQuote(testQuote("LONGSYMBOL", 100, 110, 100, 110)));   // marobuzo Up

    // A lower-case symbol and one with spaces around it still find their records, while symbols
    // not held, failing the checks or without a pattern give no line; LONGSYMBOL's line is cut to
    // nine characters.
    const QStringList lines = candleScanLines(index, {"msft", "NOPE", "CHEAP", "PLAIN", " AAPL ", "LONGSYMBOL"});
    EXPECT_EQ(lines, (QStringList{"MSFT      dragonfly doji", "AAPL      Long legged Doji", "LONGSYMBO marobuzo Up"}));
}

// A stop set as the last symbol the index holds is seen leaves the scan complete, even
// with symbols after it that the index does not hold; a stop set before it does not.
TEST_F(CandleScan, AStopAfterTheLastHeldSymbolLeavesTheScanComplete)
{
    ASSERT_TRUE(addQuote(testQuote("MSFT", 110, 110, 100, 110)));
    ASSERT_TRUE(addQuote(testQuote("AAPL", 105, 110, 100, 105)));
    const QStringList symbols{"MSFT", "NOPE", "AAPL", "GONE", "LOST"};
    // seen lists the places the callback reported, in order; with two threads it must match the
    // one-thread order.
    const struct {
        const char* name;
        int stopAt;   // the place in `symbols` whose record sets the stop
        bool complete;
        QList<int> seen;
    } rows[] = {
        {"stop with the last held symbol", 2, true, {0, 2}},
        {"stop with an earlier one", 0, false, {0}},
    };
    for (const auto& row : rows) {
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(testing::Message() << row.name << ", " << threads << " threads");
            // Set from the callback, and read by the scan to report no places after the one that
            // set it.
            std::atomic<bool> stop{false};
            QList<int> seen;
            const bool complete = scanCandles(
                index, symbols,
                [&](int place, const QuoteRecord&, const CandleResult&) {
                    seen << place;
                    if (place == row.stopAt)
                        stop = true;
                },
                threads, &stop);
            // The scan counts as complete once every held symbol is seen, so GONE and LOST after
            // the stop do not matter.
            EXPECT_EQ(complete, row.complete);
            EXPECT_EQ(seen, row.seen);
        }
    }
}

} // namespace
