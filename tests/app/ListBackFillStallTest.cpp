#include "DataSourceLink.h"
#include "DownloaderLink.h"
#include "NetTestSupport.h"
#include "StallCheck.h"
#include "StallWatch.h"
#include "UpstreamStandIn.h"

#include "BuiltInQuoteService.h"
#include "MainMDI.h"
#include "PriceFile.h"
#include "ServiceHosts.h"
#include "ShellSettings.h"
#include "SymbolLists.h"
#include "TestFiles.h"
#include "UpstreamSettings.h"

#include <QCheckBox>
#include <QSet>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Wednesday 4 March 2026, 18:00 UTC: 13:00 in New York; Tuesday's prices are complete.
// A list's back-fill reaches back to 1 October 2008: about 18 years of weekdays.
const QDateTime kNow(QDate(2026, 3, 4), QTime(18, 0), Qt::UTC);
constexpr int kSymbols = 100;
constexpr int kFirstBackFilled = 20081001;
constexpr int kLastComplete = 20260303;

// The program as a user runs it over a provider: services.ini names a provider
// stand-in holding 100 symbols from September 2008 up to Tuesday 3 March 2026, the
// built-in quote service serves its data, and the main window shows a list of the 100.
// The stand-in answers on a thread of its own, so that the window thread's time is the
// program's alone.
class ListBackFillStall : public testing::Test {
protected:
    ListBackFillStall() : root(kNow)
    {
        shellSettings() = ShellSettings{};
        provider = new UpstreamStandIn;
        QByteArray list;
        for (int i = 0; i < kSymbols; ++i) {
            const QString symbol = QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0'));
            provider->addWeekdays(symbol, QDate(2008, 9, 1), 4700, 10 + i);
            auto& days = provider->days[symbol];
            while (QDate::fromJulianDay(days.last().row.day) > QDate(2026, 3, 3))
                days.removeLast();
            provider->companies[symbol] = {symbol + QStringLiteral(" Holdings Inc"), QStringLiteral("NASDAQ")};
            symbols << symbol;
            list += symbol.toLatin1() + "\r\n";
        }
        listWritten = writeFileBytes(root.folders().lists + QStringLiteral("Hundred.txt"), list);
        main.resize(1000, 700);
    }
    ~ListBackFillStall() override
    {
        link.reset();
        sources.reset();
        providerThread.quit();
        providerThread.wait();
        shellSettings() = ShellSettings{};
    }

    [[nodiscard]] testing::AssertionResult start()
    {
        if (!listWritten)
            return testing::AssertionFailure() << "the list could not be written";
        if (!provider->isListening())
            return testing::AssertionFailure() << provider->errorString().toStdString();
        UpstreamSettings settings;
        settings.source = UpstreamSource::Tiingo;
        settings.token = provider->token;
        settings.base = provider->base();
        settings.requestsPerHour = 100000;
        settings.requestsPerDay = 100000;
        QString why;
        if (!writeServicesIni(root.root(), ServiceHosts(), settings, &why))
            return testing::AssertionFailure() << why.toStdString();
        provider->moveToThread(&providerThread);
        QObject::connect(&providerThread, &QThread::finished, provider, &QObject::deleteLater);
        providerThread.start();

        sources = std::make_unique<DataSourceLink>(root.root());
        sources->waitUntilReady();
        if (!sources->services().problems.isEmpty())
            return testing::AssertionFailure() << sources->services().problems.join('|').toStdString();
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            return testing::AssertionFailure() << "the main window was never shown";
        main.firstActivation();
        link = std::make_unique<DownloaderLink>(main, sources->services().endpoints);
        sources->attach(main, *link);
        QObject::connect(&main, &MainMDI::newData, &main, [this](const QString& ticker, DataKind kind) {
            if (kind == DataKind::History)
                historyStored.insert(ticker);
        });
        return testing::AssertionSuccess();
    }
    bool quiet()
    {
        return link->downloader().requests().used() == 0 && link->downloader().connections().IdleSlotPercent() == 100;
    }

    TempDataRoot root;
    QThread providerThread;
    UpstreamStandIn* provider = nullptr;   // lives in providerThread once started
    QStringList symbols;
    bool listWritten = false;
    MainMDI main;
    std::unique_ptr<DataSourceLink> sources;
    std::unique_ptr<DownloaderLink> link;
    QSet<QString> historyStored;
};

TEST_F(ListBackFillStall, HundredSymbolsBackFillWithoutHoldingTheWindowThread)
{
    ASSERT_TRUE(start());
    ASSERT_EQ(main.symbolLists()->loadedSector(), "Hundred");

    StallWatch watch(50);
    // "Update" is ticked from the event loop, as a user's click would be.
    QMetaObject::invokeMethod(main.findChild<QCheckBox*>("Check1"), &QCheckBox::click, Qt::QueuedConnection);
    const auto allStored = [&] { return historyStored.size() >= kSymbols && quiet(); };
    ASSERT_TRUE(QTest::qWaitFor(allStored, 120000)) << historyStored.size() << " of " << kSymbols << " stored";
    const QString stalls = busyStalls(watch);
    EXPECT_TRUE(stalls.isEmpty()) << stalls.toStdString();
    // Nor did it wait on the disk: the price files are written on the downloader's writer.
    const QString held = heldStalls(watch);
    EXPECT_TRUE(held.isEmpty()) << held.toStdString();
    main.findChild<QCheckBox*>("Check1")->click();

    for (const QString& symbol : std::as_const(symbols)) {
        SCOPED_TRACE(symbol.toStdString());
        QVector<DailyBar> bars;
        ASSERT_EQ(LoadBars(symbol, bars).code(), StoreCode::Ok);
        ASSERT_GT(bars.size(), 4000);
        EXPECT_EQ(bars.last().Date, kFirstBackFilled) << "newest first, back to the back-fill's first day";
        EXPECT_EQ(bars[bars.first().Status == BarStatus::Provisional ? 1 : 0].Date, kLastComplete);
    }
    EXPECT_TRUE(root.dialogs().messages().isEmpty()) << root.dialogs().messages().join('|').toStdString();
}

} // namespace
