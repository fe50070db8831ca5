#include "AboutText.h"
#include "DataSourceLink.h"
#include "DownloaderLink.h"
#include "NetTestSupport.h"
#include "UpstreamStandIn.h"

#include "BuiltInQuoteService.h"
#include "MainMDI.h"
#include "MainMenus.h"
#include "NetChart.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "ShellSettings.h"
#include "StatusStrip.h"
#include "TestFiles.h"
#include "UpstreamSettings.h"
#include "frmDataSource.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Wednesday 3 March 2010, 18:00 UTC: 13:00 in New York; Tuesday's prices are complete.
const QDateTime kNow(QDate(2010, 3, 3), QTime(18, 0), Qt::UTC);

// The program as it starts: services from services.ini in a fresh data root, the main
// window, its downloader, and the data source joined to them; a provider stand-in
// holding ABCD up to Tuesday 2 March 2010.
class UpstreamEndToEnd : public testing::Test {
protected:
    UpstreamEndToEnd() : root(kNow)
    {
        // Shell settings are global, so they are reset here and in the destructor to keep one
        // test's settings out of the next.
        shellSettings() = ShellSettings{};
        provider.addWeekdays("ABCD", QDate(2009, 1, 5), 310);
        auto& days = provider.days["ABCD"];
        while (days.last().row.date() > QDate(2010, 3, 2))
            days.removeLast();
        provider.companies["ABCD"] = {"Abcd Holdings Inc", "NASDAQ"};
        main.setChartFactory(netChartFactory());
        main.resize(1000, 700);
    }
    ~UpstreamEndToEnd() override
    {
        // Torn down in reverse of start(): the downloader link goes first, then the source link it
        // was attached to.
        link.reset();
        sources.reset();
        shellSettings() = ShellSettings{};
    }

    // Must come before start(), which builds the DataSourceLink from this root; with no file
    // written, the program runs on the replayed sample data.
    void writeIni(const QByteArray& upstream)
    {
        ASSERT_TRUE(writeFileBytes(root.root() + "services.ini", upstream));
    }
    void start()
    {
        sources = std::make_unique<DataSourceLink>(root.root());
        main.show();
        main.firstActivation();
        link = std::make_unique<DownloaderLink>(main, sources->services().endpoints);
        sources->attach(main, *link);
        ticker = main.findChild<QLineEdit*>("mTicker");
        // An ASSERT failure here returns only from start(), not from the test, so the calling test
        // goes on after a failed start.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sources->isReady(); }, 30000));
    }
    void type(const QString& symbol)
    {
        ticker->clear();
        QTest::keyClicks(ticker, symbol);
        QTest::keyClick(ticker, Qt::Key_Return);
    }
    // True when the request table is empty and every connection slot is idle, so no fetch is
    // queued or running.
    bool quiet()
    {
        return link->downloader().requests().used() == 0 && link->downloader().connections().IdleSlotPercent() == 100;
    }
    QString sourceText() const { return main.findChild<QLabel*>("lblDataSource")->toolTip(); }
    NetChart* chart() const { return main.findChild<NetChart*>(); }
    // Waiting for quiet() as well means any back-fill requests have finished before the test
    // counts bars or history requests.
    bool charted(const QString& symbol)
    {
        return chart() && chart()->Ticker() == symbol && !chart()->model().bars.isEmpty() && quiet();
    }

    TempDataRoot root;
    UpstreamStandIn provider;
    MainMDI main;
    std::unique_ptr<DataSourceLink> sources;
    std::unique_ptr<DownloaderLink> link;
    QLineEdit* ticker = nullptr;
};

TEST_F(UpstreamEndToEnd, SampleDataSaysSoInTheStatusStripAndAbout)
{
    start();
    EXPECT_EQ(sourceText(), "Sample data (replayed)");
    EXPECT_EQ(UpstreamSettings().label(), QString::fromLatin1(kSampleDataText)) << "the shell's words are the service's";
    main.menus().mnuAbout->trigger();
    ASSERT_EQ(root.dialogs().messages().size(), 1);
    EXPECT_TRUE(root.dialogs().messages().first().contains("Data: Sample data (replayed)."));
    EXPECT_TRUE(root.dialogs().messages().first().contains("not today's market"));
}

