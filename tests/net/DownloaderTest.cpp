/*
 * Drives the Downloader end to end against a local ScriptedServer with a fake shell and a
 * temporary data root whose clock is held at kNow. A fixture wires the downloader to the shell and
 * points every endpoint at the one server. Tests queue requests with AddRequest or UpdateTicker,
 * then pump tick() until a condition holds. They then check the request table, the connection
 * slots, the records and price files written, and what the shell was told: broadcasts, failures,
 * pauses and going off line. Some tests move the fake clock to pass deadlines without waiting in
 * real time.
 */
#include "Downloader.h"
#include "DownloaderTestSupport.h"
#include "NetTestSupport.h"
#include "ScriptedServer.h"

#include "Dates.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "RecordFile.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Wednesday 3 March 2010, 18:00, local time equal to UTC.
const QDateTime kNow(QDate(2010, 3, 3), QTime(18, 0), Qt::UTC);

// A downloader over a fresh data root, its hosts all pointing at one scripted server.
class DownloaderTest : public testing::Test {
protected:
    // Members are built in declaration order (root, server, shell, downloader), so the root's
    // clock and the shell already exist when the downloader is given the shell.
    DownloaderTest() : root(kNow), downloader(shell)
    {
        // The shell keeps a back-pointer so its callbacks can reach the downloader under test.
        shell.downloader = &downloader;
        // All three endpoints go to the same scripted server, so quote, history and details
        // fetches all land in server.requests() in the order made.
        downloader.setEndpoints({server.host(), server.host(), server.host()});
        // The downloader is registered globally for the test's lifetime; the destructor clears it
        // before the members are destroyed, so nothing keeps a pointer to a dead object.
        setDownloader(&downloader);
    }
    ~DownloaderTest() override { setDownloader(nullptr); }

    // The requests in the table that are not free, as "type ticker date".
    QStringList table() const
    {
        // Entries are listed by table index, not by queue order. The expected lists below
        // therefore follow entry positions, and the first number is the DataKind's underlying
        // value.
        QStringList out;
        // Scans every entry up to kSize, because free entries may sit between used ones.
        for (int i = 0; i < RequestQueue::kSize; ++i) {
            const DownloadRequest& r = downloader.requests().at(i);
            if (r.Status != RequestStatus::Free)
                out << QString("%1 %2 %3").arg(qToUnderlying(r.Type)).arg(r.Ticker).arg(r.Date);
        }
        return out;
    }
    // Ticks like dNetTimer until `done` holds.
    bool pumpUntil(const std::function<bool()>& done)
    {
        // qWaitFor processes events between polls, so socket replies arrive while each poll runs
        // one tick. It returns false after 15 s, which the callers turn into a failed ASSERT.
        return QTest::qWaitFor([&] {
            downloader.tick();
            return done();
        }, 15000);
    }
    // All slots idle means no fetch is still looking up, fetching or waiting to be reported.
    bool idle() const { return downloader.connections().IdleSlotPercent() == 100; }
    // No slot is looking up or fetching (a stopped one may still show why).
    bool noneFetching() const
    {
        const ConnSlots& conn = downloader.connections();
        // Slots are numbered from 1 to SlotCount inclusive.
        for (int i = 1; i <= conn.SlotCount(); ++i) {
            const SlotStatus status = conn.slotAt(i).Status;
            if (status == SlotStatus::LookingUp || status == SlotStatus::Fetching)
                return false;
        }
        return true;
    }

    TempDataRoot root;
    ScriptedServer server;
    FakeShell shell;
    Downloader downloader;
};

TEST_F(DownloaderTest, NothingIsQueuedOffLineAndAFullTableIsToldInDebug)
{
    // While off line AddRequest takes nothing, so the table stays empty.
    shell.m_online = false;
    downloader.AddRequest(request(DataKind::Quote, "MSFT"));
    EXPECT_EQ(downloader.requests().used(), 0);

    shell.m_online = true;
    // kSize requests fill every entry, so the LATE request below finds no room.
    for (int i = 0; i < RequestQueue::kSize; ++i)
        downloader.AddRequest(request(DataKind::Quote, QString("S%1").arg(i)));
    downloader.requests().at(0).Status = RequestStatus::Started;
    // The refusal of a full table is silent while debug is off.
    downloader.AddRequest(request(DataKind::Quote, "LATE"));
    EXPECT_TRUE(root.dialogs().messages().isEmpty());
    shell.m_debug = true;
    // With debug on, the same refusal shows exactly one message.
    downloader.AddRequest(request(DataKind::Quote, "LATE"));
    EXPECT_EQ(root.dialogs().messages(), QStringList{"Request not added, is already in progress"});
}

