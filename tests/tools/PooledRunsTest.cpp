// The list-wide commands print the same, byte for byte, whether their symbols run on
// the calling thread alone or on a pool; and the engines' list runs add up what their
// one-symbol calls add up.

#include "AppFolders.h"
#include "BackTest.h"
#include "Clock.h"
#include "Dialogs.h"
#include "ListPool.h"
#include "PriceFile.h"
#include "QuoteIndexScope.h"
#include "ScopedGlobals.h"
#include "Sentiment.h"
#include "SyntheticMarket.h"
#include "ToolCommands.h"
#include "ToolsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

// Holds the exit status and both streams of one tool run; the defaulted equality compares all
// three, so a one-thread run and a pooled run are checked in one step. The status stays -1 until
// run() stores the return of runTools.
struct Printed {
    int status = -1;
    QString out;
    QString err;
    friend bool operator==(const Printed&, const Printed&) = default;
};

// A market of 300 symbols of 700 slots ending Tuesday 16 March 2004, the clock on that
// day, and in the list beside the market's symbols: one without a file, one whose file
// is damaged halfway, one of a few days' history, and names the tools pass over.
class PooledRuns : public ::testing::Test {
protected:
    // An ASSERT that fails here returns from SetUp, and gtest then skips the test body.
    void SetUp() override
    {
        // Stops before any price file is written when the index under the data folder did not
        // open.
        ASSERT_TRUE(m_index.isOpen());
        m_market.symbols = 300;
        m_market.days = 700;
        m_market.newest = 20040316;
        QString error;
        ASSERT_TRUE(m_market.write(&error)) << error.toStdString();

        // A bad date in slot 350 of one file.
        const QString damaged = PriceFileName(SyntheticMarket::symbol(77));
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The offset is the header area plus 350 whole bars, so the four bytes land at the start
        // of slot 350 and slots 0 to 349 stay as the market wrote them.
        ASSERT_TRUE(file.seek(kHeaderAreaSize + 350 * kDailyBarSize));
        ASSERT_EQ(file.write("\x01\x02\x03\x04", 4), 4);
        file.close();
        // A short history: the last six slots of another symbol's file.
        QString shortPath;
        ASSERT_TRUE(MakePriceFileName(QStringLiteral("SHRT"), shortPath));
        QFile source(PriceFileName(SyntheticMarket::symbol(5)));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray all = source.readAll();
        QFile shortFile(shortPath);
        ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
        // The new file is symbol 5's header plus its last six bars; write returns the byte count,
        // so it must equal kHeaderAreaSize + 6 * kDailyBarSize.
        ASSERT_EQ(shortFile.write(all.left(kHeaderAreaSize) + all.right(6 * kDailyBarSize)),
                  kHeaderAreaSize + 6 * kDailyBarSize);
        shortFile.close();

        // Each insert comes after the ones at lower indexes, so the four names end at positions
        // 10, 20, 30 and 40 of the final list. The trailing NONE repeats a name, which makes 305
        // entries.
        QStringList list = m_market.symbolList();
        list.insert(10, QStringLiteral("NONE"));
        list.insert(20, QStringLiteral("SHRT"));
        list.insert(30, QStringLiteral("TOOLONG"));
        list.insert(40, QStringLiteral("A+B"));
        list << QStringLiteral("NONE");
        QFile listFile(appFolders().lists + QStringLiteral("Mixed.txt"));
        ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
        // Names are joined with CRLF and written as Latin-1, with no line break after the last
        // one; the check only asks that some bytes were written.
        ASSERT_GT(listFile.write(list.join(QStringLiteral("\r\n")).toLatin1()), 0);
    }

    // The two prepends give the argument list "--data", root, then the command. The ThreadsScope
    // lives until run returns, so runTools runs while it is in place.
    static Printed run(QStringList args, int threads)
    {
        const ThreadsScope scope(threads);
        args.prepend(appFolders().root);
        args.prepend(QStringLiteral("--data"));
        Printed p;
        QTextStream out(&p.out);
        QTextStream err(&p.err);
        p.status = runTools(args, out, err);
        // QTextStream buffers its text, so without these flushes p.out and p.err could still be
        // short when p is returned.
        out.flush();
        err.flush();
        return p;
    }

