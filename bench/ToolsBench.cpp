// The analysis tools' engines and windows: a candle scan of 5,000 symbols against a
// 10,000-record quote index (engine alone, and in the window: the scan on its worker,
// the lines and the last candle shown in batches),
// a gap scan of 2,000 symbols with 6,000-slot price files, and a filter of the index.

#include "BenchData.h"
#include "CandleRules.h"
#include "CandleScanWindow.h"
#include "DailyBar.h"
#include "Dates.h"
#include "GapRules.h"
#include "ListRun.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "SymbolFilter.h"
#include "QuietToolHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kIndexSymbols = 10000;
constexpr int kCandleList = 5000;
constexpr int kGapSymbols = 2000;
constexpr int kGapSlots = 6000;
constexpr qint32 kToday = 20040316;

// A data root with a 10,000-symbol quote index (a spread of candle shapes, every
// quote traded today), the list "Candles" of 5,000 of them, and price files of
// 6,000 slots for the first 2,000, ending today. The files are sparse: the anchor,
// the last two slots and nothing between.
struct ToolsSetup {
    BenchDataRoot root{QDateTime(QDate(2004, 3, 16), QTime(10, 0), Qt::UTC)};
    QStringList candleList;
    QStringList gapList;
    bool ready = false;

    ToolsSetup()
    {
        if (!root.openQuoteIndex())
            return;
        const DateSerial traded = Today() + 0.4;
        for (int i = 0; i < kIndexSymbols; ++i) {
            QuoteRecord q;
            EmptyQuote(q);
            q.Ticker = benchSymbol(i);
            q.Low = 100;
            q.High = 100 + float(i % 20);
            q.Open = q.Low + float(i % 7) * (q.High - q.Low) / 6;
            q.LastPrice = q.Low + float(i % 5) * (q.High - q.Low) / 4;
            q.AvgVolume = 60000 + float(i % 3) * 30000;
            q.LastTraded = traded;
            q.ECN = 95 + float(i % 11);
            if (!StoreQuote(q, DataKind::Details))
                return;
        }
        for (int i = 0; i < kCandleList; ++i)
            candleList << benchSymbol(i * 2);
        QFile list(root.folders().lists + QStringLiteral("Candles.txt"));
        if (!list.open(QIODevice::WriteOnly) || list.write(candleList.join(QStringLiteral("\r\n")).toLatin1()) < 0)
            return;
        list.close();

        const qint32 first = AddWeekdaysJulian(kToday, -(kGapSlots - 1));
        for (int i = 0; i < kGapSymbols; ++i) {
            gapList << benchSymbol(i);
            QString path;
            if (!MakePriceFileName(benchSymbol(i), path))
                return;
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || !file.resize(kHeaderAreaSize + qint64(kGapSlots) * kDailyBarSize))
                return;
            const auto put = [&file](int slot, qint32 date) {
                DailyBar b;
                b.Date = date;
                b.Open = b.Close = 100;
                b.High = 101;
                b.Low = 99;
                b.Status = BarStatus::Final;
                return file.seek(kHeaderAreaSize + qint64(slot) * kDailyBarSize) && file.write(encodeBar(b)) == kDailyBarSize;
            };
            if (!put(0, first) || !put(kGapSlots - 2, AddWeekdaysJulian(kToday, -1)) || !put(kGapSlots - 1, kToday))
                return;
        }
        ready = true;
    }
};

ToolsSetup& setup()
{
    static ToolsSetup s;
    return s;
}

void BM_CandleScanEngine5000Of10000(benchmark::State& state)
{
    ToolsSetup& s = setup();
    if (!dataReady(state, s.ready))
        return;
    for (auto _ : state) {
        const QStringList lines = candleScanLines(quoteIndex(), s.candleList);
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetItemsProcessed(state.iterations() * kCandleList);
}
BENCHMARK(BM_CandleScanEngine5000Of10000)->Unit(benchmark::kMillisecond);

// "Scan List" in the window, waited for through the event loop.
void BM_CandleScanWindow5000(benchmark::State& state)
{
    ToolsSetup& s = setup();
    if (!dataReady(state, s.ready))
        return;
    QuietToolHost host;
    CandleScanWindow window(host);
    window.LoadSector(QStringLiteral("Candles.txt"));
    QCoreApplication::processEvents();
    auto* scan = window.findChild<QPushButton*>(QStringLiteral("Command2"));
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(window.listRun(), &ListRun::finished, &loop, &QEventLoop::quit);
        scan->click();
        if (window.listRun()->isRunning())
            loop.exec();
    }
    state.SetItemsProcessed(state.iterations() * kCandleList);
}
BENCHMARK(BM_CandleScanWindow5000)->Unit(benchmark::kMillisecond);

void BM_GapScan2000Files(benchmark::State& state)
{
    ToolsSetup& s = setup();
    if (!dataReady(state, s.ready))
        return;
    for (auto _ : state) {
        const GapScanResult r = scanGaps(quoteIndex(), s.gapList, GapMode::PreMarket, Today());
        benchmark::DoNotOptimize(r.all.size());
    }
    state.SetItemsProcessed(state.iterations() * kGapSymbols);
}
BENCHMARK(BM_GapScan2000Files)->Unit(benchmark::kMillisecond);

void BM_FilterIndexOf10000(benchmark::State& state)
{
    ToolsSetup& s = setup();
    if (!dataReady(state, s.ready))
        return;
    const QStringList all = quoteIndex().symbols();
    for (auto _ : state) {
        const FilterResult r = filterSymbols(quoteIndex(), all, FilterRules());
        benchmark::DoNotOptimize(r.kept.size());
    }
    state.SetItemsProcessed(state.iterations() * kIndexSymbols);
}
BENCHMARK(BM_FilterIndexOf10000)->Unit(benchmark::kMillisecond);

} // namespace
