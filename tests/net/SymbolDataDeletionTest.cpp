#include "FileError.h"
#include "ChartModel.h"
#include "Downloader.h"
#include "DownloaderTestSupport.h"
#include "NetTestSupport.h"

#include "Dates.h"
#include "PriceFile.h"
#include "QuoteIndex.h"

#include <cerrno>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Wednesday 3 March 2010, 18:00, local time equal to UTC.
const QDateTime kNow(QDate(2010, 3, 3), QTime(18, 0), Qt::UTC);

DownloadRequest quoteRequest(const QString& ticker)
{
    DownloadRequest r;
    r.Type = DataKind::Quote;
    r.Ticker = ticker;
    return r;
}

DailyBar barOn(qint32 date)
{
    DailyBar b;
    b.Date = date;
    b.Open = b.High = b.Low = b.Close = 5;
    b.Volume = 1000;
    return b;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data root with an installed downloader that never fetches: what deleting a
// symbol's data does to its price file, its quote record and the request table.
class SymbolDataDeletion : public testing::Test {
protected:
    SymbolDataDeletion() : root(kNow), downloader(shell) { setDownloader(&downloader); }
    ~SymbolDataDeletion() override
    {
        setPriceFileRemover(nullptr);
        setDownloader(nullptr);
    }

    // Stores a quote record for `ticker` whose history was last loaded `historyAgeDays`
    // days ago and ends on `historyLast`, with bars from `first` to `last` in its file.
    void storeSymbol(const QString& ticker, int historyAgeDays, qint32 historyLast, qint32 first, qint32 last)
    {
        QuoteRecord q;
        EmptyQuote(q);
        q.Ticker = ticker;
        q.LastPrice = 12.0f;
        q.QuoteUpdated = toDateSerial(kNow);
        EXPECT_TRUE(StoreQuote(q, DataKind::Quote));
        q.HistoryCount = 41;
        q.HistoryFirst = first;
        q.HistoryLast = historyLast;
        q.HistoricalUpdated = toDateSerial(kNow.addDays(-historyAgeDays));
        EXPECT_TRUE(StoreQuote(q, DataKind::History));
        EXPECT_TRUE(StoreHistory(ticker, {barOn(first), barOn(last)}));
    }
    QuoteRecord record(const QString& ticker)
    {
        QString t = ticker;
        return ReadQuote(FindQuote(t));
    }
    // The requests in the table that are not free, as "type ticker".
    QStringList table() const
    {
        QStringList out;
        for (int i = 0; i < RequestQueue::kSize; ++i) {
            const DownloadRequest& r = downloader.requests().at(i);
            if (r.Status != RequestStatus::Free)
                out << QString("%1 %2").arg(int(r.Type)).arg(r.Ticker);
        }
        return out;
    }

    TempDataRoot root;
    FakeShell shell;
    Downloader downloader;
};

// A price file of more slots than a chart holds is offered for deletion; deleting it
// forgets the symbol's data as the Data menu does.
TEST_F(SymbolDataDeletion, ChartLoadDeletesAnOversizedFileOnlyWhenTheUserAgrees)
{
    struct Row {
        const char* name;
        Answer answer;
        bool deleted;
    };
    const Row rows[] = {{"cancelled", Answer::Cancel, false}, {"agreed", Answer::Ok, true}};
    const qint32 friday = 20100226;
    const qint32 first = AddWeekdaysJulian(friday, -ChartModel::kMaxBars);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        root.dialogs().clear();
        downloader.ClearRequests();
        storeSymbol("BIG", 1, friday, first, friday);
        const QString path = PriceFileName(QString("BIG"));
        ASSERT_FALSE(path.isEmpty());
        const QuoteRecord before = record("BIG");
        downloader.AddRequest(quoteRequest("BIG"));
        downloader.AddRequest(quoteRequest("MSFT"));

        root.dialogs().queueAnswer(row.answer);
        QVector<DailyBar> bars{barOn(friday)};
        const StoreResult load = loadChartBars("BIG", bars);

        EXPECT_EQ(load.code(), StoreCode::TooLarge);
        EXPECT_TRUE(bars.isEmpty());
        ASSERT_EQ(root.dialogs().entries().size(), 1);
        EXPECT_EQ(root.dialogs().entries()[0].kind, ScriptedDialogs::Kind::Ask);
        EXPECT_EQ(root.dialogs().entries()[0].text, QString("BIG.std file is corupt\r\nDelete this file"));

        EXPECT_EQ(QFile::exists(path), !row.deleted);
        const QuoteRecord after = record("BIG");
        EXPECT_EQ(after.HistoryCount, row.deleted ? 0 : before.HistoryCount);
        EXPECT_EQ(after.HistoryFirst, row.deleted ? 0 : before.HistoryFirst);
        EXPECT_EQ(after.HistoryLast, row.deleted ? 0 : before.HistoryLast);
        EXPECT_EQ(after.HistoricalUpdated, row.deleted ? 0.0 : before.HistoricalUpdated);
        EXPECT_EQ(after.QuoteUpdated, row.deleted ? 0.0 : before.QuoteUpdated);
        EXPECT_EQ(after.LastPrice, 12.0f) << "the quote itself is kept";
        EXPECT_EQ(table(), row.deleted ? QStringList{"1 MSFT"} : (QStringList{"1 BIG", "1 MSFT"}));
    }
}