TEST_F(DownloaderTest, NewSymbolGetsHistoryThenDetails)
{
    // The ticker is trimmed and upper-cased before planning: " orcl " becomes ORCL, which gets one
    // request dated today and one dated 0.
    EXPECT_TRUE(downloader.UpdateTicker(" orcl "));
    EXPECT_EQ(table(), (QStringList{"2 ORCL 20100303", "4 ORCL 0"}));

    // The empty string, names with a path separator and an over-long name are rejected, and so are
    // " empty" and "EMPTY". None of them adds an entry, which the count of 2 below confirms.
    for (const char* t : {"", " empty", "EMPTY", "../X", "A/B", "TOOLONGSYMBOL"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(downloader.UpdateTicker(t));
    }
    EXPECT_EQ(downloader.requests().used(), 2);
}

// The state of a known symbol decides what the planner asks for.
TEST_F(DownloaderTest, PlannerForKnownSymbols)
{
    // One row per record state. The planner's boolean result, the entries it queues and whether
    // the price file survives are checked against this state.
    struct Row {
        const char* name;
        QDateTime historyUpdated;    // invalid: never
        int historyLast;
        int quoteAgeSeconds;
        QDateTime noData;            // invalid: never
        int firstDate;               // 0: no price file
        bool result;
        QStringList queued;
        bool fileKept;
    };
    // 09:00 on the same day, so history stamped then counts as updated today.
    const QDateTime today9 = kNow.addSecs(-9 * 3600);
    // The quote ages 59 and 60 bracket the point where a quote becomes due. The "quote due" row
    // queues a quote yet still returns false, so the result does not report quote requests. In the
    // back-fill row the first stored bar is 20090102 and the queued date is 20090101, one day
    // before it.
    const Row rows[] = {
        {"fresh history and quote", today9, 20100302, 59, {}, 20081231, false, {}, true},
        {"quote due", today9, 20100302, 60, {}, 20081231, false, {"1 ORCL 0"}, true},
        {"back-fill", today9, 20100302, 59, {}, 20090102, true, {"2 ORCL 20090101"}, true},
        {"no data today stops the back-fill", today9, 20100302, 59, today9, 20090102, false, {}, true},
        {"history three weekdays old", kNow.addDays(-5), 20100226, 59, {}, 20081231, true, {"2 ORCL 20100519"}, true},
        {"history 21 weekdays old starts again", kNow.addDays(-29), 20100129, 59, {}, 20090102, true,
         {"2 ORCL 20100527"}, false},
        {"never downloaded", {}, 0, 59, {}, 0, true, {"2 ORCL 20100527"}, true},
    };
    // Each row starts from an empty table and its own TempDataRoot, so no entries or files carry
    // over between rows.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        downloader.ClearRequests();
        // The root's clock starts at the quote time, so records stored now carry that stamp.
        TempDataRoot fresh(kNow.addSecs(-r.quoteAgeSeconds));
        QuoteRecord q;
        EmptyQuote(q);
        q.Ticker = "ORCL";
        q.DetailsUpdated = toDateSerial(kNow.addDays(-30));
        q.QuoteUpdated = toDateSerial(kNow.addSecs(-r.quoteAgeSeconds));
        // The record is stored twice, once as a quote and once as history, so both the quote stamp
        // and the history fields are set before planning.
        ASSERT_TRUE(StoreQuote(q, DataKind::Quote));
        q.HistoricalUpdated = r.historyUpdated.isValid() ? toDateSerial(r.historyUpdated) : 0;
        q.HistoryLast = r.historyLast;
        ASSERT_TRUE(StoreQuote(q, DataKind::History));
        if (r.noData.isValid()) {
            // The no-data mark is stamped at the row's time, which is today 09:00 in the one row
            // that has it.
            fresh.clock().setUtc(r.noData);
            ASSERT_TRUE(MarkNoData("ORCL"));
        }
        if (r.firstDate != 0) {
            DailyBar b;
            b.Date = r.firstDate;
            b.Close = 1;
            ASSERT_TRUE(StoreHistory("ORCL", {b}));
        }
        // The clock goes back to kNow before planning, so the ages above are measured from 18:00.
        fresh.clock().setUtc(kNow);

        EXPECT_EQ(downloader.UpdateTicker("ORCL"), r.result);
        EXPECT_EQ(table(), r.queued);
        // A price file exists afterwards only if the row wrote one and the planner did not remove
        // it. In the 21-weekday row the file goes.
        EXPECT_EQ(!PriceFileName(QString("ORCL")).isEmpty(), r.fileKept && r.firstDate != 0);
        // When the file is dropped, the record's history stamp is reset to 0 as well, so the
        // symbol is loaded again from scratch.
        if (!r.fileKept) {
            QString t = "ORCL";
            EXPECT_EQ(ReadQuote(FindQuote(t)).HistoricalUpdated, 0) << "the record was reset";
        }
    }
}

