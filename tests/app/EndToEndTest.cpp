/*
 * Runs the program's main window and downloader against a QuoteService that replays a generated
 * one-symbol market folder, under a clock fixed at kNow. A symbol typed into the ticker box opens
 * a chart and queues fetches. The downloader's timer sends them to the service, and the replies
 * are stored as price bars and quote records, announced through newData and redrawn in the chart.
 * Tests wait with runUntil until the downloader is quiet, then read the stored files. Some point
 * the downloader at a ScriptedServer instead, to see how it handles a reply cut in the middle, a
 * server that never answers, or a service that has stopped.
 */
#include "DownloaderLink.h"
#include "DownloaderTestSupport.h"
#include "NetTestSupport.h"
#include "ScriptedServer.h"

#include "Dates.h"
#include "MainMDI.h"
#include "NetChart.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "QuoteService.h"
#include "Replay.h"
#include "ShellSettings.h"
#include "TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Wednesday 3 March 2010, 18:00 UTC: 13:00 in New York, the market is open.
const QDateTime kNow(QDate(2010, 3, 3), QTime(18, 0), Qt::UTC);
// 200 weekdays from 1 May 2009 end before kNow, so a replay serves them as past days.
constexpr int kFixtureDays = 200;

// A market-data folder of one symbol, ABCD, with kFixtureDays weekdays of history;
// false when it cannot be written.
bool writeMarketFolder(const QString& dir)
{
    QByteArray text = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    QDate day(2009, 5, 1);
    // The day moves on in the loop's increment, which also runs after continue, while i counts
    // written weekdays only.
    for (int i = 0; i < kFixtureDays; day = day.addDays(1)) {
        // Saturdays and Sundays are skipped without a row.
        if (day.dayOfWeek() > 5)
            continue;
        // The first row, Friday 1 May 2009 with i = 0, has open 10.00, high 11.00, low 9.00, close
        // and adjusted close 10.50 and volume 100000. The next row is Monday 4 May with open
        // 10.10.
        const double open = 10 + 0.1 * i;
        text += day.toString("yyyy-MM-dd").toLatin1() + ',' + QByteArray::number(open, 'f', 2) + ','
            + QByteArray::number(open + 1, 'f', 2) + ',' + QByteArray::number(open - 1, 'f', 2) + ','
            + QByteArray::number(open + 0.5, 'f', 2) + ',' + QByteArray::number(100000 + i) + ','
            + QByteArray::number(open + 0.5, 'f', 2) + '\n';
        ++i;
    }
    // symbols.csv supplies the company name and exchange that the quote record is later checked
    // against.
    return QDir().mkpath(dir) && writeFileBytes(dir + "/ABCD.csv", text)
        && writeFileBytes(dir + "/symbols.csv",
                          "Symbol,Name,Exchange,MarketCapMillions\nABCD,Abcd Holdings Inc,NasdaqNM,1234.5\n");
}

// The program's main window and downloader over a fresh data root, talking to the
// quote service on 127.0.0.1.
class EndToEnd : public testing::Test {
protected:
    // The data root is built first, on the fixed clock, so the service, window and downloader all
    // see kNow.
    EndToEnd() : root(kNow)
    {
        // shellSettings() is shared program state. It is reset here and in the destructor so no
        // test inherits another's settings.
        shellSettings() = ShellSettings{};
        EXPECT_TRUE(writeMarketFolder(root.root() + "market"));
        QuoteServiceOptions options;
        // Replay makes the service serve only the rows dated before the clock's day. The empty log
        // keeps its output quiet.
        options.replay = true;
        options.log = [](const QString&) {};
        service = std::make_unique<QuoteService>(options);
        EXPECT_TRUE(service->load(root.root() + "market"));
        EXPECT_TRUE(service->listen());
        // The port is whatever listen() obtained, so the host string is built only after
        // listening.
        const QString host = QString("127.0.0.1:%1").arg(service->port());

        // The chart factory is set before the window is shown, so the chart that Enter opens is a
        // NetChart.
        main.setChartFactory(netChartFactory());
        main.resize(1000, 700);
        main.show();
        main.firstActivation();
        // The link is created once the window is up and activated, with all three roles on the one
        // local service.
        link = std::make_unique<DownloaderLink>(main, ServiceEndpoints{host, host, host});
        ticker = main.findChild<QLineEdit*>("mTicker");
    }
    ~EndToEnd() override
    {
        // The downloader is released before the settings are cleared. It is also released before
        // the window and the service it talks to are destroyed.
        link.reset();
        shellSettings() = ShellSettings{};
    }

