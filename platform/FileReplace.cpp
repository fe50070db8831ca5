/*
 * Replaces a file's content through a sibling ".tmp" file using POSIX calls. write first removes
 * any stale temporary file, creates a new one exclusively, writes every byte and closes it, then
 * hands it to commit. commit reopens the temporary file, copies the target's permission bits,
 * fsyncs, closes, renames it over the target and flushes the folder. Every failure before the
 * rename unlinks the temporary file and reports errno through FileError::cause into the optional
 * cause pointer.
 */
#include "FileReplace.h"

#include "FileError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileReplace {

namespace {

// Always returns false, so call sites can end with `return failed(...)`. cause may be null.
bool failed(QString* cause, int errnoValue)
{
    if (cause)
        *cause = FileError::cause(errnoValue);
    return false;
}

// Opens `path` with `flags`, retrying when a signal interrupts the call.
int openRetrying(const QByteArray& path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        // O_CLOEXEC is added to every open, so child processes do not inherit the descriptor.
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// write may take fewer bytes than asked, so the loop advances past each partial write and retries
// on EINTR. Any other error returns false and leaves errno for the caller.
bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

// For example, "a/b.std" gives "a/b.std.tmp".
QString temporaryPath(const QString& path) { return path + QStringLiteral(".tmp"); }

bool syncFolderOf(const QString& path, QString* cause)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // O_DIRECTORY makes the open fail if the path is not a folder.
    const int fd = openRetrying(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return failed(cause, errno);
    const bool ok = ::fsync(fd) == 0;
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    return ok || failed(cause, error);
}

bool commit(const QString& tmpPath, const QString& path, QString* cause)
{
    const QByteArray tmp = QFile::encodeName(tmpPath);
    const QByteArray target = QFile::encodeName(path);
    // Removes the temporary file and reports `error`; the `tmp` it captures by reference lives
    // until the function returns.
    const auto drop = [&tmp](int error, QString* why) {
        ::unlink(tmp.constData());
        return failed(why, error);
    };

    const int fd = openRetrying(tmp, O_RDWR);
    if (fd < 0)
        return drop(errno, cause);
    // The replacement keeps the permissions of the file it replaces.
    struct stat old {};
    // When the target does not exist, stat fails and the temporary file keeps the mode it was
    // created with. The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops
    // the file-type bits.
    if (::stat(target.constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        return drop(error, cause);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return drop(error, cause);
    }
    // A close interrupted by a signal (EINTR) counts as success and is not repeated.
    if (::close(fd) != 0 && errno != EINTR)
        return drop(errno, cause);
    if (std::rename(tmp.constData(), target.constData()) != 0)
        return drop(errno, cause);
    // The result of the folder flush is not checked.
    syncFolderOf(path);
    return true;
}

bool write(const QString& path, const QByteArray& bytes, QString* cause)
{
    const QString tmpPath = temporaryPath(path);
    const QByteArray tmp = QFile::encodeName(tmpPath);
    ::unlink(tmp.constData());
    // O_EXCL makes the open fail with EEXIST if the name exists again by the time of the call.
    const int fd = openRetrying(tmp, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return failed(cause, errno);
    if (!writeAll(fd, bytes.constData(), bytes.size())) {
        const int error = errno;
        ::close(fd);
        ::unlink(tmp.constData());
        return failed(cause, error);
    }
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        ::unlink(tmp.constData());
        return failed(cause, error);
    }
    return commit(tmpPath, path, cause);
}

} // namespace FileReplace