// A symbol first seen through a quote (the quote board) has a record without details:
// no name and no average volume, which the tools need. The planner asks for them once a
// run, whatever else is due, and not again after the service had none.
TEST_F(DownloaderTest, DetailsMissingFromTheRecordAreAskedForOnce)
{
    QuoteRecord q;
    EmptyQuote(q);
    q.Ticker = "YHOO";
    // The quote is stamped now and the history an hour ago with yesterday as the last bar, so only
    // the missing details remain due.
    q.QuoteUpdated = toDateSerial(kNow);
    ASSERT_TRUE(StoreQuote(q, DataKind::Quote));
    q.HistoricalUpdated = toDateSerial(kNow.addSecs(-3600));
    q.HistoryLast = 20100302;
    ASSERT_TRUE(StoreQuote(q, DataKind::History));

    EXPECT_TRUE(downloader.UpdateTicker("YHOO"));
    EXPECT_EQ(table(), QStringList{"4 YHOO 0"});

    // The service has no details for it: the request ends, and is not made again.
    server.setAnswer(httpReply(R"("YHOO",N/A,N/A)" "\r\n"));
    // Once the request is gone and the slots are idle, the empty answer has been handled and
    // recorded.
    ASSERT_TRUE(pumpUntil([&] { return downloader.requests().used() == 0 && idle(); }));
    // Asking again queues nothing: the empty answer is remembered, so no second details fetch is
    // made.
    EXPECT_FALSE(downloader.UpdateTicker("YHOO"));
    EXPECT_EQ(table(), QStringList{});

    // Off line nothing is queued, so the details are still due when back on line.
    q.Ticker = "ORCL";
    ASSERT_TRUE(StoreQuote(q, DataKind::Quote));
    ASSERT_TRUE(StoreQuote(q, DataKind::History));
    shell.m_online = false;
    // Off line the planner returns false and queues nothing, which leaves the details still due
    // for the next call.
    EXPECT_FALSE(downloader.UpdateTicker("ORCL"));
    shell.m_online = true;
    EXPECT_TRUE(downloader.UpdateTicker("ORCL"));
    EXPECT_EQ(table(), QStringList{"4 ORCL 0"});
}

// A new symbol through to the end of its back-fill, against a service that has its
// history from 1 June 2009 to yesterday.
TEST_F(DownloaderTest, NewSymbolIsLoadedAndBackFilled)
{
    // The service serves ORCL history from 2009-06-01 to 2010-03-02, followed by a quote line and
    // a details line for today.
    MiniService service{"ORCL", QDate(2009, 6, 1), QDate(2010, 3, 2),
                        R"("ORCL","3/3/2010","1:15pm",24.50,24.90,24.10,24.80,20000000,+0.30,"+1.22%",N/A,N/A,N/A,N/A,N/A,N/A)",
                        R"("ORCL","3/3/2010","1:00pm",24.50,24.90,24.10,24.70,19000000,+0.20,"+0.82%","ORACLE CORP",)"
                        R"(5,020,000,000,"NasdaqNM",25.35,13.80,36000000,123.9B,N/A,N/A,N/A,N/A,"N/A","N/A",N/A)"};
    // The server hands each raw request to the mini service, which picks the answer from the URL.
    server.setAnswer([&service](const QByteArray& request) { return service.answer(request); });
    ASSERT_TRUE(downloader.UpdateTicker("ORCL"));
    EXPECT_EQ(table(), (QStringList{"2 ORCL 20100303", "4 ORCL 0"}));
    // Waits until the history, back-fill and details requests have all finished and every slot is
    // idle.
    ASSERT_TRUE(pumpUntil([&] { return downloader.requests().used() == 0 && idle(); }));

    EXPECT_TRUE(shell.broadcasts.contains(qMakePair(QString("ORCL"), DataKind::History)));
    EXPECT_TRUE(shell.broadcasts.contains(qMakePair(QString("ORCL"), DataKind::Details)));
    // Only the first request made is checked, against a fixed prefix.
    EXPECT_TRUE(server.requests().value(0).startsWith("GET /table.csv?a=11&b=03&c=2009&d=2&e=03&f=2010&s=ORCL&"));
    // The back-fill went back to the service's earliest day.
    EXPECT_EQ(GetFirstDate("ORCL"), 20090601);
    QVector<DailyBar> bars;
    ASSERT_EQ(LoadBars("ORCL", bars).code(), StoreCode::Ok);
    // One bar for every weekday from the service's first day through today, counting both ends.
    EXPECT_EQ(bars.size(), WeekdaysBetween(toDateSerial(QDate(2009, 6, 1)), toDateSerial(QDate(2010, 3, 3))) + 1);
    // Bars are stored newest first.
    EXPECT_EQ(bars.first().Date, 20100303);
    EXPECT_EQ(bars.first().Status, BarStatus::Provisional) << "today's bar comes from a quote";
    for (int i = 1; i < bars.size(); ++i) {
        ASSERT_EQ(bars[i].Status, BarStatus::Final) << i;
        // Each older bar is exactly one weekday before the previous one, so the blocks fetched
        // separately meet without gaps or overlaps.
        ASSERT_EQ(bars[i].Date, AddWeekdaysJulian(20100303, -i)) << "no gaps between the blocks";
    }

    QString t = "ORCL";
    const QuoteRecord q = ReadQuote(FindQuote(t));
    // The details name "ORACLE CORP" is stored as "Oracle Corp".
    EXPECT_EQ(q.CompanyName, "Oracle Corp");
    EXPECT_EQ(q.Exchange, "NasdaqNM");
    // The unquoted "5,020,000,000" in the details line splits into several CSV fields, yet it is
    // stored as one number, 5020000000.
    EXPECT_EQ(q.SharesOutStanding, 5020000000.0f);
    EXPECT_GT(q.NoDataStamp, 0) << "the back-fill ended on the service's no-prices answer";
    // History, back-fill and details are all current now, so the planner returns false.
    EXPECT_EQ(downloader.UpdateTicker("ORCL"), false) << "nothing more is due today";
}