    // Members are built in declaration order, so m_root exists before m_folders points under it,
    // and m_made creates the data and lists folders before m_index opens Index4.dat inside the
    // data folder.
    QTemporaryDir m_root;
    FoldersScope m_folders{foldersUnder(m_root.path())};
    bool m_made = QDir().mkpath(appFolders().data) && QDir().mkpath(appFolders().lists);
    SettableClock m_clock;
    ClockScope m_clockScope{m_clock};
    ScriptedDialogs m_dialogs;
    DialogsScope m_dialogsScope{m_dialogs};
    QuoteIndexScope m_index{appFolders().data + QStringLiteral("Index4.dat")};
    SyntheticMarket m_market;

public:
    // The constructor body runs after every member is built and before SetUp, so the clock reads
    // 15:00 UTC on 16 March 2004 while the market is written.
    PooledRuns() { m_clock.setUtc(QDateTime(QDate(2004, 3, 16), QTime(15, 0), Qt::UTC)); }
};

TEST_F(PooledRuns, CommandsPrintTheSameOnOneThreadAndOnAPool)
{
    const QStringList wide = {"--bars-under", "-1", "--bars-over", "100", "--bars", "5"};
    const QList<QStringList> commands = {
        QStringList{"backtest", "Mixed"},
        QStringList{"backtest", "Mixed"} + wide,
        QStringList{"backtest", "Mixed", "--trades"} + wide,
        QStringList{"backtest", "Mixed", "--positions", "--hold-days", "3"} + wide,
        {"moves", "Mixed"},
        {"sentiment", "Mixed", "--walk", "4"},
        {"candles", "Mixed"},
        {"candles", "Mixed", "--all"},
        {"gaps", "Mixed", "--mode", "pre"},
        {"gaps", "Mixed", "--mode", "after"},
        {"gaps", "Mixed", "--mode", "today"},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        // The one-thread run is the reference; runs on 2, 3 and 7 threads must match its status,
        // output and error text.
        const Printed alone = run(command, 1);
        // Results found on the way, and a fault named, so that a difference would show.
        EXPECT_GT(alone.out.count(u'\n'), 2) << alone.out.toStdString();
        // Only candles and gaps are exempt; every other command must name symbol 77's damaged file
        // on the error stream.
        if (command.first() != "candles" && command.first() != "gaps")
            EXPECT_TRUE(alone.err.contains(SyntheticMarket::symbol(77))) << alone.err.toStdString();
        for (const int threads : {2, 3, 7}) {
            const Printed pooled = run(command, threads);
            EXPECT_EQ(pooled.status, alone.status) << threads;
            // A plain comparison is used here so that a failure prints the pooled output in full.
            EXPECT_TRUE(pooled.out == alone.out) << threads << " threads:\n" << pooled.out.toStdString();
            EXPECT_EQ(pooled.err, alone.err) << threads;
        }
    }
}

TEST_F(PooledRuns, ListRunsAddUpWhatOneSymbolAtATimeAddsUp)
{
    QStringList symbols = m_market.symbolList();
    // SHRT lands at index 9 after NONE went in at 3, so the list holds 302 symbols.
    symbols.insert(3, QStringLiteral("NONE"));
    symbols.insert(9, QStringLiteral("SHRT"));
    const BackTestParams params{-1, 100, 5, 2};
    BackTester one;
    for (const QString& symbol : symbols)
        one.testSymbol(symbol, params, 20040316);
    BackTester pooled;
    QList<int> seen;
    // The callback only records the index it was given; the checks below need exactly 0..301, in
    // order.
    pooled.testSymbols(symbols, params, 20040316, 3, [&seen](int i, const SymbolTestResult&) { seen << i; });
    EXPECT_EQ(pooled.list3(), one.list3());
    EXPECT_EQ(pooled.list4(), one.list4());
    EXPECT_EQ(pooled.list5(), one.list5());
    EXPECT_EQ(pooled.lastTradeRow(), one.lastTradeRow());
    EXPECT_EQ(pooled.problems(), one.problems());
    EXPECT_EQ(pooled.text2(), one.text2());
    EXPECT_EQ(pooled.plot(), one.plot());
    // Makes sure the compared lists are not just two empty ones.
    EXPECT_FALSE(one.list5().isEmpty());
    ASSERT_EQ(seen.size(), symbols.size());
    for (int i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], i);

    // Each day back compares a one-symbol-at-a-time tester with a two-thread list run; nullptr
    // passes no density map.
    for (const int daysBack : {0, 3}) {
        SentimentTester alone;
        for (const QString& symbol : symbols)
            alone.testSymbol(symbol, daysBack, nullptr);
        SentimentTester both;
        both.testSymbols(symbols, daysBack, nullptr, 2);
        EXPECT_EQ(both.bulls(), alone.bulls());
        EXPECT_EQ(both.bears(), alone.bears());
        EXPECT_EQ(both.sentiment(), alone.sentiment());
        EXPECT_EQ(both.counted(), alone.counted());
        EXPECT_EQ(both.withHistory(), alone.withHistory());
        EXPECT_EQ(both.dataDate(), alone.dataDate());
        // A positive count shows that the equal tallies rest on counted symbols.
        EXPECT_GT(alone.counted(), 0);
    }
}

