/*
 * Reads price files through raw POSIX descriptors in two ways. PriceReader::read maps a symbol to
 * its path, checks the file's slot count against the limits, and reads the whole file into the
 * reused buffer m_bytes; slot() and load() then decode from that buffer. PriceSlotFile keeps a
 * descriptor open and reads single slots or runs of slots on demand. In both, a slot that is cut
 * short or lies past the end decodes from zero bytes.
 */
#include "PriceReader.h"

#include "AppFolders.h"
#include "FileError.h"
#include "PriceFile.h"
#include "SymbolRule.h"

#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Wraps an errno value as an IoError result, with FileError's wording for both the message and the
// cause.
StoreResult ioError(const QString& path, int error)
{
    const QString cause = FileError::cause(error);
    return StoreResult::failed(StoreCode::IoError, FileError::text(path, cause), path, cause);
}

} // namespace

PriceReader::PriceReader(const QString& dataFolder) { setDataFolder(dataFolder); }

void PriceReader::setDataFolder(const QString& dataFolder)
{
    // An empty argument falls back to the application's data folder. The folder is joined to the
    // file name as is, with no separator added.
    m_folder = dataFolder.isEmpty() ? appFolders().data : dataFolder;
}

QString PriceReader::pathOf(const QString& symbol) const
{
    // Example: " msft " gives m_folder + "M/msft.std". Only the subfolder letter is upper-cased;
    // the file name keeps the symbol's own case. A symbol that checkSymbol rejects gives an empty
    // path.
    const QString s = symbol.trimmed();
    if (!checkSymbol(s).isEmpty())
        return {};
    return m_folder + s.at(0).toUpper() + u'/' + s + QStringLiteral(".std");
}

DailyBar PriceReader::slot(int k) const
{
    // Answers from the last successful read(). Because m_slots is reset to 0 whenever a read
    // starts, a failed read makes every k return an empty bar.
    if (k < 0 || k >= m_slots)
        return {};
    return decodeBar(m_bytes.data() + kHeaderAreaSize + qsizetype(k) * kDailyBarSize);
}

