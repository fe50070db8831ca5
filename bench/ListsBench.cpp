// A sector of 2,000 symbols loaded into the symbol grid, and one quote board tick
// against a quote index of 10,000 symbols.

#include "AppFolders.h"
#include "BenchData.h"
#include "DrawnGrid.h"
#include "QuoteIndex.h"
#include "SymbolLists.h"

#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kIndexSymbols = 10000;
constexpr int kListSymbols = 2000;

// A data root with a 10,000-symbol quote index and the list "Big" of 2,000 of them,
// and the two grids of the main window (the surface the size of the QuickView panel's).
struct BoardSetup {
    BenchDataRoot root;
    DrawnGrid sectors{{"sGridBox", "sVScroll", "sHScroll", "sDragBox", "stbEditBox"}};
    DrawnGrid symbols{{"tGridBox", "tVScroll", "tHScroll", "tDragBox", "tbEditBox"}};
    QTimer quotesTimer;
    std::unique_ptr<SymbolLists> lists;
    bool ready = false;

    BoardSetup()
    {
        if (!root.openQuoteIndex())
            return;
        for (int i = 0; i < kIndexSymbols; ++i) {
            QuoteRecord q;
            q.Ticker = benchSymbol(i);
            q.LastPrice = 10.0f + static_cast<float>(i % 500) / 4;
            if (!StoreQuote(q, DataKind::Quote))
                return;
        }
        QFile list(root.folders().lists + QStringLiteral("Big.txt"));
        if (!list.open(QIODevice::WriteOnly))
            return;
        for (int i = 0; i < kListSymbols; ++i)
            list.write(benchSymbol(i * (kIndexSymbols / kListSymbols)).toLatin1() + "\r\n");
        list.close();
        sectors.resize(176, 150);
        symbols.resize(176, 420);
        lists = std::make_unique<SymbolLists>(&sectors, &symbols, ListMenus{}, &quotesTimer);
        ready = true;
    }
    QString bigList() const { return appFolders().lists + QStringLiteral("Big.txt"); }
};

BoardSetup& setup()
{
    static BoardSetup s;
    return s;
}

void BM_LoadSectorOf2000Symbols(benchmark::State& state)
{
    BoardSetup& s = setup();
    if (!dataReady(state, s.ready))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.lists->LoadGridTickers(s.bigList()));
    state.SetItemsProcessed(state.iterations() * kListSymbols);
}
BENCHMARK(BM_LoadSectorOf2000Symbols)->Unit(benchmark::kMillisecond);

// One QuotesTimer tick: 50 lookups in the 10,000-symbol index (each letting events
// run), the prices written and painted, every row's colour faded.
void BM_QuoteBoardTick(benchmark::State& state)
{
    BoardSetup& s = setup();
    if (!dataReady(state, s.ready && s.lists->LoadGridTickers(s.bigList())))
        return;
    GridData& grid = s.symbols.data();
    const bool fading = state.range(0) != 0;
    for (auto _ : state) {
        if (fading) {
            // A third of the rows carry a fresh mark, so the fade repaints them.
            state.PauseTiming();
            for (int row = 0; row < grid.Rows; row += 3)
                grid.Cell(1, row).ForeColor = rgbValue(0, 190, 0);
            state.ResumeTiming();
        }
        s.lists->quotesTick();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_QuoteBoardTick)->ArgName("fading")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
