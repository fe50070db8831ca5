// The downloader without its window (ListFetch, as `tarnbeck-tools fetch` runs it), over
// the data source of a fresh data root, timed from the first request to the last stored
// reply:
//   BM_FetchSampleHistory: the seven sample symbols back-filled from the built-in quote
//     service on the sample data (its defaults, the program's Unix socket), with whole
//     ranges (one request per symbol) and, for comparison, in three-month blocks.
//   BM_FetchUpstreamCache: 100 symbols of 6,001 weekdays each (23 years) from the built-in
//     service over a provider whose data is already in the cache folder (fetched once
//     from a stand-in on loopback before the clock starts; provider_requests counts what
//     the timed run still asked the provider).
// Counters: bars stored, symbols that failed, history requests sent to the service.

#include "AppFolders.h"
#include "DownloaderServices.h"
#include "ListFetch.h"
#include "QuoteIndex.h"
#include "ServiceHosts.h"
#include "UpstreamSettings.h"
#include "UpstreamStandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QStringList kSample = {"ORCL", "MSFT", "GOOG", "NVDA", "YHOO", "^GSPC", "^N225"};

struct Fetched {
    double ms = 0;
    qint64 bars = 0;
    int failed = 0;
};

// A fresh Database folder under `root` with its quote index open.
bool freshDatabase(const QString& root)
{
    CloseQuoteIndex();
    const AppFolders folders = foldersUnder(root);
    QDir(folders.data).removeRecursively();
    QDir().mkpath(folders.data);
    setAppFolders(folders);
    return bool(openQuoteIndexAt(folders.data + QStringLiteral("Index4.dat")));
}

Fetched fetchList(const ServiceEndpoints& hosts, const QStringList& symbols)
{
    Fetched out;
    ListFetch fetch(hosts, FetchParts::HistoryOnly);
    QElapsedTimer clock;
    clock.start();
    const QVector<FetchOutcome> outcomes = fetch.run(symbols);
    out.ms = double(clock.nsecsElapsed()) / 1e6;
    for (const FetchOutcome& o : outcomes) {
        out.bars += o.bars;
        out.failed += o.ok ? 0 : 1;
    }
    return out;
}

void report(benchmark::State& state, const Fetched& f)
{
    state.SetIterationTime(f.ms / 1000.0);
    state.counters["ms"] = f.ms;
    state.counters["bars"] = double(f.bars);
    state.counters["failed"] = f.failed;
}

void BM_FetchSampleHistory(benchmark::State& state)
{
    const bool whole = state.range(0) != 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        if (!freshDatabase(dir.path())) {
            state.SkipWithError("cannot open the quote index");
            return;
        }
        DownloaderServices services = startDownloaderServices(dir.path());
        if (!services.builtIn) {
            state.SkipWithError("the built-in quote service did not start");
            return;
        }
        ServiceEndpoints hosts = services.endpoints;
        hosts.wholeRanges = whole;
        const Fetched f = fetchList(hosts, kSample);
        CloseQuoteIndex();
        report(state, f);
    }
}
BENCHMARK(BM_FetchSampleHistory)->ArgName("whole_ranges")->Arg(1)->Arg(0)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_FetchUpstreamCache(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        UpstreamStandIn provider;
        if (!provider.isListening()) {
            state.SkipWithError(provider.errorString().toStdString().c_str());
            return;
        }
        QStringList symbols;
        const QDate first = QDate::currentDate().addDays(-8700);
        for (int i = 0; i < count; ++i) {
            const QString symbol = QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0'));
            provider.addWeekdays(symbol, first, kUpstreamHistoryWeekdays, 10 + i);
            symbols << symbol;
        }
        QTemporaryDir dir;
        UpstreamSettings settings;
        settings.source = UpstreamSource::Tiingo;
        settings.token = provider.token;
        settings.base = provider.base();
        settings.requestsPerHour = 100000;
        settings.requestsPerDay = 100000;
        QString why;
        if (!writeServicesIni(dir.path(), ServiceHosts(), settings, &why)) {
            state.SkipWithError(why.toStdString().c_str());
            return;
        }
        // The cache is filled from the provider before the clock starts.
        if (!freshDatabase(dir.path())) {
            state.SkipWithError("cannot open the quote index");
            return;
        }
        {
            DownloaderServices services = startDownloaderServices(dir.path());
            const Fetched warm = fetchList(services.endpoints, symbols);
            if (warm.failed > 0) {
                state.SkipWithError("the provider stand-in did not fill the cache");
                return;
            }
        }
        if (!freshDatabase(dir.path())) {
            state.SkipWithError("cannot open the quote index");
            return;
        }
        const int askedBefore = int(provider.targets.size());
        DownloaderServices services = startDownloaderServices(dir.path());
        const Fetched f = fetchList(services.endpoints, symbols);
        CloseQuoteIndex();
        report(state, f);
        state.counters["provider_requests"] = double(provider.targets.size() - askedBefore);
    }
}
BENCHMARK(BM_FetchUpstreamCache)->ArgName("symbols")->Arg(100)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
