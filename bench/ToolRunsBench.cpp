// A tool window's run against the same engine through the command-line path, over the
// same synthetic market of 3,387 symbols (4,000 weekday slots each, about 489 MB of
// price files, all with a quote traded today): back test, move finder, sentiment,
// candle scan and gap scan. Each window benchmark also runs its command before each of
// its own runs and reports the mean command time ("command_ms") and the ratio of the
// two ("vs_command"; the target is at most 1.5). BM_ReadEveryFile
// reads each price file whole, for the cost of the data itself.
//
// The window runs are made as a user makes them: the window on show, "Trade List" or
// "Scan List" clicked, the results shown in batches, the run waited for through the
// event loop.

#include "BenchData.h"
#include "CandleScanWindow.h"
#include "ChartGen.h"
#include "GapScanWindow.h"
#include "GuiBenchMain.h"
#include "ListRun.h"
#include "SyntheticMarket.h"
#include "MiningForm.h"
#include "MiningForm5.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "ToolCommands.h"
#include "QuietToolHost.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSymbols = 3387;
constexpr int kSlots = 4000;

// The market (tests/support/SyntheticMarket): four-letter symbols, random walks on
// weekdays ending today (Tuesday 16 March 2004) with now and then a sharp move, every
// 40th weekday a holiday; each symbol's quote traded today around its last close, its
// extended-hours price a little off the last price. Listed as "Market".
struct Market {
    BenchDataRoot root{QDateTime(QDate(2004, 3, 16), QTime(15, 0), Qt::UTC)};
    QStringList symbols;
    QStringList files;
    bool ready = false;

    Market()
    {
        if (!root.openQuoteIndex())
            return;
        SyntheticMarket market;
        market.symbols = kSymbols;
        market.days = kSlots;
        market.newest = 20040316;
        market.listName = QStringLiteral("Market");
        if (!market.write())
            return;
        symbols = market.symbolList();
        for (const QString& symbol : symbols)
            files << PriceFileName(symbol);
        ready = FlushQuoteIndex().ok();
    }
};

Market& market()
{
    static Market m;
    return m;
}

// One run of `tarnbeck-tools ARGS` in this process, its rows written to a string.
bool runCommand(const QStringList& args)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = runTools(QStringList{QStringLiteral("--data"), market().root.folders().root} + args, outStream,
                                errStream);
    benchmark::DoNotOptimize(out.size());
    return status == 0;
}

// One run of the command, in seconds; 0 when it failed.
double commandSeconds(const QStringList& args)
{
    QElapsedTimer t;
    t.start();
    return runCommand(args) ? std::max(t.nsecsElapsed() / 1e9, 1e-9) : 0;
}

void commandBenchmark(benchmark::State& state, const QStringList& args)
{
    if (!dataReady(state, market().ready))
        return;
    for (auto _ : state)
        if (!runCommand(args)) {
            state.SkipWithError("the command failed");
            return;
        }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}

// Clicks `button` and runs the event loop until `run` has finished.
void clickAndWait(QPushButton* button, ListRun* run)
{
    QEventLoop loop;
    QObject::connect(run, &ListRun::finished, &loop, &QEventLoop::quit);
    button->click();
    if (run->isRunning())
        loop.exec();
}

template <typename Window>
void windowBenchmark(benchmark::State& state, Window& window, const char* button, const QStringList& commandArgs)
{
    if (!dataReady(state, market().ready))
        return;
    window.show();
    auto* start = window.template findChild<QPushButton*>(QLatin1String(button));
    // Each window run follows a run of the command, so that both meet the same machine.
    double windowSeconds = 0;
    double commandTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double command = commandSeconds(commandArgs);
        state.ResumeTiming();
        if (command == 0) {
            state.SkipWithError("the command failed");
            break;
        }
        commandTotal += command;
        QElapsedTimer t;
        t.start();
        clickAndWait(start, window.listRun());
        windowSeconds += t.nsecsElapsed() / 1e9;
    }
    window.hide();
    state.SetItemsProcessed(state.iterations() * kSymbols);
    if (commandTotal > 0 && state.iterations() > 0) {
        state.counters["command_ms"] = commandTotal / double(state.iterations()) * 1000;
        state.counters["vs_command"] = windowSeconds / commandTotal;
    }
}

