/*
 * Tests FileError::cause, which turns a system error code, or a QFile's failure, into a short
 * English reason. It also checks that RecordFile and TextFile report that reason when a write or
 * open fails. Real failures come from /dev/full for a full disk, a lowered file-size limit for a
 * write taken only in part, and a folder without write permission for a refused write.
 */
#include "FileError.h"
#include "RecordFile.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

TEST(FileError, SystemErrorsInWords)
{
    struct Row {
        int code;
        const char* words;
    };
    const Row rows[] = {
        {ENOSPC, "no space left on the disk"},   {EDQUOT, "the disk quota is used up"},
        {EACCES, "permission denied"},           {EPERM, "permission denied"},
        {EROFS, "the disk is read-only"},        {ENOENT, "the file is missing"},
        {EISDIR, "it is a folder, not a file"},  {0, "the system gave no reason"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(FileError::cause(row.code), QString::fromLatin1(row.words));
    }
    // A code without words of its own keeps the system's text rather than "Unknown error".
    EXPECT_EQ(FileError::cause(EXDEV), QString::fromLocal8Bit(strerror(EXDEV)));
}

TEST(FileError, QtFileErrorsAreReadFromTheSystemText)
{
    QTemporaryDir dir;
    // Opening a missing file leaves system text in the QFile, and cause maps it to the same words
    // as ENOENT.
    QFile missing(dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_EQ(FileError::cause(missing), QStringLiteral("the file is missing"));

    // Qt kept no system text: the errno taken after the call decides, else the kind of error.
    QFile never(dir.filePath(QStringLiteral("never.txt")));
    EXPECT_EQ(FileError::cause(never, ENOSPC), QStringLiteral("no space left on the disk"));
    EXPECT_EQ(FileError::cause(never), QStringLiteral("the system gave no reason"));
}

// /dev/full takes every open and fails every write with "no space left on device", as a
// full disk does.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
            GTEST_SKIP() << "no /dev/full to write to";
    }
};

TEST_F(FullDisk, RecordFileSaysTheDiskIsFull)
{
    RecordFile file;
    ASSERT_TRUE(file.open(QStringLiteral("/dev/full"), 4));
    EXPECT_TRUE(file.errorCause().isEmpty());
    const bool written = file.write(1, QByteArrayLiteral("abcd"));
    EXPECT_FALSE(written);
    EXPECT_EQ(file.errorCause(), QStringLiteral("no space left on the disk"));
    // errorString puts the path and a colon before the cause.
    EXPECT_EQ(file.errorString(), QStringLiteral("/dev/full: no space left on the disk"));
}

TEST_F(FullDisk, AppendedLineSaysTheDiskIsFull)
{
    QString error;
    EXPECT_FALSE(TextFile::appendLine(QStringLiteral("/dev/full"), QStringLiteral("x"), &error));
    // appendLine reports through the optional error pointer, adding that the line was not added.
    EXPECT_EQ(error, QStringLiteral("/dev/full: no space left on the disk; the line was not added"));
}

// The system takes the first part of a write and refuses the rest: the reason of the
// refusal is what the user reads, never "Unknown error".
TEST(FileErrorOnDisk, WriteTakenOnlyInPartSaysWhy)
{
    QTemporaryDir dir;
    RecordFile file;
    ASSERT_TRUE(file.open(dir.filePath(QStringLiteral("big.dat")), 1000));

    // The size limit drops to 100 bytes so the 1000-byte write is cut short. SIGXFSZ is ignored so
    // the process is not killed and the write fails with an error instead. Both are restored right
    // after the write, before any assertion can end the test early.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    tight.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = file.write(1, QByteArray(1000, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(file.errorCause(), QStringLiteral("the file is larger than the system allows"));
    // The first 100 bytes stay on disk, so the partial write shows in the size.
    EXPECT_EQ(file.size(), 100);
}

TEST(FileErrorOnDisk, ReadOnlyFolderSaysPermissionDeniedAndKeepsTheFile)
{
    // A process with effective uid 0 is not held back by folder permissions, so this failure
    // cannot be produced there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/list.txt");
    ASSERT_TRUE(TextFile::writeLines(path, {QStringLiteral("IBM")}));
    // Owner read and execute without write. writeLines fails below even though list.txt itself
    // keeps its write permission.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    QString error;
    const bool written = TextFile::writeLines(path, {QStringLiteral("MSFT")}, &error);
    RecordFile record;
    const bool opened = record.open(folder + QStringLiteral("/new.dat"), 4);
    // Write permission comes back before any check, so a failing assertion does not leave the
    // folder locked.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, path + QStringLiteral(": permission denied; the file keeps what it held before"));
    QStringList lines;
    // Reading the file back shows that the failed write left its old content in place.
    ASSERT_TRUE(TextFile::readLines(path, lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("IBM")});
    EXPECT_FALSE(opened);
    EXPECT_EQ(record.errorCause(), QStringLiteral("permission denied"));
}

} // namespace
