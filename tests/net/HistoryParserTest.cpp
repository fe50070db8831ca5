/*
 * Tests readHistoryReply, which reads a history reply, with or without its HTTP head, into a
 * result code, a no-data mark and daily bars oldest first. Fixed tables cover single lines and
 * whole service answers. wellFormed states the rules every reply must keep, and the cut and
 * garbage tests feed it every prefix of a recorded reply and random bytes.
 */
#include "HistoryParser.h"
#include "NetTestSupport.h"
#include "QuoteParser.h"
#include "TestBars.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const QString kHeader = "Date,Open,High,Low,Close,Volume,Adj Close\n";

TEST(HistoryParser, RecordedReply)
{
    const QString body = recordedHistoryReply();
    ASSERT_FALSE(body.isEmpty());
    // Each check runs on the bare table and on the same table behind an HTTP head.
    for (const QString& reply : {body, withHttpHead(body)}) {
        const HistoryReply r = readHistoryReply(reply);
        ASSERT_EQ(r.result, ParseResult::Parsed);
        EXPECT_FALSE(r.noData);
        ASSERT_EQ(r.bars.size(), 65);
        EXPECT_EQ(r.bars.first(), makeBar(20030619, 26.09f, 26.39f, 26.01f, 26.07f, 63626900))
            << "the last line of the reply has no line end and is still whole";
        EXPECT_EQ(r.bars.last(), makeBar(20030919, 29.76f, 29.97f, 29.52f, 29.96f, 92433800));
        // Dates are yyyymmdd integers, so numeric order is day order.
        for (int i = 1; i < r.bars.size(); ++i)
            EXPECT_LT(r.bars[i - 1].Date, r.bars[i].Date) << "oldest first";
    }
}

