/*
 * Keeps one writer per data folder by holding an exclusive flock on a lock file in it. acquire()
 * opens or creates the file and polls a non-blocking lock until the wait runs out. On failure it
 * reads the holder's "<pid> <program>" line to build message() and holderPid(). On success it
 * writes its own line and keeps the descriptor in m_fd and the cleaned folder in m_folder.
 * release() and the destructor close the descriptor, which drops the lock.
 */
#include "DataRootLock.h"

#include "FileError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// How often a waiting writer tries again.
constexpr int kRetryMs = 50;

// The holder's line "<pid> <program>", read without taking the lock.
QByteArray holderLine(int fd)
{
    char buffer[256];
    // pread reads from offset 0 without moving the file offset, at most 255 bytes.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    // An empty file or a failed read gives an empty line, which acquire() reports as "another
    // program".
    return n > 0 ? QByteArray(buffer, int(n)).trimmed() : QByteArray();
}

} // namespace

DataRootLock::~DataRootLock() { release(); }

void DataRootLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);   // closing the only descriptor drops the lock
        m_fd = -1;
    }
    m_folder.clear();
}

bool DataRootLock::acquire(const QString& dataFolder, const QString& program, int waitMs)
{
    const QString folder = QDir::cleanPath(dataFolder);
    // cleanPath makes "a/b/" and "a/b" the same folder, so holding the lock on it already succeeds
    // without touching the file.
    if (m_fd >= 0 && folder == m_folder)
        return true;
    // The old lock is dropped before the new file is opened, so it is gone even when the new lock
    // fails.
    release();
    m_message.clear();
    m_holderPid = 0;

    const QString path = folder + u'/' + QLatin1String(kFileName);
    const QString shown = QDir::toNativeSeparators(folder);
    int fd;
    do {
        // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock.
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_message = QStringLiteral("the lock file of the data folder %1 cannot be opened: %2")
                        .arg(QDir::toNativeSeparators(path), FileError::cause(errno));
        return false;
    }

    // A negative wait counts as zero: the deadline has already passed, so only one try is made.
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK) {
            ::close(fd);
            m_message = QStringLiteral("the data folder %1 cannot be locked: %2").arg(shown, FileError::cause(error));
            return false;
        }
        // The deadline is checked only after a failed try, so even a zero wait tries once.
        if (deadline.hasExpired()) {
            const QByteArray line = holderLine(fd);
            ::close(fd);
            const qsizetype space = line.indexOf(' ');
            bool ok = false;
            // For "4242 tarnbeck" the space is at 4, giving pid 4242 and name "tarnbeck"; a line
            // with no space is read whole as the pid.
            const qint64 pid = line.left(space < 0 ? line.size() : space).toLongLong(&ok);
            m_holderPid = ok ? pid : 0;
            const QString name = space < 0 ? QString() : QString::fromUtf8(line.mid(space + 1)).simplified();
            const QString holder = m_holderPid == 0 ? QStringLiteral("another program")
                                                    : QStringLiteral("%1 (process %2)")
                                                          .arg(name.isEmpty() ? QStringLiteral("a program") : name)
                                                          .arg(m_holderPid);
            m_message = QStringLiteral("the data folder %1 is in use by %2; one program at a time may change it")
                            .arg(shown, holder);
            if (waitMs > 0)
                m_message += QStringLiteral(" (waited %1 seconds)").arg(waitMs / 1000.0, 0, 'g', 3);
            return false;
        }
        // Sleeps 50 ms or whatever time is left, whichever is less, but at least 1 ms, so that the
        // loop never spins.
        QThread::msleep(std::min<qint64>(kRetryMs, std::max<qint64>(deadline.remainingTime(), 1)));
    }

    // The file is truncated first so that a shorter line leaves no tail of an earlier holder's
    // line.
    const QByteArray line = QByteArray::number(qint64(::getpid())) + ' ' + program.toUtf8() + '\n';
    // A line that cannot be written leaves the lock held all the same; a second writer
    // then names "another program".
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, line.constData(), size_t(line.size()), 0);
    m_fd = fd;
    m_folder = folder;
    return true;
}
