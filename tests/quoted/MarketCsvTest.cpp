/*
 * Checks that parsePriceCsv turns CSV text into a PriceTable with rows sorted oldest first,
 * headers matched by name in any case and order, bad rows skipped and counted, and a refusal when
 * no price column is found. It also checks that MarketFolder indexes the fixture's .csv price
 * files by file name and logs one line per problem file. It checks that symbol lookup ignores case
 * and that names come from symbols.csv even where a symbol has no prices.
 */
#include "MarketCsv.h"
#include "MarketFolder.h"
#include "QuotedTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(MarketCsv, ReadsReorderedColumnsUsDatesAndCrLfNewestFirst)
{
    // The leading and middle blank lines are ignored, and the newest-first input comes out oldest
    // first in rows.
    const PriceTable t = parsePriceCsv("\r\nClose,DATE,volume,HIGH,Low,open\r\n"
                                       "63.4375,3/12/2004,53077800,64,62.5,63\r\n"
                                       "\r\n"
                                       "62.25,3/11/2004,26180200,63,61.875,62.5\r\n");
    ASSERT_TRUE(t.error.isEmpty());
    EXPECT_EQ(t.badRows, 0);
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[0].date(), QDate(2004, 3, 11));
    EXPECT_EQ(t.rows[1].date(), QDate(2004, 3, 12));
    const PriceRow& r = t.rows[1];
    // Each value is taken by header name, not by position: open is the last column here.
    EXPECT_DOUBLE_EQ(r.open, 63);
    EXPECT_DOUBLE_EQ(r.high, 64);
    EXPECT_DOUBLE_EQ(r.low, 62.5);
    EXPECT_DOUBLE_EQ(r.close, 63.4375);
    EXPECT_EQ(r.volume, 53077800);
    EXPECT_DOUBLE_EQ(r.adjClose, 63.4375) << "no Adj Close column: the close stands in";
}

TEST(MarketCsv, SkipsBadRowsAndCountsThem)
{
    const PriceTable t = parsePriceCsv("Date,Open,High,Low,Close,Volume,Adj Close\n"
                                       "2004-03-08,5.00,5.20,4.90,5.10,100,5.10\n"
                                       "2004-03-09,5.10,abc,4.90,5.00,100,5.00\n"   // line 3
                                       "2004-13-10,5.00,5.20,4.90,5.10,100,5.10\n"
                                       "2004-03-10,5.10,5.30,5.00,5.20,100,5.20\n"
                                       "2004-03-11,5.20\n"
                                       "2004-03-10,9,9,9,9,9,9\n"
                                       "2004-03-12,5.30,5.50,5.20,-5.40,100,5.40\n"
                                       "2004-03-15,5.30,5.50,5.20,5.40,,\n");
    EXPECT_EQ(t.badRows, 5);
    EXPECT_EQ(t.firstBadLine, 3);
    ASSERT_EQ(t.rows.size(), 3);
    // rows[1] is the first of the two rows for that date, so the later 9,9,9 row is dropped and
    // counted as bad.
    EXPECT_DOUBLE_EQ(t.rows[1].close, 5.20) << "the first row of a date wins";
    EXPECT_EQ(t.rows[2].volume, 0) << "blank volume and Adj Close are allowed";
    EXPECT_DOUBLE_EQ(t.rows[2].adjClose, 5.40);
}

TEST(MarketCsv, ReadsAFileWithoutHeaderInTheStandardOrder)
{
    // With no header, fields are read as Date, Open, High, Low, Close, Volume, and the rows are
    // still sorted, so rows[1] is the 700-volume line.
    const PriceTable t = parsePriceCsv("2004-03-12,1,3,0.5,2,700\n2004-03-11,0,2,1,1.5,600\n");
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_DOUBLE_EQ(t.rows[1].low, 0.5);
    EXPECT_EQ(t.rows[1].volume, 700);
    // rows[0] has an open of 0, which is treated as missing and replaced by its close of 1.5.
    EXPECT_DOUBLE_EQ(t.rows[0].open, 1.5) << "a missing open takes the close";
}

