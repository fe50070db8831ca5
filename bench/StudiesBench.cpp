// The chart's studies and lines: the WrenLines command on a long file, and a full
// redraw carrying a moving average and fifty trendlines beside the plain one.
#include "AutoLine.h"
#include "BigChart.h"
#include "NetChart.h"

#include <benchmark/benchmark.h>

namespace {

// The WrenLines command: clear the lines, search a support and a resistance line over
// 7 to 120 weekdays, each candidate drawn and the events pumped, then redraw.
void BM_WrenLines(benchmark::State& state)
{
    NetChart& c = bigChart();
    c.SetChartType(ChartType::Candles);
    c.SetMA(21);
    for (auto _ : state) {
        c.ClearTrendLines();
        c.DrawAutoLine(120, 0, true);
        c.DrawAutoLine(120, 0, false);
    }
    state.counters["lines"] = c.model().trendLines.count();
}
BENCHMARK(BM_WrenLines)->Unit(benchmark::kMillisecond);

// The two searches alone, without a window.
void BM_AutoLineSearch(benchmark::State& state)
{
    const NetChart& c = bigChart();
    const BarSeries bars = c.model().series();
    for (auto _ : state) {
        benchmark::DoNotOptimize(searchAutoLine(bars, 0, 120, 0, AutoLineSide::UnderLows));
        benchmark::DoNotOptimize(searchAutoLine(bars, 0, 120, 0, AutoLineSide::OverHighs));
    }
}
BENCHMARK(BM_AutoLineSearch)->Unit(benchmark::kMillisecond);

// A full redraw of candles with the volume pane, 1200 x 800: plain (an average longer
// than the file draws none), with the 21-day average, and with the average and 50
// trendlines (automatic lines of up to 120 weekdays, their right ends spread over the
// last 250 weekdays, each with its label).
void BM_RedrawStudies(benchmark::State& state)
{
    NetChart& c = bigChart();
    const int lines = int(state.range(1));
    c.ClearTrendLines();
    c.SetChartType(ChartType(state.range(2)));
    c.SetMA(state.range(0) != 0 ? 21 : 100000);
    for (int k = 0; k < lines; ++k)
        c.DrawAutoLine(120, 5 * k, k % 2 == 0);
    for (auto _ : state)
        c.ChartRedraw();
    state.counters["lines"] = c.model().trendLines.count();
}
BENCHMARK(BM_RedrawStudies)
    ->ArgNames({"average", "lines", "type"})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Args({1, 50, 1})
    ->Args({0, 0, 0})
    ->Args({1, 50, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A full redraw at 1200 x 800 with the volume pane and two study panes (RSI and MACD
// with its histogram), optionally Bollinger bands over the prices: the studies are
// computed once per loaded file, so a redraw only lays them out and draws them.
void BM_RedrawStudyPanes(benchmark::State& state)
{
    NetChart& c = bigChart();
    c.ClearTrendLines();
    c.SetChartType(ChartType(state.range(0)));
    c.SetMA(21);
    c.addStudy(defaultStudy(StudyKind::Rsi));
    c.addStudy(defaultStudy(StudyKind::Macd));
    const bool bands = state.range(1) != 0;
    if (bands)
        c.addStudy(defaultStudy(StudyKind::Bollinger));
    for (auto _ : state)
        c.ChartRedraw();
    state.counters["panes"] = c.model().view.studyCount;
    if (bands)
        c.removeOverlay(0);
    c.StudyRemove();
    c.StudyRemove();
}
BENCHMARK(BM_RedrawStudyPanes)->ArgNames({"type", "bands"})->Args({1, 0})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

} // namespace
