/*
 * Tests the readers of price CSV text. readPriceCsvHeader finds the separator and column indexes
 * by name, or takes Date, Open, High, Low, Close, Volume, Adj Close in that order when the first
 * line is data. splitCsvFields splits a line outside quotes. readCsvNumberChecked reads a field as
 * a number or says why it refused. csvText decodes bytes, and csvLines splits the text into
 * non-blank lines that keep their numbers.
 */
#include "PriceCsv.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

TEST(PriceCsv, FindsTheColumnsByNameOrTakesTheStandardOrder)
{
    // Each index is a column position, -1 when the column is absent.
    struct Row {
        const char* name;
        const char* line;
        char separator;
        int date, open, high, low, close, volume, adjClose;
        bool header;
    };
    // "Adj Close" is kept apart from Close, and a second spelling of a column already found is
    // ignored. Without a header, a sixth field is taken as the volume and a seventh as the
    // adjusted close.
    const Row rows[] = {
        {"own export", "Date,Open,High,Low,Close,Volume", ',', 0, 1, 2, 3, 4, 5, -1, true},
        {"adjusted close is not the close", "Date,Open,High,Low,Adj Close,Close,Volume", ',', 0, 1, 2, 3, 5, 6, 4, true},
        {"adjusted close written otherwise", "date,open,high,low,close,adj_close,Adjusted Close", ',', 0, 1, 2, 3, 4, -1, 5, true},
        {"any order and case, quoted, semicolons", "\"CLOSE\";volume;DATE;low;High;open", ';', 2, 5, 4, 3, 0, 1, -1, true},
        {"reordered with blanks", " Close ,DATE,volume,HIGH,Low,open", ',', 1, 5, 3, 4, 0, 2, -1, true},
        {"no volume", "date,open,high,low,close", ',', 0, 1, 2, 3, 4, -1, -1, true},
        {"a column named twice keeps the first", "Date,Open,High,Low,Close,Close", ',', 0, 1, 2, 3, 4, -1, -1, true},
        {"no header", "2004-03-15,1,2,0.5,1.5,100", ',', 0, 1, 2, 3, 4, 5, -1, false},
        {"no header, adjusted close", "3/15/2004,1,2,0.5,1.5,100,1.4", ',', 0, 1, 2, 3, 4, 5, 6, false},
        {"no header, semicolons", "20040315;1;2;0,5;1,5", ';', 0, 1, 2, 3, 4, -1, -1, false},
        {"missing close", "Date,Open,High,Low,Volume", ',', 0, 1, 2, 3, -1, 4, -1, true},
        {"no price columns", "Day,Price", ',', -1, -1, -1, -1, -1, -1, -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PriceCsvColumns c = readPriceCsvHeader(QString::fromLatin1(row.line));
        EXPECT_EQ(c.separator, QChar(row.separator));
        EXPECT_EQ(c.hasHeader, row.header);
        // A header is usable only when both the date and the close are found.
        EXPECT_EQ(c.isValid(), row.close >= 0 && row.date >= 0);
        EXPECT_EQ(QList<int>({c.date, c.open, c.high, c.low, c.close, c.volume, c.adjClose}),
                  QList<int>({row.date, row.open, row.high, row.low, row.close, row.volume, row.adjClose}));
    }
}

TEST(PriceCsv, SplitsFieldsOutsideQuotes)
{
    struct Row {
        const char* line;
        char separator;
        QStringList fields;
    };
    // Fields are trimmed inside and outside quotes, and a trailing separator gives an empty last
    // field. An unclosed quote keeps the rest of the line as one field, quote included, and an
    // empty line gives one empty field.
    const Row rows[] = {
        {"2004-03-15,1,2", ',', {"2004-03-15", "1", "2"}},
        {" a , b ,", ',', {"a", "b", ""}},
        {"\"2004-03-15\",\"1,234,567\", \" 5 \"", ',', {"2004-03-15", "1,234,567", "5"}},
        {"x;\"a;b\";9,5", ';', {"x", "a;b", "9,5"}},
        {"\"open quote, runs on", ',', {"\"open quote, runs on"}},
        {"", ',', {""}},
    };
    // Reused for every row: each split replaces the views, which point into line.
    QVector<QStringView> fields;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const QString line = QString::fromLatin1(row.line);
        splitCsvFields(line, QChar(row.separator), fields);
        QStringList got;
        for (QStringView f : fields)
            got << f.toString();
        EXPECT_EQ(got, row.fields);
    }
}