TEST(MarketCsv, RefusesAFileWithoutPriceColumns)
{
    // Neither header is a price column name, so no rows are read and error is set.
    const PriceTable t = parsePriceCsv("Day,Price\n2004-03-12,5\n");
    EXPECT_TRUE(t.rows.isEmpty());
    EXPECT_FALSE(t.error.isEmpty());
}

TEST(MarketFolder, IndexesSymbolsByFileNameAndReportsEachBadFileOnce)
{
    MarketFixture fixture;
    fixture.write(QStringLiteral("broken.csv"), "Nothing,Useful\n1,2\n");
    fixture.write(QStringLiteral("notes.txt"), "not market data");
    QStringList log;
    MarketFolder market;
    // broken.csv is logged for having no price columns, CCC.csv for its bad rows, and notes.txt is
    // not a .csv file, so it adds no symbol and no log line.
    ASSERT_TRUE(market.load(fixture.dir(), [&](const QString& line) { log << line; }));

    EXPECT_EQ(market.symbols(), QStringList({"AAA", "BBB", "CCC", "^IDX"}));
    ASSERT_EQ(log.size(), 2) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("CCC.csv: skipped 3 bad rows, the first at line 3")).size() == 1)
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("broken.csv")).size() == 1);

    // Lookup ignores case: "ccc" finds CCC, which keeps 4 rows once its 3 bad ones are skipped.
    const SymbolHistory* ccc = market.find(QStringLiteral("ccc"));
    ASSERT_NE(ccc, nullptr);
    EXPECT_EQ(ccc->rows.size(), 4);
    EXPECT_EQ(ccc->info.exchange, QStringLiteral("AMEX"));
    EXPECT_EQ(market.find(QStringLiteral("AAA"))->info.name, QStringLiteral("Alpha, Inc."));
    EXPECT_EQ(market.find(QStringLiteral("SECRET")), nullptr);
    // Neither a name without a price file nor one with a path part finds a history.
    EXPECT_EQ(market.find(QStringLiteral("../SECRET")), nullptr);
    // info() answers from the symbol listing even when no price file exists for the symbol.
    EXPECT_EQ(market.info(QStringLiteral("zzz")).name, QStringLiteral("Listed Without Prices"));
}

TEST(MarketFolder, FailsOnAFolderWithoutPriceFiles)
{
    MarketFolder market;
    EXPECT_FALSE(market.load(QStringLiteral("/nonexistent/market")));
    EXPECT_FALSE(market.errorString().isEmpty());

    QTemporaryDir empty;
    QFile f(QDir(empty.path()).filePath(QStringLiteral("symbols.csv")));
    f.open(QIODevice::WriteOnly);
    f.write("Symbol,Name\nA,Alpha\n");
    f.close();
    // A folder holding only symbols.csv has no price file, so load fails here too.
    EXPECT_FALSE(market.load(empty.path()));
}

TEST(MarketFolder, ReadsTheBundledSampleData)
{
    MarketFolder market;
    QStringList log;
    // The folder path is a macro fixed when the tests are built. An empty log below means no file
    // in it has a bad row.
    ASSERT_TRUE(market.load(QStringLiteral(TARNBECK_TEST_MARKET_DIR), [&](const QString& l) { log << l; }));
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
    for (const char* symbol : {"ORCL", "^GSPC", "YHOO", "NVDA", "GOOG", "MSFT", "^N225"}) {
        SCOPED_TRACE(symbol);
        const SymbolHistory* h = market.find(QString::fromLatin1(symbol));
        ASSERT_NE(h, nullptr);
        EXPECT_GT(h->rows.size(), 200);
        EXPECT_FALSE(h->info.name.isEmpty());
    }
    // An exact row count ties the test to the sample ORCL file as shipped.
    EXPECT_EQ(market.find(QStringLiteral("ORCL"))->rows.size(), 5036);
}

} // namespace
