/*
 * Tests for the main window's network side: the Winsock report window, the downloader's status
 * boxes, and the failure and progress labels in the status strip. They also cover how the update
 * timer and the symbol box give tickers to the downloader. Each test builds a DownloaderLink over
 * the fixture's MainMDI, usually with a ScriptedServer or fixed hosts. The test then drives the
 * downloader directly: it ticks the link, sets slot states or runs the event loop. It checks the
 * widgets and the request table that result.
 */
#include "DownloaderLink.h"
#include "DownloaderTestSupport.h"
#include "FrmDo.h"
#include "NetTestSupport.h"
#include "ScriptedServer.h"

#include "MainMDI.h"
#include "ShellSettings.h"
#include "StatusStrip.h"
#include "SymbolLists.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class NetWindows : public testing::Test {
protected:
    // Settings return to defaults before the first activation. Stopping dNetTimer means the
    // downloader moves only when a test ticks it or lets the event loop run.
    NetWindows()
    {
        shellSettings() = ShellSettings{};
        main.resize(900, 600);
        main.firstActivation();
        main.findChild<QTimer*>("dNetTimer")->stop();
    }
    // Tests change the shared settings, so they are reset again for the next test.
    ~NetWindows() override { shellSettings() = ShellSettings{}; }

    // root is declared before main, so the temporary data root exists when the window is built and
    // outlives it.
    TempDataRoot root;
    MainMDI main;
};

TEST_F(NetWindows, WinsockMenuShowsTheReportWindow)
{
    DownloaderLink link(main, {});
    main.menus().mnuWinsock->trigger();
    auto* frm = main.findChild<FrmDo*>("frmDo");
    ASSERT_NE(frm, nullptr);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(frm->windowTitle(), "Winsockversion");
    EXPECT_EQ(frm->property("tag").toString(), "toolbox");
    auto* text = frm->findChild<QPlainTextEdit*>("Text1");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().contains("If wVersion = 257 then everything is cool"));
    auto* timer = frm->findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    // Timer1 fires every 100 ms. After one timeout the blue level must have changed, and the
    // window background must be pure blue at that level.
    const int before = frm->blue();
    QSignalSpy pulses(timer, &QTimer::timeout);
    ASSERT_TRUE(pulses.wait(10000));
    EXPECT_NE(frm->blue(), before) << "Timer1 pulses the background";
    EXPECT_EQ(frm->palette().color(QPalette::Window), QColor(0, 0, frm->blue()));
    frm->UnloadMe();
    EXPECT_FALSE(frm->isVisible());
}

TEST_F(NetWindows, StatusBoxesShowTheSlotStates)
{
    ScriptedServer server;
    // In Silent mode the server takes the request without answering, so the slot stays at fetching
    // until the test moves it on.
    server.setMode(ScriptedServer::Mode::Silent);
    DownloaderLink link(main, {server.host(), server.host(), server.host()});
    // The boxes are named from 0, while slots passed to SetSlotStatus count from 1: slot 2 is the
    // box dtbDownloader_1.
    auto* box1 = main.findChild<DownloaderBox*>("dtbDownloader_0");
    auto* box2 = main.findChild<DownloaderBox*>("dtbDownloader_1");
    ASSERT_TRUE(box1 && box2);
    // Before any fetch the box is grey.
    EXPECT_EQ(box1->color(), QColor(192, 192, 192));

    ConnSlots& conn = link.downloader().connections();
    conn.setLastSlot(0);
    // The box turns yellow as soon as the fetch starts and green once the server has the request.
    // It turns red after the settable clock moves 21 seconds on and CheckSlotTimeouts runs, so the
    // timeout is measured on that clock and not in real time.
    ASSERT_TRUE(conn.StartFetch("http://" + server.host() + "/x", 0));
    EXPECT_EQ(box1->color(), QColor(255, 255, 0)) << "looking up";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 10000));
    EXPECT_EQ(box1->color(), QColor(0, 255, 0)) << "fetching";
    root.clock().advanceSeconds(21);
    conn.CheckSlotTimeouts();
    EXPECT_EQ(box1->color(), QColor(255, 0, 0)) << "timed out";
    // On the second box, a socket error shows light red and a complete download shows dark green.
    conn.SetSlotStatus(SlotStatus::SocketError, 2);
    EXPECT_EQ(box2->color(), QColor(255, 192, 192));
    conn.SetSlotStatus(SlotStatus::Complete, 2);
    EXPECT_EQ(box2->color(), QColor(0, 128, 0));
}