TEST_F(DownloaderTest, QuoteStoresAProvisionalBar)
{
    DailyBar b;
    b.Date = 20100302;
    b.Close = 20;
    // An earlier bar exists, so the quote's bar for 2010-03-03 is added beside it rather than
    // starting a new file.
    ASSERT_TRUE(StoreHistory("MSFT", {b}));
    server.setAnswer(httpReply(R"("MSFT","3/3/2010","1:15pm",28.5,28.9,28.1,28.7,1000,+0.2,"+0.7%",N/A,N/A,N/A,N/A,N/A,N/A)"
                               "\r\n"));
    downloader.AddRequest(request(DataKind::Quote, "MSFT"));
    ASSERT_TRUE(pumpUntil([&] { return !shell.broadcasts.isEmpty() && idle(); }));
    EXPECT_EQ(shell.broadcasts.first(), qMakePair(QString("MSFT"), DataKind::Quote));
    QVector<DailyBar> bars;
    ASSERT_EQ(LoadBars("MSFT", bars).code(), StoreCode::Ok);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].Date, 20100303);
    // The seventh field of the quote line, 28.7, becomes the bar's close.
    EXPECT_EQ(bars[0].Close, 28.7f);
    EXPECT_EQ(bars[0].Status, BarStatus::Provisional);
    QString t = "MSFT";
    // The quote stamp is the fake clock's time when the reply was handled.
    EXPECT_DOUBLE_EQ(ReadQuote(FindQuote(t)).QuoteUpdated, toDateSerial(kNow.date(), kNow.time()));
}

TEST_F(DownloaderTest, UnknownSymbolIsMarkedQuoted)
{
    QuoteRecord q;
    EmptyQuote(q);
    q.Ticker = "ZZZZ";
    // The record is created a day earlier, so the later restamp to kNow is visible.
    root.clock().setUtc(kNow.addDays(-1));
    ASSERT_TRUE(StoreQuote(q, DataKind::Quote));
    root.clock().setUtc(kNow);
    // Every field after the ticker is N/A: the service does not know the symbol.
    server.setAnswer(httpReply("\"ZZZZ\",N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A\r\n"));
    downloader.AddRequest(request(DataKind::Quote, "ZZZZ"));
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 1 && idle(); }));
    QString t = "ZZZZ";
    // Even an empty quote restamps QuoteUpdated, yet nothing is broadcast and the entry is freed.
    EXPECT_DOUBLE_EQ(ReadQuote(FindQuote(t)).QuoteUpdated, toDateSerial(kNow.date(), kNow.time()));
    EXPECT_TRUE(shell.broadcasts.isEmpty());
    EXPECT_EQ(downloader.requests().used(), 0);
}

TEST_F(DownloaderTest, UnusableReplyIsKeptInFailedTxt)
{
    struct Row {
        const char* name;
        DataKind type;
        QByteArray answer;
        QByteArray kept;
    };
    // A 500 status with 150 filler bytes and no CSV table.
    const QByteArray junk = "HTTP/1.0 500 Oops\r\n\r\n" + QByteArray(150, '#');
    // A CSV header with no data rows.
    const QByteArray empty = httpReply("Date,Open,High,Low,Close,Volume,Adj Close\n");
    const Row rows[] = {
        {"no table", DataKind::History, junk, junk + "\r\n"},
        {"a table without rows", DataKind::History, empty, empty + "\r\n"},
    };
    shell.m_debug = true;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Dialogs are cleared each row, so the debug message checked after the loop comes from the
        // last row's reply.
        root.dialogs().clear();
        server.setAnswer(r.answer);
        downloader.AddRequest(request(r.type, "MSFT", 20100303));
        ASSERT_TRUE(pumpUntil([&] { return root.exists("Database/failed.txt") && idle(); }));
        // failed.txt holds the raw reply followed by CRLF.
        EXPECT_EQ(root.read("Database/failed.txt"), r.kept);
        // The file is removed, so the next row's wait sees its own copy appear.
        QFile::remove(root.folders().data + "failed.txt");
        EXPECT_EQ(downloader.requests().used(), 0) << "the request is dropped";
    }
    // With debug on, a message is shown naming the reply and the request count.
    EXPECT_TRUE(root.dialogs().messages().contains("Downloader reply tReply%0 Requests(tReqN%)2"))
        << root.dialogs().messages().join("|").toStdString();
}

