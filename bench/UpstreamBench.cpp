// The quote service's provider, end to end: a symbol typed into the main window of a
// fresh data root, with the built-in quote service fetching from a provider stand-in on
// loopback (tiingo's formats; 6,001 weekdays of history, the most a first fetch asks
// for), until the chart shows bars. Over HTTP and over HTTPS, the first time (history,
// company and latest price fetched and cached) and after a restart (served from the
// cache). to_chart_ms is the figure a trader sees after pressing Enter.

#include "AppFolders.h"
#include "BuiltInQuoteService.h"
#include "DownloaderLink.h"
#include "MainMDI.h"
#include "NetChart.h"
#include "QuoteIndex.h"
#include "ShellSettings.h"
#include "UpstreamStandIn.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

bool runUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || waited.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start();
    if (!done())
        loop.exec();
    return done();
}

// Types `symbol` into a fresh main window over `service`; the milliseconds until the chart shows bars.
double typeToChart(const QString& symbol, const BuiltInQuoteService& service)
{
    const QString host = QStringLiteral("127.0.0.1:%1").arg(service.port());
    auto main = std::make_unique<MainMDI>();
    main->setChartFactory(netChartFactory());
    main->resize(1200, 800);
    main->show();
    main->firstActivation();
    auto link = std::make_unique<DownloaderLink>(*main, ServiceEndpoints{host, host, host});
    auto* ticker = main->findChild<QLineEdit*>(QStringLiteral("mTicker"));
    QTest::keyClicks(ticker, symbol);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(ticker, Qt::Key_Return);
    auto* chart = main->findChild<NetChart*>();
    const bool shown = runUntil([&] { return chart && !chart->model().bars.isEmpty(); }, 60000);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    Downloader& d = link->downloader();
    runUntil([&] { return d.requests().used() == 0 && d.connections().IdleSlotPercent() == 100; }, 300000);
    link.reset();
    main.reset();
    return shown ? ms : -1;
}

void BM_TypedSymbolCharted(benchmark::State& state)
{
    const bool https = state.range(0) != 0;
    const bool cached = state.range(1) != 0;
    for (auto _ : state) {
        UpstreamStandIn provider(https);
        if (!provider.isListening()) {
            state.SkipWithError(provider.errorString().toStdString().c_str());
            return;
        }
        const QDate today = QDate::currentDate();
        provider.addWeekdays(QStringLiteral("ABCD"), today.addDays(-8700), 6001);
        provider.latest[QStringLiteral("ABCD")] =
            QByteArrayLiteral("[{\"ticker\":\"ABCD\",\"timestamp\":\"") + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1()
            + QByteArrayLiteral("\",\"last\":30.5,\"open\":30,\"high\":31,\"low\":29.5,\"prevClose\":30.1,\"volume\":1000}]");

        QTemporaryDir dir;
        const AppFolders folders = foldersUnder(dir.path());
        QDir().mkpath(folders.data);
        QDir().mkpath(folders.lists);
        setAppFolders(folders);
        if (!openQuoteIndexAt(folders.data + QStringLiteral("Index4.dat"))) {
            state.SkipWithError("cannot open the quote index");
            return;
        }
        shellSettings() = ShellSettings{};

        UpstreamSettings settings;
        settings.source = UpstreamSource::Tiingo;
        settings.token = provider.token;
        settings.base = provider.base();
        settings.caFile = provider.caFile();
        settings.cacheDir = dir.filePath(QStringLiteral("Upstream"));
        QuoteServiceOptions options = BuiltInQuoteService::defaultOptions();
        options.log = [](const QString&) {};
        double ms = 0;
        {
            BuiltInQuoteService service(settings, options);
            service.waitUntilReady();
            if (!service.isRunning()) {
                state.SkipWithError(service.errorString().toStdString().c_str());
                return;
            }
            ms = typeToChart(QStringLiteral("ABCD"), service);
        }
        if (cached) {
            // A second start with the price file gone: the history comes from the cache.
            CloseQuoteIndex();
            QDir(folders.data).removeRecursively();
            QDir().mkpath(folders.data);
            if (!openQuoteIndexAt(folders.data + QStringLiteral("Index4.dat"))) {
                state.SkipWithError("cannot open the quote index");
                return;
            }
            BuiltInQuoteService service(settings, options);
            service.waitUntilReady();
            ms = typeToChart(QStringLiteral("ABCD"), service);
        }
        CloseQuoteIndex();
        if (ms < 0) {
            state.SkipWithError("the chart never showed bars");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters["to_chart_ms"] = ms;
        state.counters["history_requests"] = provider.historyRequests();
    }
}
BENCHMARK(BM_TypedSymbolCharted)
    ->ArgNames({"https", "cached"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
