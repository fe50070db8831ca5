/*
 * Builds a synthetic market once in a temporary data root and times the mining tools over it: the
 * back tester, the sentiment tester filling a density grid and the move finder, each walking all
 * 500 symbols per iteration, plus a redraw of a scatter chart with every cell filled. market()
 * holds the market as a function-local static, so the first benchmark to call it pays for writing
 * the files and later ones reuse them. Its constructor also points the app folders at that root.
 * The three scans report bars/s as symbols times slots per second.
 */
#include "AppFolders.h"
#include "BackTest.h"
#include "DailyBar.h"
#include "DensityGrid.h"
#include "MoveFinder.h"
#include "PriceFile.h"
#include "ScatterChart.h"
#include "Sentiment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kSymbols = 500;
constexpr int kSlots = 6000;

// Packs a date as the integer yyyymmdd: 2 January 1981 gives 1981*10000 + 1*100 + 2 = 19810102.
qint32 julianOf(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

// A data root of 500 symbols (S000 ... S499), each a 6,000-slot price file of a random
// walk on consecutive weekdays, about one slot in fifty an empty holiday.
class Market {
public:
    Market()
    {
        setAppFolders(foldersUnder(m_root.path()));
        QDir().mkpath(appFolders().data + "S");
        // A fixed seed writes the same prices on every run, so trade and line counts stay
        // comparable between runs.
        std::mt19937 random(42);
        std::normal_distribution<double> step(0.0, 0.02);
        std::uniform_int_distribution<int> holiday(0, 49);
        QVector<qint32> dates;
        // Slot k of every symbol takes dates[k], the k-th weekday from 2 January 1981.
        for (QDate d(1981, 1, 2); dates.size() < kSlots; d = d.addDays(1))
            if (d.dayOfWeek() <= 5)
                dates.append(julianOf(d));
        for (int s = 0; s < kSymbols; ++s) {
            const QString symbol = QStringLiteral("S%1").arg(s, 3, 10, QLatin1Char('0'));
            QByteArray bytes(kHeaderAreaSize, '\0');
            double close = 20;
            for (int k = 0; k < kSlots; ++k) {
                // The first and last slot always hold a bar. Any other slot is an empty bar when
                // the draw from 0..49 is 0, about one slot in fifty.
                if (k > 0 && k < kSlots - 1 && holiday(random) == 0) {
                    bytes += encodeBar(DailyBar{});
                    continue;
                }
                // Open and close each move by a normal step with a deviation of 2%. High and low
                // reach past them by half an absolute step, so low never exceeds min(open, close)
                // and high is never below max(open, close).
                const double open = close * (1 + step(random));
                close = open * (1 + step(random));
                const double high = std::max(open, close) * (1 + std::abs(step(random)) / 2);
                const double low = std::min(open, close) * (1 - std::abs(step(random)) / 2);
                bytes += encodeBar(DailyBar{dates[k], float(open), float(high), float(low), float(close),
                                            float(1e6 * (1 + std::abs(step(random)) * 20)), BarStatus::Final, 0, 0});
                // A close below 5 restarts the walk at 20 for the next slot.
                if (close < 5)
                    close = 20;
            }
            QFile f(appFolders().data + "S/" + symbol + ".std");
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            m_symbols << symbol;
        }
    }
    const QStringList& symbols() const { return m_symbols; }

private:
    QTemporaryDir m_root;
    QStringList m_symbols;
};

Market& market()
{
    static Market m;
    return m;
}

void setBarCounters(benchmark::State& state)
{
    // kIsRate divides this total by the elapsed time. Holiday slots count too: 500 × 6000 =
    // 3,000,000 bars per iteration.
    state.counters["bars/s"] = benchmark::Counter(double(kSymbols) * kSlots * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}

void BM_BackTest500Symbols(benchmark::State& state)
{
    const QStringList& symbols = market().symbols();
    BackTester tester;
    int trades = 0;
    for (auto _ : state) {
        // Without reset the trades would pile up over iterations, and totalTrades would no longer
        // be one pass over the market.
        tester.reset();
        for (const QString& symbol : symbols)
            tester.testSymbol(symbol, BackTestParams(), 20040315);
        trades = tester.totalTrades();
    }
    state.counters["trades"] = trades;
    setBarCounters(state);
}
BENCHMARK(BM_BackTest500Symbols)->Unit(benchmark::kMillisecond);

void BM_Sentiment500Symbols(benchmark::State& state)
{
    const QStringList& symbols = market().symbols();
    SentimentTester tester;
    DensityGrid map;
    for (auto _ : state) {
        tester.reset();
        map.clear();
        for (const QString& symbol : symbols)
            tester.testSymbol(symbol, 0, &map);
        benchmark::DoNotOptimize(tester.bulls());
    }
    state.counters["counted"] = tester.nLong() + tester.nShort() - 2;
    setBarCounters(state);
}
BENCHMARK(BM_Sentiment500Symbols)->Unit(benchmark::kMillisecond);

void BM_MoveFinder500Symbols(benchmark::State& state)
{
    const QStringList& symbols = market().symbols();
    MoveScratch scratch;
    qsizetype lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const QString& symbol : symbols)
            lines += scanMoves(symbol, scratch).lines.size();
    }
    state.counters["lines"] = double(lines);
    setBarCounters(state);
}
BENCHMARK(BM_MoveFinder500Symbols)->Unit(benchmark::kMillisecond);

// Every cell of the four pictures holds a count, so every cell is drawn.
void BM_DensityMapRedrawFullGrids(benchmark::State& state)
{
    ScatterChart chart;
    // Each cell gets (x + y + 300) % 7 + 1 points: x = y = 0 gives 300 % 7 + 1 = 7.
    for (int pic = 0; pic < DensityGrid::kPictures; ++pic)
        for (int x = -DensityGrid::kLimit; x <= DensityGrid::kLimit; ++x)
            for (int y = -DensityGrid::kLimit; y <= DensityGrid::kLimit; ++y)
                for (int n = (x + y + 300) % 7; n >= 0; --n)
                    chart.AddPoint(pic, x, y);
    for (auto _ : state)
        chart.RedrawPoints();
    state.counters["cells"] = DensityGrid::kPictures * DensityGrid::kSide * DensityGrid::kSide;
}
BENCHMARK(BM_DensityMapRedrawFullGrids)->Unit(benchmark::kMillisecond);

} // namespace