// Replies that bring nothing to store: what each tells the user with debug on, what it
// stamps, and whether the request is fetched again.
TEST_F(DownloaderTest, RepliesWithoutData)
{
    // Pads the body past a minimum reply length, so the short phrase after it is read as the
    // service's answer rather than as a too-short reply.
    const QString filler = "<html><body>" + QString(120, ' ') + "</body></html>";
    struct Row {
        const char* name;
        DataKind type;
        QByteArray answer;
        // In the last two rows the trade date cannot be parsed. Those replies are fetched five
        // times in all, while the others are fetched once.
        const char* message;   // shown with debug on, "" for none
        bool noDataStamp;
        int fetches;
    };
    const Row rows[] = {
        {"no prices in the range", DataKind::History,
         httpReply(filler + "No Prices in this date range for MSFT."), "No Prices in this date range", true, 1},
        {"no data for the symbol", DataKind::History, httpReply(filler + "No data available for MSFT"),
         "No Quote/Details Found or no Historical Data", true, 1},
        {"history reply too short", DataKind::History, httpReply("Date,Close\n"),
         "No Quote/Details Found or no Historical Data", false, 1},
        {"details of an unknown symbol", DataKind::Details,
         httpReply(R"("MSFT",N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,"N/A",N/A,"N/A",N/A)"),
         "No Quote/Details Found or no Historical Data", false, 1},
        {"quote without a trade date", DataKind::Quote, httpReply(R"("MSFT","soon","4:00pm",1,2,3,4,5,6,7)"), "",
         false, 5},
        {"details without a trade date", DataKind::Details, httpReply(R"("MSFT","-","4:00pm",1,2,3,4,5,6,7)"), "",
         false, 5},
    };
    shell.m_debug = true;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QuoteRecord q;
        EmptyQuote(q);
        q.Ticker = "MSFT";
        // A details record is stored a week back and then reset, so every row starts from the same
        // record with no no-data stamp.
        root.clock().setUtc(kNow.addDays(-7));
        ASSERT_TRUE(StoreQuote(q, DataKind::Details));
        ASSERT_TRUE(ResetQuote("MSFT"));
        root.clock().setUtc(kNow);
        root.dialogs().clear();
        // The server's request list grows across rows, so each row counts only its own fetches.
        const qsizetype fetchedBefore = server.requests().size();
        server.setAnswer(r.answer);

        downloader.AddRequest(request(r.type, "MSFT", 20100303));
        ASSERT_TRUE(pumpUntil([&] { return downloader.requests().used() == 0 && idle(); }));
        EXPECT_EQ(server.requests().size() - fetchedBefore, r.fetches);
        EXPECT_EQ(root.dialogs().messages(), *r.message ? QStringList{r.message} : QStringList{});
        QString t = "MSFT";
        // Only the "no prices" and "no data" history answers set the no-data stamp.
        EXPECT_EQ(ReadQuote(FindQuote(t)).NoDataStamp > 0, r.noDataStamp);
        EXPECT_TRUE(shell.broadcasts.isEmpty());
        // None of these replies counts as unreadable, so none is written to failed.txt.
        EXPECT_FALSE(root.exists("Database/failed.txt"));
    }
}

TEST_F(DownloaderTest, ServerThatNeverClosesIsRetriedFourTimesThenDropped)
{
    // The server accepts the connection and reads the request but never answers or closes.
    server.setMode(ScriptedServer::Mode::Silent);
    downloader.AddRequest(request(DataKind::Quote, "MSFT"));
    QList<int> retries;
    for (int fetch = 1; fetch <= 5; ++fetch) {
        // Fetch number `fetch` has reached the server before the clock is moved.
        ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == fetch; }));
        // Moves the fake clock past the wait for an answer, so the next tick times the fetch out.
        root.clock().advanceSeconds(21);
        downloader.tick();
        // A further three seconds lets the timed-out slot report as failed on the next tick.
        root.clock().advanceSeconds(3);
        downloader.tick();   // "Failed": queued again or dropped
        // After each of the first four failures the request is back in the table with its retry
        // count. After the fifth it is dropped and adds nothing.
        for (int i = 0; i < RequestQueue::kSize; ++i) {
            if (downloader.requests().at(i).Status != RequestStatus::Free)
                retries << downloader.requests().at(i).Retries;
        }
    }
    EXPECT_EQ(retries, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(downloader.requests().used(), 0);
    // Every connection has ended at the server: nothing of the fetches is left to come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.openConnections() == 0; }, 15000));
    downloader.tick();
    EXPECT_TRUE(idle()) << "the tick started no sixth fetch";
    EXPECT_EQ(server.requests().size(), 5);
    // Timeouts do not take the downloader off line.
    EXPECT_TRUE(shell.offLine.isEmpty());
    const QString late = server.host() + " did not answer in time";
    QList<QPair<QString, QString>> told(4, qMakePair(QString("MSFT"), late));
    told << qMakePair(QString("MSFT"), late + "; given up after 5 tries");
    // Four plain timeout failures are told, then a fifth that also says the request was given up.
    EXPECT_EQ(shell.failures, told);
    EXPECT_EQ(downloader.connections().openSockets(), 0);
}

