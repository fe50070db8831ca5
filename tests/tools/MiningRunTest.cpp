// The list-wide tool windows over a whole synthetic market: the runs go on a worker, the
// window thread stays free, Stop and closing the window end a run, and the windows show
// what the engines (and so the commands) give.

#include "ChartGen.h"
#include "Dates.h"
#include "MiningForm.h"
#include "MiningForm5.h"
#include "MiningTestSupport.h"
#include "MoveFinder.h"
#include "PriceFile.h"
#include "QuoteIndexScope.h"
#include "StallCheck.h"
#include "SyntheticMarket.h"
#include "QuietToolHost.h"
#include "ToolsTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <ctime>
#include <functional>
#include <memory>

namespace {

constexpr int kMarket = 3387;
// Enough days that a run held on the window thread would hold it for well over the
// 50 ms the stall checks allow, even on a fast machine.
constexpr int kDays = 1200;

QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; list && i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

class MiningRun : public MiningTest {
protected:
    // The market written, quotes and all, and listed as "Market", the only list. False
    // when something could not be written.
    bool writeListedMarket()
    {
        SyntheticMarket market;
        market.symbols = kMarket;
        market.days = kDays;
        market.newest = 20040312;  // the Friday before the clock's Monday
        market.listName = QStringLiteral("Market");
        QString error;
        const bool written = market.write(&error);
        EXPECT_TRUE(written) << error.toStdString();
        m_symbols = market.symbolList();
        return written;
    }

    // Clicks "Trade List" and waits for the run; the window thread's stalls meanwhile.
    QString runWatched(QWidget* window, ListRun* run)
    {
        StallWatch watch(50);
        QTest::mouseClick(child<QPushButton>(window, "Command2"), Qt::LeftButton);
        if (!waitForRun(run))
            return QStringLiteral("the run did not finish");
        return busyStalls(watch);
    }

