#include "AutoLine.h"
#include "ChartFixture.h"
#include "ChartTestBars.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr qint32 kFriday = 20040312;

// The fixture's bar and market-data helpers, for tests that need no data root.
struct Fixtures : ChartEnvironment {
    using ChartEnvironment::marketBars;
};

// `count` weekday bars back from kFriday whose lows lie on a straight line rising by
// `step` a day towards the newest bar (low of bar i = base - step * i), highs 2 above
// the lows and closes 1 above.
TestBars straightLows(int count, float base, float step)
{
    TestBars bars;
    for (int i = 0; i < count; ++i) {
        const float low = base - step * float(i);
        bars.add(AddWeekdaysJulian(kFriday, -i), low + 1, low + 2, low, low + 1);
    }
    return bars;
}

// The line's price at bar index i, for a line whose stop anchor stands on bar `endBar`.
double linePriceAt(const TrendLine& line, int endBar, int i)
{
    const int w = JulianWeekdayOffset(line.startDate, line.stopDate);
    const double k = i - endBar;
    return line.stopPrice - k / w * (double(line.stopPrice) - line.startPrice);
}

// Bars of a market-data file laid out the way the chart holds them: newest first, one
// slot per weekday, holidays left empty.
TestBars marketSeries(const QString& name)
{
    TestBars out;
    const std::vector<DailyBar> bars = Fixtures::marketBars(name);
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        const DailyBar& b = *it;
        out.add(b.Date, b.Open, b.High, b.Low, b.Close, b.Volume);
    }
    return out;
}

} // namespace

