// A chart picture as a whole process: `tarnbeck-tools chart SYMBOL --png FILE --type candle
// --bars 300` (start-up, reading the price file, drawing 1200 x 800, writing the PNG, exit),
// and gnuplot drawing the same 300 candles into a 1200 x 800 PNG, each a process started
// and waited for. Real time is the figure; "child_cpu_ms" is the process's own CPU time
// (user and system). The gnuplot benchmarks alternate with tarnbeck-tools and print how
// many times its time theirs is ("times_tools").

#include "BenchData.h"
#include "ChartBars.h"
#include "DailyBar.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kCandles = 300;
const char kMarketDir[] = TARNBECK_BENCH_MARKET_DIR;
const char kTools[] = TARNBECK_BENCH_TOOLS;

double childCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The environment of the programs started: this one's without QT_QPA_PLATFORM, so that
// tarnbeck-tools runs as it does from a shell.
std::vector<char*> childEnvironment()
{
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (qstrncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.push_back(*e);
    }
    env.push_back(nullptr);
    return env;
}

// Starts `argv` with standard output and error thrown away and waits for it: its exit
// status, or -1 when it could not be started or did not exit.
int runProcess(const std::vector<QByteArray>& args)
{
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    static std::vector<char*> env = childEnvironment();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The data root with ORCL imported from the sample market data, and the gnuplot script
// and data of its newest 300 days.
struct PngSetup {
    BenchDataRoot root;
    QByteArray dataArg;
    QByteArray png;
    QByteArray gnuplot;
    QByteArray pngScript;    // gnuplot's png terminal (libgd)
    QByteArray cairoScript;  // its pngcairo terminal
    bool ready = false;

    PngSetup()
    {
        const QString base = root.folders().data + QStringLiteral("../");
        dataArg = QFile::encodeName(QDir::cleanPath(base));
        png = QFile::encodeName(QDir::cleanPath(base + QStringLiteral("orcl.png")));
        const QByteArray csv = QFile::encodeName(QString::fromLatin1(kMarketDir) + QStringLiteral("/ORCL.csv"));
        if (runProcess({kTools, "--data", dataArg, "import-csv", csv, "--symbol", "ORCL"}) != 0)
            return;
        QVector<DailyBar> bars;
        QString why;
        if (!chartBarsOf(QStringLiteral("ORCL"), BarPeriod::Daily, bars, why))
            return;
        std::vector<DailyBar> days;
        for (const DailyBar& bar : bars) {  // newest first
            if (!bar.isEmpty())
                days.push_back(bar);
            if (int(days.size()) == kCandles)
                break;
        }
        std::reverse(days.begin(), days.end());
        ready = int(days.size()) == kCandles && writeGnuplotFiles(base, days);
        gnuplot = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("gnuplot")));
    }

    bool writeGnuplotFiles(const QString& base, const std::vector<DailyBar>& days)
    {
        const QString dataPath = QDir::cleanPath(base + QStringLiteral("orcl.dat"));
        QFile data(dataPath);
        if (!data.open(QIODevice::WriteOnly | QIODevice::Text))
            return false;
        QTextStream d(&data);
        for (size_t k = 0; k < days.size(); ++k)
            d << k << ' ' << days[k].Open << ' ' << days[k].High << ' ' << days[k].Low << ' ' << days[k].Close << '\n';
        d.flush();
        pngScript = writeScript(base, QStringLiteral("png"), dataPath);
        cairoScript = writeScript(base, QStringLiteral("pngcairo"), dataPath);
        return data.error() == QFile::NoError && !pngScript.isEmpty() && !cairoScript.isEmpty();
    }

    static QByteArray writeScript(const QString& base, const QString& terminal, const QString& dataPath)
    {
        const QString path = QDir::cleanPath(base + terminal + QStringLiteral(".gp"));
        QFile gp(path);
        if (!gp.open(QIODevice::WriteOnly | QIODevice::Text))
            return QByteArray();
        QTextStream g(&gp);
        g << "set terminal " << terminal << " size 1200,800\n"
          << "set output '" << QDir::cleanPath(base + terminal + QStringLiteral(".png")) << "'\n"
          << "unset key\n"
          << "plot '" << dataPath << "' using 1:2:4:3:5 with candlesticks\n";
        g.flush();
        return gp.error() == QFile::NoError ? QFile::encodeName(path) : QByteArray();
    }
};

