/*
 * Checks the chart's cursor helpers against a laid-out view and small hand-made bar series: the
 * short form of values, the bar tooltip and the dates that get one, the pointer shape at each
 * spot, the crosshair's snapping and labels, and the caption box. Each test walks a table of rows
 * under SCOPED_TRACE so that a failing row is reported by its name. The view comes from
 * LayoutPanes at 600 by 400, with its right margin then taken from the laid-out view.
 */
#include "ChartCursor.h"
#include "TestBars.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 600 by 400 surface with one study pane, as the window lays it out.
ChartView laidOutView(int studies)
{
    // `studies` sets how many study panes LayoutPanes divides the surface into.
    ChartView v;
    v.studyCount = studies;
    LayoutPanes(v, 600, 400);
    // The margin is read from the view only after LayoutPanes has filled it in.
    v.rightMargin = rightMarginOf(v);
    return v;
}

constexpr qint32 kFriday = 20040312;

} // namespace

// The rows pin each boundary: a unit is used only strictly above its threshold, so exactly a
// billion or a million drops to the next smaller unit with a thousands separator. Hundreds of a
// unit are whole (250,600 is 250.6K, shown as 251K), smaller counts get two decimals, values under
// a cent keep four, zero reads N/A and negatives give nothing.
TEST(ChartCursor, ShortFormOfValues)
{
    struct Row {
        const char* name;
        double value;
        const char* text;
    };
    const Row rows[] = {
        {"billions with cents", 2500000000.0, "2.50B"},
        {"just over a billion", 1000000001.0, "1.00B"},
        {"exactly a billion is millions", 1000000000.0, "1,000M"},
        {"hundreds of millions whole", 250400000.0, "250M"},
        {"tens of millions with cents", 25400000.0, "25.40M"},
        {"millions with cents", 1500000.0, "1.50M"},
        {"exactly a million is thousands", 1000000.0, "1,000K"},
        {"hundreds of thousands whole", 250600.0, "251K"},
        {"tens of thousands with cents", 25400.0, "25.40K"},
        {"exactly ten thousand", 10000.0, "10,000.00"},
        {"a price", 1234.5, "1,234.50"},
        {"just over one", 1.5, "1.50"},
        {"zero is not available", 0.0, "N/A"},
        {"a volume of exactly 1 keeps its value", 1.0, "1.00"},
        {"a price of 0.75 keeps its value", 0.75, "0.75"},
        {"a price under a cent", 0.0512, "0.0512"},
        {"negative shows nothing", -3.0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shortValue(row.value), QString::fromLatin1(row.text));
    }
}

TEST(ChartCursor, BarTipTextAndTheSlotItIsFor)
{
    // The volume of 1,500,000 shows in its short form, so the tip shares shortValue's rules.
    const QString full = QStringLiteral("  Mar  11  2004\r\n  Open   20.00\r\n  High    22.50\r\n"
                                        "  Low     19.00\r\n  Close   0.75\r\n  Vol       1.50M");
    // Wednesday to Friday, with Wednesday's slot empty.
    std::vector<DailyBar> bars{makeBar(kFriday, 21, 22, 20, 21.5f, 0), makeBar(20040311, 20, 22.5f, 19, 0.75f, 1500000),
                               DailyBar{}};
    const BarSeries series{bars.data(), int(bars.size())};
    EXPECT_EQ(barTipText(bars[1]), full);
    struct Row {
        const char* name;
        qint32 date;
        bool shown;
    };
    const Row rows[] = {
        {"the newest bar", kFriday, true},
        {"the bar before", 20040311, true},
        {"an empty slot", 20040310, false},
        {"right of the newest bar", 20040315, false},
        {"older than the series", 20040301, false},
        {"no date", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A tip appears only for a date whose slot holds a bar: empty slots, dates past either end
        // of the series and a zero date all give an empty string.
        EXPECT_EQ(!barTipAt(series, row.date).isEmpty(), row.shown);
    }
    EXPECT_EQ(barTipAt(series, 20040311), full);
    // Friday's volume of 0 goes through the short form, which turns zero into N/A.
    EXPECT_TRUE(barTipAt(series, kFriday).endsWith(QStringLiteral("  Vol       N/A")));
}

// Near the first pane boundary the split pointer covers edge1 - 1 to edge1 + 2 and stops at edge1
// + 3. At the second boundary it shows on edge2 itself but not one pixel above. Right of plotRight
// the price strip shows an arrow, yet below paneBottom the date axis keeps the open hand even
// there.
TEST(ChartCursor, PointerByPosition)
{
    const ChartView v = laidOutView(2);
    const int edge1 = roundEven(v.paneEdge[1]);
    const int edge2 = roundEven(v.paneEdge[2]);
    struct Row {
        const char* name;
        int x, y;
        ChartPointer pointer;
    };
    const Row rows[] = {
        {"price pane", 100, 50, ChartPointer::Cross},
        {"date axis", 100, v.paneBottom + 1, ChartPointer::OpenHand},
        {"date axis under the labels", v.plotRight + 5, v.paneBottom + 3, ChartPointer::OpenHand},
        {"price-label strip", v.plotRight + 1, 50, ChartPointer::Arrow},
        {"last pixel of the plotting area", v.plotRight, 50, ChartPointer::Cross},
        {"one above the first boundary", 100, edge1 - 1, ChartPointer::SplitV},
        {"two below the first boundary", 100, edge1 + 2, ChartPointer::SplitV},
        {"three below the first boundary", 100, edge1 + 3, ChartPointer::Cross},
        {"inside the first study pane", 100, (edge1 + edge2) / 2, ChartPointer::Cross},
        {"on the second boundary", 100, edge2, ChartPointer::SplitV},
        {"one above the second boundary", 100, edge2 - 1, ChartPointer::Cross},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pointerAt(v, row.x, row.y), row.pointer);
    }
}