    void type(const QString& symbol)
    {
        ticker->clear();
        QTest::keyClicks(ticker, symbol);
        QTest::keyClick(ticker, Qt::Key_Return);
    }
    Downloader& downloader() { return link->downloader(); }
    // Quiet means no request waits in the queue and every connection slot is idle.
    bool quiet() { return downloader().requests().used() == 0 && downloader().connections().IdleSlotPercent() == 100; }
    // Lets the timers run until `done` holds.
    bool runUntil(const std::function<bool()>& done, int ms = 30000) { return QTest::qWaitFor(done, ms); }
    QuoteRecord record(QString symbol) { return ReadQuote(FindQuote(symbol)); }

    // Members are built in this order, so the data root and its clock exist before the service and
    // window, and the window exists before the link.
    TempDataRoot root;
    std::unique_ptr<QuoteService> service;
    MainMDI main;
    std::unique_ptr<DownloaderLink> link;
    QLineEdit* ticker = nullptr;
};

TEST_F(EndToEnd, TypedSymbolIsLoadedChartedAndQuoted)
{
    QSignalSpy broadcasts(&main, &MainMDI::newData);
    // Lower-case input shows as "ABCD" in the box, as the next check expects.
    type("abcd");
    EXPECT_EQ(ticker->text(), "ABCD");
    auto* chart = main.findChild<NetChart*>();
    ASSERT_NE(chart, nullptr) << "Enter opened a chart";
    // The chart opens at once, before anything is fetched, so it starts with no bars.
    EXPECT_TRUE(chart->model().bars.isEmpty());

    // This waits for at least two newData broadcasts and an idle downloader, that is, until the
    // fetches have been stored.
    ASSERT_TRUE(runUntil([&] { return broadcasts.size() >= 2 && quiet(); }));

    // The service replays the data: it serves the rows that fall before today.
    const SymbolHistory* served = service->market().find("ABCD");
    ASSERT_NE(served, nullptr);
    // historyEnd is the number of served rows dated before today; more than 60 rules out a
    // near-empty history.
    const ReplayPlan plan = planReplay(served->rows, kNow.date());
    ASSERT_GT(plan.historyEnd, 60);

    QVector<DailyBar> bars;
    ASSERT_EQ(LoadBars("ABCD", bars).code(), StoreCode::Ok);
    int finals = 0;
    // Every served day is expected to be stored as a final bar, no more and no fewer.
    for (const DailyBar& b : bars)
        finals += b.Status == BarStatus::Final;
    EXPECT_EQ(finals, plan.historyEnd) << "the history and its back-fill in three-month blocks";
    // Bars are stored newest first, so index 0 is today, 3 March 2010, and index 1 is the last
    // served day, 2 March.
    EXPECT_EQ(bars.first().Date, 20100303);
    EXPECT_EQ(bars.first().Status, BarStatus::Provisional) << "today's bar comes from the quote";
    EXPECT_EQ(bars[1].Status, BarStatus::Final);
    EXPECT_NEAR(bars[1].Close, served->rows[plan.historyEnd - 1].close, 1e-4) << "the last day served";
    EXPECT_EQ(bars[1].Date, 20100302);
    EXPECT_GE(GetFirstDate("ABCD"), 20090101);

    const QuoteRecord q = record("ABCD");
    EXPECT_EQ(q.CompanyName, "Abcd Holdings Inc");
    EXPECT_EQ(q.Exchange, "NasdaqNM");
    EXPECT_GT(q.DetailsUpdated, 0);
    EXPECT_GT(q.LastPrice, 0);

    EXPECT_EQ(chart->model().bars.size(), bars.size()) << "the chart was redrawn with the new data";
    EXPECT_EQ(chart->ChartDate(), 20100303);
    // After the fetches nothing is due, so UpdateTicker queues no new work.
    EXPECT_FALSE(downloader().UpdateTicker("ABCD")) << "nothing more is due";

    // Two minutes later a click in the symbol box brings a fresh quote.
    root.clock().advanceSeconds(120);
    const double quotedBefore = q.QuoteUpdated;
    QTest::mouseClick(ticker, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return record("ABCD").QuoteUpdated > quotedBefore && quiet(); }));
    const QuoteRecord later = record("ABCD");
    ASSERT_EQ(LoadBars("ABCD", bars).code(), StoreCode::Ok);
    EXPECT_EQ(bars.first().Date, 20100303);
    EXPECT_EQ(bars.first().Status, BarStatus::Provisional);
    // Today's provisional bar follows the new quote's last price.
    EXPECT_EQ(bars.first().Close, later.LastPrice);
    EXPECT_TRUE(root.dialogs().messages().isEmpty()) << root.dialogs().messages().join("|").toStdString();
}

