/*
 * Checks CSV export of a price file. csvNumber, csvDate and csvLine format values the same under
 * any default locale. Numbers take the shortest form that reads back to the same float, without an
 * exponent; dates are MM/DD/YY; and volume is rounded half to even. exportCsv writes a header and
 * one CR LF line per stored bar, oldest first, leaving out empty slots. It reports NotFound or
 * IoError without leaving an export file behind.
 */
#include "CsvExport.h"
#include "PriceFile.h"
#include "PriceTestSupport.h"
#include "TestBars.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace {

using CsvExport = PriceFileTest;

TEST(CsvText, FormatsDatesAndNumbersTheSameInEveryLocale)
{
    const QLocale saved;
    // A German default locale would write decimal commas, so setting it shows the formatting
    // ignores the default locale. The saved locale is restored at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Row {
        const char* name;
        float value;
        const char* text;
    };
    const Row rows[] = {
        {"whole", 3.0f, "3"},
        {"one decimal", 12.5f, "12.5"},
        {"a tenth, shortest form", 0.1f, "0.1"},
        {"cents", 27.63f, "27.63"},
        {"zero", 0.0f, "0"},
        {"small, no exponent", 0.00001f, "0.00001"},
        {"large, no exponent", 12345678.0f, "12345678"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(csvNumber(row.value), QString::fromLatin1(row.text));
        // Each expected text must also parse back to the same float, so the shortest form loses
        // nothing.
        EXPECT_EQ(QString::fromLatin1(row.text).toFloat(), row.value) << "reads back as the same single";
    }
    EXPECT_EQ(csvDate(20040315), QStringLiteral("03/15/04"));
    EXPECT_EQ(csvDate(19991231), QStringLiteral("12/31/99"));
    // Volume 2500000.5 prints as 2500000 and 3.5 as 4, both halves going to the even neighbour.
    EXPECT_EQ(csvLine(makeBar(20040105, 10.25f, 11, 9.5f, 10.75f, 2500000.5f)),
              QStringLiteral("01/05/04,10.25,11,9.5,10.75,2500000"));
    EXPECT_EQ(csvLine(makeBar(20040105, 1, 1, 1, 1, 3.5f)).section(u',', 5), QStringLiteral("4")) << "halves to even";
    QLocale::setDefault(saved);
}

TEST_F(CsvExport, HolidayMondayIsLeftOutAndLinesRunOldestFirst)
{
    // Friday, an empty holiday Monday, Tuesday.
    writeFile(QStringLiteral("IBM"), {makeBar(20040109, 91.5f, 92, 90.25f, 91.75f, 1234567),
                                     DailyBar{},
                                     makeBar(20040113, 92, 93.5f, 91, 93, 7654321)});
    // The lower-case symbol comes back upper-cased in a csv folder under the root.
    const QString path = csvExportPath(QStringLiteral("ibm"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/csv/IBM.csv")));
    int lines = 0;
    const StoreResult result = exportCsv(QStringLiteral("IBM"), path, &lines);
    ASSERT_TRUE(result) << result.message().toStdString();
    // Two bars sit around the empty slot, so two data lines follow the header, and lines counts
    // only those.
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(fileBytes(path), QByteArray("Date,Open,High,Low,Close,Volume\r\n"
                                          "01/09/04,91.5,92,90.25,91.75,1234567\r\n"
                                          "01/13/04,92,93.5,91,93,7654321\r\n"));
}

TEST_F(CsvExport, SymbolWithoutPriceFileWritesNothing)
{
    const QString path = csvExportPath(QStringLiteral("NONE"));
    const StoreResult result = exportCsv(QStringLiteral("NONE"), path);
    // With no price file for the symbol, nothing is opened for writing, so the export path never
    // appears.
    EXPECT_EQ(result.code(), StoreCode::NotFound);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CsvExport, ExportThatCannotBeWrittenSaysWhereAndLeavesNoFile)
{
    writeFile(QStringLiteral("IBM"), {makeBar(20040109, 91.5f, 92, 90.25f, 91.75f, 100)});
    // The export folder's name is taken by a plain file.
    ASSERT_TRUE(writeBytes(m_root.path() + QStringLiteral("/csv"), "not a folder"));
    const QString path = csvExportPath(QStringLiteral("IBM"));
    const StoreResult result = exportCsv(QStringLiteral("IBM"), path);
    EXPECT_EQ(result.code(), StoreCode::IoError);
    // The message starts with the export path and ends saying no file was written, and the file
    // itself is absent.
    EXPECT_TRUE(result.message().startsWith(path)) << result.message().toStdString();
    EXPECT_TRUE(result.message().endsWith(QStringLiteral("no CSV file was written."))) << result.message().toStdString();
    EXPECT_FALSE(QFileInfo(path).exists());
}

} // namespace