    QuoteIndexScope m_index{appFolders().data + QStringLiteral("Index4.dat")};
    QStringList m_symbols;
    QuietToolHost m_host;
};

TEST_F(MiningRun, WholeMarketRunsKeepTheWindowFreeAndShowWhatTheEnginesGive)
{
    ASSERT_TRUE(writeListedMarket());
    const qint32 today = DateToJulian(Today());
    {
        SCOPED_TRACE("back tester");
        BackTester engine;
        for (const QString& symbol : m_symbols)
            engine.testSymbol(symbol, BackTestParams(), today);
        ASSERT_GT(engine.list5().size(), 100);

        MiningForm form(&m_host);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(runWatched(&form, form.listRun()), QString());
        EXPECT_EQ(items(child<QListWidget>(&form, "List3")), engine.list3());
        EXPECT_EQ(child<QLineEdit>(&form, "Text2")->text(), engine.text2());
        EXPECT_EQ(items(child<QListWidget>(&form, "List4")), engine.list4());
        EXPECT_EQ(items(child<QListWidget>(&form, "List5")), engine.list5());
        EXPECT_EQ(form.tester().totalTrades(), engine.totalTrades());
        EXPECT_EQ(child<QProgressBar>(&form, "prgRun")->text(), QStringLiteral("3387 of 3387 symbols"));
        EXPECT_FALSE(child<QPushButton>(&form, "cmdStop")->isEnabled());
        EXPECT_EQ(form.list1()->currentRow(), kMarket - 1);
    }
    {
        SCOPED_TRACE("move finder");
        QStringList lines;
        MoveScratch scratch;
        for (const QString& symbol : m_symbols)
            lines << scanMoves(symbol, scratch).lines;
        ASSERT_FALSE(lines.isEmpty());

        ChartGen window(&m_host);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(runWatched(&window, window.listRun()), QString());
        EXPECT_EQ(items(child<QListWidget>(&window, "List5")), lines);
    }
    {
        SCOPED_TRACE("sentiment");
        SentimentTester engine;
        for (const QString& symbol : m_symbols)
            engine.testSymbol(symbol, 0, nullptr);
        ASSERT_GT(engine.counted(), 100);

        MiningForm5 form(&m_host, nullptr);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(runWatched(&form, form.listRun()), QString());
        EXPECT_EQ(child<QLineEdit>(&form, "txtBulls")->text(), engine.bulls());
        EXPECT_EQ(child<QLineEdit>(&form, "txtBears")->text(), engine.bears());
        EXPECT_EQ(child<QLineEdit>(&form, "txtSentiment")->text(), engine.sentiment());
        EXPECT_EQ(form.tester().counted(), engine.counted());
        // A whole run stores its figures as the list's bar (a stopped one does not).
        ASSERT_NE(engine.dataDate(), 0);
        EXPECT_FALSE(PriceFileName(QStringLiteral("MARKET")).isEmpty());
    }
}

// Processor time of the calling thread and of the whole process, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The stall checks above catch a run held on the window thread only as long as the run
// is longer than they allow, which depends on the machine. Whatever its speed, with one
// tool thread the engine's work is the worker's: the window thread, which only shows
// the results, takes a small share of the processor time a run costs.
TEST_F(MiningRun, TheWorkerDoesTheEnginesWorkWhateverTheMachine)
{
    ASSERT_TRUE(writeListedMarket());
    const ThreadsScope oneThread(1);
    struct Row {
        const char* name;
        std::function<MiningWindow*()> make;
    };
    const Row rows[] = {
        {"back tester", [this] { return new MiningForm(&m_host); }},
        {"move finder", [this] { return new ChartGen(&m_host); }},
        {"sentiment", [this] { return new MiningForm5(&m_host, nullptr); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<MiningWindow> window(row.make());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const double windowStart = threadCpuMs();
        const double processStart = processCpuMs();
        QTest::mouseClick(child<QPushButton>(window.get(), "Command2"), Qt::LeftButton);
        ASSERT_TRUE(waitForRun(window->listRun()));
        const double windowCpu = threadCpuMs() - windowStart;
        const double processCpu = processCpuMs() - processStart;
        EXPECT_EQ(window->listRun()->done(), kMarket);
        EXPECT_LT(windowCpu, processCpu / 2) << "window thread " << windowCpu << " ms of " << processCpu << " ms";
    }
}

// Stop ends the run after the symbols in hand: the window shows the results of the
// first symbols of the list, exactly as many as its bar counts, keeps nothing of the
// rest (a stopped sentiment run stores no bar), and takes the next run.
TEST_F(MiningRun, StopEndsTheRunWithTheResultsOfTheSymbolsTested)
{
    ASSERT_TRUE(writeListedMarket());
    const qint32 today = DateToJulian(Today());
    struct Row {
        const char* name;
        std::function<MiningWindow*()> make;
        // Checks the window against the engine over `tested`, the symbols it says it did.
        std::function<void(MiningWindow*, const QStringList& tested)> check;
    };
    const Row rows[] = {
        {"back tester", [this] { return new MiningForm(&m_host); },
         [today](MiningWindow* w, const QStringList& tested) {
             BackTester engine;
             for (const QString& symbol : tested)
                 engine.testSymbol(symbol, BackTestParams(), today);
             EXPECT_EQ(items(child<QListWidget>(w, "List3")), engine.list3());
             EXPECT_EQ(items(child<QListWidget>(w, "List4")), engine.list4());
             EXPECT_EQ(items(child<QListWidget>(w, "List5")), engine.list5());
             EXPECT_EQ(static_cast<MiningForm*>(w)->tester().totalTrades(), engine.totalTrades());
         }},
        {"move finder", [this] { return new ChartGen(&m_host); },
         [](MiningWindow* w, const QStringList& tested) {
             QStringList lines;
             MoveScratch scratch;
             for (const QString& symbol : tested)
                 lines << scanMoves(symbol, scratch).lines;
             EXPECT_EQ(items(child<QListWidget>(w, "List5")), lines);
         }},
        {"sentiment", [this] { return new MiningForm5(&m_host, nullptr); },
         [](MiningWindow* w, const QStringList& tested) {
             SentimentTester engine;
             for (const QString& symbol : tested)
                 engine.testSymbol(symbol, 0, nullptr);
             EXPECT_EQ(child<QLineEdit>(w, "txtBulls")->text(), engine.bulls());
             EXPECT_EQ(child<QLineEdit>(w, "txtSentiment")->text(), engine.sentiment());
             EXPECT_EQ(static_cast<MiningForm5*>(w)->tester().counted(), engine.counted());
             EXPECT_TRUE(PriceFileName(QStringLiteral("MARKET")).isEmpty());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<MiningWindow> window(row.make());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Stop is clicked as soon as the first results are shown. Should the worker end
        // the whole list before that (a quick engine on a machine busy elsewhere), the
        // run is started again, without the bar the whole run stored.
        int done = kMarket;
        for (int attempt = 0; attempt < 10 && done == kMarket; ++attempt) {
            if (const QString bar = PriceFileName(QStringLiteral("MARKET")); !bar.isEmpty())
                ASSERT_TRUE(QFile::remove(bar));
            window->list1()->setCurrentRow(0);
            QSignalSpy finished(window->listRun(), &ListRun::finished);
            QPushButton* const stop = child<QPushButton>(window.get(), "cmdStop");
            const QMetaObject::Connection stopper =
                QObject::connect(window->listRun(), &ListRun::progress, stop, [stop](int shown) {
                    if (shown > 0 && stop->isEnabled())
                        stop->click();
                });
            QTest::mouseClick(child<QPushButton>(window.get(), "Command2"), Qt::LeftButton);
            EXPECT_FALSE(child<QPushButton>(window.get(), "Command2")->isEnabled());
            EXPECT_TRUE(stop->isEnabled());
            const bool ended = finished.wait();
            QObject::disconnect(stopper);
            ASSERT_TRUE(ended);
            done = window->listRun()->done();
            EXPECT_EQ(finished.first().first().toBool(), done < kMarket);
        }
        ASSERT_GT(done, 0);
        ASSERT_LT(done, kMarket);

        row.check(window.get(), m_symbols.mid(0, done));
        EXPECT_EQ(child<QProgressBar>(window.get(), "prgRun")->text(),
                  QStringLiteral("%1 of 3387 symbols").arg(done));
        EXPECT_TRUE(child<QPushButton>(window.get(), "Command2")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(window.get(), "cmdStop")->isEnabled());

        // The next run starts where the selection is: from the first symbol, the whole list.
        window->list1()->setCurrentRow(0);
        QTest::mouseClick(child<QPushButton>(window.get(), "Command2"), Qt::LeftButton);
        ASSERT_TRUE(waitForRun(window->listRun()));
        EXPECT_EQ(window->listRun()->done(), kMarket);
    }
}

// Closing a window in the middle of a run stops the worker and waits for it; what it
// sent after that never reaches the window.
TEST_F(MiningRun, ClosingTheWindowMidRunEndsTheRun)
{
    ASSERT_TRUE(writeListedMarket());
    for (const char* kind : {"back tester", "move finder", "sentiment"}) {
        SCOPED_TRACE(kind);
        MiningWindow* window = nullptr;
        if (kind == std::string("back tester"))
            window = new MiningForm(&m_host);
        else if (kind == std::string("move finder"))
            window = new ChartGen(&m_host);
        else
            window = new MiningForm5(&m_host, nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        const QPointer<MiningWindow> alive(window);
        QSignalSpy progress(window->listRun(), &ListRun::progress);
        QTest::mouseClick(child<QPushButton>(window, "Command2"), Qt::LeftButton);
        ASSERT_TRUE(progress.wait());
        window->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
    }
}

// A list of 20,000 symbols loads without holding the window.
TEST_F(MiningRun, ALongListLoadsWithoutStalling)
{
    writeList("Pair", {"A000", "A001"});
    QStringList many;
    for (int i = 0; i < 20000; ++i)
        many << QStringLiteral("Z%1").arg(i, 5, 10, QLatin1Char('0'));
    writeList("Many", many);
    MiningForm form(&m_host);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    StallWatch watch(50);
    QComboBox* combo = form.combo1();
    QMetaObject::invokeMethod(
        combo, [combo] { emit combo->textActivated(QStringLiteral("Many.txt")); }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.list1()->count() == 20000; }));
    EXPECT_EQ(busyStalls(watch), QString());
    EXPECT_EQ(form.list1()->item(19999)->text(), QStringLiteral("Z19999"));
}

} // namespace
