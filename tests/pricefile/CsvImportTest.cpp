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
    const QVector<DailyBar> expected = {makeBar(20040312, 10, 11, 9.5f, 10.5f, 1000),
                                        makeBar(20040315, 10.5f, 12, 10.25f, 11.75f, 2000)};
    struct Row {
        const char* name;
        QByteArray text;
    };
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

TEST(CsvRows, CountsBadRowsWithTheirFirstLineNumbers)
{
    QByteArray text = "Date,Open,High,Low,Close,Volume\n"
                      "2004-03-12,10,11,9.5,10.5,1000\n"   // line 2: good
                      "2004-13-12,10,11,9.5,10.5,1000\n"   // 3: no such month
                      "2004-03-15,10,9,9.5,10.5,1000\n"    // 4: high below low
                      "2004-03-16,10,abc,9.5,10.5,1000\n"  // 5: not a number
                      "2004-03-17,10,11,9.5\n"             // 6: too few fields
                      "2004-03-18,10,11,9.5,0,1000\n"      // 7: no close
                      "2004-03-19,10,11,9.5,10.5,-5\n"     // 8: negative volume
                      "2004-03-22,10,11,9.5,10.5,\n";      // 9: good, volume left empty
    const CsvRead read = readCsvBars(text);
    EXPECT_EQ(read.badRows, 6);
    EXPECT_EQ(read.badLines, QList<int>({3, 4, 5, 6, 7}));
    ASSERT_EQ(read.bars.size(), 2);
    EXPECT_EQ(read.bars[1], makeBar(20040322, 10, 11, 9.5f, 10.5f, 0));
}

TEST(CsvRows, DateMetTwiceKeepsTheRowReadLast)
{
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
    FoldersScope otherRoot(foldersUnder(other.path()));
    ASSERT_TRUE(QDir().mkpath(appFolders().data));
    CsvImportReport report;
    EXPECT_TRUE(ImportCsv(exported, symbolFromCsvPath(exported), report));
    EXPECT_EQ(report.text, QStringLiteral("3 bars merged into IBM"));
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
    EXPECT_EQ(report.text, QStringLiteral("3 bars merged into MSFT; 1 row skipped (line 4)"));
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
    const Row rows[] = {
        {"only bad rows", "Date,Open,High,Low,Close\nx,1,2,1,1\n2004-03-12,1,0,1,1\n",
         "no valid row; nothing was imported. 2 rows skipped (lines 2, 3)"},
        {"no layout", "Symbol,Price\nIBM,91\n", "does not name the columns"},
        {"empty", "", "no rows"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString csv = m_root.path() + QStringLiteral("/in.csv");
        ASSERT_TRUE(writeBytes(csv, row.text));
        CsvImportReport report;
        const StoreResult result = ImportCsv(csv, QStringLiteral("IN"), report);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.message().contains(QString::fromLatin1(row.reportPart))) << result.message().toStdString();
        EXPECT_TRUE(PriceFileName(QStringLiteral("IN")).isEmpty());
    }
}

TEST_F(CsvImport, LeavesOutTheOldestRowsBeyondWhatAPriceFileSpans)
{
    QByteArray text = "Date,Open,High,Low,Close\n";
    // 6003 weekdays ending Friday 12 March 2004.
    qint32 date = 20040312;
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
    EXPECT_EQ(report.merged, kMaxImportSlots);
    EXPECT_TRUE(report.text.contains(QStringLiteral("2 oldest rows left out"))) << report.text.toStdString();
    EXPECT_EQ(CountBars(pathOf(QStringLiteral("LONG"))), kMaxImportSlots);
    EXPECT_EQ(fileSlots(pathOf(QStringLiteral("LONG"))).first().Date, dates[2]);
}

} // namespace