TEST_F(UpstreamEndToEnd, TypedSymbolIsFetchedCachedStoredAndCharted)
{
    writeIni("[upstream]\nsource=tiingo\ntoken=" + provider.token.toUtf8() + "\nbase=" + provider.base().toUtf8() + "\n");
    start();
    ASSERT_TRUE(sources->services().problems.isEmpty()) << sources->services().problems.join("|").toStdString();
    EXPECT_EQ(sourceText(), "Data: tiingo");

    type("abcd");
    ASSERT_TRUE(QTest::qWaitFor([&] { return charted("ABCD"); }, 30000));
    EXPECT_EQ(provider.historyRequests(), 1) << "one history request; the back-fill blocks come from the cache";
    EXPECT_TRUE(root.exists("Upstream/ABCD.csv"));
    QVector<DailyBar> bars;
    ASSERT_TRUE(LoadBars("ABCD", bars));
    // The first bar may be a provisional one for today; skipping it, the newest complete bar must
    // be Tuesday 20100302.
    EXPECT_EQ(bars[bars.first().Status == BarStatus::Provisional ? 1 : 0].Date, 20100302);
    QString symbol = "ABCD";
    EXPECT_EQ(ReadQuote(FindQuote(symbol)).CompanyName, "Abcd Holdings Inc");
    EXPECT_EQ(chart()->model().bars.size(), bars.size());
    EXPECT_TRUE(root.dialogs().messages().isEmpty()) << root.dialogs().messages().join("|").toStdString();

    // A second start serves the symbol from the cache: no history request.
    link.reset();
    sources.reset();
    // Removes the stored price data, so the second start must load ABCD again; the count staying
    // at 1 shows that it came from Upstream/ABCD.csv and not from the provider.
    ASSERT_TRUE(DeleteSymbolData("ABCD"));
    start();
    type("ABCD");
    ASSERT_TRUE(QTest::qWaitFor([&] { return charted("ABCD"); }, 30000));
    EXPECT_EQ(provider.historyRequests(), 1);
}

TEST_F(UpstreamEndToEnd, ProviderProblemsShowInTheStatusStrip)
{
    writeIni("[upstream]\nsource=tiingo\ntoken=wrong\nbase=" + provider.base().toUtf8() + "\n");
    start();
    type("ABCD");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sourceText().contains("refused"); }, 30000));
    // The failure is reported per symbol after the source name, and the check below confirms the
    // token value itself never appears.
    EXPECT_EQ(sourceText(), "Data: tiingo - ABCD: tiingo refused the token");
    EXPECT_FALSE(root.exists("Upstream/ABCD.csv"));
    EXPECT_FALSE(sourceText().contains("wrong"));
}

TEST_F(UpstreamEndToEnd, DataSourceWindowTestsSavesAndSwitchesWithoutARestart)
{
    start();
    ASSERT_EQ(sourceText(), "Sample data (replayed)");
    const quint16 samplePort = sources->services().builtIn->port();
    main.menus().mnuDataSource->trigger();
    auto* window = main.findChild<frmDataSource*>("frmDataSource");
    ASSERT_NE(window, nullptr);
    window->setToday(QDate(2010, 3, 3));
    window->findChild<QRadioButton*>("optTiingo")->click();
    window->findChild<QLineEdit*>("txtToken")->setText(provider.token);
    window->findChild<QLineEdit*>("txtBase")->setText(provider.base());
    window->findChild<QLineEdit*>("txtTestSymbol")->setText("abcd");

    QSignalSpy tested(window, &frmDataSource::testFinished);
    window->findChild<QPushButton*>("cmdTest")->click();
    ASSERT_TRUE(tested.wait(20000));
    // The first argument of testFinished is the test's success flag.
    EXPECT_TRUE(tested.first().first().toBool());
    const QString rows = window->findChild<QPlainTextEdit*>("txtTestResult")->toPlainText();
    EXPECT_TRUE(rows.startsWith("2010-03-02  ")) << rows.toStdString();

    window->findChild<QLineEdit*>("txtTestSymbol")->setText("NOPE");
    window->findChild<QPushButton*>("cmdTest")->click();
    ASSERT_TRUE(tested.wait(20000));
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("txtTestResult")->toPlainText(), "tiingo has no symbol NOPE");

    window->findChild<QPushButton*>("cmdSave")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sourceText() == "Data: tiingo"; }, 20000));
    EXPECT_TRUE(root.read("services.ini").contains("source=tiingo"));
    // Saving restarts the built-in service on a new port, and the next line checks that the
    // downloader's history endpoint follows it without a program restart.
    ASSERT_NE(sources->services().builtIn->port(), samplePort);
    EXPECT_EQ(link->downloader().endpoints().history, QString("127.0.0.1:%1").arg(sources->services().builtIn->port()));

    type("ABCD");
    ASSERT_TRUE(QTest::qWaitFor([&] { return charted("ABCD"); }, 30000));
    EXPECT_TRUE(root.exists("Upstream/ABCD.csv"));
}

} // namespace
