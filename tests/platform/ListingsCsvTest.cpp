/*
 * Tests readListingsCsv, which reads a table of listed companies. Header columns are found by name
 * in any order and case, and a UTF-8 byte order mark is skipped. Quoted fields may hold commas and
 * doubled quotes, and blank lines are skipped while line numbers still count them. Rows without a
 * symbol are counted as bad rather than kept, and text without a Symbol column gives an error and
 * no rows.
 */
#include "ListingsCsv.h"

#include <gtest/gtest.h>

namespace {

TEST(ListingsCsv, ReadsQuotedNamesInAnyColumnOrder)
{
    const ListingsTable t = readListingsCsv("\xEF\xBB\xBF" "Exchange,Market Cap Millions,NAME,symbol,Sector\r\n"
                                            "NYSE,12852.3,\"Agilent Technologies, Inc.\",a,Tech\r\n"
                                            "\r\n"
                                            "NASDAQ,,\"Say \"\"Hi\"\"   Corp\", HI \r\n"
                                            "NYSE,1\r\n"
                                            "Nasdaq,\"1,250.5\",Short Row Inc.,SRI\r\n"
                                            "NYSE,-3,Second A,A\r\n");
    EXPECT_EQ(t.error, QString());
    EXPECT_TRUE(t.hasName && t.hasExchange && t.hasCap);
    EXPECT_EQ(t.badRows, 1) << "the row without a symbol";
    ASSERT_EQ(t.rows.size(), 4);
    EXPECT_EQ(t.rows[0].symbol, "A");
    EXPECT_EQ(t.rows[0].name, "Agilent Technologies, Inc.");
    EXPECT_EQ(t.rows[0].exchange, "NYSE");
    EXPECT_DOUBLE_EQ(t.rows[0].capMillions, 12852.3);
    EXPECT_EQ(t.rows[0].line, 2);
    EXPECT_EQ(t.rows[1].symbol, "HI");
    EXPECT_EQ(t.rows[1].name, "Say \"Hi\" Corp");
    EXPECT_DOUBLE_EQ(t.rows[1].capMillions, 0);
    EXPECT_EQ(t.rows[1].line, 4);
    EXPECT_EQ(t.rows[2].exchange, "Nasdaq") << "written as it stands";
    EXPECT_DOUBLE_EQ(t.rows[2].capMillions, 1250.5);
    EXPECT_EQ(t.rows[3].symbol, "A") << "a symbol listed twice is kept twice: the reader's user picks";
    EXPECT_DOUBLE_EQ(t.rows[3].capMillions, 0) << "a market value below zero is unknown";
}

TEST(ListingsCsv, RefusesTextWithoutASymbolColumn)
{
    struct Row {
        const char* name;
        QByteArray text;
        const char* error;
    };
    const Row rows[] = {
        {"no Symbol column", "Ticker,Exchange\r\nIBM,NYSE\r\n", "no Symbol column"},
        {"empty", "", "no line"},
        {"blank lines only", "\r\n  \r\n", "no line"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ListingsTable t = readListingsCsv(row.text);
        EXPECT_TRUE(t.error.contains(QLatin1String(row.error))) << t.error.toStdString();
        EXPECT_TRUE(t.rows.isEmpty());
    }
    // A table with only a Symbol column is accepted, with every optional column flag false.
    const ListingsTable only = readListingsCsv("Symbol\nIBM\n");
    EXPECT_FALSE(only.hasName || only.hasExchange || only.hasCap);
    ASSERT_EQ(only.rows.size(), 1);
    EXPECT_EQ(only.rows[0].symbol, "IBM");
}

} // namespace