TEST(AutoLineMeasure, WorkedWindows)
{
    // A flat line at 100 over the eleven bars of a window of w = 10 (split at bar 4).
    // Lows at 101 sit 100 ten-thousandths above it, weighted 1.5: 150 each.
    struct Row {
        const char* name;
        AutoLineSide side;
        std::vector<float> prices;  // low (under lows) or high (over highs) of bars 0..10; 0 = empty slot
        Deviation expected;
    };
    const float above = 150.0f;  // a bar 1 % off the line
    const Row rows[] = {
        {"every low 1 % above the line", AutoLineSide::UnderLows, std::vector<float>(11, 101),
         {6.5f * above / 11, 0, 4.5f * above / 11, 0, 0, 11, true}},
        // The spike at bar 3 is 200 through the line, weighted 10; its gap is 2.
        {"one spike through the line", AutoLineSide::UnderLows, {101, 101, 101, 98, 101, 101, 101, 101, 101, 101, 101},
         {6.5f * above / 11, 0, 3.5f * above / 11, 2000.0f / 11, 2, 11, true}},
        // Empty slots are skipped but keep their place: the bar after them is still bar 6.
        {"empty slots inside the window", AutoLineSide::UnderLows, {101, 0, 0, 101, 101, 101, 102, 0, 101, 101, 101},
         {(4.5f * above + 300) / 8, 0, 2.5f * above / 8, 0, 0, 8, true}},
        // Over the highs a bar below the line is off it, one above goes through.
        {"highs under and over the line", AutoLineSide::OverHighs, {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 103},
         {5.5f * above / 11, 3000.0f / 11, 4.5f * above / 11, 0, 3, 11, true}},
        {"no bar with a close", AutoLineSide::UnderLows, std::vector<float>(11, 0), {0, 0, 0, 0, 0, 0, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestBars bars;
        bars.days.resize(12);
        for (int i = 0; i < 11; ++i) {
            const float p = row.prices[i];
            if (p > 0)
                bars.days[i] = makeBar(AddWeekdaysJulian(kFriday, -i), p, p, p, p);
        }
        TrendLine line;
        line.startPrice = line.stopPrice = 100;
        const Deviation d = measureDeviation(bars.series(), {0, 10}, line, row.side);
        EXPECT_NEAR(d.startPositive, row.expected.startPositive, 1e-3);
        EXPECT_NEAR(d.startNegative, row.expected.startNegative, 1e-3);
        EXPECT_NEAR(d.endPositive, row.expected.endPositive, 1e-3);
        EXPECT_NEAR(d.endNegative, row.expected.endNegative, 1e-3);
        EXPECT_FLOAT_EQ(d.largestGap, row.expected.largestGap);
        EXPECT_EQ(d.counted, row.expected.counted);
        EXPECT_EQ(d.valid, row.expected.valid);
    }
}

TEST(AutoLineMeasure, ALineThatReachesZeroCannotBeScored)
{
    const TestBars bars = straightLows(30, 10, 0);
    TrendLine line;
    line.stopPrice = 10;
    line.startPrice = -5;  // crosses 0 two thirds of the way back
    const Deviation d = measureDeviation(bars.series(), {0, 20}, line, AutoLineSide::UnderLows);
    EXPECT_FALSE(d.valid);
    EXPECT_EQ(d.counted, 14);  // bars 0..13 lie where the line is still above 0
    float score = 0;
    EXPECT_FALSE(scoreLine(bars.series(), {0, 20}, line, AutoLineSide::UnderLows, score));
}

TEST(AutoLineAnchors, EndAnchorOneBarLeftOfTheRightEdge)
{
    TestBars bars = straightLows(40, 50, 0.1f);
    bars.days[3] = DailyBar{};  // a holiday
    struct Row {
        const char* name;
        int newestVisible;
        int daysBack;
        int endBar;
    };
    const Row rows[] = {
        {"right edge on the newest bar", 0, 0, 1},
        {"right edge past the newest bar", -5, 0, 0},
        {"days back", 0, 4, 5},
        {"an empty slot takes the next one", 2, 0, 4},
        {"beyond the oldest bar", 45, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(autoLineEndBar(bars.series(), row.newestVisible, row.daysBack), row.endBar);
    }

    // The start anchor w weekdays back takes its close; over an empty slot the close of
    // the nearest bar.
    TrendLine line;
    setAnchors(bars.series(), {1, 7}, line);
    EXPECT_EQ(line.stopDate, AddWeekdaysJulian(kFriday, -1));
    EXPECT_EQ(line.startDate, AddWeekdaysJulian(kFriday, -8));
    EXPECT_FLOAT_EQ(line.stopPrice, bars.days[1].Close);
    EXPECT_FLOAT_EQ(line.startPrice, bars.days[8].Close);
    TrendLine overHoliday;
    setAnchors(bars.series(), {0, 3}, overHoliday);
    EXPECT_FLOAT_EQ(overHoliday.startPrice, bars.days[4].Close);
    // Prices already set carry over.
    setAnchors(bars.series(), {1, 20}, line);
    EXPECT_FLOAT_EQ(line.startPrice, bars.days[8].Close);
}

TEST(AutoLineFit, SettlesOnAStraightRowOfLowsOrHighs)
{
    struct Row {
        const char* name;
        float step;
        AutoLineSide side;
    };
    const Row rows[] = {
        {"rising lows", 0.1f, AutoLineSide::UnderLows},
        {"falling lows", -0.15f, AutoLineSide::UnderLows},
        {"rising highs", 0.1f, AutoLineSide::OverHighs},
        {"flat highs", 0, AutoLineSide::OverHighs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TestBars bars = straightLows(60, 50, row.step);
        const float offset = row.side == AutoLineSide::UnderLows ? 0 : 2;  // highs 2 above the lows
        TrendLine line;
        const AutoLineWindow window{1, 30};
        setAnchors(bars.series(), window, line);
        fitLine(bars.series(), window, line, row.side);
        EXPECT_NEAR(line.stopPrice, 50 - row.step * 1 + offset, 0.03);
        EXPECT_NEAR(line.startPrice, 50 - row.step * 31 + offset, 0.03);
    }
}

TEST(AutoLineSearch, StraightLowsGiveALabelledLineOnThem)
{
    const TestBars bars = straightLows(200, 80, 0.2f);
    const AutoLineResult support = searchAutoLine(bars.series(), 0, 120, 0, AutoLineSide::UnderLows);
    ASSERT_TRUE(support.found);
    EXPECT_EQ(support.line.kind, TrendLineKind::LabelBelow);
    EXPECT_EQ(support.line.stopDate, AddWeekdaysJulian(kFriday, -1));
    EXPECT_EQ(support.line.startDate, AddWeekdaysJulian(kFriday, -1 - support.w));
    EXPECT_GE(support.w, 7);
    EXPECT_LE(support.w, 120);
    EXPECT_EQ(support.line.labelValue, roundEven(support.score));
    for (int i = 1; i <= 1 + support.w; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(linePriceAt(support.line, 1, i), bars.days[i].Low, 0.1);
        EXPECT_LE(linePriceAt(support.line, 1, i), bars.days[i].Low + 0.01);
    }

    const AutoLineResult resistance = searchAutoLine(bars.series(), 0, 120, 0, AutoLineSide::OverHighs);
    ASSERT_TRUE(resistance.found);
    EXPECT_EQ(resistance.line.kind, TrendLineKind::LabelAbove);
    for (int i = 1; i <= 1 + resistance.w; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(linePriceAt(resistance.line, 1, i), bars.days[i].High, 0.1);
        EXPECT_GE(linePriceAt(resistance.line, 1, i), bars.days[i].High - 0.01);
    }
}

TEST(AutoLineSearch, ShowsEveryWindowAndCanBeAbandoned)
{
    const TestBars bars = straightLows(200, 80, 0.2f);
    int shown = 0;
    searchAutoLine(bars.series(), 0, 120, 0, AutoLineSide::UnderLows, [&shown](const TrendLine& candidate) {
        ++shown;
        return candidate.stopPrice > 0;
    });
    EXPECT_EQ(shown, 114);  // w = 7 to 120

    shown = 0;
    const AutoLineResult abandoned = searchAutoLine(bars.series(), 0, 120, 0, AutoLineSide::UnderLows,
                                                    [&shown](const TrendLine&) { return ++shown < 10; });
    EXPECT_FALSE(abandoned.found);
    EXPECT_EQ(shown, 10);
}

TEST(AutoLineSearch, NothingToFind)
{
    struct Row {
        const char* name;
        TestBars bars;
        int newestVisible;
    };
    TestBars noCloses = straightLows(100, 50, 0);
    for (DailyBar& b : noCloses.days)
        b.Close = 0;
    const Row rows[] = {
        {"no bars", TestBars{}, 0},
        {"right edge older than the oldest bar", straightLows(30, 50, 0), 40},
        {"no bar with a close", noCloses, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(searchAutoLine(row.bars.series(), row.newestVisible, 120, 0, AutoLineSide::UnderLows).found);
        EXPECT_FALSE(searchAutoLine(row.bars.series(), row.newestVisible, 120, 0, AutoLineSide::OverHighs).found);
    }
}

// Real price histories, searched from several right edges: the same answer every time,
// a support line resting on the lows of its window and a resistance line on the highs,
// only a few bars crossing, the nearest bar within 2 % of the line.
TEST(AutoLineSearch, MarketSeriesGiveStablePlausibleLines)
{
    for (const char* name : {"ORCL.csv", "NVDA.csv", "^GSPC.csv", "MSFT.csv"}) {
        const TestBars bars = marketSeries(QString::fromLatin1(name));
        const BarSeries series = bars.series();
        for (int edge : {0, 37, 150, 201}) {
            SCOPED_TRACE(std::string(name) + " right edge " + std::to_string(edge));
            for (AutoLineSide side : {AutoLineSide::UnderLows, AutoLineSide::OverHighs}) {
                const AutoLineResult r = searchAutoLine(series, edge, 120, 0, side);
                ASSERT_TRUE(r.found);
                const AutoLineResult again = searchAutoLine(series, edge, 120, 0, side);
                EXPECT_EQ(again.line.startPrice, r.line.startPrice);
                EXPECT_EQ(again.line.stopPrice, r.line.stopPrice);
                EXPECT_EQ(again.line.labelValue, r.line.labelValue);
                EXPECT_EQ(again.w, r.w);

                const int endBar = autoLineEndBar(series, edge, 0);
                int bars_ = 0, crossing = 0;
                double nearest = 1e9;
                for (int i = endBar; i <= endBar + r.w; ++i) {
                    const DailyBar& b = series.at(i);
                    if (!(b.Close > 0))
                        continue;
                    ++bars_;
                    const double line = linePriceAt(r.line, endBar, i);
                    ASSERT_GT(line, 0);
                    const double gap = side == AutoLineSide::UnderLows ? (b.Low - line) / line : (line - b.High) / line;
                    if (gap < -1e-4)
                        ++crossing;
                    nearest = std::min(nearest, std::abs(gap));
                }
                EXPECT_LE(crossing * 5, bars_) << crossing << " of " << bars_ << " bars cross";
                EXPECT_LT(nearest, 0.02) << "the line keeps close to its window";
            }
        }
    }
}

// Lows on a straight line, two holidays at bars 10 and 11, and one low 4 under the line.
TEST(AutoLineSearch, OneSpikeThroughTheLows)
{
    struct Row {
        const char* name;
        int spikeAt;
        bool perfect;  // the shortest window misses the spike
    };
    const Row rows[] = {
        {"spike in the shortest window", 3, false},
        {"spike next to it", 5, false},
        {"spike further back", 20, true},
        {"spike far back", 100, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestBars bars = straightLows(200, 80, 0.2f);
        bars.days[row.spikeAt].Low -= 4;
        bars.days[10] = DailyBar{};
        bars.days[11] = DailyBar{};
        const AutoLineResult r = searchAutoLine(bars.series(), 0, 120, 0, AutoLineSide::UnderLows);
        ASSERT_TRUE(r.found);
        if (row.perfect) {
            // Seven weekdays on the lows score 0; no later window beats a ratio of 0.
            EXPECT_EQ(r.w, 7);
            EXPECT_EQ(r.line.labelValue, 0);
            EXPECT_NEAR(r.line.stopPrice, bars.days[1].Low, 0.01);
            EXPECT_NEAR(r.line.startPrice, bars.days[8].Low, 0.01);
            continue;
        }
        // The line runs under the lows, parallel to them, and only the spike goes through.
        EXPECT_GT(r.w, row.spikeAt);
        EXPECT_GT(r.line.labelValue, 0);
        EXPECT_NEAR((r.line.stopPrice - r.line.startPrice) / r.w, 0.2, 0.02);
        for (int i = 1; i <= 1 + r.w; ++i) {
            if (!(bars.days[i].Close > 0))
                continue;
            SCOPED_TRACE(i);
            const double gap = bars.days[i].Low - linePriceAt(r.line, 1, i);
            if (i == row.spikeAt) {
                EXPECT_LT(gap, 0);
            } else {
                EXPECT_GT(gap, 0);
                EXPECT_LT(gap, 4);
            }
        }
    }
}