TEST_F(EndToEnd, StoppedServiceTakesTheProgramOffLine)
{
    // The service is closed and destroyed, so the port no longer answers.
    service->close();
    service.reset();
    // Ticking Check1 turns on updating, so typing a symbol queues fetches that will fail to
    // connect.
    main.findChild<QCheckBox*>("Check1")->click();
    ASSERT_TRUE(main.findChild<QCheckBox*>("Check1")->isChecked());
    type("ABCD");
    ASSERT_TRUE(runUntil([&] { return !root.dialogs().messages().isEmpty(); }));
    EXPECT_EQ(root.dialogs().messages().first(),
              "Going off line Server Not Responding\r\nClick Data>On line to go back on line\r\n"
              "Cant open socket waited 0 seconds on Server - 127.0.0.1\r\n");
    // Going off line empties the request queue, unticks Check1, clears the on-line menu item and
    // leaves no socket open.
    EXPECT_EQ(downloader().requests().used(), 0) << "the queue was emptied";
    EXPECT_FALSE(main.menus().mnuOnline->isChecked());
    EXPECT_FALSE(main.findChild<QCheckBox*>("Check1")->isChecked());
    EXPECT_EQ(downloader().connections().openSockets(), 0);

    type("ORCL");
    EXPECT_EQ(downloader().requests().used(), 0) << "off line, nothing is queued";
    // Triggering the menu item goes back on line; the next symbol queues two requests again.
    main.menus().mnuOnline->trigger();
    type("ORCL");
    EXPECT_EQ(downloader().requests().used(), 2) << "back on line";
}

TEST_F(EndToEnd, SymbolTheServiceDoesNotKnow)
{
    type("ZZZZ");
    ASSERT_TRUE(runUntil([&] { return quiet(); }));
    // The downloader's timer has ticked twice since and started nothing: a fetch would
    // have taken a connection slot at once.
    QSignalSpy ticks(main.findChild<QTimer*>("dNetTimer"), &QTimer::timeout);
    // Two ticks with the downloader quiet throughout show that nothing was retried for the unknown
    // symbol.
    ASSERT_TRUE(runUntil([&] { return ticks.size() >= 2 || !quiet(); }));
    EXPECT_TRUE(quiet());
    // No price file and no quote record, with index 0 meaning "not found", and no dialog: an
    // unknown symbol is not an error.
    EXPECT_TRUE(PriceFileName(QString("ZZZZ")).isEmpty());
    QString unknown = "ZZZZ";
    EXPECT_EQ(FindQuote(unknown), 0);
    EXPECT_TRUE(main.menus().mnuOnline->isChecked());
    EXPECT_TRUE(root.dialogs().messages().isEmpty());
}

