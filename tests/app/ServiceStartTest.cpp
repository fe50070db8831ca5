// The built-in quote service starting beside the main window: the window thread goes on
// while the service loads, and what the user asks for meanwhile is sent once it is ready.

#include "BuiltInQuoteService.h"
#include "DataSourceLink.h"
#include "DownloaderLink.h"
#include "NetTestSupport.h"

#include "MainMDI.h"
#include "NetChart.h"
#include "PriceFile.h"
#include "ShellSettings.h"
#include "UpdatePlanner.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Holds the built-in service's loads back from the `firstHeld`-th on (counting from 1)
// until opened. A load is never held longer than a minute, so that a start that waits
// for its load on the window thread ends the test with failures rather than a hang.
class LoadGate {
public:
    explicit LoadGate(int firstHeld) : m_firstHeld(firstHeld)
    {
        BuiltInQuoteService::setBeforeLoad([this] { load(); });
    }
    ~LoadGate()
    {
        open();
        BuiltInQuoteService::setBeforeLoad({});
    }

    // Waits (up to 30 s) until a load is held; false when none came.
    bool waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_holding; });
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    // On the service's thread.
    void load()
    {
        std::unique_lock lock(m_mutex);
        if (++m_loads < m_firstHeld)
            return;
        m_holding = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_open; });
    }

    const int m_firstHeld;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_loads = 0;
    bool m_holding = false;
    bool m_open = false;
};

// The program as main() puts it together, over the sample data of a fresh data root.
class ServiceStart : public testing::Test {
protected:
    ~ServiceStart() override
    {
        // A held load goes on, so that the service's thread can end; the gate itself
        // outlives the services, whose loads call it.
        if (gate)
            gate->open();
        link.reset();
        sources.reset();
        shellSettings() = ShellSettings{};
    }

    void start()
    {
        shellSettings() = ShellSettings{};
        sources = std::make_unique<DataSourceLink>(root.root());
        main.setChartFactory(netChartFactory());
        main.show();
        main.firstActivation();
        link = std::make_unique<DownloaderLink>(main, sources->services().endpoints);
        sources->attach(main, *link);
    }
    // What a held load must leave the window free to do: answer a call queued to it,
    // take a typed symbol and keep its requests, unsent, through a downloader tick.
    testing::AssertionResult answersWhileTheLoadIsHeld(const QString& symbol)
    {
        bool answered = false;
        QMetaObject::invokeMethod(&main, [&] { answered = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&] { return answered; }, 20000))
            return testing::AssertionFailure() << "a call queued to the window thread was not answered";
        if (sources->isReady())
            return testing::AssertionFailure() << "ready while the load is held";

        auto* ticker = main.findChild<QLineEdit*>("mTicker");
        ticker->clear();
        QTest::keyClicks(ticker, symbol);
        QTest::keyClick(ticker, Qt::Key_Return);
        QSignalSpy ticked(&main, &MainMDI::downloaderTick);
        if (!ticked.wait(20000))
            return testing::AssertionFailure() << "no downloader tick";
        const Downloader& downloader = link->downloader();
        const int first = downloader.requests().firstQueued();
        if (!link->holdsRequests() || first < 0 || downloader.connections().IdleSlotPercent() != 100)
            return testing::AssertionFailure() << "the requests of " << symbol.toStdString()
                                               << " should wait, queued and unsent, for the service";
        const DownloadRequest& history = downloader.requests().at(first);
        if (history.Type != DataKind::History || history.First != kWholeRangeStart)
            return testing::AssertionFailure() << "the held history request should ask for the whole range the "
                                                  "built-in service answers";
        return testing::AssertionSuccess();
    }
    // The symbol's history from kWholeRangeStart (about 370 days) is stored, and nothing
    // more is asked for.
    bool stored(const QString& symbol)
    {
        QVector<DailyBar> bars;
        return link->downloader().requests().used() == 0 && link->downloader().connections().IdleSlotPercent() == 100
            && LoadBars(symbol, bars) && bars.size() > 300;
    }
    QString builtInHost() const { return QStringLiteral("127.0.0.1:%1").arg(sources->services().builtIn->port()); }

    // Wednesday 3 March 2010, 18:00 UTC: a history request may ask for the whole range.
    TempDataRoot root{QDateTime(QDate(2010, 3, 3), QTime(18, 0), Qt::UTC)};
    std::unique_ptr<LoadGate> gate;
    MainMDI main;
    std::unique_ptr<DataSourceLink> sources;
    std::unique_ptr<DownloaderLink> link;
};

TEST_F(ServiceStart, WindowGoesOnWhileTheServiceLoadsAndTheHeldDownloadIsDoneOnceReady)
{
    gate = std::make_unique<LoadGate>(1);
    start();
    ASSERT_TRUE(gate->waitUntilHeld());
    ASSERT_TRUE(answersWhileTheLoadIsHeld("ORCL"));

    gate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources->isReady(); }, 30000));
    EXPECT_FALSE(link->holdsRequests());
    EXPECT_EQ(link->downloader().endpoints().history, builtInHost());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored("ORCL"); }, 60000)) ;
    EXPECT_TRUE(root.dialogs().messages().isEmpty()) << root.dialogs().messages().join('|').toStdString();
}

TEST_F(ServiceStart, RestartStopsTheOldServiceBeforeTheNewOneLoadsWithoutHoldingTheWindow)
{
    gate = std::make_unique<LoadGate>(2);
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources->isReady(); }, 30000));
    const quint16 oldPort = sources->services().builtIn->port();
    ASSERT_NE(oldPort, 0);

    sources->restart();
    ASSERT_TRUE(gate->waitUntilHeld());
    QTcpSocket old;
    old.connectToHost(QHostAddress::LocalHost, oldPort);
    EXPECT_FALSE(old.waitForConnected(20000)) << "the old service stopped before the new one loads";
    ASSERT_TRUE(answersWhileTheLoadIsHeld("ORCL"));

    gate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources->isReady(); }, 30000));
    EXPECT_EQ(link->downloader().endpoints().history, builtInHost());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored("ORCL"); }, 60000));
    EXPECT_TRUE(root.dialogs().messages().isEmpty()) << root.dialogs().messages().join('|').toStdString();
}

// The sample data's folder named by TARNBECK_MARKET for as long as it lives.
class MarketFolderOverride {
public:
    explicit MarketFolderOverride(const QString& dir) : m_saved(qgetenv("TARNBECK_MARKET"))
    {
        qputenv("TARNBECK_MARKET", dir.toLocal8Bit());
    }
    ~MarketFolderOverride()
    {
        if (m_saved.isNull())
            qunsetenv("TARNBECK_MARKET");
        else
            qputenv("TARNBECK_MARKET", m_saved);
    }

private:
    const QByteArray m_saved;
};

TEST_F(ServiceStart, AServiceThatCannotStartIsReportedOnceTheStartIsOver)
{
    const MarketFolderOverride missing(QDir(root.root()).filePath("no-such-folder"));
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources->isReady(); }, 30000));
    ASSERT_EQ(root.dialogs().messages().size(), 1) << root.dialogs().messages().join('|').toStdString();
    EXPECT_TRUE(root.dialogs().messages()[0].startsWith("The built-in quote service could not start"));
    EXPECT_TRUE(root.dialogs().messages()[0].contains("no-such-folder"));
    EXPECT_FALSE(link->holdsRequests());
    EXPECT_EQ(main.findChild<QLabel*>("lblDataSource")->toolTip(), "Sample data (replayed)");
}

} // namespace
