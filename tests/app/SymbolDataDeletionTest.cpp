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
        q.DetailsUpdated = toDateSerial(kNow);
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

// A price file the program grew past what a chart holds is its own data: the chart
// shows its newest slots and nobody is asked to delete it. A file far larger than any
// price file is not read, and is still left where it is.
TEST_F(SymbolDataDeletion, ChartLoadNeverOffersToDeleteAnOversizedFile)
{
    const qint32 friday = 20100226;
    const qint32 first = AddWeekdaysJulian(friday, -ChartModel::kMaxBars);
    storeSymbol("BIG", 1, friday, first, friday);
    const QString path = PriceFileName(QString("BIG"));
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(CountBars(path), ChartModel::kMaxBars + 1);
    const QByteArray before = fileBytes(path);

    QVector<DailyBar> bars;
    EXPECT_TRUE(loadChartBars("BIG", bars));
    ASSERT_EQ(bars.size(), ChartModel::kMaxBars);
    EXPECT_EQ(bars.first().Date, friday) << "the newest slots are shown";
    EXPECT_TRUE(root.dialogs().entries().isEmpty());
    EXPECT_EQ(fileBytes(path), before);

    QFile file(path);
    ASSERT_TRUE(file.resize(432 + qint64(kMaxReadableSlots + 1) * 36));
    const StoreResult huge = loadChartBars("BIG", bars);
    EXPECT_EQ(huge.code(), StoreCode::TooLarge);
    EXPECT_TRUE(huge.message().contains(path)) << huge.message().toStdString();
    EXPECT_TRUE(bars.isEmpty());
    EXPECT_TRUE(root.dialogs().entries().isEmpty());
    EXPECT_TRUE(QFile::exists(path));
}

// A damaged file met while storing downloaded bars takes none of them and stays; the
// downloader reports it and hands the decision to the window.
TEST_F(SymbolDataDeletion, CorruptFileMetWhileStoringIsReportedAndKept)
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
    const QByteArray before = fileBytes(path);

    const StoreResult stored = StoreHistory("ABC", {barOn(20100301), barOn(20100302)});
    EXPECT_EQ(stored.code(), StoreCode::Damaged);
    EXPECT_TRUE(root.dialogs().entries().isEmpty());
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(record("ABC").HistoryCount, 41) << "the record still describes the file";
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
    EXPECT_TRUE(root.dialogs().messages().isEmpty()) << "the downloader reports in the status strip";
    ASSERT_EQ(shell.failures.size(), 1);
    EXPECT_EQ(shell.failures[0].first, QString("ORCL"));
    EXPECT_TRUE(shell.failures[0].second.contains("permission denied")) << shell.failures[0].second.toStdString();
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