TEST_F(DownloaderTest, RetryAnswerIsQueuedAgainLikeAFailedFetch)
{
    // A not-found page is treated like a failed fetch: queued again until five tries are used up.
    server.setAnswer(httpReply("<html><body>The requested URL was not found on this server.</body></html>\n"));
    downloader.AddRequest(request(DataKind::History, "ZZZZ", 20100303));
    // The wait needs five fetches, closed server connections, an empty table and idle slots, so
    // the last retry has been fully handled.
    ASSERT_TRUE(pumpUntil([&] {
        return server.requests().size() == 5 && server.openConnections() == 0 && downloader.requests().used() == 0
            && idle();
    }));
    downloader.tick();
    EXPECT_TRUE(idle()) << "the tick started no sixth fetch";
    EXPECT_EQ(downloader.requests().used(), 0);
    EXPECT_EQ(server.requests().size(), 5);
    EXPECT_TRUE(shell.broadcasts.isEmpty());
}

TEST_F(DownloaderTest, ReplyOfAClearedRequestOnlyFreesTheSlot)
{
    server.setAnswer(httpReply(historyBody(QDate(2009, 12, 3), QDate(2010, 3, 2))));
    downloader.AddRequest(request(DataKind::History, "ORCL", 20100303));
    // Starts the fetch directly, without a tick, so it is already in flight when the table is
    // cleared.
    downloader.StartNextRequest();
    downloader.ClearRequests();
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 1 && idle(); }));
    // The history reply arrives for a cleared entry, and no bars are stored from it.
    EXPECT_EQ(GetFirstDate("ORCL"), 0);
    EXPECT_TRUE(shell.broadcasts.isEmpty());
}

// A reply belongs to the request it was fetched for, even when that request was
// cancelled and its entry given to another one meanwhile.
TEST_F(DownloaderTest, ReplyNeverReachesALaterRequestInTheSameEntry)
{
    server.setAnswer(httpReply(historyBody(QDate(2009, 12, 3), QDate(2010, 3, 2))));
    downloader.AddRequest(request(DataKind::History, "ORCL", 20100303));
    // Entries 1 to kSize-1 are filled and then freed. Only entry 0 stays used, and the write
    // position wraps back to 0, which the ASSERT below checks.
    for (int i = 1; i < RequestQueue::kSize; ++i) {
        downloader.AddRequest(request(DataKind::Quote, QString("S%1").arg(i)));
        downloader.requests().at(i).Status = RequestStatus::Free;
    }
    ASSERT_EQ(downloader.requests().nextReq(), 0);
    downloader.StartNextRequest();
    // Cancelling ORCL frees entry 0 while its fetch is still in flight.
    downloader.CancelRequestsFor("ORCL");
    // The MSFT request reuses entry 0, so the reply for ORCL's fetch arrives at an entry now
    // holding MSFT.
    downloader.AddRequest(request(DataKind::History, "MSFT", 20100303));
    ASSERT_EQ(downloader.requests().at(0).Ticker, "MSFT");

    // Waits without ticks, so MSFT is never started and its entry stays Queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1 && idle(); }, 15000));
    EXPECT_EQ(GetFirstDate("MSFT"), 0) << "ORCL's bars must not land in MSFT's file";
    EXPECT_EQ(GetFirstDate("ORCL"), 0);
    EXPECT_EQ(downloader.requests().at(0).Status, RequestStatus::Queued);
}

// When the planner writes its next request into the entry whose reply is being handled,
// that request survives.
TEST_F(DownloaderTest, PlannerMayReuseTheEntryOfTheReplyItFollows)
{
    // Only history fetches get data. Every other request gets an empty reply.
    server.setAnswer([](const QByteArray& request) {
        return request.startsWith("GET /table.csv") ? httpReply(historyBody(QDate(2009, 12, 3), QDate(2010, 3, 2)))
                                                    : QByteArray();
    });
    downloader.AddRequest(request(DataKind::History, "ORCL", 20100303));
    // As above, every entry except 0 is used once and freed, so the planner's next requests go
    // into entries 0, 1 and 2.
    for (int i = 1; i < RequestQueue::kSize; ++i) {
        downloader.AddRequest(request(DataKind::Quote, QString("S%1").arg(i)));
        downloader.requests().at(i).Status = RequestStatus::Free;
    }
    downloader.StartNextRequest();
    // No ticks run here, so everything queued by the history reply is still in the table when it
    // is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell.broadcasts.isEmpty() && idle(); }, 15000));
    // The history reply made ORCL's record, without details: they are asked for as well.
    EXPECT_EQ(table(), (QStringList{"4 ORCL 0", "1 ORCL 0", "2 ORCL 20091202"}));
}

