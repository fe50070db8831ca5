#include "Downloader.h"
#include "DownloaderTestSupport.h"
#include "NetTestSupport.h"
#include "ScriptedServer.h"

#include "HistoryParser.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "QuoteParser.h"
#include "RecordFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// The replies' price-file writes run on the downloader's writer thread, in the order the
// replies arrived; the window thread finishes each reply when its write is done.

namespace {

// Wednesday 3 March 2010, 18:00, local time equal to UTC.
const QDateTime kNow(QDate(2010, 3, 3), QTime(18, 0), Qt::UTC);
const QString kQuoteLine =
    R"("MSFT","3/3/2010","1:15pm",28.5,28.9,28.1,28.7,1000,+0.2,"+0.7%",N/A,N/A,N/A,N/A,N/A,N/A)";

// Holds a downloader's writer thread until released (or destroyed): the replies handed to
// the writer meanwhile wait behind it, in order.
class WriterGate {
public:
    explicit WriterGate(PriceWriter& writer)
    {
        writer.post([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_opened.wait(lock, [this] { return m_open; });
        });
    }
    ~WriterGate() { release(); }
    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// A price file that notes which thread wrote to it.
class NotedWrites {
public:
    NotedWrites()
    {
        auto noted = m_noted;
        setPriceFileOpener([noted] { return std::make_unique<File>(noted); });
    }
    ~NotedWrites() { setPriceFileOpener(nullptr); }
    QList<std::thread::id> threads() const
    {
        const std::lock_guard<std::mutex> lock(m_noted->mutex);
        return m_noted->threads;
    }

private:
    struct Noted {
        std::mutex mutex;
        QList<std::thread::id> threads;
    };
    class File final : public RecordFile {
    public:
        explicit File(std::shared_ptr<Noted> noted) : m_noted(std::move(noted)) {}

    protected:
        bool writeAt(qint64 offset, const QByteArray& data) override
        {
            {
                const std::lock_guard<std::mutex> lock(m_noted->mutex);
                m_noted->threads << std::this_thread::get_id();
            }
            return RecordFile::writeAt(offset, data);
        }

    private:
        std::shared_ptr<Noted> m_noted;
    };
    std::shared_ptr<Noted> m_noted = std::make_shared<Noted>();
};

QVector<DailyBar> historyBars(const QDate& from, const QDate& to)
{
    return readHistoryReply(historyBody(from, to), 1000).bars;
}

// A downloader over a fresh data root, asking the scripted server only for what a test
// queues (the planner queues nothing after a reply): history tables from 3 December 2009
// to 2 March 2010, and a quote of Wednesday 3 March.
class DownloaderWriterTest : public testing::Test {
protected:
    DownloaderWriterTest() : root(kNow), downloader(shell)
    {
        shell.downloader = &downloader;
        downloader.setEndpoints({server.host(), server.host(), server.host()});
        downloader.setWantedKinds(false, false);
        setDownloader(&downloader);
        server.setAnswer([](const QByteArray& request) {
            return request.startsWith("GET /table.csv") ? httpReply(historyBody(QDate(2009, 12, 3), QDate(2010, 3, 2)))
                                                        : httpReply(kQuoteLine + "\r\n");
        });
    }
    ~DownloaderWriterTest() override { setDownloader(nullptr); }

    bool pumpUntil(Downloader& d, const std::function<bool()>& done)
    {
        return QTest::qWaitFor([&] {
            d.tick();
            return done();
        }, 15000);
    }
    bool settled(Downloader& d) const
    {
        return d.storesInFlight() == 0 && d.requests().used() == 0 && d.connections().IdleSlotPercent() == 100;
    }

