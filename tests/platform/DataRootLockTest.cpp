/*
 * Tests the lock on a data folder. While one DataRootLock holds the folder, a second acquire fails
 * and reports the holder's process and program. Once the holder releases it, the second lock takes
 * the folder and writes its own pid and program text into tarnbeck.lock. An acquire given a wait
 * succeeds once the holder is destroyed. A folder that does not exist yields a message instead of
 * a lock.
 */
#include "DataRootLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

// Each DataRootLock opens the lock file anew, so two of them in one process contend as
// two programs do.

TEST(DataRootLock, SecondWriterIsToldWhichProcessHoldsTheRoot)
{
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("Database"));
    ASSERT_TRUE(QDir().mkpath(data));
    DataRootLock first;
    ASSERT_TRUE(first.acquire(data, QStringLiteral("tarnbeck"))) << first.message().toStdString();
    EXPECT_TRUE(first.isHeld());

    DataRootLock second;
    EXPECT_FALSE(second.acquire(data, QStringLiteral("tarnbeck-tools import-csv")));
    EXPECT_FALSE(second.isHeld());
    // Both locks live in this process, so the process reported as the holder is this one.
    EXPECT_EQ(second.holderPid(), qint64(::getpid()));
    EXPECT_EQ(second.message(), QStringLiteral("the data folder %1 is in use by tarnbeck (process %2); "
                                               "one program at a time may change it")
                                    .arg(QDir::toNativeSeparators(QDir::cleanPath(data)))
                                    .arg(::getpid()));

    first.release();
    EXPECT_TRUE(second.acquire(data, QStringLiteral("tarnbeck-tools import-csv")));
    // The lock file names the holder as its pid, a space, the program text and a newline, and the
    // new holder's text has replaced the old one.
    QFile file(data + QStringLiteral("/tarnbeck.lock"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::number(qint64(::getpid())) + " tarnbeck-tools import-csv\n");
}

TEST(DataRootLock, WriterThatWaitsGetsTheRootOnceItsHolderLetsGo)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.path()));
    auto holder = std::make_unique<DataRootLock>();
    ASSERT_TRUE(holder->acquire(root.path(), QStringLiteral("tarnbeck")));
    bool taken = false;
    QString message;
    std::thread waiter([&] {
        DataRootLock lock;
        // With the extra argument, acquire waits for the holder instead of failing at once.
        taken = lock.acquire(root.path(), QStringLiteral("tarnbeck-tools"), 30000);
        message = lock.message();
    });
    // The waiter may try before or after this reset, and either order must end with the lock
    // taken.
    holder.reset();
    waiter.join();
    EXPECT_TRUE(taken) << message.toStdString();
}

TEST(DataRootLock, FolderThatCannotHoldTheLockFileIsSaid)
{
    QTemporaryDir root;
    DataRootLock lock;
    // The subfolder is never created, so the lock file has no folder to be opened in.
    EXPECT_FALSE(lock.acquire(root.filePath(QStringLiteral("missing")), QStringLiteral("tarnbeck")));
    EXPECT_TRUE(lock.message().contains(QStringLiteral("cannot be opened"))) << lock.message().toStdString();
}
