/*
 * Times the price-file store on generated daily bars: merging a 90-bar block behind or in front of
 * a 6000-bar file, back-filling a 4,567-bar reply behind one provisional bar, and loading a whole
 * file. Each fixture builds its file image once in memory, as a zeroed header area followed by the
 * encoded bars in date order. It points the app folders at a temporary directory and writes the
 * image there, so the benchmarks can then name the file by symbol alone. The writing benchmarks
 * change the file, so each iteration first calls restore, with timing paused, to rewrite the saved
 * image.
 */
#include "AppFolders.h"
#include "PriceFile.h"
#include "RecordFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kSlots = 6000;
constexpr int kBlock = 90;

// Packs a date as a decimal yyyymmdd number, e.g. 2 Jan 1981 gives 19810102; the fixtures split it
// back with / 10000, / 100 % 100 and % 100.
qint32 julianOf(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

// `count` weekdays from `first` on, one bar each.
QVector<DailyBar> weekdayBars(QDate first, int count)
{
    QVector<DailyBar> bars;
    for (QDate d = first; bars.size() < count; d = d.addDays(1)) {
        // Saturdays and Sundays (dayOfWeek 6 and 7) get no bar, so `count` bars span more calendar
        // days than `count`.
        if (d.dayOfWeek() > 5)
            continue;
        // The base price cycles through 20 to 69, e.g. the 51st bar starts again at 20.
        const float p = 20.0f + float(bars.size() % 50);
        bars.append(DailyBar{julianOf(d), p, p + 1, p - 1, p + 0.5f, 1e6f, BarStatus::Final, 0, 0});
    }
    return bars;
}

// A data folder holding BIG.std: 6000 final bars on consecutive weekdays from 2 Jan 1981.
class BigFile {
public:
    BigFile()
    {
        setAppFolders(foldersUnder(m_root.path()));
        QDir().mkpath(appFolders().data + "B");
        m_path = appFolders().data + "B/BIG.std";
        const QVector<DailyBar> bars = weekdayBars(QDate(1981, 1, 2), kSlots);
        // The bars follow a zeroed header area, oldest first.
        m_bytes = QByteArray(kHeaderAreaSize, '\0');
        for (const DailyBar& b : bars)
            m_bytes += encodeBar(b);
        m_first = bars.first().Date;
        // The first date after the last bar; weekdayBars skips on to a weekday when it falls on a
        // weekend.
        m_next = QDate(bars.last().Date / 10000, bars.last().Date / 100 % 100, bars.last().Date % 100).addDays(1);
        // Writes the file once at construction, so it exists before any benchmark runs.
        restore();
    }
    // Rewrites the whole file from the saved image, undoing what the previous iteration stored.
    void restore() const
    {
        QFile f(m_path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(m_bytes);
    }
    qint32 first() const { return m_first; }
    QDate dayAfterLast() const { return m_next; }

private:
    QTemporaryDir m_root;
    QString m_path;
    QByteArray m_bytes;
    qint32 m_first = 0;
    QDate m_next;
};

BigFile& bigFile()
{
    // Built on first use and shared by every benchmark here; its temporary directory lasts until
    // the program exits.
    static BigFile file;
    return file;
}

void BM_StoreHistoryAppended(benchmark::State& state)
{
    BigFile& file = bigFile();
    // 90 bars dated after every bar in the file.
    const QVector<DailyBar> block = weekdayBars(file.dayAfterLast(), kBlock);
    for (auto _ : state) {
        // Only StoreHistory is timed; the rewrite of the file is not.
        state.PauseTiming();
        file.restore();
        state.ResumeTiming();
        benchmark::DoNotOptimize(StoreHistory(QStringLiteral("BIG"), block));
    }
}
BENCHMARK(BM_StoreHistoryAppended)->Unit(benchmark::kMicrosecond);

void BM_StoreHistoryShiftedInFront(benchmark::State& state)
{
    BigFile& file = bigFile();
    const QDate first(file.first() / 10000, file.first() / 100 % 100, file.first() % 100);
    // 140 days back is 20 whole weeks, so 100 weekdays; the 90 new bars therefore end 10 weekdays
    // before the file's first bar, and all come ahead of it.
    const QVector<DailyBar> block = weekdayBars(first.addDays(-140), kBlock);
    for (auto _ : state) {
        state.PauseTiming();
        file.restore();
        state.ResumeTiming();
        benchmark::DoNotOptimize(StoreHistory(QStringLiteral("BIG"), block));
    }
}
BENCHMARK(BM_StoreHistoryShiftedInFront)->Unit(benchmark::kMicrosecond);

// The main window's back-fill: the quote's provisional bar arrives first, then a reply
// of 4,567 bars (1 October 2008 on) grows the file at the front.
class QuoteOnlyFile {
public:
    // The current folders are saved first and put back by the destructor.
    QuoteOnlyFile() : m_saved(appFolders())
    {
        setAppFolders(foldersUnder(m_root.path()));
        QDir().mkpath(appFolders().data + "Q");
        m_path = appFolders().data + "Q/QUOTE.std";
        reply = weekdayBars(QDate(2008, 10, 1), 4567);
        const QDate last(reply.last().Date / 10000, reply.last().Date / 100 % 100, reply.last().Date % 100);
        // The first weekday at least three days after the reply's last bar, so the quote comes
        // after the whole reply.
        DailyBar quote = weekdayBars(last.addDays(3), 1).first();
        quote.Status = BarStatus::Provisional;
        // The file starts with only this one provisional bar; the reply must go in front of it.
        m_bytes = QByteArray(kHeaderAreaSize, '\0') + encodeBar(quote);
    }
    ~QuoteOnlyFile() { setAppFolders(m_saved); }
    void restore() const
    {
        QFile f(m_path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(m_bytes);
    }
    QVector<DailyBar> reply;

private:
    const AppFolders m_saved;
    QTemporaryDir m_root;
    QString m_path;
    QByteArray m_bytes;
};

// The reply merged in memory and written in one piece (StoreHistory).
void BM_BackFillBehindAQuote(benchmark::State& state)
{
    QuoteOnlyFile file;
    for (auto _ : state) {
        state.PauseTiming();
        file.restore();
        state.ResumeTiming();
        benchmark::DoNotOptimize(StoreHistory(QStringLiteral("QUOTE"), file.reply));
    }
    state.SetItemsProcessed(state.iterations() * file.reply.size());
}
BENCHMARK(BM_BackFillBehindAQuote)->Unit(benchmark::kMillisecond);

// The same reply merged one bar at a time (MergeBar), as the store did before: the
// figure to hold the one above against.
void BM_BackFillBehindAQuoteBarByBar(benchmark::State& state)
{
    QuoteOnlyFile file;
    for (auto _ : state) {
        state.PauseTiming();
        file.restore();
        state.ResumeTiming();
        // Opening and closing the file are timed along with the 4,567 merges.
        PriceFileInfo info = GetFileInfo(QStringLiteral("QUOTE"));
        for (const DailyBar& bar : std::as_const(file.reply))
            benchmark::DoNotOptimize(MergeBar(info, bar));
        ClosePriceFile(info);
    }
    state.SetItemsProcessed(state.iterations() * file.reply.size());
}
BENCHMARK(BM_BackFillBehindAQuoteBarByBar)->Unit(benchmark::kMillisecond);

void BM_LoadBars(benchmark::State& state)
{
    // Rewrites the file, which the StoreHistory benchmarks may have changed if they ran before.
    bigFile().restore();
    // Reused across iterations, so LoadBars refills the same vector.
    QVector<DailyBar> bars;
    for (auto _ : state) {
        if (!LoadBars(QStringLiteral("BIG"), bars, 6001)) {
            state.SkipWithError("cannot load BIG");
            return;
        }
        benchmark::DoNotOptimize(bars.data());
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(BM_LoadBars)->Unit(benchmark::kMicrosecond);

// The same load done a record at a time, for comparison.
void BM_LoadBarsRecordByRecord(benchmark::State& state)
{
    bigFile().restore();
    const QString path = PriceFileName(QStringLiteral("BIG"));
    QVector<DailyBar> bars(kSlots);
    for (auto _ : state) {
        auto file = OpenPriceFileReadOnly(path);
        // Opening and counting are timed in each iteration as well.
        const int count = CountBars(path);
        for (int i = 0; i < count; ++i)
            bars[i] = ReadBar(*file, kFirstSlotRecord + count - 1 - i);
        benchmark::DoNotOptimize(bars.data());
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(BM_LoadBarsRecordByRecord)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