// Failed downloads show in the status strip between the connection boxes and the clock:
// the latest with the count since going on line, the whole reason in the tool tip.
TEST_F(NetWindows, StatusStripShowsTheLatestFailedDownloadAndTheCount)
{
    ScriptedServer server;
    // Every quote is answered with the requested symbol and fifteen N/A fields, which the test
    // expects the downloader to count as one failure per symbol.
    server.setAnswer([](const QByteArray& request) {
        return httpReply("\"" + queryValue(request, "s") + "\",N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A\r\n");
    });
    DownloaderLink link(main, {server.host(), server.host(), server.host()});
    shellSettings().online = true;
    // The window is shown and exposed and the clock placed, so the label's geometry can be
    // compared with the boxes and the clock.
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.showNewYorkTime();
    auto* strip = main.findChild<StatusStrip*>("mStatusBox");
    auto* label = main.findChild<QLabel*>("lblLastFailure");
    ASSERT_TRUE(strip && label);
    EXPECT_TRUE(label->isHidden());

    Downloader& d = link.downloader();
    // For each symbol the downloader is ticked until the failure count grows, so the three
    // failures arrive in order and the label ends on CCC.
    for (const char* symbol : {"AAA", "BBB", "CCC"}) {
        const int before = link.failureCount();
        DownloadRequest r;
        r.Type = DataKind::Quote;
        r.Ticker = symbol;
        d.AddRequest(r);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            d.tick();
            return link.failureCount() > before;
        }, 15000)) << symbol;
    }
    EXPECT_FALSE(label->isHidden());
    // The label gives the symbol, the reason and the count since going on line; the tool tip puts
    // the count on a second line.
    EXPECT_EQ(label->text(), "CCC: no data from the quote service (3 failures)");
    EXPECT_EQ(label->toolTip(), "CCC: no data from the quote service\n3 failed downloads since going on line.");
    // The label must sit right of the last connection box and end at least two pixels short of the
    // clock's rectangle.
    EXPECT_GT(label->geometry().left(), strip->connectionBoxes().last()->geometry().right());
    EXPECT_LT(label->geometry().right(), strip->clockRect().left() - 2) << "left of the clock's groove";

    // A long reason is shortened to the room there is; the count always shows.
    const QString disk = "the data could not be saved: " + QString(300, 'x');
    // Only the label's reason is shortened: the count stays at its end, the text fits the label's
    // width, and the tool tip keeps the whole reason.
    link.downloadFailed("DDD", disk);
    EXPECT_TRUE(label->text().startsWith("DDD: the data could not be saved")) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(" (4 failures)")) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_TRUE(label->toolTip().startsWith("DDD: " + disk));

    // Going on line again starts the count afresh.
    main.menus().mnuOnline->trigger();
    ASSERT_FALSE(shellSettings().online);
    EXPECT_FALSE(label->isHidden()) << "going off line keeps the last failure in sight";
    main.menus().mnuOnline->trigger();
    ASSERT_TRUE(shellSettings().online);
    // Turning on line again hides the label and resets the count, so the next failure reads "1
    // failure" in the singular.
    EXPECT_TRUE(label->isHidden());
    link.downloadFailed("EEE", "no data from the quote service");
    EXPECT_EQ(label->text(), "EEE: no data from the quote service (1 failure)");
}

// The downloader's progress goes to the strip right after the boxes, before the latest
// failure, and goes when the list is done.
TEST_F(NetWindows, StatusStripShowsTheListsProgress)
{
    DownloaderLink link(main, {"127.0.0.1:1", "127.0.0.1:1", "127.0.0.1:1"});
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.showNewYorkTime();
    auto* strip = main.findChild<StatusStrip*>("mStatusBox");
    auto* progress = main.findChild<QLabel*>("lblProgress");
    auto* failure = main.findChild<QLabel*>("lblLastFailure");
    ASSERT_TRUE(strip && progress && failure);
    EXPECT_TRUE(progress->isHidden());

    // The failure is shown before the progress, so the test sees the progress label placed to the
    // left of a label already in place.
    link.downloadFailed("ZZZQ", "no data from the quote service");
    link.showProgress("history 37 of 100: ORCL");
    EXPECT_FALSE(progress->isHidden());
    EXPECT_EQ(progress->text(), "history 37 of 100: ORCL");
    EXPECT_GT(progress->geometry().left(), strip->connectionBoxes().last()->geometry().right());
    EXPECT_LT(progress->geometry().right(), failure->geometry().left()) << "the two never overlap";
    EXPECT_EQ(failure->text(), "ZZZQ: no data from the quote service (1 failure)");

    // An empty progress text hides the label again.
    link.showProgress(QString());
    EXPECT_TRUE(progress->isHidden());
}

