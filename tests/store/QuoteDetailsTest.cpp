/*
 * Checks the formatting helpers behind a quote's details view against fixed expectations:
 * BigNumberText shortening of large numbers, detailsLayout sizing, splitBreak placement in a
 * splits note, and the caption, text lines and coloured table built from a QuoteRecord. Each case
 * table runs under SCOPED_TRACE, so a failing row is named in the report.
 */
#include "QuoteDetails.h"

#include "Dates.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

TEST(QuoteDetails, BigNumberTextShortensLargeQuantities)
{
    struct Row {
        double x;
        const char* text;
    };
    // Edges of the shortening: only values above 1,000,000,000 become Billion (9375492000 gives "
    // 9.375 Billion", while exactly 1,000,000,000 reads " 1000 Million"). Values above 10,000,000
    // show whole millions without rounding up (57584400 gives " 57 Million", not 58). 10,000,000
    // itself and smaller values keep comma grouping, 999.6 rounds to "1,000", and zero gives empty
    // text.
    const Row rows[] = {
        {9375492000.0, " 9.375 Billion"}, {1000000001.0, " 1 Billion"},  {57584400.0, " 57 Million"},
        {1000000000.0, " 1000 Million"},  {10000001.0, " 10 Million"},   {10000000.0, "10,000,000"},
        {850000.0, "850,000"},            {999.6, "1,000"},              {0.0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(BigNumberText(row.x), QString::fromLatin1(row.text));
    }
}

TEST(QuoteDetails, LayoutKeepsColumnsAndRowsReadable)
{
    struct Row {
        const char* name;
        int width, height;
        int columnWidth, rowHeight, fontSize;
    };
    // "*" is 13 pixels high in font size 8.
    const Row rows[] = {
        {"a 200-pixel picture keeps 60-pixel columns", 200, 300, 60, 20, 8},
        {"quarter of the width", 480, 300, 120, 20, 8},
        {"rows never lower than the text", 480, 90, 120, 13, 8},
        {"tall rows take the larger font", 480, 405, 120, 27, 10},
        {"exactly twice the text stays small", 480, 390, 120, 26, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The expected rows fit a row height of height / 15, never below the 13-pixel text: 300
        // gives 20, 90 gives 6 and is raised to 13. Font size 10 is chosen only when the row is
        // more than twice the text height, so 405 gives 27 with font 10 while 390 gives exactly 26
        // and stays at 8. Columns are a quarter of the width, but 200 pixels still gives 60 rather
        // than 50.
        const DetailsLayout l = detailsLayout(row.width, row.height, 13);
        EXPECT_EQ(l.columnWidth, row.columnWidth);
        EXPECT_EQ(l.rowHeight, row.rowHeight);
        EXPECT_EQ(l.fontSize, row.fontSize);
    }
}

TEST(QuoteDetails, SplitNoteBreaksAfterTheFirstCommaPastTheMiddle)
{
    struct Row {
        const char* text;
        int p;
    };
    // Expected values are the index just after the chosen comma. In the first text (42 characters,
    // middle 21) the commas sit at 14 and 28, so the break is 29. In "  abcdef,g" (10 characters)
    // the comma at 8 gives 9. A comma only before the middle, or an empty text, gives 0.
    const Row rows[] = {
        {"  2:1 01/02/99, 3:2 05/06/00, 2:1 07/08/01", 29},  // the second comma; the first lies before the middle
        {"  a,bcdefghij", 0},                               // no comma in the second half
        {"  abcdef,g", 9},
        {"", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(splitBreak(QString::fromLatin1(row.text)), row.p);
    }
}

TEST(QuoteDetails, DefaultRecordAndChangeColours)
{
    QuoteRecord q;
    EmptyQuote(q);
    // EmptyQuote fills the texts that show when nothing is known, and the caption joins the
    // ticker, the company name and "info grid".
    EXPECT_EQ(detailsCaption(q), QStringLiteral("none : No name found : info grid"));
    const QStringList lines = detailsLines(q);
    // detailsLines gives one "label, tab, value" line per field, 27 in all for this record.
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[0], QStringLiteral("Ticker\tnone"));
    EXPECT_EQ(lines[1], QStringLiteral("LastTraded\t12:00:00 AM"));
    EXPECT_EQ(lines[8], QStringLiteral("PercentChange\t0%"));
    EXPECT_EQ(lines[13], QStringLiteral("Company Name\tNo name found"));
    EXPECT_EQ(lines[14], QStringLiteral("Exchange\tI dunno"));
    EXPECT_EQ(lines[17], QStringLiteral("AvgVolume\t"));
    EXPECT_EQ(lines[26], QStringLiteral("Splits\tunknown"));

    struct Row {
        const char* name;
        float point, percent;
        DetailsInk ink;
    };
    // The ink of rows 7 and 8 follows the sign of PointChange alone: a fall of 0.5 with a positive
    // percentage is still Down, and zero counts as a rise.
    const Row rows[] = {
        {"a fall, whatever the percentage says", -0.5f, 1.2f, DetailsInk::Down},
        {"no change is drawn as a rise", 0, 0, DetailsInk::Up},
        {"a rise", 0.25f, 1.0f, DetailsInk::Up},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        q.PointChange = row.point;
        q.PercentChange = row.percent;
        const QVector<DetailsRow> table = detailsRows(q);
        EXPECT_EQ(table[7].left.ink, row.ink);
        EXPECT_EQ(table[8].left.ink, row.ink);
        EXPECT_TRUE(table[7].left.bold);
        EXPECT_EQ(table[7].right.ink, DetailsInk::White);
    }
}

TEST(QuoteDetails, ValuesUseTheShortNumberAndDateForms)
{
    QuoteRecord q;
    EmptyQuote(q);
    q.Ticker = QStringLiteral("IBM");
    q.LastPrice = 91.75f;
    q.Volume = 57584400;
    q.Marketcap = 9375492000.0f;
    q.LastTraded = toDateSerial(QDate(2004, 3, 15), QTime(16, 5));
    q.QuoteUpdated = toDateSerial(QDate(2004, 3, 15));
    // Left cells carry leading spaces, the price one and text fields two. Volume uses a scientific
    // form rather than BigNumberText. The right-hand market cap is BigNumberText with two more
    // spaces. A serial date with no time of day prints as date only.
    const QVector<DetailsRow> t = detailsRows(q);
    EXPECT_EQ(t[0].left.text, QStringLiteral("  IBM"));
    EXPECT_EQ(t[5].left.text, QStringLiteral(" 91.75"));
    EXPECT_EQ(t[6].left.text, QStringLiteral("  5.75844E+07"));
    EXPECT_EQ(t[5].right.text, QStringLiteral("   9.375 Billion"));
    EXPECT_EQ(t[1].left.text, QStringLiteral("  3/15/2004 4:05:00 PM"));
    EXPECT_EQ(t[9].left.text, QStringLiteral("  3/15/2004"));
}

} // namespace