// A file found corrupt while merging goes the same way: the record no longer claims the
// history it held, so the planner loads it again.
TEST_F(SymbolDataDeletion, CorruptFileMetWhileStoringForgetsTheHistory)
{
    storeSymbol("ABC", 1, 20100225, 20100222, 20100225);
    const QString path = PriceFileName(QString("ABC"));
    ASSERT_FALSE(path.isEmpty());
    {
        // Slots 0 to 2 emptied: the file has no anchor.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(12 * 36));
        ASSERT_EQ(f.write(QByteArray(3 * 36, '\0')), 3 * 36);
    }
    downloader.AddRequest(quoteRequest("ABC"));
    downloader.AddRequest(quoteRequest("MSFT"));

    EXPECT_FALSE(StoreHistory("ABC", {barOn(20100301), barOn(20100302)}));
    EXPECT_EQ(root.dialogs().messages(), QStringList{path + " is corupt...deleting"});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(record("ABC").HistoryCount, 0);
    EXPECT_EQ(record("ABC").HistoricalUpdated, 0.0);
    EXPECT_EQ(table(), QStringList{"1 MSFT"});
}

// Stale history is loaded again from scratch; when its file cannot be deleted the user
// is told why, and neither the file, its record nor the table moves on as if it had been.
TEST_F(SymbolDataDeletion, StaleHistoryWhoseFileCannotBeDeletedIsReportedAndNothingIsQueued)
{
    storeSymbol("ORCL", 29, 20100129, 20090102, 20100129);
    const QString path = PriceFileName(QString("ORCL"));
    ASSERT_FALSE(path.isEmpty());
    const QByteArray bytesBefore = fileBytes(path);
    const QuoteRecord before = record("ORCL");
    downloader.AddRequest(quoteRequest("ORCL"));
    QStringList refused;
    setPriceFileRemover([&](const QString& p, QString* error) {
        refused << p;
        *error = FileError::cause(EPERM);
        return false;
    });

    EXPECT_FALSE(downloader.UpdateTicker("ORCL"));
    EXPECT_EQ(refused, QStringList{path});
    EXPECT_EQ(root.dialogs().messages(),
              QStringList{"The price file cannot be deleted: " + path + ": permission denied; it keeps its data."});
    EXPECT_TRUE(table().isEmpty()) << "no history and no quote is fetched into the old file";
    EXPECT_EQ(fileBytes(path), bytesBefore);
    const QuoteRecord after = record("ORCL");
    EXPECT_EQ(after.HistoricalUpdated, before.HistoricalUpdated);
    EXPECT_EQ(after.HistoryLast, before.HistoryLast);
    EXPECT_EQ(after.HistoryCount, before.HistoryCount);
    EXPECT_EQ(after.QuoteUpdated, before.QuoteUpdated);

    // Once the file can go, the next pass deletes it and loads the history again.
    setPriceFileRemover(nullptr);
    root.dialogs().clear();
    EXPECT_TRUE(downloader.UpdateTicker("ORCL"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(record("ORCL").HistoricalUpdated, 0.0);
    EXPECT_EQ(table(), QStringList{"2 ORCL"});
    EXPECT_TRUE(root.dialogs().messages().isEmpty());
}

} // namespace