namespace {

// The tickers of the table's entries that are not free, in index order.
QStringList tableTickers(const Downloader& d)
{
    // Any status other than Free counts, so queued and started entries are both listed.
    QStringList tickers;
    for (int i = 0; i < RequestQueue::kSize; ++i)
        if (d.requests().at(i).Status != RequestStatus::Free)
            tickers << d.requests().at(i).Ticker;
    return tickers;
}

} // namespace

TEST_F(NetWindows, UpdateTimerGivesTheNextRowsToConnectionsNoRequestWaitsFor)
{
    // With three connections, the number of rows a tick plans depends on how many connections are
    // idle and how many requests already wait.
    shellSettings().connectionCount = 3;
    DownloaderLink link(main, {"127.0.0.1:1", "127.0.0.1:1", "127.0.0.1:1"});
    shellSettings().online = true;
    // Rows are trimmed and upper-cased: " msft " asks for MSFT. The "  empty" row asks for
    // nothing, and each other row adds two entries with its ticker.
    link.setSymbolRows([] { return QStringList{" msft ", "  empty", "ORCL", "IBM", "AAPL"}; });
    Downloader& d = link.downloader();
    ConnSlots& conn = d.connections();
    ASSERT_EQ(conn.SlotCount(), 3);

    link.updateTick();   // three idle connections: three rows, the placeholder asking for nothing
    // The first tick takes three rows (msft, empty and ORCL), so the cursor stands at 3 and the
    // table holds MSFT and ORCL twice each.
    EXPECT_EQ(link.updateCursor(), 3);
    EXPECT_EQ(tableTickers(d), (QStringList{"MSFT", "MSFT", "ORCL", "ORCL"}));
    link.updateTick();
    EXPECT_EQ(link.updateCursor(), 3) << "four queued requests wait for the three connections: the tick plans nothing";

    // Two connections busy, one request queued: the two connections no request waits
    // for take a row each.
    d.ClearRequests();
    conn.SetSlotStatus(SlotStatus::Fetching, 1);
    conn.SetSlotStatus(SlotStatus::Fetching, 2);
    DownloadRequest waiting;
    waiting.Type = DataKind::Quote;
    waiting.Ticker = QStringLiteral("WAIT");
    ASSERT_EQ(d.requests().add(waiting), RequestQueue::AddResult::Added);
    // WAIT holds entry 0 and the new entries follow it, so mid(1) drops it. Rows 4 and 5, IBM and
    // AAPL, are taken, which moves the cursor to 5.
    link.updateTick();
    EXPECT_EQ(link.updateCursor(), 5);
    EXPECT_EQ(tableTickers(d).mid(1), (QStringList{"IBM", "IBM", "AAPL", "AAPL"}));

    d.ClearRequests();
    // With slot 3 fetching as well, all three slots are busy.
    conn.SetSlotStatus(SlotStatus::Fetching, 3);
    link.updateTick();
    EXPECT_EQ(link.updateCursor(), 5) << "no idle connection: the tick does nothing";

    // Requests that started hold the entries the next rows' requests would be written
    // to: nothing is planned over them.
    conn.ReleaseSlot(1);
    conn.ReleaseSlot(2);
    conn.ReleaseSlot(3);
    // kSize - 2 entries are added, and each is marked Started at the index nextReq gave before its
    // add, so none of them counts as queued.
    for (int i = 0; i < RequestQueue::kSize - 2; ++i) {
        DownloadRequest r;
        r.Type = DataKind::Quote;
        r.Ticker = QStringLiteral("S%1").arg(i);
        const int entry = d.requests().nextReq();
        ASSERT_EQ(d.requests().add(r), RequestQueue::AddResult::Added);
        d.requests().at(entry).Status = RequestStatus::Started;
    }
    link.updateTick();
    EXPECT_EQ(link.updateCursor(), 5) << "no room in the table";

    d.ClearRequests();
    // With the cursor at 5, the end of the five rows, the tick starts again from the first row and
    // takes three rows.
    link.updateTick();   // back to the first rows
    EXPECT_EQ(link.updateCursor(), 3);
    QStringList asked = tableTickers(d);
    // The order of the table is not compared directly; firstQueued shows that MSFT is the first
    // entry in the queue.
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"MSFT", "MSFT", "ORCL", "ORCL"}));
    EXPECT_EQ(d.requests().at(d.requests().firstQueued()).Ticker, "MSFT") << "in list order";
}

