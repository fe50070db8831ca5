// Storing new symbols in random order into an empty quote index, and finding them.

#include "QuoteIndex.h"

#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kSymbols = 10000;

// kSymbols distinct symbols of one to six letters, in random order.
QStringList randomSymbols()
{
    // A fixed seed gives the same symbols on every run and in both benchmarks.
    std::mt19937 rng(423);
    QSet<QString> seen;
    QStringList out;
    while (out.size() < kSymbols) {
        // The length is 1 to 6; only 26 one-letter and 676 two-letter symbols exist, so short
        // draws repeat often and the duplicates are dropped.
        const int length = 1 + int(rng() % 6);
        QString t;
        for (int i = 0; i < length; ++i)
            t += QLatin1Char(char('A' + rng() % 26));
        if (!seen.contains(t)) {
            seen.insert(t);
            out << t;
        }
    }
    return out;
}

void BM_StoreNewSymbolsInRandomOrder(benchmark::State& state)
{
    const QStringList symbols = randomSymbols();
    for (auto _ : state) {
        state.PauseTiming();
        // A new directory and index each iteration, so every symbol is new to the index.
        QTemporaryDir dir;
        QuoteIndex index;
        if (!index.open(dir.filePath(QStringLiteral("Index4.dat")))) {
            state.SkipWithError("cannot open the index");
            return;
        }
        state.ResumeTiming();
        for (const QString& s : symbols) {
            QuoteRecord q;
            q.Ticker = s;
            q.LastPrice = 1.5f;
            if (!index.store(q, DataKind::Quote)) {
                state.SkipWithError("store failed");
                return;
            }
        }
        // Closing the index is left out of the timing.
        state.PauseTiming();
        index.close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_StoreNewSymbolsInRandomOrder)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindQuote(benchmark::State& state)
{
    const QStringList symbols = randomSymbols();
    QTemporaryDir dir;
    QuoteIndex index;
    if (!index.open(dir.filePath(QStringLiteral("Index4.dat")))) {
        state.SkipWithError("cannot open the index");
        return;
    }
    // The quotes go in once, untimed, before any lookup.
    for (const QString& s : symbols) {
        QuoteRecord q;
        q.Ticker = s;
        if (!index.store(q, DataKind::Quote)) {
            state.SkipWithError("cannot store a quote");
            return;
        }
    }
    // Lower-case with a blank around, as typed into the symbol box.
    QStringList typed;
    for (const QString& s : symbols)
        typed << QLatin1Char(' ') + s.toLower();
    qsizetype i = 0;
    for (auto _ : state) {
        QString ticker = typed[i];
        benchmark::DoNotOptimize(index.find(ticker));
        // Cycles through all 10,000 symbols, wrapping back to the first.
        i = (i + 1) % typed.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindQuote)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