// A history reply that ends in the middle of a line stores only the whole lines.
TEST_F(EndToEnd, ReplyCutInTheMiddle)
{
    ScriptedServer cutter;
    const QString body = historyBody(QDate(2009, 12, 3), QDate(2010, 3, 2));
    const QByteArray whole = httpReply(body);
    // The reply is kept up to partway into the line for 15 January, so that line arrives
    // incomplete.
    const QByteArray cut = whole.left(whole.indexOf("\n15-Jan-10") + 14);   // "15-Jan-10,20.4"
    cutter.setAnswer([&](const QByteArray& request) {
        // History requests get the cut reply. Any other request gets a one-line reply whose value
        // is N/A.
        return request.startsWith("GET /table.csv") ? cut : QByteArray("HTTP/1.0 200 OK\r\n\r\n\"X\",N/A\r\n");
    });
    downloader().setEndpoints({cutter.host(), cutter.host(), cutter.host()});
    // The timer is stopped while the request is queued by hand, then restarted to run it.
    main.findChild<QTimer*>("dNetTimer")->stop();
    downloader().AddRequest(request(DataKind::History, "CUT", 20100303));
    main.findChild<QTimer*>("dNetTimer")->start();
    ASSERT_TRUE(runUntil([&] { return GetFirstDate("CUT") != 0 && quiet(); }));
    QVector<DailyBar> bars;
    ASSERT_EQ(LoadBars("CUT", bars).code(), StoreCode::Ok);
    // 15 January 2010 was a Friday and its line was cut. The 16th and 17th are a weekend, so the
    // oldest stored day is Monday the 18th.
    EXPECT_EQ(bars.last().Date, 20100118) << "15 January was cut: the oldest whole day is the 18th";
    EXPECT_EQ(bars.first().Date, 20100302);
    for (const DailyBar& b : bars)
        EXPECT_EQ(b.Status, BarStatus::Final);
    QString cutSymbol = "CUT";
    // NoDataStamp above zero marks that the back-fill for CUT was ended.
    EXPECT_GT(record(cutSymbol).NoDataStamp, 0)
        << "the back-fill got the same days again, not the block it asked for, and stopped";
}

TEST_F(EndToEnd, ServerThatNeverClosesIsDroppedAfterRetries)
{
    ScriptedServer silent;
    silent.setMode(ScriptedServer::Mode::Silent);
    downloader().setEndpoints({silent.host(), silent.host(), silent.host()});
    // Connections made so far; the clock moves on only while the server has seen the
    // request of each of them, so that no fetch times out before it was sent.
    int connections = 0;
    // The counter object is the connection's context, so the lambda is disconnected when it goes
    // out of scope with the test's locals.
    QObject counter;
    QObject::connect(&downloader().connections(), &ConnSlots::slotStatusChanged, &counter,
                     [&](int, SlotStatus status) { connections += status == SlotStatus::Fetching; });
    type("ABCD");
    // Each fetch waits for the 20-second limit, then 2 seconds in the error state.
    ASSERT_TRUE(runUntil([&] {
        // The clock moves three seconds only once the server has seen the request of every
        // connection so far. About seven such steps pass a fetch's 20-second limit.
        if (silent.requests().size() == connections)
            root.clock().advanceSeconds(3);
        return quiet();
    }, 60000));
    // Ten requests in all: five tries each for history and details before both give up.
    EXPECT_EQ(silent.requests().size(), 10) << "history and details, five fetches each";
    EXPECT_TRUE(main.menus().mnuOnline->isChecked()) << "the connections were made: not off line";
    // Every timed-out connection is closed by the end.
    EXPECT_EQ(downloader().connections().openSockets(), 0);
}

} // namespace
