#include "BigChart.h"
#include "NetChart.h"
#include "PriceFile.h"

#include <benchmark/benchmark.h>

namespace {

void setUp(NetChart& chart, ChartType chartType, int spacing)
{
    chart.scrollTo(0);
    chart.SetChartType(chartType);
    while (chart.model().view.barSpacing < spacing)
        chart.SpacingBigger();
    while (chart.model().view.barSpacing > spacing)
        chart.SpacingSmaller();
}

// Loading the 6000-slot file and one full redraw: what Enter in the symbol box costs.
void BM_LoadAndRedraw(benchmark::State& state)
{
    NetChart& chart = bigChart();
    setUp(chart, ChartType(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        chart.DrawChart(QStringLiteral("BIG"));
    state.counters["slots"] = double(chart.model().bars.size());
}
BENCHMARK(BM_LoadAndRedraw)->ArgNames({"type", "spacing"})->Args({0, 4})->Args({1, 4})->Args({0, 1})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);

// The load alone.
void BM_LoadBars(benchmark::State& state)
{
    bigChart();
    QVector<DailyBar> bars;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadBars(QStringLiteral("BIG"), bars, 6001));
}
BENCHMARK(BM_LoadBars)->Unit(benchmark::kMillisecond);

// One full redraw of the loaded chart.
void BM_Redraw(benchmark::State& state)
{
    NetChart& chart = bigChart();
    setUp(chart, ChartType(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        chart.ChartRedraw();
}
BENCHMARK(BM_Redraw)->ArgNames({"type", "spacing"})->Args({0, 4})->Args({1, 4})->Args({0, 1})->Args({1, 12})->Args({0, 40})->Unit(benchmark::kMillisecond);

// A scroll step: one weekday back or forth, then the redraw, as an arrow key does.
void BM_ScrollStep(benchmark::State& state)
{
    NetChart& chart = bigChart();
    setUp(chart, ChartType::Bars, 4);
    int offset = -1000;
    for (auto _ : state) {
        offset += offset == -1000 ? -1 : 1;
        chart.scrollTo(offset);
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

// A zoom step in or out, then the redraw, as the toolbar's zoom buttons do.
void BM_ZoomStep(benchmark::State& state)
{
    NetChart& chart = bigChart();
    setUp(chart, ChartType::Bars, 4);
    bool bigger = true;
    for (auto _ : state) {
        if (bigger)
            chart.SpacingBigger();
        else
            chart.SpacingSmaller();
        bigger = !bigger;
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

} // namespace