TEST(ChartCursor, CrosshairSnapsToTheBarAndPlacesItsLabels)
{
    ChartView v = laidOutView(1);
    // With paneEdge[1] at 200, ten price units span the price pane at 20 pixels each.
    v.paneEdge[1] = 200;  // 20 pixels a unit from 10 to 20
    PriceScale scale;
    scale.low = Fixed4::fromDouble(10);
    scale.high = Fixed4::fromDouble(20);
    fitScale(v, scale);
    const int right = rightSlotX(v);  // the slot of today, Monday 15 March 2004
    const qint32 monday = 20040315;
    const int h = roundEven(1.2 * v.textHeight / 2);
    struct Row {
        const char* name;
        int dayOffset;
        int x;
        int barsBack;
        qint32 date;
        int snappedX;
    };
    // Slots stand 4 pixels apart: right - 3 snaps to Friday's slot at right - 4, and right - 40 is
    // ten weekdays back, Monday 1 March. A point two pixels left lies halfway between two slots
    // and goes to today's. With dayOffset -5 the right slot is five bars back, and right + 8
    // counts as -2, Wednesday 17 March, two slots past today.
    const Row rows[] = {
        {"on today's slot", 0, right, 0, monday, right},
        {"one pixel left snaps back", 0, right - 1, 0, monday, right},
        {"two pixels left is a tie, to even", 0, right - 2, 0, monday, right},
        {"three pixels left is Friday", 0, right - 3, 1, 20040312, right - 4},
        {"ten bars back", 0, right - 40, 10, 20040301, right - 40},
        {"scrolled five days back", -5, right, 5, 20040308, right},
        {"right of today", 0, right + 8, -2, 20040317, right + 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        v.dayOffset = row.dayOffset;
        const Crosshair c = crosshairAt(v, scale, monday, row.x, 100);
        EXPECT_EQ(c.barsBack, row.barsBack);
        EXPECT_EQ(c.date, row.date);
        EXPECT_EQ(c.x, row.snappedX);
        // The highlighted column is six pixels wide, from x - 3 to x + 2, and runs the full pane
        // height.
        EXPECT_EQ(c.column, (ChartBox{row.snappedX - 3, 0, row.snappedX + 2, v.paneBottom}));
        const QString day = QLatin1Char(' ') + QString::number(row.date % 100) + QLatin1Char(' ');
        EXPECT_EQ(c.dateText, day);
        // The date label is centred on the snapped x, half its width being its character count
        // times charWidth over 2.
        const int half = int(day.size()) * v.charWidth / 2;
        EXPECT_EQ(c.dateBox, (ChartBox{row.snappedX - half, v.paneBottom + 1, row.snappedX + half, v.paneBottom + 1 + 2 * h}));
    }
    // The price at y, its label a text height and a fifth high around y right of the plot.
    const int y = 70;
    const Crosshair c = crosshairAt(v, scale, monday, 100, y);
    EXPECT_DOUBLE_EQ(c.price, 16.5);
    EXPECT_EQ(c.priceText, QStringLiteral(" 16.50 "));
    EXPECT_EQ(c.priceBox, (ChartBox{v.plotRight + 1, y - h, v.width, y + h}));
}

// At 6 pixels a character the longer second line, 24 characters, sets the width: 144 plus 10 of
// padding. The height is two 13-pixel lines plus 8. The ticker is trimmed and upper-cased, the
// company name trimmed, and the two are joined by two spaces.
TEST(ChartCursor, CaptionBoxFitsItsLongerLine)
{
    const auto width = [](const QString& text) { return int(text.size()) * 6; };
    const CaptionBox c = captionBox(QStringLiteral("msft "), QStringLiteral(" Microsoft Corp "), QStringLiteral("Mar 12 2004"), 13, width);
    EXPECT_EQ(c.lines[0], QStringLiteral("MSFT  Microsoft Corp"));
    EXPECT_EQ(c.lines[1], QStringLiteral("Mar 12 2004  -  Tarnbeck"));
    EXPECT_EQ(c.box, (ChartBox{2, 2, 2 + 24 * 6 + 10, 2 + 26 + 8}));
    // With no company name or date, both lines keep only the text that is there, with no
    // separators.
    const CaptionBox bare = captionBox(QStringLiteral("X"), QString(), QString(), 13, width);
    EXPECT_EQ(bare.lines[0], QStringLiteral("X"));
    EXPECT_EQ(bare.lines[1], QStringLiteral("Tarnbeck"));
}
