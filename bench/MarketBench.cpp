// The list-wide tools at the limit of their data: a synthetic whole market in a
// temporary data root (files in the page cache), read file by file into a buffer as
// cat to /dev/null does, and each engine's run over the same list. Every engine
// reports cat_ratio, its time per run divided by the read's, with one read timed just
// before each of its runs, so that a machine whose speed drifts while the program runs
// moves both alike; and cat_cpu_ratio, the same for the processor time of all the
// process's threads.
//
// The read loop keeps one buffer for every file, so it is the floor of reading the
// files. The cat program itself (run with the files as arguments, its output to
// /dev/null) also takes a fresh buffer for each file; where faulting in fresh memory is
// dear, as in some virtual machines, it takes many times as long. Each engine also
// reports cat_program_ratio, its time per run against one run of the program timed
// just before its first run (cat_program_ms).
//
// TARNBECK_BENCH_MARKET_SYMBOLS (default 8148) and TARNBECK_BENCH_MARKET_SLOTS (default
// 6000) make the market smaller for quick runs. The run needs about 1.8 GB of temporary
// disk at the defaults.

#include "BackTest.h"
#include "BenchData.h"
#include "CandleRules.h"
#include "Dates.h"
#include "GapRules.h"
#include "ListPool.h"
#include "MoveFinder.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "Sentiment.h"
#include "SyntheticMarket.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr qint32 kNewest = 20141231;

int envCount(const char* name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

struct MarketSetup {
    BenchDataRoot root{QDateTime(QDate(2014, 12, 31), QTime(15, 0), Qt::UTC)};
    SyntheticMarket market;
    QStringList symbols;
    std::vector<QByteArray> paths;
    bool ready = false;

    MarketSetup()
    {
        market.symbols = envCount("TARNBECK_BENCH_MARKET_SYMBOLS", 8148);
        market.days = envCount("TARNBECK_BENCH_MARKET_SLOTS", 6000);
        market.newest = kNewest;
        if (!root.openQuoteIndex())
            return;
        QString error;
        const auto start = std::chrono::steady_clock::now();
        if (!market.write(&error)) {
            std::fprintf(stderr, "the market was not written: %s\n", qPrintable(error));
            return;
        }
        std::fprintf(stderr, "market: %d symbols x %d slots, %.1f MB of price files, written in %.1f s\n",
                     market.symbols, market.days, double(market.fileBytes()) / 1e6,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        symbols = market.symbolList();
        for (const QString& s : symbols)
            paths.push_back(QFile::encodeName(PriceFileName(s)));
        ready = true;
    }
};

MarketSetup& setup()
{
    static MarketSetup s;
    return s;
}

// Processor time of the whole process, every thread of it, in seconds.
double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Wall and processor time of one run of a body.
struct RunTime {
    double seconds = 0;
    double cpu = 0;
};

template <typename Body>
RunTime timeRun(Body body)
{
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    body();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            processCpuSeconds() - cpuStart};
}

// What cat FILES > /dev/null does: every file opened, read through in 128 KiB reads,
// closed.
void catEveryFile(const MarketSetup& s)
{
    static std::vector<char> buffer(128 * 1024);
    qint64 total = 0;
    for (const QByteArray& path : s.paths) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += n;
        ::close(fd);
    }
    benchmark::DoNotOptimize(total);
}

// Runs `cat FILES > /dev/null` over every file, as xargs would: as many paths to a run
// of the program as a 128 KiB argument list holds. False when the program could not be
// run or failed.
bool catProgram(const MarketSetup& s)
{
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull < 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, devNull, STDOUT_FILENO);
    bool ok = true;
    for (size_t next = 0; ok && next < s.paths.size();) {
        std::vector<char*> argv{const_cast<char*>("cat")};
        size_t bytes = 0;
        for (; next < s.paths.size() && bytes < 128 * 1024; ++next) {
            argv.push_back(const_cast<char*>(s.paths[next].constData()));
            bytes += size_t(s.paths[next].size()) + 1;
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        int status = 0;
        ok = posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) == 0
             && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(devNull);
    return ok;
}