TEST_F(DownloaderTest, FailedConnectGoesOffLineAndEmptiesTheTable)
{
    // A local port with nothing listening, so every connect fails.
    const QString dead = QString("127.0.0.1:%1").arg(closedPort());
    downloader.setEndpoints({dead, dead, dead});
    // ORCL's requests are queued first, so its fetch is the one started and told.
    downloader.UpdateTicker("ORCL");
    downloader.AddRequest(request(DataKind::Quote, "MSFT"));
    // Waits until the connect failure takes the shell off line.
    ASSERT_TRUE(pumpUntil([&] { return !shell.offLine.isEmpty(); }));
    EXPECT_EQ(shell.offLine.first(), "Cant open socket waited 0 seconds on Server - 127.0.0.1");
    // The fetch whose connect failed is told before the table is emptied; the slots'
    // later "Failed" reports belong to no request and tell nothing more.
    ASSERT_FALSE(shell.failures.isEmpty());
    // Every failure told names ORCL and the dead endpoint; MSFT, never fetched, is not told.
    for (const auto& failure : shell.failures)
        EXPECT_EQ(failure, qMakePair(QString("ORCL"), "cannot connect to " + dead));
    EXPECT_EQ(downloader.requests().used(), 0);
    EXPECT_EQ(downloader.connections().openSockets(), 0);
    // Still off line, so the new request is not taken.
    downloader.AddRequest(request(DataKind::Quote, "MSFT"));
    EXPECT_EQ(downloader.requests().used(), 0) << "off line";
    const qsizetype told = shell.failures.size();
    // Three seconds and a tick let the failed slots finish; the table is already empty, so they
    // tell nothing more.
    root.clock().advanceSeconds(3);
    downloader.tick();
    EXPECT_TRUE(idle()) << "the failed slots are free again";
    EXPECT_EQ(shell.failures.size(), told);
}

