/*
 * Tests DensityGrid, CalcScatterColor and the move finder. The grid tests add points to numbered
 * pictures and check clamping into the -100..100 square, the per-picture maximum, generated test
 * points and the short and long totals. The colour test walks the percentage bands of a count
 * against a maximum. The move tests compare findMoves' "date value symbol" lines with hand-worked
 * closes, with a list built from moveValue over thousands of random and extreme closes, and with
 * scanMoves reading symbols from price files.
 */
#include "DensityGrid.h"
#include "Format.h"
#include "MiningTestSupport.h"
#include "MoveFinder.h"
#include "ToolsTestSupport.h"

#include <cmath>
#include <random>

namespace {

TEST(DensityGrid, PointsAreClampedAndCounted)
{
    DensityGrid grid;
    // x = 250 is clamped to 100 and y = -150 to -100, so each point is counted at the edge of the
    // square.
    grid.AddPoint(2, 250, 5);
    grid.AddPoint(2, 3, -150);
    EXPECT_EQ(grid.count(2, 100, 5), 1);
    EXPECT_EQ(grid.count(2, 3, -100), 1);
    // The first point of an empty picture leaves its maximum at 2.
    EXPECT_EQ(grid.maximum(2), 2);
    for (int i = 0; i < 2; ++i)
        grid.AddPoint(2, 100, 5);
    EXPECT_EQ(grid.maximum(2), 3);
    // AddPoint does not count as a test point; only addTestPoints does.
    EXPECT_EQ(grid.testPoints(), 0);

    // clear empties the counts and puts the maximum back to 2.
    grid.clear();
    EXPECT_EQ(grid.count(2, 100, 5), 0);
    EXPECT_EQ(grid.maximum(2), 2);
}

TEST(DensityGrid, ScatterColours)
{
    struct Row {
        const char* name;
        int value;
        int max;
        ColorValue colour;
    } rows[] = {
        {"count 1 of 2 is 50 %, not above it", 1, 2, rgbValue(0, 0, 255)},
        {"count 2 of 2", 2, 2, qbColor(15)},
        {"96 %", 96, 100, qbColor(15)},
        {"95 %", 95, 100, rgbValue(255, 0, 0)},
        {"70 %", 70, 100, rgbValue(155, 0, 0)},
        {"51 %", 51, 100, rgbValue(155, 0, 0)},
        {"30 %", 30, 100, rgbValue(0, 0, 200)},
        {"10 %", 10, 100, rgbValue(0, 0, 160)},
        {"1 %", 1, 100, rgbValue(0, 0, 160)},
        {"0.5 % rounds to 0", 5, 1000, rgbValue(0, 0, 120)},
        {"0.6 % rounds to 1", 6, 1000, rgbValue(0, 0, 160)},
        {"empty", 0, 2, 0},
    };
    // The rows sit on both sides of each band boundary, so an off-by-one in a comparison or in the
    // rounding of the percentage fails a row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CalcScatterColor(row.value, row.max), row.colour);
    }
}

TEST(DensityGrid, TestPointsFallRightOfZero)
{
    DensityGrid grid;
    // A fixed seed makes the 10000 generated points the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    grid.addTestPoints([&] { return uniform(random); });
    EXPECT_EQ(grid.testPoints(), 10000);
    long inside = 0;
    for (int x = -100; x <= 100; ++x)
        for (int y = -100; y <= 100; ++y) {
            // Every test point of picture 0 lies at x of at least 1 and y of at least -99.
            if (x < 1 || y < -99)
                EXPECT_EQ(grid.count(0, x, y), 0) << x << "," << y;
            inside += grid.count(0, x, y);
        }
    // Summing the whole square proves no test point was dropped or clamped away.
    EXPECT_EQ(inside, 10000);
}

TEST(DensityGrid, TotalsCountPictureTwoBySide)
{
    DensityGrid grid;
    grid.AddPoint(2, -3, 4);
    grid.AddPoint(2, 0, 1);
    grid.AddPoint(2, 5, 1);
    grid.AddPoint(3, -5, 1);
    // Four points in two pictures give fixed short and long totals that densityTotals must
    // reproduce.
    const DensityTotals totals = densityTotals(grid);
    EXPECT_EQ(totals.Shorts, 2);
    EXPECT_EQ(totals.Longs, 3);
}

// Closes oldest first, one a weekday from Monday 5 January 2004.
TradingDays closes(std::initializer_list<float> list)
{
    Series s;
    // Open, high, low and close are all the given value.
    for (float c : list)
        s.day(c, c, c, c);
    return s.days();
}