// Times the loop body and, just before each run of it, one read of every file (not
// counted in the benchmark's own time); reports the time per run against the read's.
template <typename Body>
void timedRuns(benchmark::State& state, Body body)
{
    MarketSetup& s = setup();
    if (!dataReady(state, s.ready))
        return;
    RunTime runs;
    RunTime reads;
    bool catRan = false;
    const RunTime program = timeRun([&] { catRan = catProgram(s); });
    for (auto _ : state) {
        state.PauseTiming();
        const RunTime read = timeRun([&s] { catEveryFile(s); });
        reads.seconds += read.seconds;
        reads.cpu += read.cpu;
        state.ResumeTiming();
        const RunTime run = timeRun([&] { body(s); });
        runs.seconds += run.seconds;
        runs.cpu += run.cpu;
    }
    state.counters["cat_ratio"] = runs.seconds / reads.seconds;
    // The processor time of every thread against the read's: what the ratio would be on
    // cores of one's own, when other work shares the machine.
    state.counters["cat_cpu_ratio"] = runs.cpu / reads.cpu;
    state.counters["cat_ms"] = reads.seconds / double(state.iterations()) * 1e3;
    if (catRan) {
        state.counters["cat_program_ratio"] = runs.seconds / double(state.iterations()) / program.seconds;
        state.counters["cat_program_ms"] = program.seconds * 1e3;
    }
    state.counters["symbols"] = double(s.symbols.size());
    state.SetBytesProcessed(state.iterations() * s.market.fileBytes());
}

void BM_CatEveryPriceFile(benchmark::State& state)
{
    MarketSetup& s = setup();
    if (!dataReady(state, s.ready))
        return;
    for (auto _ : state)
        catEveryFile(s);
    state.counters["symbols"] = double(s.symbols.size());
    state.SetBytesProcessed(state.iterations() * s.market.fileBytes());
}
BENCHMARK(BM_CatEveryPriceFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The cat program over every file; fails the benchmark when it cannot be run.
void BM_CatProgram(benchmark::State& state)
{
    MarketSetup& s = setup();
    if (!dataReady(state, s.ready))
        return;
    for (auto _ : state)
        if (!catProgram(s)) {
            state.SkipWithError("cat could not be run over the files");
            return;
        }
    state.counters["symbols"] = double(s.symbols.size());
    state.SetBytesProcessed(state.iterations() * s.market.fileBytes());
}
BENCHMARK(BM_CatProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

int threadsOf(const benchmark::State& state) { return state.range(0) == 0 ? toolThreads() : int(state.range(0)); }

void BM_BackTest(benchmark::State& state)
{
    const int threads = threadsOf(state);
    timedRuns(state, [threads](MarketSetup& s) {
        BackTester tester;
        tester.testSymbols(s.symbols, BackTestParams(), kNewest, threads);
        benchmark::DoNotOptimize(tester.list3().size());
    });
}

void BM_Moves(benchmark::State& state)
{
    const int threads = threadsOf(state);
    timedRuns(state, [threads](MarketSetup& s) {
        qsizetype lines = 0;
        scanMovesList(s.symbols, [&lines](int, const MoveScan& scan) { lines += scan.lines.size(); }, threads);
        benchmark::DoNotOptimize(lines);
    });
}

void BM_Sentiment(benchmark::State& state)
{
    const int threads = threadsOf(state);
    timedRuns(state, [threads](MarketSetup& s) {
        SentimentTester tester;
        tester.testSymbols(s.symbols, 0, nullptr, threads);
        benchmark::DoNotOptimize(tester.sentiment().size());
    });
}

void BM_Candles(benchmark::State& state)
{
    const int threads = threadsOf(state);
    timedRuns(state, [threads](MarketSetup& s) {
        benchmark::DoNotOptimize(candleScanLines(quoteIndex(), s.symbols, threads).size());
    });
}

void BM_Gaps(benchmark::State& state)
{
    const int threads = threadsOf(state);
    timedRuns(state, [threads](MarketSetup& s) {
        benchmark::DoNotOptimize(scanGaps(quoteIndex(), s.symbols, GapMode::Today, Today(), threads).all.size());
    });
}

// Argument 0: the pool of toolThreads(); 1: the calling thread alone.
BENCHMARK(BM_BackTest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Moves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sentiment)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Candles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gaps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