// What the user is told about replies that bring nothing to show.
TEST_F(DownloaderTest, FailedRepliesAreToldWithTheSymbolAndAReason)
{
    const QString filler = "<html><body>" + QString(120, ' ') + "</body></html>";
    // Reused below for each of the five tries that get a not-found page.
    const QString notFound = "the reply of the history service could not be read";
    struct Row {
        const char* name;
        DataKind type;
        QByteArray answer;
        bool hasPrices;          // the symbol has a price file before the reply
        QStringList reasons;     // told, in order; empty for nothing
    };
    const Row rows[] = {
        {"history that cannot be read", DataKind::History, "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(150, '#'), false,
         {"the reply of the history service could not be read"}},
        {"an HTTP error", DataKind::History, "HTTP/1.0 503 Service Unavailable\r\n\r\n" + QByteArray(150, '#'), false,
         {"the history service answered 503 Service Unavailable"}},
        {"a quote of an unknown symbol", DataKind::Quote,
         httpReply("\"MSFT\",N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A\r\n"), false,
         {"no data from the quote service"}},
        {"details of an unknown symbol", DataKind::Details,
         httpReply(R"("MSFT",N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,"N/A",N/A,"N/A",N/A)"), false,
         {"no details from the quote service"}},
        {"no history for a symbol without prices", DataKind::History,
         httpReply(filler + "No data available for MSFT"), false, {"no price history from the history service"}},
        {"the end of the back-fill", DataKind::History,
         httpReply(filler + "No Prices in this date range for MSFT."), true, {}},
        {"a not-found page, asked again until given up", DataKind::History,
         httpReply(filler + "The requested URL was not found on this server."), false,
         {notFound, notFound, notFound, notFound, notFound + "; given up after 5 tries"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a fresh data root, so a price file stored in one row is not seen by the
        // next.
        TempDataRoot fresh(kNow);
        // With a price file present, "no prices in this range" ends a back-fill and tells nothing.
        if (r.hasPrices) {
            DailyBar b;
            b.Date = 20100301;
            b.Close = 20;
            ASSERT_TRUE(StoreHistory("MSFT", {b}));
        }
        shell.failures.clear();
        const qsizetype fetchedBefore = server.requests().size();
        server.setAnswer(r.answer);

        downloader.AddRequest(request(r.type, "MSFT", 20100303));
        ASSERT_TRUE(pumpUntil([&] { return downloader.requests().used() == 0 && idle(); }));
        // One fetch when nothing is told. Otherwise one per reason: the not-found row makes five
        // fetches.
        EXPECT_EQ(server.requests().size() - fetchedBefore, qMax<qsizetype>(1, r.reasons.size()));
        QList<QPair<QString, QString>> expected;
        for (const QString& reason : r.reasons)
            expected << qMakePair(QString("MSFT"), reason);
        EXPECT_EQ(shell.failures, expected);
        EXPECT_TRUE(shell.broadcasts.isEmpty());
    }
}

// A reply whose data cannot be saved pauses the downloads: not broadcast, told once
// with the store's reason, nothing fetched meanwhile; once the disk has room and the
// user goes on line, the same data is fetched and stored.
TEST_F(DownloaderTest, StoreFailurePausesDownloadsOnceAndTheNextPassStores)
{
    struct Row {
        const char* name;
        DataKind type;
        QString ticker;
        QByteArray answer;
    };
    const Row rows[] = {
        {"quote", DataKind::Quote, "MSFT",
         httpReply(R"("MSFT","3/3/2010","1:15pm",28.5,28.9,28.1,28.7,1000,+0.2,"+0.7%",N/A,N/A,N/A,N/A,N/A,N/A)"
                   "\r\n")},
        {"history", DataKind::History, "ORCL", httpReply(historyBody(QDate(2009, 12, 3), QDate(2010, 3, 2)))},
        {"details", DataKind::Details, "IBM",
         httpReply(R"("IBM","3/3/2010","1:00pm",24.50,24.90,24.10,24.70,19000000,+0.20,"+0.82%","INTL BUSINESS MACH",)"
                   R"(1,300,000,000,"NYSE",25.35,13.80,36000000,123.9B,N/A,N/A,N/A,N/A,"N/A","N/A",N/A)"
                   "\r\n")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        shell.failures.clear();
        shell.broadcasts.clear();
        shell.paused.clear();
        shell.m_online = true;
        root.dialogs().clear();
        server.setAnswer(r.answer);
        // Only history requests carry a date; the others use 0.
        const qint32 date = r.type == DataKind::History ? 20100303 : 0;
        {
            // While `disk` lives, the store reports the disk as full.
            FullDisk disk;
            const qsizetype fetchedBefore = server.requests().size();
            // Two requests in flight: both fail for the same cause, the pause comes once.
            downloader.AddRequest(request(r.type, r.ticker, date));
            downloader.AddRequest(request(r.type, r.ticker + "X", date));
            // Going off line stops the other fetch: its slot shows why for a while.
            ASSERT_TRUE(pumpUntil([&] { return !shell.paused.isEmpty() && noneFetching(); }));
            EXPECT_TRUE(shell.broadcasts.isEmpty());
            // Both requests fail on the same full disk, yet the pause is told only once.
            ASSERT_EQ(shell.paused.size(), 1);
            EXPECT_TRUE(shell.paused[0].startsWith("the data could not be saved: ")) << shell.paused[0].toStdString();
            EXPECT_TRUE(shell.paused[0].contains(": no space left on the disk; ")) << shell.paused[0].toStdString();
            ASSERT_GE(shell.failures.size(), 1);
            EXPECT_TRUE(shell.failures[0].first == r.ticker || shell.failures[0].first == r.ticker + "X")
                << shell.failures[0].first.toStdString();
            EXPECT_TRUE(table().isEmpty()) << "nothing is fetched while paused";
            // At most the two first fetches are made; a store failure is not retried.
            EXPECT_LE(server.requests().size() - fetchedBefore, 2) << "no retry against a full disk";
            EXPECT_TRUE(root.dialogs().entries().isEmpty()) << "the window, not the downloader, shows the message";
            EXPECT_FALSE(root.exists("Database/failed.txt")) << "the reply itself was good";
            // Room is restored before the scope ends, so the next pass can store.
            disk.setFull(false);
        }
        // The pause leaves the shell off line, so it is set back on line before the same request
        // is made again.
        shell.m_online = true;
        downloader.AddRequest(request(r.type, r.ticker, date));
        ASSERT_TRUE(pumpUntil([&] { return !shell.broadcasts.isEmpty(); }));
        EXPECT_EQ(shell.broadcasts.first(), qMakePair(r.ticker, r.type));
        // The successful pass adds no second pause.
        EXPECT_EQ(shell.paused.size(), 1);
        // Even the quote row leaves a price file, because a quote stores a provisional bar.
        EXPECT_GT(GetFirstDate(r.ticker), 0) << "the next pass stored the bars";
        // Clears leftovers and waits until no slot is fetching, so the next row starts with empty
        // slots.
        downloader.ClearRequests();
        ASSERT_TRUE(pumpUntil([&] { return noneFetching(); }));
    }
}

TEST_F(DownloaderTest, UrlsAreLoggedOnRequest)
{
    downloader.AddRequest(request(DataKind::Quote, "^GSPC"));
    // The second switch turns on URL logging; building a URL then appends it to urls.txt.
    downloader.setLogSwitches(false, true);
    // Builds the URL for entry 0, the ^GSPC quote added above.
    const QString url = downloader.BuildRequestUrl(0);
    EXPECT_EQ(root.read("urls.txt"), (url + "\r\n").toLatin1());
    // The caret in ^GSPC is percent-encoded as %5E in the query.
    EXPECT_TRUE(url.contains("s=%5EGSPC&f=s0d1t1o0h0g0l1v0c1p2"));
}

} // namespace
