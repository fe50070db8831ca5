// The worker of the tool windows' runs: batches in order, Stop, and a run destroyed
// while its worker is busy.

#include "ListRun.h"
#include "RunWait.h"
#include "StallCheck.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

#include <time.h>

namespace {

TEST(ListRun, DeliversEveryBatchInOrderOnTheWindowThreadThenFinishes)
{
    ListRun run;
    QList<int> shown;
    QList<QPair<int, int>> progress;
    QObject::connect(&run, &ListRun::progress, [&](int done, int total) { progress << qMakePair(done, total); });
    QThread* windowThread = QThread::currentThread();
    bool offThread = true;
    QSignalSpy finished(&run, &ListRun::finished);
    ASSERT_TRUE(run.start(100, [&shown, windowThread, &offThread](ListRunContext& context) {
        offThread = QThread::currentThread() != windowThread;
        for (int i = 0; i < 100; ++i)
            context.deliver(i + 1, [&shown, i, windowThread] {
                if (QThread::currentThread() == windowThread)
                    shown << i;
            });
    }));
    EXPECT_TRUE(run.isRunning());
    EXPECT_FALSE(run.start(1, [](ListRunContext&) {}));
    ASSERT_TRUE(finished.wait());
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_TRUE(offThread);
    ASSERT_EQ(shown.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(shown[i], i);
    EXPECT_EQ(progress.first(), qMakePair(0, 100));
    EXPECT_EQ(progress.last(), qMakePair(100, 100));
    EXPECT_EQ(run.done(), 100);
    EXPECT_FALSE(run.isRunning());

    // The next run may start once the last has finished.
    EXPECT_TRUE(run.start(0, [](ListRunContext&) {}));
    EXPECT_TRUE(waitForRun(&run));
}

// The worker goes on until it is told to stop: Stop ends it, and finished says so.
TEST(ListRun, StopEndsAWorkerThatWouldGoOn)
{
    ListRun run;
    int shown = 0;
    QSignalSpy progress(&run, &ListRun::progress);
    QSignalSpy finished(&run, &ListRun::finished);
    ASSERT_TRUE(run.start(1000000, [&shown](ListRunContext& context) {
        for (int i = 0; !context.stopRequested(); ++i)
            if (i % 1000 == 0)
                context.deliver(i / 1000, [&shown] { ++shown; });
    }));
    ASSERT_TRUE(progress.wait());
    run.stop();
    ASSERT_TRUE(finished.wait());
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_GT(shown, 0);
    EXPECT_LT(run.done(), run.total());
}

// Stop pressed after the work went through every item, the last ones passed over
// without a report (symbols the quote index does not hold): the run is whole when the
// work says so, stopped when it does not.
TEST(ListRun, AStopAfterTheLastItemLeavesACompleteRunWhole)
{
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "the work went through every item" : "the work ended early");
        ListRun run;
        QList<int> shown;
        QSignalSpy progress(&run, &ListRun::progress);
        QSignalSpy finished(&run, &ListRun::finished);
        ASSERT_TRUE(run.start(5, [&shown, complete](ListRunContext& context) {
            RunBatches<QList<int>> batches(context, [&shown](const QList<int>& b) { shown += b; });
            for (const int place : {0, 1, 2}) {
                batches.batch() << place;
                batches.done(place);
            }
            context.deliver(batches.doneCount(), {});
            // Items 3 and 4 are passed over; Stop comes before the run is finished.
            while (!context.stopRequested())
                QThread::yieldCurrentThread();
            batches.finish(5, complete);
        }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.done() == 3; }));
        run.stop();
        ASSERT_TRUE(finished.wait());
        EXPECT_EQ(finished.first().first().toBool(), !complete);
        EXPECT_EQ(run.done(), complete ? 5 : 3);
        EXPECT_EQ(shown, (QList<int>{0, 1, 2}));
    }
}

// Destroying a run (its window closing) stops the worker and waits for it; what the
// worker had queued is never shown.
TEST(ListRun, DestroyedMidRunStopsAndDropsWhatItQueued)
{
    auto shown = std::make_shared<std::atomic<int>>(0);
    std::promise<void> queued;
    std::future<void> twoQueued = queued.get_future();
    auto run = std::make_unique<ListRun>();
    ASSERT_TRUE(run->start(1000000, [shown, &queued](ListRunContext& context) {
        context.deliver(1, [shown] { ++*shown; });
        context.deliver(2, [shown] { ++*shown; });
        queued.set_value();
        while (!context.stopRequested())
            QThread::yieldCurrentThread();
    }));
    // No event loop has run: both batches wait in the queue when the run goes.
    twoQueued.wait();
    run.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(*shown, 0);
}

} // namespace

namespace {

qint64 threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Batches that piled up while the window thread was busy elsewhere are shown a slice
// at a time: the thread gets back to its event loop between slices.
TEST(ListRun, BatchesThatPiledUpAreShownInSlices)
{
    ListRun run;
    int shown = 0;
    std::promise<void> queued;
    std::future<void> allQueued = queued.get_future();
    ASSERT_TRUE(run.start(100, [&shown, &queued](ListRunContext& context) {
        for (int i = 0; i < 100; ++i)
            context.deliver(i + 1, [&shown] {
                // Each batch takes the window thread 3 ms of work to show.
                const qint64 start = threadCpuMs();
                while (threadCpuMs() - start < 3) {
                }
                ++shown;
            });
        queued.set_value();
    }));
    allQueued.wait();
    StallWatch watch(50);
    ASSERT_TRUE(waitForRun(&run));
    EXPECT_EQ(shown, 100);
    EXPECT_EQ(busyStalls(watch), QString());
}

} // namespace
