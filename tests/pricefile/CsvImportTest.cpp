/*
 * Checks readCsvBars, which turns CSV text into daily bars, and ImportCsv, which merges a CSV file
 * into a symbol's price file. readCsvBars finds the layout from the header, or works without one.
 * It accepts commas or semicolons, decimal commas, several date forms, quotes and a byte-order
 * mark. It orders rows oldest first, keeps the last row of a repeated date, and counts each
 * rejected row with its line and reason. ImportCsv merges valid rows into weekday slots, replacing
 * provisional bars, and limits the file to kMaxImportSlots weekdays. A failed write leaves the old
 * file intact, and the outcome is reported in one sentence.
 */
#include "CsvExport.h"
#include "CsvImport.h"
#include "Dates.h"
#include "PriceFile.h"
#include "PriceTestSupport.h"
#include "TestBars.h"

#include <QDir>

namespace {

using CsvImport = PriceFileTest;

TEST(CsvRows, ReadsEachLayoutToTheSameBars)
{
    // Every layout below must give these two bars, oldest first, whatever order the rows have in
    // the text.
    const QVector<DailyBar> expected = {makeBar(20040312, 10, 11, 9.5f, 10.5f, 1000),
                                        makeBar(20040315, 10.5f, 12, 10.25f, 11.75f, 2000)};
    struct Row {
        const char* name;
        QByteArray text;
    };
    // The rows differ in separator, decimal mark, date form, header or none, quoting, row order,
    // and an Adj Close column that is ignored because Close is named separately. A quoted 1,000 is
    // read as a grouped thousand.
    const Row rows[] = {
        {"own export", "Date,Open,High,Low,Close,Volume\r\n03/12/04,10,11,9.5,10.5,1000\r\n"
                       "03/15/04,10.5,12,10.25,11.75,2000\r\n"},
        {"newest first with adjusted close",
         "Date,Open,High,Low,Close,Adj Close,Volume\n2004-03-15,10.5,12,10.25,11.75,11.2,2000\n"
         "2004-03-12,10,11,9.5,10.5,10.1,1000\n"},
        {"semicolons and decimal commas", "date;open;high;low;close;volume\n20040312;10;11;9,5;10,5;1000\n"
                                          "20040315;10,5;12;10,25;11,75;2000\n"},
        {"month names, no header, blank lines", "\n12-Mar-04,10,11,9.5,10.5,1000\n\n15-Mar-2004,10.5,12,10.25,11.75,2000\n"},
        {"byte-order mark, quoted fields, grouped volume",
         "\xEF\xBB\xBF\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\r\n"
         "\"2004-03-12\",\"10\",\"11\",\"9.5\",\"10.5\",\"1,000\"\r\n\"2004-03-15\",10.5,12,10.25,11.75,\"2,000\"\r\n"},
        {"dates with a time of day", "Date,Open,High,Low,Close,Volume\n2004-03-12 00:00:00,10,11,9.5,10.5,1000\n"
                                     "2004-03-15 16:00:00,10.5,12,10.25,11.75,2000\n"},
        {"month written out", "Date;Open;High;Low;Close;Volume\n12-March-04;10;11;9,5;10,5;1000\n"
                                       "15-Mar-04;10,5;12;10,25;11,75;2000\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CsvRead read = readCsvBars(row.text);
        EXPECT_EQ(read.error, QString());
        EXPECT_EQ(read.badRows, 0);
        EXPECT_EQ(read.bars, expected);
    }
}

TEST(CsvRows, CountsBadRowsWithTheirLinesAndReasons)
{
    QByteArray text = "Date,Open,High,Low,Close,Volume\n"
                      "2004-03-12,10,11,9.5,10.5,1000\n"   // line 2: good
                      "2004-13-12,10,11,9.5,10.5,1000\n"   // 3: no such month
                      "2004-03-15,10,9,9.5,10.5,1000\n"    // 4: high below low
                      "2004-03-16,10,abc,9.5,10.5,1000\n"  // 5: not a number
                      "2004-03-17,10,11,9.5\n"             // 6: too few fields
                      "2004-03-18,10,11,9.5,0,1000\n"      // 7: no close
                      "2004-03-19,10,11,9.5,10.5,-5\n"     // 8: negative volume
                      "2004-03-22,10,11,9.5,10.5,\n"       // 9: good, volume left empty
                      "2004-03-23,10,11,9.5,1e-60,1\n";    // 10: a close that is 0 in the file
    const CsvRead read = readCsvBars(text, 20991231);
    EXPECT_EQ(read.badRows, 7);
    EXPECT_EQ(read.skips, (QList<CsvSkip>{{3, "not a date"}, {4, "High is below Low"}, {5, "High is not a number"},
                                          {6, "too few fields"}, {7, "Close is zero"}}));
    EXPECT_EQ(read.reasonCounts.size(), 6);
    EXPECT_EQ(read.reasonCounts.back(), std::make_pair(QStringLiteral("Volume is negative"), 1));
    EXPECT_EQ(read.reasonCounts[4], std::make_pair(QStringLiteral("Close is zero"), 2));
    ASSERT_EQ(read.bars.size(), 2);
    EXPECT_EQ(read.bars[1], makeBar(20040322, 10, 11, 9.5f, 10.5f, 0));
}

TEST(CsvRows, DateMetTwiceKeepsTheRowReadLast)
{
    // Two rows share 2004-03-12; the later one, with close 1.75, is the only bar left.
    const CsvRead read = readCsvBars("Date,Open,High,Low,Close\n2004-03-12,1,2,1,1.5\n2004-03-12,1,2,1,1.75\n");
    ASSERT_EQ(read.bars.size(), 1);
    EXPECT_EQ(read.bars[0].Close, 1.75f);
}

TEST_F(CsvImport, ExportThenImportIntoAnEmptyRootGivesTheSameBars)
{
    // A provisional newest bar, a holiday, a price that is not a short decimal.
    const QVector<DailyBar> stored = {makeBar(20040109, 91.5f, 92, 90.25f, 91.75f, 1234567),
                                     DailyBar{},
                                     makeBar(20040113, 92, 93.5f, 91, 1.0f / 3.0f, 7654321),
                                     makeBar(20040114, 3, 4, 2, 3.25f, 9375492000.0f)};
    writeFile(QStringLiteral("IBM"), stored);
    const QString exported = m_root.path() + QStringLiteral("/IBM.csv");
    ASSERT_TRUE(exportCsv(QStringLiteral("IBM"), exported));

    QTemporaryDir other;
    // Points the application folders at a second temporary root for this scope, so the import
    // writes a fresh price file there.
    FoldersScope otherRoot(foldersUnder(other.path()));
    ASSERT_TRUE(QDir().mkpath(appFolders().data));
    CsvImportReport report;
    // The symbol is taken from the exported file's name, IBM.csv.
    EXPECT_TRUE(ImportCsv(exported, symbolFromCsvPath(exported), report));
    EXPECT_EQ(report.text, QStringLiteral("3 bars merged into IBM"));
    // The file holds one slot per weekday, so the missing Monday comes back as an empty slot. The
    // round trip then reproduces every slot, including the close of 1/3 and the large volume,
    // which the shortest-form numbers carry exactly. Only three bars count as merged.
    EXPECT_EQ(fileSlots(pathOf(QStringLiteral("IBM"))), stored);
}

TEST_F(CsvImport, MergesLikeDownloadedHistory)
{
    // The file holds a provisional Tuesday; the import brings final Monday and Tuesday
    // and an older Friday that shifts the file up.
    writeFile(QStringLiteral("MSFT"), {makeBar(20040316, 5, 6, 4, 5.5f, 10, BarStatus::Provisional)});
    const QString csv = m_root.path() + QStringLiteral("/msft.csv");
    ASSERT_TRUE(writeBytes(csv, "Date,Open,High,Low,Close,Volume\n2004-03-16,1,2,1,1.5,7\n"
                                "2004-03-15,1,2,1,1.25,6\nbad,1,2,1,1,1\n2004-03-12,1,2,1,1.125,5\n"));
    CsvImportReport report;
    EXPECT_TRUE(ImportCsv(csv, QStringLiteral("msft"), report));
    EXPECT_EQ(report.merged, 3);
    EXPECT_EQ(report.text, QStringLiteral("3 bars merged into MSFT; 1 row skipped (line 4: not a date)"));
    EXPECT_EQ(fileSlots(pathOf(QStringLiteral("MSFT"))),
              (QVector<DailyBar>{makeBar(20040312, 1, 2, 1, 1.125f, 5), makeBar(20040315, 1, 2, 1, 1.25f, 6),
                                 makeBar(20040316, 1, 2, 1, 1.5f, 7)}));
}

TEST_F(CsvImport, FileWithoutValidRowsWritesNothing)
{
    struct Row {
        const char* name;
        QByteArray text;
        const char* reportPart;
    };
    // Each case must fail and leave no price file: rows that are all bad, a header without date
    // and price columns, empty text, and only rows in the future.
    const Row rows[] = {
        {"only bad rows", "Date,Open,High,Low,Close\nx,1,2,1,1\n2004-03-12,1,0,1,1\n",
         "no valid row; nothing was imported. 2 rows skipped (line 2: not a date; line 3: High is below Low)"},
        {"no layout", "Symbol,Price\nIBM,91\n", "does not name the columns"},
        {"empty", "", "no rows"},
        {"only future rows", "Date,Open,High,Low,Close\n2004-03-17,1,2,1,1.5\n",
         "no valid row; nothing was imported. 1 row skipped (line 2: future date)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString csv = m_root.path() + QStringLiteral("/in.csv");
        ASSERT_TRUE(writeBytes(csv, row.text));
        CsvImportReport report;
        const StoreResult result = ImportCsv(csv, QStringLiteral("IN"), report);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.message().contains(QString::fromLatin1(row.reportPart))) << result.message().toStdString();
        // An empty PriceFileName for IN shows the failed import created no file.
        EXPECT_TRUE(PriceFileName(QStringLiteral("IN")).isEmpty());
    }
}

TEST_F(CsvImport, LeavesOutTheOldestRowsBeyondWhatAPriceFileSpans)
{
    QByteArray text = "Date,Open,High,Low,Close\n";
    // 6003 weekdays ending Friday 12 March 2004.
    qint32 date = 20040312;
    // Dates are built backwards from Friday 12 March 2004 and prepended, so the list runs oldest
    // first and holds kMaxImportSlots + 2 weekdays.
    QList<qint32> dates;
    for (int i = 0; i < kMaxImportSlots + 2; ++i) {
        dates.prepend(date);
        date = AddWeekdaysJulian(date, -1);
    }
    for (qint32 d : dates)
        text += QByteArray::number(d) + ",1,2,1,1.5\n";
    const QString csv = m_root.path() + QStringLiteral("/long.csv");
    ASSERT_TRUE(writeBytes(csv, text));
    CsvImportReport report;
    EXPECT_TRUE(ImportCsv(csv, QStringLiteral("LONG"), report));
    // Only kMaxImportSlots rows fit, so the two oldest, dates[0] and dates[1], are left out, and
    // the first slot holds dates[2].
    EXPECT_EQ(report.merged, kMaxImportSlots);
    EXPECT_TRUE(report.text.contains(QStringLiteral("2 oldest rows left out (beyond the 6001 weekdays a price file spans)"))) << report.text.toStdString();
    EXPECT_EQ(CountBars(pathOf(QStringLiteral("LONG"))), kMaxImportSlots);
    EXPECT_EQ(fileSlots(pathOf(QStringLiteral("LONG"))).first().Date, dates[2]);
}

// Each case: the price file before (slot bars; none for a new symbol), the CSV text,
// the slots after and the report. The clock stands on Monday 15 March 2004, so Tuesday
// the 16th is the newest day a row may carry.
TEST_F(CsvImport, EachCaseStoresWhatItSaysAndSaysWhyRowsWereNot)
{
    const QByteArray head = "Date,Open,High,Low,Close,Volume\n";
    const DailyBar fri = makeBar(20040312, 1, 2, 1, 1.5f, 100);
    const DailyBar mon = makeBar(20040315, 2, 3, 2, 2.5f, 200);
    const DailyBar tue = makeBar(20040316, 3, 4, 3, 3.5f, 300);
    struct Row {
        const char* name;
        QVector<DailyBar> before;
        QByteArray csv;
        QVector<DailyBar> after;
        const char* text;
    };
    // A Saturday is rejected as a weekend. With a repeated date the later row is kept and the
    // earlier is reported as a duplicate. Future rows, including the 17th just past the newest
    // allowed day, are dropped without displacing Friday. The Monday between Friday and Tuesday
    // becomes an empty slot. The out-of-range case rejects values a float cannot hold and
    // non-finite or negative ones; past the fifth skip the rest are summarised by reason. In the
    // last case the stored Monday keeps its values, and the provisional Tuesday is replaced.
    const Row rows[] = {
        {"a Saturday and a Monday", {}, head + "2004-03-13,9,9,9,9,9\n2004-03-15,2,3,2,2.5,200\n", {mon},
         "1 bar merged into T; 1 row skipped (line 2: weekend)"},
        {"two rows of one date, the later one kept", {}, head + "2004-03-12,9,9,9,9,9\n2004-03-12,1,2,1,1.5,100\n",
         {fri}, "1 bar merged into T; 1 row skipped (line 2: duplicate date)"},
        {"future rows never push out a valid one", {},
         head + "2004-03-12,1,2,1,1.5,100\n2200-01-02,1,2,1,1,1\n9999-12-31,1,2,1,1,1\n2004-03-17,1,2,1,1,1\n"
                "2004-03-16,3,4,3,3.5,300\n",
         {fri, DailyBar{}, tue},
         "2 bars merged into T; 3 rows skipped (line 3: future date; line 4: future date; line 5: future date)"},
        {"values the file cannot hold", {},
         head + "2004-03-12,1,2,1,1.5,100\n2004-03-15,1,2,1,1e308,1\n2004-03-15,1,2,1,1,1e39\n"
                "2004-03-15,nan,2,1,1,1\n2004-03-15,1,inf,1,1,1\n2004-03-15,1,2,-1,1,1\n2004-03-15,1,2,1,-infinity,1\n"
                "2004-03-15,1,2,1,1e400,1\n",
         {fri},
         "1 bar merged into T; 7 rows skipped (line 3: Close is out of range; line 4: Volume is out of range; "
         "line 5: Open is not a finite number; line 6: High is not a finite number; line 7: Low is negative; "
         "and 2 more: 1 Close is out of range, 1 Close is not a finite number)"},
        {"a spreadsheet's CSV UTF-8", {},
         "\xEF\xBB\xBF\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\"\r\n"
         "\"2004-03-12 00:00:00\",\"1\",\"2\",\"1\",\"1.5\",\"100\"\r\n"
         "2004-03-15 00:00:00,\"2\",3,2,2.5,\"1,234,567\"\r\n",
         {fri, makeBar(20040315, 2, 3, 2, 2.5f, 1234567)}, "2 bars merged into T"},
        {"into a file: a provisional day replaced, an older day shifts it up",
         {makeBar(20040315, 7, 8, 7, 7.5f, 7), makeBar(20040316, 5, 6, 5, 5.5f, 5, BarStatus::Provisional)},
         head + "2004-03-16,3,4,3,3.5,300\n2004-03-12,1,2,1,1.5,100\n",
         {fri, makeBar(20040315, 7, 8, 7, 7.5f, 7), tue}, "2 bars merged into T"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removing T first gives each row a fresh start; rows with before bars then write them.
        QFile::remove(pathOf(QStringLiteral("T")));
        if (!row.before.isEmpty())
            writeFile(QStringLiteral("T"), row.before);
        const QString csv = m_root.path() + QStringLiteral("/t.csv");
        ASSERT_TRUE(writeBytes(csv, row.csv));
        CsvImportReport report;
        const StoreResult result = ImportCsv(csv, QStringLiteral("T"), report);
        EXPECT_TRUE(result) << result.message().toStdString();
        EXPECT_EQ(report.text, QString::fromUtf8(row.text));
        // fileSlots compares every weekday slot, so an empty slot between two bars must match a
        // default DailyBar.
        EXPECT_EQ(fileSlots(pathOf(QStringLiteral("T"))), row.after);
        QByteArray exported;
        ASSERT_TRUE(exportCsv(QStringLiteral("T"), m_root.path() + QStringLiteral("/out.csv")));
        // Exporting the result and finding no inf or nan, case-insensitively, shows no rejected
        // non-finite value reached the price file.
        exported = fileBytes(m_root.path() + QStringLiteral("/out.csv")).toLower();
        EXPECT_FALSE(exported.contains("inf") || exported.contains("nan")) << exported.toStdString();
    }
}

// A file that already spans the most weekdays takes newer rows by dropping its oldest
// slots; a file the program grew past the limit earlier comes back within it.
TEST_F(CsvImport, NewRowsAtAFullFileKeepTheNewestWeekdays)
{
    // Runs once with a file exactly at the limit and once with 40 slots beyond it.
    for (const int before : {kMaxImportSlots, kMaxImportSlots + 40}) {
        SCOPED_TRACE(before);
        QVector<DailyBar> slotBars;
        qint32 date = 20040312;
        // Slot bars run back from Friday 12 March 2004, one per weekday, oldest first.
        for (int i = 0; i < before; ++i) {
            slotBars.prepend(barOn(date));
            date = AddWeekdaysJulian(date, -1);
        }
        writeFile(QStringLiteral("FULL"), slotBars);
        const QString csv = m_root.path() + QStringLiteral("/full.csv");
        ASSERT_TRUE(writeBytes(csv, "Date,Open,High,Low,Close\n2004-03-15,1,2,1,1.5\n2004-03-16,1,2,1,1.5\n"));
        CsvImportReport report;
        ASSERT_TRUE(ImportCsv(csv, QStringLiteral("FULL"), report));
        // For a full file, 6001 + 2 - 6001 = 2 oldest slots go. For the overfull one, 6041 + 2 -
        // 6001 = 42 go, bringing it back within the limit.
        const int dropped = before + 2 - kMaxImportSlots;
        EXPECT_EQ(report.text, QStringLiteral("2 bars merged into FULL; %1 oldest bars of the price file dropped "
                                              "(beyond the 6001 weekdays a price file spans)")
                                   .arg(dropped));
        const QVector<qint32> dates = slotDates(pathOf(QStringLiteral("FULL")));
        ASSERT_EQ(dates.size(), kMaxImportSlots);
        EXPECT_EQ(dates.front(), slotBars[dropped].Date);
        // The oldest kept slot is slotBars[dropped], and the newest is Tuesday the 16th from the
        // CSV.
        EXPECT_EQ(dates.back(), 20040316);
    }
}

// The merged file replaces the old one whole: a write that fails leaves it as it was.
TEST_F(CsvImport, AFailedWriteLeavesThePriceFileAsItWas)
{
    const QString path = writeFile(QStringLiteral("RO"), {barOn(20040311), barOn(20040312)});
    const QByteArray before = fileBytes(path);
    const QString csv = m_root.path() + QStringLiteral("/ro.csv");
    ASSERT_TRUE(writeBytes(csv, "Date,Open,High,Low,Close\n2004-03-10,1,2,1,1.5\n2004-03-15,1,2,1,1.5\n"));
    // The temporary copy cannot be made: its name is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".tmp/x")));
    CsvImportReport report;
    const StoreResult result = ImportCsv(csv, QStringLiteral("RO"), report);
    EXPECT_EQ(result.code(), StoreCode::IoError);
    EXPECT_TRUE(result.message().endsWith(QStringLiteral("the price file was left as it was, none of the 2 bars from %1 "
                                                         "were stored.").arg(csv)))
        << result.message().toStdString();
    // Nothing counts as merged and the price file's bytes are unchanged; the message still counts
    // the 2 valid bars the CSV held.
    EXPECT_EQ(report.merged, 0);
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace
