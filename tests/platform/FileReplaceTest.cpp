/*
 * Tests that a file replacement writes a temporary file beside the target, flushes it, renames it
 * over the target and then flushes the folder. It does this by defining fsync and rename in the
 * test program itself, so every call made by FileReplace and TextFile reaches these wrappers
 * first. Each wrapper notes the call in a shared log under its mutex, then forwards to the C
 * library's function. Each test arms a Recording only around the one write it inspects, so the
 * setup writes that create the old file go unrecorded.
 */
#include "FileReplace.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The file system calls of this test program pass through a recorder: while it is
// armed, every fsync and rename is noted (the path of a synced descriptor read back
// from /proc), and an fsync can be made to fail.
namespace {

// State shared by the two wrappers and Recording; each field is read and written only while lock
// is held.
struct CallLog {
    std::mutex lock;
    bool armed = false;
    int failFsyncWith = 0;  // errno for every fsync while armed; 0: succeed
    std::vector<std::string> calls;
};

// Function-local static, built on the first call from a wrapper or a Recording, so the log exists
// even when a wrapper runs before the tests start.
CallLog& callLog()
{
    static CallLog log;
    return log;
}

// readlink does not add a terminating zero, so one byte is kept spare and the length it returns
// builds the string; a failed or empty read gives "?", which no expected entry matches.
std::string pathOf(int fd)
{
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string("?");
}

// RTLD_NEXT finds the next definition after this program's, which is the C library's, so the
// wrappers can forward without calling themselves.
template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// When armed with a failure, it returns -1 with the chosen errno and never reaches the real fsync,
// so the data are not flushed.
extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    // Resolved once, on the first call.
    static const Fsync next = real<Fsync>("fsync");
    CallLog& log = callLog();
    {
        std::lock_guard<std::mutex> guard(log.lock);
        if (log.armed) {
            log.calls.push_back("fsync " + pathOf(fd));
            if (log.failFsyncWith != 0) {
                errno = log.failFsyncWith;
                return -1;
            }
        }
    }
    // Called after the guard's scope has closed, so the lock is not held during the real flush.
    return next(fd);
}

// The paths are logged as the caller passed them, not resolved, unlike the fsync entries read back
// from /proc.
extern "C" int rename(const char* from, const char* to)
{
    using Rename = int (*)(const char*, const char*);
    static const Rename next = real<Rename>("rename");
    CallLog& log = callLog();
    {
        std::lock_guard<std::mutex> guard(log.lock);
        if (log.armed)
            log.calls.push_back(std::string("rename ") + from + " " + to);
    }
    return next(from, to);
}

namespace {

// Arms the recorder for one case and disarms it at the end of the case.
class Recording {
public:
    // Clearing the log means each case sees only its own calls.
    explicit Recording(int failFsyncWith = 0)
    {
        std::lock_guard<std::mutex> guard(callLog().lock);
        callLog().calls.clear();
        callLog().failFsyncWith = failFsyncWith;
        callLog().armed = true;
    }
    // Disarming and resetting the failure lets writes after the case, including those in later
    // tests, pass through unrecorded and succeed.
    ~Recording()
    {
        std::lock_guard<std::mutex> guard(callLog().lock);
        callLog().armed = false;
        callLog().failFsyncWith = 0;
    }
    // Returns a copy taken under the lock.
    std::vector<std::string> calls()
    {
        std::lock_guard<std::mutex> guard(callLog().lock);
        return callLog().calls;
    }
};

// A file that cannot be opened gives "<missing>" rather than empty bytes, so the check fails
// visibly instead of matching an empty expectation.
QByteArray readRaw(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Resolves symbolic links, so the result matches the paths that pathOf reads back for synced
// descriptors.
std::string canonical(const QString& path) { return QFileInfo(path).canonicalFilePath().toStdString(); }

} // namespace

// The first writeLines creates the file outside the recording, so the recorded write replaces an
// existing file.
TEST(FileReplace, DataReachTheDiskBeforeTheRenameAndTheFolderAfterIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tech.txt"));
    ASSERT_TRUE(TextFile::writeLines(path, {QStringLiteral("IBM")}));
    // fsync entries come from /proc and are therefore canonical, while the rename entry uses path
    // exactly as given, so the two expectations are built differently.
    const std::string folder = canonical(dir.path());
    const std::string tmp = folder + "/Tech.txt.tmp";

    std::vector<std::string> calls;
    {
        Recording recording;
        ASSERT_TRUE(TextFile::writeLines(path, {QStringLiteral("MSFT"), QStringLiteral("ORCL")}));
        calls = recording.calls();
    }
    const std::vector<std::string> expected = {
        "fsync " + tmp,
        "rename " + QFile::encodeName(path + QStringLiteral(".tmp")).toStdString() + " " +
            QFile::encodeName(path).toStdString(),
        "fsync " + folder,
    };
    EXPECT_EQ(calls, expected);
    // writeLines ends every line, the last one included, with CR LF.
    EXPECT_EQ(readRaw(path), QByteArray("MSFT\r\nORCL\r\n"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
}

TEST(FileReplace, FailedFlushKeepsTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IBM.std"));
    ASSERT_TRUE(FileReplace::write(path, QByteArray("old bytes")));
    QString cause;
    bool written = true;
    {
        // Every fsync fails with EIO, so the temporary file can never be flushed.
        Recording recording(EIO);
        written = FileReplace::write(path, QByteArray("new bytes that never reach the disk"), &cause);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(cause.isEmpty());
    EXPECT_EQ(readRaw(path), QByteArray("old bytes"));
    // temporaryPath is used here instead of a ".tmp" literal, so this check follows whatever name
    // FileReplace chooses.
    EXPECT_FALSE(QFile::exists(FileReplace::temporaryPath(path)));
}

TEST(FileReplace, ReplacementKeepsTheOldFilesPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Private.txt"));
    ASSERT_TRUE(FileReplace::write(path, QByteArray("a")));
    // The mode is changed after the first write, so the second write must carry 0600 over to the
    // file that replaces the old one.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_TRUE(FileReplace::write(path, QByteArray("b")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readRaw(path), QByteArray("b"));
}

TEST(FileReplace, RenameThatFailsRemovesTheTemporary)
{
    QTemporaryDir dir;
    // A folder in the file's place: the rename is refused.
    const QString path = dir.filePath(QStringLiteral("busy"));
    // mkpath creates both the folder standing in the file's place and a child inside it.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    QString cause;
    EXPECT_FALSE(FileReplace::write(path, QByteArray("x"), &cause));
    EXPECT_FALSE(cause.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isDir());
    // After the refused rename the folder is still there and no temporary file is left beside it.
    EXPECT_FALSE(QFile::exists(FileReplace::temporaryPath(path)));
}
