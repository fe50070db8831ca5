/*
 * Builds a single shared BIG chart on first request. It opens the index, writes BIG and shows the
 * window before the first draw, and frees everything when the benchmarks end.
 */
#include "BigChart.h"

#include "BenchData.h"
#include "GuiBenchMain.h"
#include "NetChart.h"

#include <QCoreApplication>

#include <memory>

namespace {

struct BigChartData {
    BigChartData()
    {
        root.openQuoteIndex();
        writeBigSymbol();
        chart = std::make_unique<NetChart>();
        chart->resize(1200, 800);
        chart->show();
        // Lets the shown window handle its pending events before the volume study is added and the
        // chart drawn.
        QCoreApplication::processEvents();
        chart->StudyAdd();
        chart->DrawChart(QStringLiteral("BIG"));
    }
    ~BigChartData() { chart.reset(); }

    BenchDataRoot root{QDateTime(QDate(2015, 1, 2), QTime(18, 0), Qt::UTC)};
    std::unique_ptr<NetChart> chart;
};

std::unique_ptr<BigChartData> g_data;

} // namespace

NetChart& bigChart()
{
    if (!g_data) {
        g_data = std::make_unique<BigChartData>();
        atBenchmarksEnd([] { g_data.reset(); });
    }
    return *g_data->chart;
}
