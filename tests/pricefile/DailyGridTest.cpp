/*
 * Tests the daily grid's text layer and its save path. dailyGridRow turns a bar into seven cell
 * texts: date, four prices, volume and status. barFromGridRow parses them back and reports the
 * first column it cannot read, and gridRowProblem checks a row's date against the day of its slot.
 * saveGridBars writes edited bars back to the price file only while the file still matches the
 * bars first loaded. On a refusal or a failed write the file stays byte for byte as it was, and
 * groupedNumber is held to the formatNumber patterns.
 */
#include "DailyGrid.h"
#include "Format.h"
#include "PriceFile.h"
#include "PriceTestSupport.h"
#include "TestBars.h"

namespace {

using DailyGridSave = PriceFileTest;

TEST(DailyGridText, RowsShowTheColumnFormatsAndReadBack)
{
    struct Row {
        const char* name;
        DailyBar bar;
        QStringList texts;
    };
    // Prices show two decimals with grouping and no leading zero, so zero becomes ".00  ". A zero
    // volume or an Empty status shows only the two trailing spaces, while Final shows "1" and
    // Provisional shows "2".
    const Row rows[] = {
        {"seven-digit volume", makeBar(20040315, 1234.5f, 1250, 0.5f, 1240.25f, 1234567),
         {"20040315", "1,234.50  ", "1,250.00  ", ".50  ", "1,240.25  ", "1,234,567  ", "1  "}},
        {"holiday slot", DailyBar{}, {"0", ".00  ", ".00  ", ".00  ", ".00  ", "  ", "  "}},
        {"provisional", makeBar(20040316, 10, 11, 9, 10.5f, 0, BarStatus::Provisional),
         {"20040316", "10.00  ", "11.00  ", "9.00  ", "10.50  ", "  ", "2  "}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dailyGridRow(row.bar), row.texts);
        DailyBar back;
        // Each text must parse back to exactly the same bar, so no column may lose precision for
        // these values.
        ASSERT_TRUE(barFromGridRow(row.texts, back));
        EXPECT_EQ(back, row.bar);
    }
}

TEST(DailyGridText, CellsThatAreNotNumbersAreNamed)
{
    struct Row {
        const char* name;
        QStringList texts;
        int badCol;
    };
    // badCol is the index of the cell expected to be named; a date too large for the field fails
    // in column 0.
    const Row rows[] = {
        {"letters in a price", {"20040315", "1x", "2", "1", "1", "0", "1"}, 1},
        {"two points", {"20040315", "1", "2", "1", "1.2.3", "0", "1"}, 4},
        {"date too large", {"99999999999", "1", "2", "1", "1", "0", "1"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DailyBar bar;
        int bad = -1;
        EXPECT_FALSE(barFromGridRow(row.texts, bar, &bad));
        EXPECT_EQ(bad, row.badCol);
    }
}

TEST(DailyGridText, RowDateMustBeItsSlotsDay)
{
    // Slot 0 is Friday 12 March 2004; slot 1 Monday the 15th.
    EXPECT_EQ(gridRowProblem(makeBar(20040315, 1, 1, 1, 1), 1, 20040312), QString());
    // An empty bar fits any slot, so a holiday slot passes whatever its date.
    EXPECT_EQ(gridRowProblem(DailyBar{}, 1, 20040312), QString());
    // The 16th is a real day but not slot 1's, which is the 15th.
    EXPECT_NE(gridRowProblem(makeBar(20040316, 1, 1, 1, 1), 1, 20040312), QString());
    // Month 13 is not a date at all, which is a different failure from a wrong day.
    EXPECT_NE(gridRowProblem(makeBar(20041340, 1, 1, 1, 1), 1, 20040312), QString());
}

TEST_F(DailyGridSave, EditedRowsGoBackToTheirSlots)
{
    // Slots run Friday the 12th, Monday the 15th (empty) and Tuesday the 16th.
    const QString path = writeFile(QStringLiteral("IBM"), {makeBar(20040312, 1, 2, 1, 1.5f, 100), DailyBar{},
                                                          makeBar(20040316, 2, 3, 2, 2.5f, 200)});
    QVector<DailyBar> loaded;
    ASSERT_EQ(LoadBars(QStringLiteral("IBM"), loaded).code(), StoreCode::Ok);
    // The header area is kept aside to show that saving rewrites only the slots.
    const QByteArray header = fileBytes(path).left(kHeaderAreaSize);
    QVector<DailyBar> edited = loaded;
    // The grid lists rows newest first, so index 0 maps to slot 2, the 16th, as the expected file
    // below shows.
    edited[0].Close = 2.75f;        // the newest row
    edited[0].Volume = 1234567;
    const StoreResult result = saveGridBars(QStringLiteral("IBM"), loaded, edited);
    EXPECT_TRUE(result) << result.message().toStdString();
    EXPECT_EQ(fileSlots(path), (QVector<DailyBar>{makeBar(20040312, 1, 2, 1, 1.5f, 100), DailyBar{},
                                                  makeBar(20040316, 2, 3, 2, 2.75f, 1234567)}));
    EXPECT_EQ(fileBytes(path).left(kHeaderAreaSize), header);
}

TEST_F(DailyGridSave, FileThatChangedSinceLoadingIsLeftAlone)
{
    const QString path = writeFile(QStringLiteral("IBM"), {makeBar(20040312, 1, 2, 1, 1.5f, 100)});
    QVector<DailyBar> loaded;
    ASSERT_EQ(LoadBars(QStringLiteral("IBM"), loaded).code(), StoreCode::Ok);
    QVector<DailyBar> edited = loaded;
    edited[0].Close = 9;
    struct Row {
        const char* name;
        DailyBar arriving;
    };
    const Row rows[] = {
        {"a bar appended", makeBar(20040315, 2, 3, 2, 2.5f, 200)},
        {"the same slot replaced", makeBar(20040312, 1, 2, 1, 1.75f, 100)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file is changed after loading; the rows build on each other, so the second case sees
        // the first one's change as well.
        ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {row.arriving}));
        const QByteArray before = fileBytes(path);
        const StoreResult result = saveGridBars(QStringLiteral("IBM"), loaded, edited);
        EXPECT_EQ(result.code(), StoreCode::Changed);
        EXPECT_TRUE(result.message().contains(QStringLiteral("has changed since the grid was loaded")));
        EXPECT_EQ(fileBytes(path), before);
    }
}

TEST_F(DailyGridSave, RowMovedToAnotherDayOrAFailedWriteKeepsTheOldBars)
{
    const QString path = writeFile(QStringLiteral("IBM"), {makeBar(20040312, 1, 2, 1, 1.5f, 100),
                                                          makeBar(20040315, 2, 3, 2, 2.5f, 200)});
    QVector<DailyBar> loaded;
    ASSERT_EQ(LoadBars(QStringLiteral("IBM"), loaded).code(), StoreCode::Ok);
    const QByteArray before = fileBytes(path);

    QVector<DailyBar> moved = loaded;
    // Moving a row to another day is refused, and the message names the row counting from 1.
    moved[0].Date = 20040316;
    StoreResult result = saveGridBars(QStringLiteral("IBM"), loaded, moved);
    EXPECT_EQ(result.code(), StoreCode::Refused);
    EXPECT_TRUE(result.message().contains(QStringLiteral("row 1: 20040316 is not the day of its row")))
        << result.message().toStdString();
    EXPECT_EQ(fileBytes(path), before);

    QVector<DailyBar> edited = loaded;
    edited[0].Close = 9;
    {
        // No write is let through, so the save must fail.
        FailingWrites failing(0);
        result = saveGridBars(QStringLiteral("IBM"), loaded, edited);
    }
    EXPECT_EQ(result.code(), StoreCode::IoError);
    EXPECT_TRUE(result.message().startsWith(path)) << result.message().toStdString();
    EXPECT_EQ(fileBytes(path), before);
    // The temporary copy written next to the file must not outlive a failed save.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
}

} // namespace

namespace {

TEST(DailyGridText, QuickFormatAgreesWithTheFormatPatterns)
{
    QList<double> values = {0,      0.004,  0.005,  0.125,   0.995,   0.999,     1.005,      -0.004,
                            -0.005, -1.5,   9.995,  999.995, 1000,    999999.5,  1234567.891, 9999999.995,
                            1e10,   123456789012.0, 3.4e38, -1234.5, 0.0001, 2.5, 3.5, 1e-7};
    // Every float spacing from tiny to large, deterministically.
    float f = 0.00037f;
    // Multiplying by 1.0173 for 4000 steps carries f across the float range. The third value, cut
    // to cents plus half a cent, sits near a rounding midpoint.
    for (int i = 0; i < 4000; ++i, f *= 1.0173f)
        values << double(f) << -double(f) << double(float(int(f * 100) / 100.0 + 0.005));
    for (double v : values) {
        SCOPED_TRACE(v);
        // The quick formatter must give the same text as the pattern for both two decimals and
        // whole numbers.
        EXPECT_EQ(groupedNumber(v, 2), formatNumber(v, QStringLiteral("#,###,###.00  ")));
        EXPECT_EQ(groupedNumber(v, 0), formatNumber(v, QStringLiteral("#,###,###  ")));
    }
}

} // namespace
