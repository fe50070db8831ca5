/*
 * Checks the quote and details parsers against CSV lines in the service's format. Each test parses
 * into a QuoteRecord and then compares fields, result codes and side effects, such as the
 * ParseError.txt log and dialog messages. Tests that can write files or show dialogs create a
 * TempDataRoot first, because parse errors are recorded under the data root. The table tests keep
 * one row per case and use SCOPED_TRACE, so a failure names its row.
 */
#include "NetTestSupport.h"
#include "QuoteParser.h"
#include "QuoteRecord.h"

#include "Dates.h"
#include "RequestUrl.h"

#include <gtest/gtest.h>

namespace {

// A full quote line of 17 fields. The first ten are the regular session. Then come the ECN time,
// bid, ask, ECN price, its point and percent change, and the year range as one quoted field,
// ending in CRLF.
const QString kQuoteLine = R"("MSFT","10/1/2007","4:00pm",29.50,29.90,29.10,29.70,57584400,+0.20,"+0.68%",)"
                           R"("4:45pm",29.68,29.71,29.80,+0.30,"+1.01%","20.10 - 45.80")"
                           "\r\n";

TEST(ParseStockQuote, FillsEveryField)
{
    TempDataRoot root;
    QuoteRecord q;
    ASSERT_EQ(ParseStockQuote(kQuoteLine, q), ParseResult::Parsed);
    EXPECT_EQ(q.Ticker, "MSFT");
    // The date and time fields are combined into one date serial, and 4:00pm becomes 16:00.
    EXPECT_DOUBLE_EQ(q.LastTraded, toDateSerial(QDate(2007, 10, 1), QTime(16, 0)));
    EXPECT_EQ(q.Open, 29.5f);
    EXPECT_EQ(q.High, 29.9f);
    EXPECT_EQ(q.Low, 29.1f);
    EXPECT_EQ(q.LastPrice, 29.7f);
    EXPECT_EQ(q.Volume, 57584400.0f);
    EXPECT_EQ(q.PointChange, 0.2f);
    EXPECT_EQ(q.PercentChange, 0.68f);
    EXPECT_DOUBLE_EQ(q.EcnTime, toDateSerial(QDate(2007, 10, 1), QTime(16, 45)));
    EXPECT_EQ(q.Bid, 29.68f);
    EXPECT_EQ(q.Ask, 29.71f);
    EXPECT_EQ(q.ECN, 29.8f);
    EXPECT_EQ(q.EcnChange, 0.3f);
    EXPECT_EQ(q.EcnPercent, 1.01f);
    // The quoted range "20.10 - 45.80" is split into its low and high values.
    EXPECT_EQ(q.YearLow, 20.1f);
    EXPECT_EQ(q.YearHigh, 45.8f);
    EXPECT_TRUE(root.dialogs().messages().isEmpty());
}

TEST(ParseStockQuote, ResultCodes)
{
    struct Row {
        const char* name;
        QString line;
        ParseResult result;
        double lastTraded;
    };
    // day is 1 Oct 2007 at midnight. A time that cannot be read leaves LastTraded on the day
    // itself, while 4:00pm adds 16.0/24.
    const double day = toDateSerial(QDate(2007, 10, 1));
    const Row rows[] = {
        {"symbol unknown", R"("ZZZZ",N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A)", ParseResult::Nothing, -1},
        {"date is no date", R"("MSFT","soon","4:00pm",1,2,3,4,5,6,7)", ParseResult::Retry, 0},
        {"empty line", "", ParseResult::Retry, 0},
        {"binary garbage", QString::fromLatin1("\x01\xff,\x7f\"%%,,\x80"), ParseResult::Retry, 0},
        {"time is no time", R"("MSFT","10/1/2007","late",1,2,3,4,5,6,7)", ParseResult::Parsed, day},
        {"index quote", R"("^GSPC","10/1/2007","4:00pm",1547.04,1549.02,1536.14,1547.04,0,+0.42,"+0.03%")",
         ParseResult::Parsed, day + 16.0 / 24},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QuoteRecord q;
        // -1 marks an untouched field: the unknown symbol row expects it still at -1, while the
        // Retry rows expect the parser to have set 0.
        q.LastTraded = -1;
        EXPECT_EQ(ParseStockQuote(r.line, q), r.result);
        EXPECT_NEAR(q.LastTraded, r.lastTraded, 1e-9);
    }
}

TEST(ParseStockQuote, UnknownSymbolSetsOnlyTheTicker)
{
    QuoteRecord q;
    EmptyQuote(q);
    // The ticker is set back to "none" before the second encoding, so any other field the parser
    // changed shows up as a byte difference.
    const QByteArray before = encodeQuote(q);
    ASSERT_EQ(ParseStockQuote(R"("ZZZZ",N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,"N/A")", q), ParseResult::Nothing);
    EXPECT_EQ(q.Ticker, "ZZZZ");
    q.Ticker = "none";
    EXPECT_EQ(encodeQuote(q), before);
}

TEST(ParseStockQuote, IndexQuoteLeavesExtendedFieldsAtZero)
{
    QuoteRecord q;
    ASSERT_EQ(ParseStockQuote(R"("^GSPC","10/1/2007","4:00pm",1547.04,1549.02,1536.14,1547.04,0,+0.42,"+0.03%")", q),
              ParseResult::Parsed);
    EXPECT_EQ(q.EcnTime, 0);
    EXPECT_EQ(q.Bid, 0);
    EXPECT_EQ(q.Ask, 0);
    EXPECT_EQ(q.ECN, 0);
    EXPECT_EQ(q.YearLow, 0);
    EXPECT_EQ(q.YearHigh, 0);
    EXPECT_EQ(q.LastPrice, 1547.04f);
}

TEST(ParseStockQuote, SixteenthMeansTheRegularSession)
{
    QuoteRecord q;
    // The ECN price 0.0625, one sixteenth, is read as no extended-hours trade, so the ECN price,
    // change, percent and time copy the regular session's values.
    const QString line = R"("MSFT","10/1/2007","4:00pm",29.50,29.90,29.10,29.70,100,+0.20,"+0.68%",)"
                         R"("5:00pm",0,0,0.0625,+9,+9,"1 - 2")";
    ASSERT_EQ(ParseStockQuote(line, q), ParseResult::Parsed);
    EXPECT_EQ(q.ECN, q.LastPrice);
    EXPECT_EQ(q.EcnChange, q.PointChange);
    EXPECT_EQ(q.EcnPercent, q.PercentChange);
    EXPECT_DOUBLE_EQ(q.EcnTime, q.LastTraded);
}

TEST(ParseStockQuote, MissingOpenHighLowTakeTheLastPrice)
{
    QuoteRecord q;
    // Open and Low are 0, which is read as missing, so they take the last price 29.70; High 30.1
    // is present and kept.
    ASSERT_EQ(ParseStockQuote(R"("MSFT","10/1/2007","4:00pm",0,30.1,0,29.70,100,+0.20,"+0.68%")", q), ParseResult::Parsed);
    EXPECT_EQ(q.Open, 29.7f);
    EXPECT_EQ(q.High, 30.1f);
    EXPECT_EQ(q.Low, 29.7f);
}

TEST(ParseStockQuote, ValueBeyondSingleIsReported)
{
    TempDataRoot root;
    QuoteRecord q;
    // 1e39 is beyond the largest float, about 3.4e38. The line gives Nothing and is written to
    // ParseError.txt with a CRLF instead of being shown in a dialog.
    const QString line = R"("MSFT","10/1/2007","4:00pm",1e39,1,1,1,1,1,1)";
    EXPECT_EQ(ParseStockQuote(line, q), ParseResult::Nothing);
    EXPECT_TRUE(root.dialogs().messages().isEmpty());
    EXPECT_EQ(root.read("ParseError.txt"), line.toLatin1() + "\r\n");
}

// ParseDetails takes a whole HTTP reply, so the fields get a reply head and a closing CRLF.
QString detailsReply(const QString& fields) { return withHttpHead(fields + "\r\n"); }

// The ten quote fields come first, then the name and the share count written as unquoted comma
// groups. After these come the exchange, year high and low, average volume, market cap with a B
// suffix, ratios, two dates and an HTML split note.
const QString kDetails = R"("MSFT","10/1/2007","4:00pm",29.50,29.90,29.10,29.70,57584400,+0.20,"+0.68%",)"
                         R"("MICROSOFT CP",  9,375,492,000,"NasdaqNM",31.84,26.60,60000000,279.1B,23.1,1.28,)"
                         R"(0.44,1.50,"14-Aug","13-Sep","<a>Split: 2:1 on 18-Feb-03</a>")";

TEST(ParseDetails, FillsEveryField)
{
    TempDataRoot root;
    QuoteRecord q;
    ASSERT_EQ(ParseDetails(detailsReply(kDetails), q), ParseResult::Parsed);
    EXPECT_EQ(q.Ticker, "MSFT");
    EXPECT_DOUBLE_EQ(q.LastTraded, toDateSerial(QDate(2007, 10, 1), QTime(16, 0)));
    EXPECT_EQ(q.Open, 29.5f);
    EXPECT_EQ(q.LastPrice, 29.7f);
    EXPECT_EQ(q.Volume, 57584400.0f);
    EXPECT_EQ(q.PointChange, 0.2f);
    EXPECT_EQ(q.PercentChange, 0.68f);
    // The name is recased word by word, so "MICROSOFT CP" becomes "Microsoft Cp".
    EXPECT_EQ(q.CompanyName, "Microsoft Cp");
    EXPECT_EQ(q.SharesOutStanding, 9375492000.0f);
    EXPECT_EQ(q.Exchange, "NasdaqNM");
    EXPECT_EQ(q.YearHigh, 31.84f);
    EXPECT_EQ(q.YearLow, 26.6f);
    EXPECT_EQ(q.AvgVolume, 60000000.0f);
    // 279.1B is scaled by a billion, and the expected value is rounded to float as the field is.
    EXPECT_EQ(q.Marketcap, float(279100000000.0));
    EXPECT_EQ(q.PE, 23.1f);
    EXPECT_EQ(q.Earnings, 1.28f);
    EXPECT_EQ(q.Dividends, 0.44f);
    EXPECT_EQ(q.Yeild, 1.5f);
    EXPECT_EQ(q.ExDivDate, "14-Aug");
    EXPECT_EQ(q.DivDate, "13-Sep");
    // Only the text after "<a>Split:" up to the closing tag is kept, including its leading blank.
    EXPECT_EQ(q.Splits, " 2:1 on 18-Feb-03");
    EXPECT_EQ(q.Industry, "unknown");
}

TEST(ParseDetails, Variants)
{
    const QString kSplit = " 2:1 on 18-Feb-03";
    struct Row {
        const char* name;
        QString from, to;   // a replacement in kDetails
        ParseResult result;
        QString company, exchange, splits;
        float shares, marketcap;
    };
    // Each row makes one text replacement in kDetails. From the rows: "N/A" shares give 0 and 850M
    // is scaled by a million. A K market cap gives 0. A blank name becomes "Name Not Found", and a
    // long name is cut to 19 characters. A split note written as a link gives "none". An "N/A"
    // date gives NoData with empty fields, and an unreadable date gives Retry.
    const Row rows[] = {
        {"shares not known", "  9,375,492,000", "N/A", ParseResult::Parsed, "Microsoft Cp", "NasdaqNM", kSplit, 0, float(279100000000.0)},
        {"millions", "279.1B", "850M", ParseResult::Parsed, "Microsoft Cp", "NasdaqNM", kSplit, 9375492000.0f, 850000000.0f},
        {"thousands", "279.1B", "950K", ParseResult::Parsed, "Microsoft Cp", "NasdaqNM", kSplit, 9375492000.0f, 0},
        {"no name", "\"MICROSOFT CP\"", "\"  \"", ParseResult::Parsed, "Name Not Found", "NasdaqNM", kSplit, 9375492000.0f,
         float(279100000000.0)},
        {"long name cut", "MICROSOFT CP", "INTERNATIONAL BUSINESS MACHINES", ParseResult::Parsed, "International Busin", "NasdaqNM",
         kSplit, 9375492000.0f, float(279100000000.0)},
        {"split note is a link", "<a>Split: 2:1", "<a href=http://x/y>2:1", ParseResult::Parsed, "Microsoft Cp", "NasdaqNM", "none",
         9375492000.0f, float(279100000000.0)},
        {"symbol unknown", "\"10/1/2007\"", "\"N/A\"", ParseResult::NoData, "", "", "", 0, 0},
        {"date is no date", "\"10/1/2007\"", "\"later\"", ParseResult::Retry, "", "", "", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TempDataRoot root;
        QString fields = kDetails;
        // The replacement has to match, or the row would just test the unchanged line.
        ASSERT_TRUE(fields.contains(r.from));
        fields.replace(r.from, r.to);
        QuoteRecord q;
        EXPECT_EQ(ParseDetails(detailsReply(fields), q), r.result);
        EXPECT_EQ(q.CompanyName, r.company);
        EXPECT_EQ(q.Exchange, r.exchange);
        EXPECT_EQ(q.Splits, r.splits);
        EXPECT_EQ(q.SharesOutStanding, r.shares);
        EXPECT_EQ(q.Marketcap, r.marketcap);
        EXPECT_TRUE(root.dialogs().messages().isEmpty());
    }
}

TEST(ParseDetails, ValueBeyondSingleIsReported)
{
    TempDataRoot root;
    QString fields = kDetails;
    // 9e35B scales to 9e44, past the float range. The result is NoData, and the whole reply is
    // logged.
    fields.replace("279.1B", "9e35B");
    const QString reply = detailsReply(fields);
    QuoteRecord q;
    EXPECT_EQ(ParseDetails(reply, q), ParseResult::NoData);
    EXPECT_TRUE(root.dialogs().messages().isEmpty());
    EXPECT_EQ(root.read("ParseError.txt"), reply.toLatin1() + "\r\n");
}

// Any start of a reply, and garbage, gives a result code and never a crash.
TEST(ParseDetails, CutAnywhere)
{
    TempDataRoot root;
    const QString reply = detailsReply(kDetails);
    // Every prefix length from 0 to the whole reply is tried, with both parsers. A cut reply must
    // give Parsed or Retry, never Nothing or NoData, and no dialog.
    for (int n = 0; n <= reply.size(); ++n) {
        QuoteRecord q;
        const ParseResult r = ParseDetails(reply.left(n), q);
        EXPECT_TRUE(r == ParseResult::Parsed || r == ParseResult::Retry) << n;
        QuoteRecord line;
        const ParseResult s = ParseStockQuote(ReplyBody(reply.left(n)), line);
        EXPECT_TRUE(s == ParseResult::Parsed || s == ParseResult::Retry) << n;
    }
    EXPECT_TRUE(root.dialogs().messages().isEmpty());
}

TEST(ReplyBody, TextAfterTheBlankLine)
{
    // The first CRLF blank line ends the head, and later blank lines stay in the body. Text with
    // bare LF line ends has no such blank line, so its body is empty.
    EXPECT_EQ(ReplyBody("HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody\r\n\r\nmore"), "body\r\n\r\nmore");
    EXPECT_EQ(ReplyBody("no head\nat all\n\n"), "");
    EXPECT_EQ(ReplyBody(""), "");
}

} // namespace
