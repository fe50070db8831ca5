/*
 * Tests the chart's studies and trend-line helpers as plain functions over a hand-built view, with
 * no widget. TestView fixes a simple geometry, so expected pixels can be worked out by hand.
 * withOpens lays out bars newest first from kFriday, leaving a slot empty where its open is 0. The
 * tests cover the moving average of opens, the two percentage bands around a price, the trend-line
 * table, and how anchors, extensions, label boxes and mouse positions map to slots, dates and
 * prices.
 */
#include "ChartTestBars.h"
#include "MovingAverage.h"
#include "TrendLines.h"
#include "WrenBands.h"

#include <gtest/gtest.h>

namespace {

constexpr qint32 kFriday = 20040312;

// A chart 4 pixels a bar whose newest slot stands at x = 400, over a price pane 300
// pixels high mapping the price p to y = 300 - p * pixelsPerUnit.
struct TestView {
    ChartView view;
    PriceScale scale;

    // xOrigin moves with firstHidden so the newest slot stays at x 400. With pixelsPerUnit 2 the
    // pane covers prices 0 to 150.
    explicit TestView(int firstHidden = 100, double pixelsPerUnit = 1)
    {
        view.barSpacing = 4;
        view.rightMargin = 6;
        view.plotRight = 406;
        view.width = 466;
        view.paneEdge[1] = 300;
        view.firstHidden = firstHidden;
        view.xOrigin = 400 - firstHidden * 4;
        scale.low = Fixed4::fromDouble(0);
        scale.high = Fixed4::fromDouble(300 / pixelsPerUnit);
        scale.baseY = Fixed4::fromDouble(300);
        scale.pixelsPerUnit = pixelsPerUnit;
    }
};

// Bars with the given opens on consecutive weekday slots back from kFriday; an open of
// 0 leaves the slot empty.
TestBars withOpens(const std::vector<float>& opens)
{
    TestBars bars;
    bars.days.resize(opens.size());
    for (size_t i = 0; i < opens.size(); ++i) {
        if (opens[i] > 0) {
            DailyBar& b = bars.days[i];
            b.Date = AddWeekdaysJulian(kFriday, -int(i));
            b.Open = b.Close = opens[i];
            b.High = opens[i] + 1;
            b.Low = opens[i] - 1;
        }
    }
    return bars;
}

} // namespace