StoreResult PriceReader::read(const QString& symbol, int maxSlots)
{
    m_slots = 0;
    m_path = pathOf(symbol);
    const auto notFound = [&symbol] {
        return StoreResult::failed(StoreCode::NotFound, QStringLiteral("%1 has no price file.").arg(symbol.trimmed()));
    };
    if (m_path.isEmpty())
        return notFound();
    const QByteArray name = QFile::encodeName(m_path);
    Descriptor file;
    errno = 0;
    file.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0) {
        // A missing file, or a path component that is not a directory, counts as "no price file"
        // rather than an I/O error. The same holds for a non-regular file below.
        if (errno == ENOENT || errno == ENOTDIR)
            return notFound();
        return ioError(m_path, errno);
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return ioError(m_path, errno);
    if (!S_ISREG(info.st_mode))
        return notFound();

    const auto tooLarge = [&](int count) {
        return StoreResult::failed(StoreCode::TooLarge,
                                   QStringLiteral("%1: %2 slots, more than the %3 it may hold.")
                                       .arg(m_path, QString::number(count), QString::number(maxSlots)),
                                   m_path);
    };
    // A file of too many slots is refused by its length, before anything is read.
    int slotCount = countBarsForLength(info.st_size);
    // This hard limit applies even when maxSlots is 0 or less, which means the caller set no
    // limit.
    if (slotCount > kMaxReadableSlots)
        return StoreResult::failed(StoreCode::TooLarge,
                                   QStringLiteral("%1: %2 slots, far more than the %3 weekdays a price file spans; the "
                                                  "file is damaged and was not read.")
                                       .arg(m_path, QString::number(slotCount), QString::number(kMaxPriceSlots)),
                                   m_path, {}, QStringLiteral("the file was not changed"));
    if (maxSlots > 0 && slotCount > maxSlots)
        return tooLarge(slotCount);

    // Never more than the length that passed the checks, even if the file grows meanwhile.
    qint64 wanted = info.st_size;
    if (maxSlots > 0)
        wanted = std::min<qint64>(wanted, kHeaderAreaSize + qint64(maxSlots + 1) * kDailyBarSize);
    // Room for the last slot's zero padding as well.
    const size_t room = size_t(std::max<qint64>(wanted, kHeaderAreaSize + qint64(slotCount + 1) * kDailyBarSize));
    if (m_bytes.size() < room)
        m_bytes.resize(room);
    qint64 got = 0;
    while (got < wanted) {
        // pread reads at an explicit offset, and the loop continues after short reads and after
        // EINTR.
        const ssize_t n = ::pread(file.fd, m_bytes.data() + got, size_t(wanted - got), off_t(got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ioError(m_path, errno);
        }
        if (n == 0)
            break;  // the file was cut short meanwhile: what was read is the file
        got += n;
    }
    // The count is taken again from the bytes actually read, since the file may have shrunk or
    // grown since fstat.
    slotCount = countBarsForLength(got);
    if (maxSlots > 0 && slotCount > maxSlots)
        return tooLarge(slotCount);
    // The last slot may be cut short; it reads as if padded with zeros.
    const qint64 used = kHeaderAreaSize + qint64(slotCount) * kDailyBarSize;
    if (used > got)
        std::memset(m_bytes.data() + got, 0, size_t(used - got));
    m_slots = slotCount;
    return {};
}

StoreResult PriceReader::load(const QString& symbol, QVector<DailyBar>& out, int maxSlots)
{
    out.clear();
    StoreResult result = read(symbol, maxSlots);
    if (!result)
        return result;
    // The order is reversed: out[i] is slot m_slots-1-i. With three slots, out holds slot 2, then
    // slot 1, then slot 0.
    out.resize(m_slots);
    const char* slot0 = m_bytes.data() + kHeaderAreaSize;
    DailyBar* to = out.data();
    for (int i = 0; i < m_slots; ++i)
        to[i] = decodeBar(slot0 + qsizetype(m_slots - 1 - i) * kDailyBarSize);
    return result;
}

bool PriceSlotFile::open(const QString& path)
{
    // Any earlier descriptor is closed first, so a failed open leaves the object closed, with m_fd
    // at -1 and m_slots at 0.
    close();
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // m_slots is fixed when the file is opened. slot() and slotRun() do not check against it.
    m_slots = countBarsForLength(info.st_size);
    return true;
}

void PriceSlotFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_slots = 0;
}

DailyBar PriceSlotFile::slot(int k) const
{
    if (m_fd < 0 || k < 0)
        return {};
    // The buffer starts as zeros, so a short read or a slot past the end decodes from zero bytes.
    // A read error instead returns an empty bar.
    char bytes[kDailyBarSize] = {};
    const off_t at = off_t(kHeaderAreaSize) + off_t(k) * kDailyBarSize;
    qint64 got = 0;
    while (got < kDailyBarSize) {
        const ssize_t n = ::pread(m_fd, bytes + got, size_t(kDailyBarSize - got), at + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        got += n;
    }
    return decodeBar(bytes);
}

void PriceSlotFile::slotRun(int first, int count, DailyBar* out) const
{
    if (count <= 0)
        return;
    // Slots before slot 0 are all-zero bars, and so is the whole run on a read error.
    const int skipped = std::clamp(-first, 0, count);
    QVarLengthArray<char, 16 * kDailyBarSize> bytes(qsizetype(count - skipped) * kDailyBarSize);
    std::memset(bytes.data(), 0, size_t(bytes.size()));
    const off_t at = off_t(kHeaderAreaSize) + off_t(first + skipped) * kDailyBarSize;
    qint64 got = 0;
    // With no open descriptor the loop never runs, and the whole run decodes from zeros.
    while (m_fd >= 0 && got < bytes.size()) {
        const ssize_t n = ::pread(m_fd, bytes.data() + got, size_t(bytes.size() - got), at + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::memset(bytes.data(), 0, size_t(bytes.size()));
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    for (int i = 0; i < count; ++i)
        out[i] = i < skipped ? DailyBar{} : decodeBar(bytes.data() + qsizetype(i - skipped) * kDailyBarSize);
}
