// A 6,000-slot price file exported to CSV, the CSV imported into an empty data root,
// and the file loaded into the data grid with its first paint.

#include "AppFolders.h"
#include "CsvExport.h"
#include "CsvImport.h"
#include "DailyGrid.h"
#include "DataGridWindow.h"
#include "PriceFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSlots = 6000;

qint32 julianOf(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

// BIG.std with 6,000 final bars on consecutive weekdays from 2 January 1981, its CSV
// export, and a second, empty data root to import into.
struct Setup {
    QTemporaryDir full;
    QTemporaryDir empty;
    QString csv;
    std::unique_ptr<DataGridWindow> grid;

    Setup()
    {
        setAppFolders(foldersUnder(full.path()));
        QDir().mkpath(appFolders().data + QStringLiteral("B"));
        QByteArray bytes(kHeaderAreaSize, '\0');
        int n = 0;
        for (QDate d(1981, 1, 2); n < kSlots; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            const float p = 20.0f + float(n % 50) * 0.37f;
            bytes += encodeBar(DailyBar{julianOf(d), p, p + 1, p - 1, p + 0.25f, 1234567.f + float(n), BarStatus::Final, 0, 0});
            ++n;
        }
        QFile f(appFolders().data + QStringLiteral("B/BIG.std"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        csv = full.path() + QStringLiteral("/BIG.csv");
        if (!exportCsv(QStringLiteral("BIG"), csv))
            csv.clear();
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_ExportCsv6000(benchmark::State& state)
{
    Setup& s = setup();
    setAppFolders(foldersUnder(s.full.path()));
    const QString out = s.full.path() + QStringLiteral("/out.csv");
    for (auto _ : state)
        benchmark::DoNotOptimize(exportCsv(QStringLiteral("BIG"), out).ok());
}
BENCHMARK(BM_ExportCsv6000)->Unit(benchmark::kMillisecond);

void BM_ImportCsv6000IntoEmptyRoot(benchmark::State& state)
{
    Setup& s = setup();
    setAppFolders(foldersUnder(s.empty.path()));
    QDir().mkpath(appFolders().data);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(appFolders().data + QStringLiteral("B/BIG.std"));
        state.ResumeTiming();
        CsvImportReport r;
        if (!ImportCsv(s.csv, QStringLiteral("BIG"), r) || r.merged != kSlots)
            state.SkipWithError("the import did not merge every row");
    }
}
BENCHMARK(BM_ImportCsv6000IntoEmptyRoot)->Unit(benchmark::kMillisecond);

void BM_DataGridLoadAndFirstPaint6000(benchmark::State& state)
{
    Setup& s = setup();
    setAppFolders(foldersUnder(s.full.path()));
    DataGridWindow window;
    window.resize(600, 450);
    window.show();
    for (auto _ : state) {
        QString ticker = QStringLiteral("BIG");
        window.LoadGridDaily(ticker);  // reads the file, fills the cells, paints the visible rows
    }
}
BENCHMARK(BM_DataGridLoadAndFirstPaint6000)->Unit(benchmark::kMillisecond);

// The parts of the two slower figures: reading the CSV rows, and the grid's cell texts.
void BM_ReadCsvRows6000(benchmark::State& state)
{
    QFile f(setup().csv);
    f.open(QIODevice::ReadOnly);
    const QByteArray text = f.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(readCsvBars(text));
}
BENCHMARK(BM_ReadCsvRows6000)->Unit(benchmark::kMillisecond);

void BM_DailyGridRowTexts6000(benchmark::State& state)
{
    Setup& s = setup();
    setAppFolders(foldersUnder(s.full.path()));
    QVector<DailyBar> bars;
    if (!LoadBars(QStringLiteral("BIG"), bars)) {
        state.SkipWithError("cannot load BIG");
        return;
    }
    for (auto _ : state)
        for (const DailyBar& bar : bars)
            benchmark::DoNotOptimize(dailyGridRow(bar));
}
BENCHMARK(BM_DailyGridRowTexts6000)->Unit(benchmark::kMillisecond);

} // namespace