TEST(HistoryParser, ReplyLines)
{
    struct Row {
        const char* name;
        QString rows;
        ParseResult result;
        QVector<DailyBar> bars;
    };
    const DailyBar oct1 = makeBar(20071001, 29.5f, 29.9f, 29.1f, 29.7f, 57584400);
    // A line that ends after Close reads with volume 0.
    const DailyBar oct1NoVolume = makeBar(20071001, 29.5f, 29.9f, 29.1f, 29.7f, 0);
    const DailyBar oct2 = makeBar(20071002, 30, 31, 29, 30.5f, 1000);
    // The US-date row arrives newest first and still comes back oldest first. 1e39 is beyond a
    // float, so that line ends the reading and only 2 Oct is kept. A 9e99 volume on the only line
    // leaves no bar at all.
    const Row rows[] = {
        {"one day", "1-Oct-07,29.5,29.9,29.1,29.7,57584400,29.7\n", ParseResult::Parsed, {oct1}},
        {"ends after the close", "1-Oct-07,29.5,29.9,29.1,29.7\n", ParseResult::Parsed, {oct1NoVolume}},
        {"ISO dates, oldest first", "2007-10-01,29.5,29.9,29.1,29.7,57584400,29.7\n2007-10-02,30,31,29,30.5,1000,30.5\n",
         ParseResult::Parsed, {oct1, oct2}},
        {"US dates, CR LF", "10/2/2007,30,31,29,30.5,1000,30.5\r\n10/1/2007,29.5,29.9,29.1,29.7,57584400,29.7\r\n", ParseResult::Parsed,
         {oct1, oct2}},
        {"header but no rows", "", ParseResult::Unusable, {}},
        {"short line passed over", "2-Oct-07,30,31\n1-Oct-07,29.5,29.9,29.1,29.7,57584400,29.7\n", ParseResult::Parsed, {oct1}},
        {"reading stops at a line without a date", "1-Oct-07,29.5,29.9,29.1,29.7,57584400,29.7\n<!-- x -->\n2-Oct-07,30,31,29,30.5,1000,30.5\n",
         ParseResult::Parsed, {oct1}},
        {"blank line ends the table", "\n1-Oct-07,29.5,29.9,29.1,29.7,57584400,29.7\n", ParseResult::Unusable, {}},
        {"number beyond a single ends the reading",
         "2-Oct-07,30,31,29,30.5,1000,30.5\n1-Oct-07,1e39,29.9,29.1,29.7,57584400,29.7\n", ParseResult::Parsed, {oct2}},
        {"enormous volume", "1-Oct-07,29.5,29.9,29.1,29.7,9e99,29.7\n", ParseResult::Unusable, {}},
        {"blank prices passed over", "2-Oct-07,,,,\n1-Oct-07,29.5,29.9,29.1,29.7,57584400,29.7\n", ParseResult::Parsed, {oct1}},
        {"last line cut in the price", "2-Oct-07,30,31,29,30.5,1000,30.5\n1-Oct-07,29.5,29.9,29", ParseResult::Parsed, {oct2}},
        {"last line whole without line end", "1-Oct-07,29.5,29.9,29.1,29.7,57584400,29.7", ParseResult::Parsed, {oct1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const HistoryReply h = readHistoryReply(withHttpHead(kHeader + r.rows));
        EXPECT_EQ(h.result, r.result);
        EXPECT_EQ(h.bars, r.bars);
    }
}

TEST(HistoryParser, ServiceAnswers)
{
    struct Row {
        const char* name;
        QString reply;
        ParseResult result;
        bool noData;
    };
    // The padding lengthens the service messages past the too-short check; the "too short" row
    // shows that check gives NoData without the mark.
    const QString pad(120, QLatin1Char(' '));
    const Row rows[] = {
        {"no prices", withHttpHead("No Prices in this date range" + pad), ParseResult::Nothing, true},
        {"not found", withHttpHead("<html>The symbol was not found on this server.</html>" + pad), ParseResult::Retry, false},
        {"no data", withHttpHead("No data available for ZZZ" + pad), ParseResult::NoData, true},
        {"too short", "HTTP/1.0 200 OK\r\n\r\n" + kHeader, ParseResult::NoData, false},
        {"no column header", withHttpHead("Date,Open,High,Low\n1-Oct-07,1,2,3\n" + pad), ParseResult::Unusable, false},
        {"column header out of reach", withHttpHead(QString(1200, 'x') + kHeader + "1-Oct-07,1,2,3,4,5\n"), ParseResult::Unusable, false},
        {"HTTP head says Close", "HTTP/1.0 200 OK\r\nConnection: Close\r\n\r\n" + kHeader
             + "1-Oct-07,29.5,29.9,29.1,29.7,57584400,29.7\n", ParseResult::Parsed, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const HistoryReply h = readHistoryReply(r.reply);
        EXPECT_EQ(h.result, r.result);
        EXPECT_EQ(h.noData, r.noData);
    }
}

TEST(HistoryParser, TakesTheNewestNinetyDays)
{
    QString rows;
    QDate day(2007, 12, 31);
    // Counts 120 days back from 31 Dec 2007, weekends included; the newest 90 run from 3 Oct (29
    // October days, 30 November days, 31 December days), which is what the limit keeps.
    for (int i = 0; i < 120; ++i, day = day.addDays(-1))
        rows += day.toString("yyyy-MM-dd") + ",1,2,0.5,1.5,100\n";
    const HistoryReply h = readHistoryReply(withHttpHead(kHeader + rows));
    ASSERT_EQ(h.bars.size(), kHistoryBarLimit);
    EXPECT_EQ(h.bars.last().Date, 20071231);
    EXPECT_EQ(h.bars.first().Date, 20071003);
}

// What any reply yields holds together: bars only with "parsed", oldest first, final,
// at most kHistoryBarLimit of them, and the no-data mark only with the answers that
// carry it.
testing::AssertionResult wellFormed(const HistoryReply& h)
{
    // Parsed must come with bars, and every other result with none.
    if ((h.result == ParseResult::Parsed) != !h.bars.isEmpty())
        return testing::AssertionFailure() << "result " << int(h.result) << " with " << h.bars.size() << " bars";
    if (h.noData && h.result != ParseResult::Nothing && h.result != ParseResult::NoData)
        return testing::AssertionFailure() << "no-data mark with result " << int(h.result);
    // Relies on Unusable and NoData being the lowest and highest results in the enum's order.
    if (h.result < ParseResult::Unusable || h.result > ParseResult::NoData)
        return testing::AssertionFailure() << "unknown result " << int(h.result);
    if (h.bars.size() > kHistoryBarLimit)
        return testing::AssertionFailure() << h.bars.size() << " bars";
    for (int i = 0; i < h.bars.size(); ++i) {
        const DailyBar& b = h.bars[i];
        if (b.Status != BarStatus::Final)
            return testing::AssertionFailure() << "bar " << i << " has status " << int(b.Status);
        // The number has to read back as a real yyyyMMdd day, so 20070230 fails.
        if (!QDate::fromString(QString::number(b.Date), QStringLiteral("yyyyMMdd")).isValid())
            return testing::AssertionFailure() << "bar " << i << " has date " << b.Date;
        if (i > 0 && h.bars[i - 1].Date >= b.Date)
            return testing::AssertionFailure() << "bar " << i << " is not newer than the one before";
    }
    return testing::AssertionSuccess();
}

// A reply cut after any character never yields a bar that differs from the same day
// of the whole reply: too short it holds no table, cut before the first whole line it
// is unusable, and each further whole line adds its day.
TEST(HistoryParser, CutAnywhereKeepsOnlyWholeBars)
{
    const QString full = withHttpHead(recordedHistoryReply());
    const HistoryReply whole = readHistoryReply(full);
    ASSERT_EQ(whole.result, ParseResult::Parsed);
    QHash<qint32, DailyBar> byDate;
    for (const DailyBar& b : whole.bars)
        byDate.insert(b.Date, b);
    qsizetype barsBefore = 0;
    // n runs to full.size() inclusive, so the last round reads the whole reply.
    for (int n = 0; n <= full.size(); ++n) {
        const HistoryReply cut = readHistoryReply(full.left(n));
        ASSERT_TRUE(wellFormed(cut)) << "cut after " << n;
        // Below kShortestHistoryReply there is no table; from there on the reply is unusable until
        // the first whole line gives a bar.
        const ParseResult expected = n < kShortestHistoryReply ? ParseResult::NoData
            : cut.bars.isEmpty()                      ? ParseResult::Unusable
                                                      : ParseResult::Parsed;
        ASSERT_EQ(cut.result, expected) << "cut after " << n;
        ASSERT_GE(cut.bars.size(), barsBefore) << "cut after " << n << ": a longer reply lost a day";
        barsBefore = cut.bars.size();
        // A line cut inside a price, such as 29.9 of 29.96, must not become a bar, since its bar
        // would differ from the whole reply's.
        for (const DailyBar& b : cut.bars)
            ASSERT_EQ(b, byDate.value(b.Date)) << "cut after " << n;
    }
    EXPECT_EQ(barsBefore, whole.bars.size());
}

TEST(HistoryParser, GarbageNeverCrashes)
{
    // A fixed seed gives the same 300 inputs on every run.
    QRandomGenerator random(2003);
    int parsed = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(int(random.bounded(4000)), Qt::Uninitialized);
        for (char& c : bytes)
            c = char(random.bounded(256));
        // Turning NUL bytes into commas gives the garbage more field separators.
        if (round % 5 == 0)
            bytes.replace('\x00', ',');
        // Rounds divisible by 7, round 0 among them, start with two whole lines, and the header
        // prepended after them leads, so they can parse; the final check counts on them.
        if (round % 7 == 0)
            bytes.prepend("2-Oct-07,30,31,29,30.5,1000,30.5\n1-Oct-07,29.5,29.9,29.1,29.7,57584400,29.7\n");
        if (round % 3 == 0 || round % 7 == 0)
            bytes.prepend(kHeader.toLatin1());
        const HistoryReply h = readHistoryReply(QString::fromLatin1(bytes));
        EXPECT_TRUE(wellFormed(h)) << "round " << round;
        // The bool adds 1 for each parsed round.
        parsed += h.result == ParseResult::Parsed;
    }
    EXPECT_GT(parsed, 0) << "some rounds held whole lines before the garbage";
}

} // namespace