PngSetup& setup()
{
    static PngSetup s;
    return s;
}

// One run of a program: its real time and its own CPU time, or a failure.
struct Run {
    bool ok = false;
    double seconds = 0;
    double cpuMs = 0;
};

Run timedRun(const std::vector<QByteArray>& args)
{
    Run r;
    const double cpuBefore = childCpuMs();
    const auto start = std::chrono::steady_clock::now();
    r.ok = runProcess(args) == 0;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpuMs = childCpuMs() - cpuBefore;
    return r;
}

std::vector<QByteArray> toolsArgs(const PngSetup& s)
{
    return {kTools, "--data", s.dataArg, "chart", "ORCL", "--png", s.png, "--type", "candle", "--bars",
            QByteArray::number(kCandles)};
}

void BM_ToolsChartPng(benchmark::State& state)
{
    PngSetup& s = setup();
    if (!dataReady(state, s.ready))
        return;
    double cpuMs = 0;
    for (auto _ : state) {
        const Run r = timedRun(toolsArgs(s));
        if (!r.ok) {
            state.SkipWithError("tarnbeck-tools failed");
            return;
        }
        state.SetIterationTime(r.seconds);
        cpuMs += r.cpuMs;
    }
    state.counters["child_cpu_ms"] = cpuMs / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_ToolsChartPng)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// gnuplot with one of its PNG terminals, each of its runs right after one of
// tarnbeck-tools, so that both meet the same load on a shared machine. Its own time is
// the benchmark's; "times_tools" is its real time over that of the tarnbeck-tools runs
// between, "tools_ms" and "tools_cpu_ms" are theirs.
void runGnuplot(benchmark::State& state, QByteArray PngSetup::*script)
{
    PngSetup& s = setup();
    if (!dataReady(state, s.ready))
        return;
    if (s.gnuplot.isEmpty()) {
        state.SkipWithError("gnuplot is not installed: no comparison");
        return;
    }
    double gnuplotSeconds = 0;
    double gnuplotCpuMs = 0;
    double toolsSeconds = 0;
    double toolsCpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Run tools = timedRun(toolsArgs(s));
        state.ResumeTiming();
        const Run gnuplot = timedRun({s.gnuplot, s.*script});
        if (!tools.ok || !gnuplot.ok) {
            state.SkipWithError(tools.ok ? "gnuplot failed" : "tarnbeck-tools failed");
            return;
        }
        state.SetIterationTime(gnuplot.seconds);
        gnuplotSeconds += gnuplot.seconds;
        gnuplotCpuMs += gnuplot.cpuMs;
        toolsSeconds += tools.seconds;
        toolsCpuMs += tools.cpuMs;
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["child_cpu_ms"] = gnuplotCpuMs / n;
    state.counters["tools_ms"] = toolsSeconds * 1e3 / n;
    state.counters["tools_cpu_ms"] = toolsCpuMs / n;
    if (toolsSeconds > 0)
        state.counters["times_tools"] = gnuplotSeconds / toolsSeconds;
}

void BM_GnuplotCandlesPng(benchmark::State& state) { runGnuplot(state, &PngSetup::pngScript); }
BENCHMARK(BM_GnuplotCandlesPng)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GnuplotCandlesPngCairo(benchmark::State& state) { runGnuplot(state, &PngSetup::cairoScript); }
BENCHMARK(BM_GnuplotCandlesPngCairo)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
