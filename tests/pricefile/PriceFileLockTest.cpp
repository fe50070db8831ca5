#include "PriceFile.h"
#include "PriceFileLock.h"
#include "PriceTestSupport.h"

#include "Dates.h"
#include "QuoteRecord.h"

#include <QDate>

#include <atomic>
#include <thread>

namespace {

qint32 julianOf(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

QDate weekdayAfter(QDate d)
{
    do
        d = d.addDays(1);
    while (d.dayOfWeek() > 5);
    return d;
}

QDate weekdayBefore(QDate d)
{
    do
        d = d.addDays(-1);
    while (d.dayOfWeek() > 5);
    return d;
}

} // namespace

// Two writers of one price file on two threads: history replies that reach before the
// file's first day (the file written beside and renamed over) and quotes whose
// provisional bars go after its last (written in place). Each writer's read, merge and
// write of the file runs whole, so every bar that either of them stored is in the file.
TEST_F(PriceFileTest, WritersOfOneFileOnTwoThreadsLoseNothing)
{
    constexpr int kRounds = 25;
    const QDate first(2004, 3, 1);
    const QDate last(2004, 3, 5);
    QVector<DailyBar> week;
    for (QDate d = first; d <= last; d = weekdayAfter(d))
        week << barOn(julianOf(d));
    ASSERT_TRUE(StoreHistory("MSFT", week));
    const double today = Today();

    // The history writer: a day before the file's first day, each round, stored with
    // the header day handed in (a store off the clock's thread).
    QVector<qint32> older;
    for (QDate d = weekdayBefore(first); older.size() < kRounds; d = weekdayBefore(d))
        older << julianOf(d);
    std::vector<StoreResult> historyResults(kRounds);
    std::atomic<bool> historyDone{false};
    std::thread history([&] {
        for (int i = 0; i < kRounds; ++i)
            historyResults[std::size_t(i)] = StoreHistory("MSFT", {barOn(older[i])}, today);
        historyDone = true;
    });
    // The quote writer, here, for as long as the history writer runs: a provisional bar
    // after the file's last day, each round.
    QVector<qint32> newer;
    QDate d = last;
    while (!historyDone && newer.size() < 4000) {
        d = weekdayAfter(d);
        QuoteRecord quote;
        quote.Ticker = "MSFT";
        quote.LastTraded = toDateSerial(d);
        quote.Open = quote.High = quote.Low = quote.LastPrice = 10.0f + float(newer.size() % 100);
        quote.Volume = 100;
        if (const StoreResult stored = StoreQuoteBar(quote); !stored) {
            ADD_FAILURE() << julianOf(d) << ": " << stored.message().toStdString();
            break;
        }
        newer << julianOf(d);
    }
    history.join();
    for (int i = 0; i < kRounds; ++i)
        EXPECT_TRUE(historyResults[std::size_t(i)]) << historyResults[std::size_t(i)].message().toStdString();

    QVector<DailyBar> bars;
    ASSERT_EQ(LoadBars("MSFT", bars).code(), StoreCode::Ok);
    QHash<qint32, BarStatus> stored;
    for (const DailyBar& bar : std::as_const(bars))
        if (!bar.isEmpty())
            stored.insert(bar.Date, bar.Status);
    EXPECT_EQ(stored.size(), week.size() + older.size() + newer.size());
    for (const qint32 date : std::as_const(older))
        EXPECT_EQ(stored.value(date, BarStatus::Empty), BarStatus::Final) << date;
    for (const DailyBar& bar : std::as_const(week))
        EXPECT_EQ(stored.value(bar.Date, BarStatus::Empty), BarStatus::Final) << bar.Date;
    for (const qint32 date : std::as_const(newer))
        EXPECT_EQ(stored.value(date, BarStatus::Empty), BarStatus::Provisional) << date;
}

// A writer that holds a file may take it again on its own thread (a store that reads
// the file it has just written under the same hold).
TEST_F(PriceFileTest, AWriterMayTakeTheFileItHoldsAgain)
{
    const PriceFileLock outer("MSFT");
    {
        const PriceFileLock inner("msft ");
        EXPECT_TRUE(StoreHistory("MSFT", {barOn(20040312)}));
    }
    std::thread other([] { const PriceFileLock another("ORCL"); });
    other.join();
    EXPECT_EQ(GetFirstDate("MSFT"), 20040312);
}
