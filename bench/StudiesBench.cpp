// The chart's studies and lines: the WrenLines command on a long file, and a full
// redraw carrying a moving average and fifty trendlines beside the plain one.
#include "AppFolders.h"
#include "AutoLine.h"
#include "Clock.h"
#include "Dates.h"
#include "NetChart.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "SurfaceWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kSlots = 6000;
constexpr qint32 kNewest = 20141231;

// A data root holding BIG.std (6000 weekday slots up to 31 December 2014, a random walk
// with every 40th weekday a holiday) and a 1200 x 800 chart of it with the volume pane,
// made on first use. The window is left for the program's end: it is never deleted
// after the application object.
class StudiesData {
public:
    StudiesData() : m_clock(QDateTime(QDate(2015, 1, 2), QTime(18, 0), Qt::UTC))
    {
        setClock(&m_clock);
        setAppFolders(foldersUnder(m_root.path() + QLatin1Char('/')));
        QDir().mkpath(appFolders().data);
        openQuoteIndexAt(appFolders().data + QStringLiteral("Index4.dat"));

        QByteArray bytes(kHeaderAreaSize, '\0');
        const qint32 first = AddWeekdaysJulian(kNewest, -(kSlots - 1));
        double price = 20;
        unsigned seed = 12345;
        for (int k = 0; k < kSlots; ++k) {
            seed = seed * 1103515245u + 12345u;
            const double step = (double(seed >> 16 & 0x7FFF) / 0x7FFF - 0.5) * 0.04;
            const double open = price;
            price = std::max(1.0, price * (1 + step));
            DailyBar bar;
            if (k % 40 != 17) {
                bar.Date = AddWeekdaysJulian(first, k);
                bar.Open = float(open);
                bar.Close = float(price);
                bar.High = float(std::max(open, price) * 1.01);
                bar.Low = float(std::min(open, price) * 0.99);
                bar.Volume = float(1e6 + (seed & 0xFFFFF) * 10);
                bar.Status = BarStatus::Final;
            }
            bytes += encodeBar(bar);
        }
        QFile file(MakePriceFileName(QStringLiteral("BIG")));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();

        QuoteRecord q;
        q.Ticker = QStringLiteral("BIG");
        q.LastPrice = q.ECN = float(price);
        StoreQuote(q, DataKind::Quote);

        chart = new NetChart;
        chart->resize(1200, 800);
        chart->show();
        QCoreApplication::processEvents();
        chart->StudyAdd();
        chart->DrawChart(QStringLiteral("BIG"));
    }

    NetChart* chart = nullptr;

private:
    QTemporaryDir m_root;
    SettableClock m_clock;
};

NetChart& chart()
{
    static StudiesData* data = new StudiesData;
    return *data->chart;
}

// The WrenLines command: clear the lines, search a support and a resistance line over
// 7 to 120 weekdays, each candidate drawn and the events pumped, then redraw.
void BM_WrenLines(benchmark::State& state)
{
    NetChart& c = chart();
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
    const NetChart& c = chart();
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
    NetChart& c = chart();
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