TEST_F(NetWindows, ConnectionGoneIdleTakesTheNextQueuedRequestWithoutWaitingForTheTimer)
{
    DownloaderLink link(main, {"127.0.0.1:1", "127.0.0.1:1", "127.0.0.1:1"});
    shellSettings().online = true;
    auto* netTimer = main.findChild<QTimer*>("dNetTimer");
    ASSERT_TRUE(netTimer);
    netTimer->stop();
    Downloader& d = link.downloader();
    ConnSlots& conn = d.connections();
    // With every slot fetching and the timer stopped, nothing can start ORCL until a slot is
    // released. processEvents drains anything already pending before the request is added.
    for (int slot = 1; slot <= conn.SlotCount(); ++slot)
        conn.SetSlotStatus(SlotStatus::Fetching, slot);
    QCoreApplication::processEvents();
    DownloadRequest quote;
    quote.Type = DataKind::Quote;
    quote.Ticker = QStringLiteral("ORCL");
    const int entry = d.requests().nextReq();
    ASSERT_EQ(d.requests().add(quote), RequestQueue::AddResult::Added);

    conn.ReleaseSlot(1);
    EXPECT_EQ(d.requests().at(entry).Status, RequestStatus::Queued) << "started from the event loop, not inside the release";
    // qWaitFor runs the event loop, which lets the queued start happen once slot 1 is idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.requests().at(entry).Status != RequestStatus::Queued; }));
    netTimer->start();
}

TEST_F(NetWindows, UpdateTimerTakesTheSymbolGridsRows)
{
    DownloaderLink link(main, {"127.0.0.1:1", "127.0.0.1:1", "127.0.0.1:1"});
    const QString list = root.folders().lists + "Tech.txt";
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The list has CRLF line ends, and the second line is in name:ticker form; the requests
    // expected below use the part after the colon.
    f.write("ORCL\r\nMicrosoft:MSFT\r\n");
    f.close();
    main.symbolLists()->LoadGridTickers(list);
    ASSERT_EQ(main.symbolGridRows().size(), 2);
    shellSettings().online = true;
    link.updateTick();
    link.updateTick();
    QStringList asked;
    for (int i = 0; i < RequestQueue::kSize; ++i)
        if (link.downloader().requests().at(i).Status != RequestStatus::Free)
            asked << link.downloader().requests().at(i).Ticker;
    // Each grid row gives two entries, in row order, after the two ticks.
    EXPECT_EQ(asked, (QStringList{"ORCL", "ORCL", "MSFT", "MSFT"}));
}

TEST_F(NetWindows, SymbolBoxRunsThePlanner)
{
    DownloaderLink link(main, {"127.0.0.1:1", "127.0.0.1:1", "127.0.0.1:1"});
    auto* ticker = main.findChild<QLineEdit*>("mTicker");
    ASSERT_NE(ticker, nullptr);
    // The typed text has a leading space and lower case; Return runs the planner, which fills two
    // entries, the first with NVDA.
    QTest::keyClicks(ticker, " nvda");
    QTest::keyClick(ticker, Qt::Key_Return);
    EXPECT_EQ(link.downloader().requests().used(), 2);
    EXPECT_EQ(link.downloader().requests().at(0).Ticker, "NVDA");

    link.downloader().ClearRequests();
    QTest::mouseClick(ticker, Qt::LeftButton);
    EXPECT_EQ(link.downloader().requests().used(), 2) << "a left click runs the planner as well";

    shellSettings().online = false;
    link.downloader().ClearRequests();
    // With the settings off line, Return plans nothing.
    QTest::keyClick(ticker, Qt::Key_Return);
    EXPECT_EQ(link.downloader().requests().used(), 0) << "off line";
}

} // namespace