// The windows are kept from one benchmark to the next and go before the application.
template <typename Window, typename... Args>
Window& keptWindow(Args&&... args)
{
    static Window* window = [&] {
        auto* w = new Window(std::forward<Args>(args)...);
        atBenchmarksEnd([w] { delete w; });
        return w;
    }();
    return *window;
}

QuietToolHost& host()
{
    static QuietToolHost h;
    return h;
}

const QStringList kBackTest{QStringLiteral("backtest"), QStringLiteral("Market")};
const QStringList kMoves{QStringLiteral("moves"), QStringLiteral("Market")};
const QStringList kSentiment{QStringLiteral("sentiment"), QStringLiteral("Market")};
const QStringList kCandles{QStringLiteral("candles"), QStringLiteral("Market")};
const QStringList kGaps{QStringLiteral("gaps"), QStringLiteral("Market"), QStringLiteral("--mode"),
                        QStringLiteral("today")};

void BM_ReadEveryFile(benchmark::State& state)
{
    if (!dataReady(state, market().ready))
        return;
    QByteArray buffer;
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const QString& path : market().files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            buffer.resize(f.size());
            bytes += f.read(buffer.data(), buffer.size());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_ReadEveryFile)->Unit(benchmark::kMillisecond);

void BM_BackTestCommand(benchmark::State& state) { commandBenchmark(state, kBackTest); }
BENCHMARK(BM_BackTestCommand)->Unit(benchmark::kMillisecond);

void BM_BackTestWindow(benchmark::State& state)
{
    if (!market().ready)
        return (void)dataReady(state, false);
    MiningForm& form = keptWindow<MiningForm>(&host());
    windowBenchmark(state, form, "Command2", kBackTest);
    state.counters["trades"] = form.tester().list5().size();
    state.counters["positions"] = form.tester().list4().size();
}
BENCHMARK(BM_BackTestWindow)->Unit(benchmark::kMillisecond);

void BM_MovesCommand(benchmark::State& state) { commandBenchmark(state, kMoves); }
BENCHMARK(BM_MovesCommand)->Unit(benchmark::kMillisecond);

void BM_MovesWindow(benchmark::State& state)
{
    if (!market().ready)
        return (void)dataReady(state, false);
    ChartGen& window = keptWindow<ChartGen>(&host());
    windowBenchmark(state, window, "Command2", kMoves);
}
BENCHMARK(BM_MovesWindow)->Unit(benchmark::kMillisecond);

void BM_SentimentCommand(benchmark::State& state) { commandBenchmark(state, kSentiment); }
BENCHMARK(BM_SentimentCommand)->Unit(benchmark::kMillisecond);

void BM_SentimentWindow(benchmark::State& state)
{
    if (!market().ready)
        return (void)dataReady(state, false);
    MiningForm5& form = keptWindow<MiningForm5>(&host(), nullptr);
    windowBenchmark(state, form, "Command2", kSentiment);
}
BENCHMARK(BM_SentimentWindow)->Unit(benchmark::kMillisecond);

void BM_CandlesCommand(benchmark::State& state) { commandBenchmark(state, kCandles); }
BENCHMARK(BM_CandlesCommand)->Unit(benchmark::kMillisecond);

void BM_CandlesWindow(benchmark::State& state)
{
    if (!market().ready)
        return (void)dataReady(state, false);
    CandleScanWindow& window = keptWindow<CandleScanWindow>(host());
    window.LoadSector(QStringLiteral("Market.txt"));
    windowBenchmark(state, window, "Command2", kCandles);
}
BENCHMARK(BM_CandlesWindow)->Unit(benchmark::kMillisecond);

void BM_GapsCommand(benchmark::State& state) { commandBenchmark(state, kGaps); }
BENCHMARK(BM_GapsCommand)->Unit(benchmark::kMillisecond);

void BM_GapsWindow(benchmark::State& state)
{
    if (!market().ready)
        return (void)dataReady(state, false);
    GapScanWindow& window = keptWindow<GapScanWindow>(host());
    window.LoadSector(QStringLiteral("Market.txt"));
    window.findChild<QRadioButton*>(QStringLiteral("optPreMarket_2"))->setChecked(true);
    windowBenchmark(state, window, "Command2", kGaps);
}
BENCHMARK(BM_GapsWindow)->Unit(benchmark::kMillisecond);

} // namespace