TEST(MovingAverage, WalksFromTheRightEdgeOverWholeWindowsOfOpens)
{
    struct Row {
        const char* name;
        std::vector<float> opens;
        int newestVisible;
        int length;
        std::vector<AveragePoint> expected;
    };
    // A worked row: with opens 10, 0, 20, 30, 40 and length 3, bars 0, 2 and 3 average 20 (y = 300
    // - 20 = 280), then bars 2, 3 and 4 average 30 (y 270). Each point stands half a slot right of
    // its window's newest bar: 402 for bar 0, 394 for bar 2. openAbove is set only when that bar's
    // open exceeds the average, so a flat series gives false.
    const Row rows[] = {
        {"a flat series", {10, 10, 10, 10}, 0, 3, {{402, 290, false}, {398, 290, false}}},
        // The window that starts on bar 0 is bars 0, 2 and 3; the next starts on bar 2.
        {"empty slots lengthen the window", {10, 0, 20, 30, 40}, 0, 3, {{402, 280, false}, {394, 270, false}}},
        {"opens above their average", {50, 40, 30, 20, 10}, 0, 2, {{402, 255, true}, {398, 265, true}, {394, 275, true}, {390, 285, true}}},
        {"opens below their average", {10, 20, 30}, 0, 2, {{402, 285, false}, {398, 275, false}}},
        {"the right edge past the newest bar", {10, 20, 30}, -3, 3, {{402, 280, false}}},
        {"the right edge on an older bar", {90, 10, 20, 30, 40}, 1, 3, {{398, 280, false}, {394, 270, false}}},
        {"fewer opens than the length", {10, 20}, 0, 3, {}},
        {"no opens at all", {0, 0, 0, 0}, 0, 3, {}},
        {"length 0 is 21", std::vector<float>(22, 10), 0, 0, {{402, 290, false}, {398, 290, false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestView t;
        t.view.newestVisible = row.newestVisible;
        const TestBars bars = withOpens(row.opens);
        std::vector<AveragePoint> points;
        movingAverage(t.view, t.scale, bars.series(), row.length, points);
        ASSERT_EQ(points.size(), row.expected.size());
        for (size_t k = 0; k < points.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_DOUBLE_EQ(points[k].x, row.expected[k].x);
            EXPECT_EQ(points[k].y, row.expected[k].y);
            EXPECT_EQ(points[k].openAbove, row.expected[k].openAbove);
        }
    }
}

TEST(MovingAverage, StopsPastTheLeftEdgeAndNeedsAnOpenNearTheView)
{
    TestView t;
    std::vector<AveragePoint> points;
    const TestBars many = withOpens(std::vector<float>(400, 10));
    movingAverage(t.view, t.scale, many.series(), 3, points);
    // Points go on while the previous one stood at x >= -20 (bar 105 at x = -20).
    ASSERT_EQ(points.size(), 107u);
    // Point k stands at 402 - 4k, and bar 105's slot is at -20, so bar 106's point at -22 is the
    // last, 107 points in all.
    EXPECT_DOUBLE_EQ(points.back().x, -22);

    // With the first open more than a window left of the view, no line.
    TestView narrow(5);
    std::vector<float> opens(30, 10);
    std::fill(opens.begin(), opens.begin() + 8, 0.0f);
    movingAverage(narrow.view, narrow.scale, withOpens(opens).series(), 3, points);
    EXPECT_TRUE(points.empty());
    opens[7] = 10;
    movingAverage(narrow.view, narrow.scale, withOpens(opens).series(), 3, points);
    EXPECT_FALSE(points.empty());
}

TEST(WrenBands, TenAndTwentyPercentAroundThePriceInsideThePricePane)
{
    TestView t(100, 2);  // y = 300 - 2 p
    struct Row {
        const char* name;
        double price;
        bool drawn;
        ChartBox outer;
        ChartBox inner;
    };
    // For price 100, 20% up is 120 (y 60) and 20% down is 80 (y 140), the box ending one past at
    // 141; 10% gives 80 to 121. At 140 the 20% top would be y -36 and is cut to 0, and 112 gives y
    // 76, so the bottom is 77. No price draws nothing.
    const Row rows[] = {
        {"price 100", 100, true, {386, 60, 466, 141}, {386, 80, 466, 121}},
        {"clipped at the top", 140, true, {386, 0, 466, 77}, {386, 0, 466, 49}},
        {"no price", 0, false, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WrenBandBoxes boxes;
        ASSERT_EQ(wrenBandBoxes(t.view, t.scale, row.price, boxes), row.drawn);
        if (row.drawn) {
            EXPECT_EQ(boxes.outer, row.outer);
            EXPECT_EQ(boxes.inner, row.inner);
        }
    }
}

TEST(TrendLineTable, HoldsAThousandLines)
{
    TrendLineTable table;
    TrendLine line;
    line.kind = TrendLineKind::Plain;
    // kSlots adds succeed and one more fails, so the table holds 1000 lines. at() counts from 1,
    // so at(1000) is the last one added. The scratch line stays unused throughout.
    for (int k = 0; k < TrendLineTable::kSlots; ++k) {
        line.labelValue = k;
        ASSERT_TRUE(table.add(line));
    }
    line.labelValue = -1;
    EXPECT_FALSE(table.add(line));
    EXPECT_EQ(table.count(), 1000);
    EXPECT_EQ(table.at(1000).labelValue, 999);
    EXPECT_FALSE(table.scratch().inUse());

    // clear() empties the table, so numbering starts again at 1.
    table.clear();
    EXPECT_EQ(table.count(), 0);
    line.labelValue = 7;
    EXPECT_TRUE(table.add(line));
    EXPECT_EQ(table.at(1).labelValue, 7);
}

TEST(TrendLinePlacement, AnchorsStandOnTheSlotsOfTheirDates)
{
    TestView t;  // the right-edge slot at x = 400
    TrendLine line;
    line.startDate = 20040305;  // Friday a week back: 5 weekdays
    line.startPrice = 100;
    line.stopDate = 20040311;   // Thursday: 1 weekday
    line.stopPrice = 150.25f;
    struct Row {
        const char* name;
        qint32 rightEdge;
        int spacing;
        QPoint start;
        QPoint stop;
    };
    // At spacing 4, five weekdays back is 400 - 20 = 380 and one back is 396; y = 300 - p, with
    // 150.25 rounding to 150. A right edge a week later adds five weekdays, 20 pixels, and spacing
    // 8 doubles each distance.
    const Row rows[] = {
        {"right edge on Friday", kFriday, 4, {380, 200}, {396, 150}},
        {"right edge a week later", 20040319, 4, {360, 200}, {376, 150}},
        {"wider bars", kFriday, 8, {360, 200}, {392, 150}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestView v;
        v.view.barSpacing = row.spacing;
        // Margin and plot edge scale with the spacing, so slot 0 stays at x 400.
        v.view.rightMargin = 1.5f * row.spacing;
        v.view.plotRight = 400 + int(v.view.rightMargin);
        const PlacedLine p = placeTrendLine(v.view, v.scale, row.rightEdge, line);
        EXPECT_EQ(p.start, row.start);
        EXPECT_EQ(p.stop, row.stop);
    }
}

TEST(TrendLinePlacement, ExtendedBeyondTheRightAnchorByItsOwnLength)
{
    // From (10,50) to (30,40) the line runs 20 right and 10 up, so extending past the right anchor
    // by its own length reaches (50,30). The order of the anchors does not matter.
    const LineSegment leftToRight = extendedSegment({10, 50}, {30, 40});
    EXPECT_EQ(leftToRight.from, QPoint(10, 50));
    EXPECT_EQ(leftToRight.to, QPoint(50, 30));
    const LineSegment rightToLeft = extendedSegment({30, 40}, {10, 50});
    EXPECT_EQ(rightToLeft.from, leftToRight.from);
    EXPECT_EQ(rightToLeft.to, leftToRight.to);

    // Label boxes are 32 wide, starting 5 left of the anchor, and 15 high, ending 8 above the
    // point or starting 8 below it.
    EXPECT_EQ(labelBox(TrendLineKind::LabelAbove, {100, 200}), (ChartBox{95, 177, 127, 192}));
    EXPECT_EQ(labelBox(TrendLineKind::LabelBelow, {100, 200}), (ChartBox{95, 208, 127, 223}));
}

TEST(TrendLinePlacement, MousePositionToBarAndPrice)
{
    TestView t(100, 2);
    struct Row {
        const char* name;
        int dayOffset;
        int x;
        int y;
        int barsBack;
        double price;
    };
    // With y = 300 - 2p, y 100 reads 100 and y 299 reads 0.5. x 391 is nearer slot 2 (392) than
    // slot 3 (388). Scrolled back 10, x 380 is 5 slots plus 10: 15 bars back. Scrolled forward 10,
    // the edge slot is 10 bars into the future.
    const Row rows[] = {
        {"on the right-edge slot", 0, 400, 100, 0, 100},
        {"snaps to the nearest slot", 0, 391, 299, 2, 0.5},
        {"scrolled back", -10, 380, 0, 15, 150},
        {"scrolled into the future", 10, 400, 300, -10, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        t.view.dayOffset = row.dayOffset;
        const ChartPoint p = pointAt(t.view, t.scale, row.x, row.y);
        EXPECT_EQ(p.barsBack, row.barsBack);
        EXPECT_DOUBLE_EQ(p.price, row.price);
    }
    EXPECT_EQ(dateOfBarsBack(20040313, 0), 20040315);  // Saturday: the right edge is Monday
    EXPECT_EQ(dateOfBarsBack(20040315, 1), kFriday);
    // A negative count steps forward over the weekend to Monday.
    EXPECT_EQ(dateOfBarsBack(kFriday, -1), 20040315);
}