TEST(MoveFinder, MoveValueLines)
{
    struct Row {
        const char* name;
        TradingDays days;
        QStringList lines;
    } rows[] = {
        {"four bars: nothing is examined", closes({80, 100, 100, 100}), {}},
        // Index 1 (8 Jan) is the only day examined; its move is (100 - 80) / 100.
        {"five bars: index 1 only", closes({50, 80, 100, 100, 100}), {"20040108 0.2 MOV"}},
        {"exactly 0.12 is not listed", closes({50, 88, 100, 100, 100}), {}},
        {"just above 0.12", closes({50, 87.9f, 100, 100, 100}), {"20040108 0.121 MOV"}},
        {"falls are not listed", closes({50, 120, 100, 100, 100}), {}},
        {"the newest bar is never the day of a move", closes({50, 50, 50, 80, 100}), {}},
        {"oldest day first", closes({70, 80, 100, 100, 130, 130, 100}),
         {"20040108 0.2 MOV", "20040112 0.2307692 MOV"}},
    };
    // In the last row 12 January carries (130 - 100) / 130 = 0.2307692, the rise from 8 January's
    // 100 to 9 January's 130, while 9 January, whose two earlier closes are both 100, is not
    // listed.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(findMoves("MOV", row.days), row.lines);
    }
}

TEST(MoveFinder, ListsEveryDayWhoseMoveValueIsAboveTheThreshold)
{
    // Closes around a rise of 12 %, some negative, tiny, huge or subnormal: the lines are
    // the days whose moveValue() is above 0.12, oldest first, in its single-precision text.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> near(-0.0001f, 0.0001f);
    std::uniform_int_distribution<int> kind(0, 9);
    QVector<DailyBar> oldestFirst;
    float close = 100;
    for (int k = 0; k < 20000; ++k) {
        const int what = kind(random);
        // Rises of just about 0.12 of the new close, falls, sign changes and extremes.
        if (what < 5)
            close = close / (1 - 0.12f - near(random));
        else if (what == 5)
            close = -close;
        else if (what == 6)
            close = close * 1e-30f;
        else if (what == 7)
            close = close > 1e30f || close < -1e30f ? 50 : close * 1e30f;
        else
            close = close * 0.88f + near(random);
        // Closes of zero, infinity or NaN restart at 100, so later steps begin from a finite
        // non-zero close.
        if (close == 0 || !std::isfinite(close))
            close = 100;
        oldestFirst << DailyBar{20040105, close, close, close, close, 1e6f, BarStatus::Final, 0, 0};
    }
    // Closes too small for a normal number, which rise by one step of the smallest one:
    // 8 after 7 of them is a move of 0.125.
    for (int k = 0; k < 200; ++k) {
        // k % 9 gives multiples 7 to 15 of the smallest subnormal float.
        const float tiny = float(7 + k % 9) * std::numeric_limits<float>::denorm_min();
        oldestFirst << DailyBar{20040105, tiny, tiny, tiny, tiny, 1e6f, BarStatus::Final, 0, 0};
    }
    // The bars are reversed to newest first and dated one apart downward from 30000000, so each
    // line's date is unique.
    QVector<DailyBar> newestFirst(oldestFirst.rbegin(), oldestFirst.rend());
    for (int d = 0; d < newestFirst.size(); ++d)
        newestFirst[d].Date = 30000000 - d;
    TradingDays days;
    days.assign(newestFirst);
    ASSERT_EQ(days.size(), newestFirst.size());

    QStringList expected;
    // Same range as findMoves: from three bars before the oldest down to index 1, so index 0, the
    // newest, is never a move day.
    for (int i = days.last() - 3; i >= 1; --i) {
        float value = 0;
        if (moveValue(days, i, value) && double(value) > kMoveThreshold)
            expected << QString::number(days.at(i).Date) + u' ' + singleText(value) + QStringLiteral(" MOV");
    }
    // More than 1000 expected lines keep the comparison from passing on an empty list.
    EXPECT_GT(expected.size(), 1000);
    EXPECT_EQ(findMoves("MOV", days), expected);
}

class MoveFinderTest : public MiningTest {};

TEST_F(MoveFinderTest, SymbolsFromFiles)
{
    Series s;
    for (float c : {50.f, 80.f, 100.f, 100.f, 100.f})
        s.day(c, c, c, c);
    writeSymbol("MOV", s);
    MoveScratch scratch;
    // Read from the price file written above, the same five closes give the same line as
    // findMoves.
    EXPECT_EQ(scanMoves("MOV", scratch).lines, QStringList{"20040108 0.2 MOV"});
    const MoveScan missing = scanMoves("NONE", scratch);
    EXPECT_EQ(missing.outcome, MoveScan::Outcome::NoData);
    EXPECT_EQ(missing.list2, (QStringList{QString(), " *** No Data to Trade on NONE***"}));
    // A symbol without a file is NoData; "MOVES" gives Skipped instead, with no lines compared.
    EXPECT_EQ(scanMoves("MOVES", scratch).outcome, MoveScan::Outcome::Skipped);
}

} // namespace