// Covers an empty run, a single item and a long run on each pool size.
TEST(ListPool, DeliversEveryResultOnceInOrderOnTheCallingThread)
{
    for (const int threads : {1, 2, 5}) {
        for (const int count : {0, 1, 2, 1000}) {
            QList<int> order;
            const auto caller = std::this_thread::get_id();
            bool onCaller = true;
            // The int template argument is the result type; the work lambda ignores its first
            // argument and squares the index.
            runInListOrder<int>(
                count, threads, [](int, int i) { return i * i; },
                [&](int i, int&& square) {
                    onCaller = onCaller && std::this_thread::get_id() == caller;
                    EXPECT_EQ(square, i * i);
                    order << i;
                });
            ASSERT_EQ(order.size(), count) << threads;
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(order[i], i);
            EXPECT_TRUE(onCaller);
        }
    }
}

// Stop set after the k-th delivery (or before the run): items 0..k-1 were delivered, in
// order, and nothing after; every thread had ended when the call returned; and no
// item was taken once the stop was seen, beyond one per pool thread that was already
// past its look at the flag.
TEST(ListPool, StopEndsTheRunWithTheItemsBeforeItDeliveredInOrder)
{
    for (const int threads : {1, 2, 4}) {
        for (const int k : {0, 1, 7, 300}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, stop after " << k);
            constexpr int kCount = 3000;
            // With k == 0 the flag is already up when the run starts, so no item may be taken.
            std::atomic<bool> stop{k == 0};
            std::atomic<int> started{0};
            std::atomic<int> startedAfterStop{0};
            std::atomic<int> working{0};
            QList<int> order;
            const int delivered = runInListOrder<double>(
                kCount, threads,
                [&](int, int i) {
                    ++started;
                    // Counts items taken after the flag was already seen; the existing bound
                    // allows one per extra pool thread.
                    if (stop.load())
                        ++startedAfterStop;
                    ++working;
                    double sum = 0;
                    // The 1999 square roots keep each item busy long enough for pool threads to
                    // overlap.
                    for (int n = 1; n < 2000; ++n)
                        sum += std::sqrt(double(n + i));
                    --working;
                    return sum;
                },
                [&](int i, double&&) {
                    order << i;
                    // The flag is raised inside delivery, right after the k-th result; for k = 7,
                    // items 0 to 6 are expected and nothing else.
                    if (order.size() == k)
                        stop = true;
                },
                &stop);
            // Zero means no thread was still inside the work lambda when the call returned.
            EXPECT_EQ(working.load(), 0);
            EXPECT_EQ(delivered, k);
            ASSERT_EQ(order.size(), k);
            for (int i = 0; i < k; ++i)
                ASSERT_EQ(order[i], i);
            EXPECT_LE(startedAfterStop.load(), threads - 1);
            if (k == 0)
                EXPECT_EQ(started.load(), 0);
        }
    }
}

TEST(ListPool, ARunNobodyStopsDeliversEverything)
{
    const std::atomic<bool> stop{false};
    int sum = 0;
    EXPECT_EQ(runInListOrder<int>(
                  500, 3, [](int, int i) { return i; }, [&](int, int&& i) { sum += i; }, &stop),
              500);
    // The sum of 0 through 499 is 124750.
    EXPECT_EQ(sum, 499 * 500 / 2);
}

} // namespace