    TempDataRoot root;
    ScriptedServer server;
    FakeShell shell;
    Downloader downloader;
};

// A history reply that grows the file at its front (the file written anew) and a quote
// of the day after its last bar, for the same symbol, arriving while the writer is still
// busy: the file is the one that storing them one after the other, in the order they
// arrived, gives, and it holds every bar of both. Their writes ran on the writer thread.
TEST_F(DownloaderWriterTest, QuoteAndHistoryArrivingTogetherGiveTheSequentialFile)
{
    const QVector<DailyBar> start = historyBars(QDate(2010, 2, 1), QDate(2010, 2, 26));
    ASSERT_TRUE(StoreHistory("MSFT", start));
    ASSERT_TRUE(StoreHistory("SEQ", start));
    QList<DataKind> arrived;
    downloader.connections().setReplyHandler([&](const FetchReply& reply, int tReqN, int slot) {
        if (RequestQueue::isIndex(tReqN) && !reply.failed)
            arrived << downloader.requests().at(tReqN).Type;
        downloader.DownloaderReply(reply, tReqN, slot);
    });

    {
        const NotedWrites noted;
        WriterGate gate(downloader.writer());
        downloader.AddRequest(request(DataKind::History, "MSFT", 20100303));
        downloader.AddRequest(request(DataKind::Quote, "MSFT"));
        ASSERT_TRUE(pumpUntil(downloader, [&] { return downloader.storesInFlight() == 2; }));
        EXPECT_EQ(downloader.requests().used(), 2) << "both stay in the table until their writes are done";
        EXPECT_TRUE(shell.broadcasts.isEmpty());
        gate.release();
        ASSERT_TRUE(pumpUntil(downloader, [&] { return settled(downloader); }));
        const QList<std::thread::id> writers = noted.threads();
        ASSERT_FALSE(writers.isEmpty());
        for (const std::thread::id id : writers) {
            EXPECT_NE(id, std::this_thread::get_id()) << "no price file is written on the window thread";
            EXPECT_EQ(id, downloader.writer().threadId());
        }
    }
    ASSERT_EQ(arrived.size(), 2);
    EXPECT_EQ(shell.broadcasts.size(), 2);
    EXPECT_TRUE(shell.failures.isEmpty());

    // The same replies stored one after the other in the order they arrived.
    for (const DataKind kind : std::as_const(arrived)) {
        if (kind == DataKind::History) {
            ASSERT_TRUE(StoreHistory("SEQ", historyBars(QDate(2009, 12, 3), QDate(2010, 3, 2))));
        } else {
            QuoteRecord q;
            EmptyQuote(q);
            QString line = kQuoteLine;
            ASSERT_EQ(ParseStockQuote(line, q), ParseResult::Parsed);
            q.Ticker = "SEQ";
            ASSERT_TRUE(StoreQuoteBar(q));
        }
    }
    QFile stored(PriceFileName("MSFT"));
    QFile sequential(PriceFileName("SEQ"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    ASSERT_TRUE(sequential.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), sequential.readAll());

    QVector<DailyBar> bars;
    ASSERT_EQ(LoadBars("MSFT", bars).code(), StoreCode::Ok);
    ASSERT_GE(bars.size(), 2);
    EXPECT_EQ(bars.first().Date, 20100303);
    EXPECT_EQ(bars.first().Status, BarStatus::Provisional);
    EXPECT_EQ(bars[1].Date, 20100302);
    EXPECT_EQ(bars[1].Status, BarStatus::Final);
    EXPECT_EQ(bars.last().Date, 20091203);
    QString t = "MSFT";
    const QuoteRecord q = ReadQuote(FindQuote(t));
    EXPECT_EQ(q.HistoryFirst, 20091203);
    EXPECT_EQ(q.HistoryLast, arrived.first() == DataKind::History ? 20100302 : 20100303);
}

// Going off line while a reply's write waits for the writer: the write is done, the
// quote record says what the file holds, and nothing more is fetched.
TEST_F(DownloaderWriterTest, GoingOffLineKeepsAReplyAlreadyHandedToTheWriter)
{
    WriterGate gate(downloader.writer());
    downloader.AddRequest(request(DataKind::History, "ORCL", 20100303));
    ASSERT_TRUE(pumpUntil(downloader, [&] { return downloader.storesInFlight() == 1; }));
    shell.m_online = false;
    downloader.GoOffLineCleanup();
    EXPECT_EQ(downloader.requests().used(), 0);
    gate.release();
    ASSERT_TRUE(pumpUntil(downloader, [&] { return settled(downloader); }));
    QVector<DailyBar> bars;
    ASSERT_EQ(LoadBars("ORCL", bars).code(), StoreCode::Ok);
    EXPECT_EQ(bars.first().Date, 20100302);
    EXPECT_EQ(bars.last().Date, 20091203);
    QString t = "ORCL";
    EXPECT_EQ(ReadQuote(FindQuote(t)).HistoryLast, 20100302);
    EXPECT_EQ(server.requests().size(), 1);
}

// Deleting a symbol's data while its reply waits for the writer: the reply is dropped,
// so the deleted history does not come back.
TEST_F(DownloaderWriterTest, DeletingTheSymbolDropsAReplyWaitingForTheWriter)
{
    ASSERT_TRUE(StoreHistory("ORCL", historyBars(QDate(2010, 2, 1), QDate(2010, 2, 26))));
    WriterGate gate(downloader.writer());
    downloader.AddRequest(request(DataKind::History, "ORCL", 20100303));
    ASSERT_TRUE(pumpUntil(downloader, [&] { return downloader.storesInFlight() == 1; }));
    ASSERT_TRUE(DeleteSymbolData("ORCL"));
    gate.release();
    ASSERT_TRUE(pumpUntil(downloader, [&] { return settled(downloader); }));
    EXPECT_TRUE(PriceFileName("ORCL").isEmpty());
    EXPECT_TRUE(shell.broadcasts.isEmpty());
    EXPECT_TRUE(shell.failures.isEmpty());
}

// A downloader destroyed while a reply waits for its writer (the program closing):
// the reply is written before the downloader is gone, and its result, which comes
// after, changes nothing.
TEST_F(DownloaderWriterTest, ADownloaderClosedWithAStoreOnItsWayWritesItAndDropsTheResult)
{
    FakeShell own;
    auto closing = std::make_unique<Downloader>(own);
    closing->setEndpoints({server.host(), server.host(), server.host()});
    closing->setWantedKinds(false, false);
    auto gate = std::make_unique<WriterGate>(closing->writer());
    closing->AddRequest(request(DataKind::History, "ORCL", 20100303));
    ASSERT_TRUE(pumpUntil(*closing, [&] { return closing->storesInFlight() == 1; }));
    gate->release();
    closing.reset();
    gate.reset();
    QCoreApplication::sendPostedEvents();
    QVector<DailyBar> bars;
    ASSERT_EQ(LoadBars("ORCL", bars).code(), StoreCode::Ok);
    EXPECT_EQ(bars.size(), historyBars(QDate(2009, 12, 3), QDate(2010, 3, 2)).size());
    EXPECT_TRUE(own.broadcasts.isEmpty());
    EXPECT_TRUE(own.failures.isEmpty());
}

} // namespace