TEST(PriceCsv, NumbersAndWhyTheyAreRefused)
{
    using R = CsvNumberRead;
    struct Row {
        const char* text;
        char separator;
        CsvNumberRead read;
        double value;
    };
    // Grouping commas are accepted with either separator. With ";" a single comma is a decimal
    // mark ("9,5" gives 9.5), but it is still grouping before a point ("1,234.5"). Words for
    // infinity or NaN give NotFinite, a value beyond the double range gives OutOfRange, and any
    // other leftover or extra character gives NotANumber.
    const Row rows[] = {
        {"10.5", ',', R::Ok, 10.5},
        {" 10.5 ", ',', R::Ok, 10.5},
        {"+3", ',', R::Ok, 3},
        {"-5", ',', R::Ok, -5},
        {"1e3", ',', R::Ok, 1000},
        {"1e308", ',', R::Ok, 1e308},
        {"1,234,567", ',', R::Ok, 1234567},
        {"1,234,567", ';', R::Ok, 1234567},
        {"9,5", ';', R::Ok, 9.5},
        {"1,234.5", ';', R::Ok, 1234.5},
        {"abc", ',', R::NotANumber, 0},
        {"", ',', R::NotANumber, 0},
        {"+", ',', R::NotANumber, 0},
        {"12abc", ',', R::NotANumber, 0},
        {"1.5.5", ',', R::NotANumber, 0},
        {"\u00bd", ',', R::NotANumber, 0},
        {"inf", ',', R::NotFinite, 0},
        {"-Infinity", ',', R::NotFinite, 0},
        {"nan", ',', R::NotFinite, 0},
        {"1e999", ',', R::OutOfRange, 0},
        {"-1e999", ',', R::OutOfRange, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // v is checked only for Ok rows, and the plain readCsvNumber must return true exactly when
        // the checked read gives Ok.
        double v = -1;
        EXPECT_EQ(readCsvNumberChecked(QString::fromUtf8(row.text), QChar(row.separator), v), row.read);
        if (row.read == R::Ok)
            EXPECT_DOUBLE_EQ(v, row.value);
        EXPECT_EQ(readCsvNumber(QString::fromUtf8(row.text), QChar(row.separator), v), row.read == R::Ok);
    }
}

TEST(PriceCsv, LinesKeepTheirNumbersAndLoseTheByteOrderMark)
{
    const QString text = csvText("\xEF\xBB\xBF" "Date,Close\r\n\r\n2004-03-15,1\n  \n2004-03-16,2\r2004-03-17,3");
    const QVector<CsvLine> lines = csvLines(text);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].text, u"Date,Close");
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[1].number, 3);
    EXPECT_EQ(lines[2].number, 5);
    EXPECT_EQ(lines[3].text, u"2004-03-17,3");
    EXPECT_EQ(lines[3].number, 6);
    EXPECT_TRUE(csvLines(u"").isEmpty());
    // Bytes that are not valid UTF-8 are read as Latin-1, while valid UTF-8 is decoded as UTF-8.
    EXPECT_EQ(csvText("Caf\xE9,1"), QStringLiteral("Caf\u00e9,1")) << "8-bit text that is not UTF-8 reads as Latin-1";
    EXPECT_EQ(csvText("Caf\xC3\xA9,1"), QStringLiteral("Caf\u00e9,1"));
}

} // namespace
