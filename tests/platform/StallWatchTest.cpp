#include "StallCheck.h"
#include "StallWatch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <thread>

namespace {

qint64 threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Keeps the thread working, away from its event loop, for `ms` of its own time (not of
// the clock's: on a loaded machine it takes longer).
void workFor(qint64 ms)
{
    const qint64 start = threadCpuMs();
    volatile quint64 sink = 0;
    while (threadCpuMs() - start < ms)
        sink = sink + 1;
}

TEST(StallWatch, RecordsAStretchAwayFromTheEventLoopAndWhatRan)
{
    StallWatch watch(30);
    QObject busy;
    busy.setObjectName(QStringLiteral("busyObject"));
    // A timer's handler that holds the thread: the watch's heartbeat waits behind it.
    QTimer::singleShot(0, &busy, [] { workFor(200); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.records().isEmpty(); }, 10000));
    const QList<StallRecord> records = watch.records();
    ASSERT_FALSE(records.isEmpty());
    const StallRecord& r = records.first();
    EXPECT_GE(r.ms, 100);
    EXPECT_GE(r.cpuMs, 100);
    EXPECT_FALSE(busyStalls(watch).isEmpty());
    // The first event of the stretch was the timer's.
    EXPECT_TRUE(r.what.contains(QLatin1String("Timer")) || r.what.contains(QLatin1String("MetaCall"))) << r.what.toStdString();
    EXPECT_TRUE(StallWatch::describe(r).startsWith(QLatin1String("stall: the window thread was away from its event loop for ")));
}

// Of the events of a stretch, the one that held the thread longest is named with how
// long it did, whatever came before it.
TEST(StallWatch, NamesTheEventThatHeldTheThreadLongest)
{
    StallWatch watch(30);
    QObject quick;
    quick.setObjectName(QStringLiteral("quickObject"));
    QObject slow;
    slow.setObjectName(QStringLiteral("slowObject"));
    QMetaObject::invokeMethod(&quick, [] { workFor(2); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&slow, [] { workFor(200); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&quick, [] { workFor(2); }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.records().isEmpty(); }, 10000));
    const QList<StallRecord> records = watch.busyLongerThan(100);
    ASSERT_EQ(records.size(), 1) << busyStalls(watch, 0).toStdString();
    const StallRecord& r = records.first();
    EXPECT_TRUE(r.longest.contains(QLatin1String("\"slowObject\""))) << r.longest.toStdString();
    EXPECT_GE(r.longestMs, 150);
    EXPECT_LE(r.longestMs, r.ms);
    EXPECT_TRUE(StallWatch::describe(r).contains(QStringLiteral("longest event: %1 (%2 ms)").arg(r.longest).arg(r.longestMs)));
}

// A handler that waits (here on a sleep, in the program on the disk or a lock) holds
// the window thread as surely as one that works: the stall counts as held, not busy.
TEST(StallWatch, AStretchSpentWaitingCountsAsHeldNotBusy)
{
    StallWatch watch(30);
    QObject waiting;
    QTimer::singleShot(0, &waiting, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.records().isEmpty(); }, 10000));
    EXPECT_EQ(busyStalls(watch, 100), QString());
    const QList<StallRecord> held = watch.heldLongerThan(100);
    ASSERT_EQ(held.size(), 1) << heldStalls(watch, 0).toStdString();
    EXPECT_GE(held.first().ms, 300);
    EXPECT_LT(held.first().cpuMs, 100);
}

TEST(StallWatch, AnEventLoopThatAnswersRecordsNothing)
{
    StallWatch watch(50);
    // Many short handlers, each far under the threshold.
    int left = 200;
    QEventLoop loop;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        workFor(1);
        if (--left == 0)
            loop.quit();
    });
    ticks.start(0);
    loop.exec();
    ticks.stop();
    EXPECT_EQ(busyStalls(watch), QString());
}

TEST(StallWatch, TakesItsThresholdFromTheEnvironment)
{
    struct Row {
        const char* value;
        bool watching;
    } rows[] = {{"", false}, {"0", false}, {"-5", false}, {"abc", false}, {"75", true}};
    const QByteArray saved = qgetenv("TARNBECK_STALL_MS");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        qputenv("TARNBECK_STALL_MS", row.value);
        EXPECT_EQ(StallWatch::fromEnvironment() != nullptr, row.watching);
    }
    if (saved.isNull())
        qunsetenv("TARNBECK_STALL_MS");
    else
        qputenv("TARNBECK_STALL_MS", saved);
}

} // namespace
