// The file side of QuoteIndex: reading the file into the in-memory table, and every
// byte written to it. Whole records go out with one pwrite; the order links of an
// insertion, 4 bytes at the start of each record from the insertion position on, are
// changed through a shared mapping of the file, so that shifting thousands of them
// costs no system call per link. Both are in the operating system's cache when the
// call returns, where every other reader of the file sees them.

#include "QuoteIndex.h"

#include "FileError.h"
#include "Format.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kRecord = kQuoteRecordLength;
constexpr qint64 kMinimumMap = qint64(1) << 20;

qint64 recordOffset(qint64 n) { return kRecord * (n - 1); }

QString systemError() { return FileError::cause(errno); }

QByteArray textOfField(const char* field)
{
    int n = kTickerWidth;
    while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0'))
        --n;
    return normalisedTicker(QString::fromLatin1(field, n)).toLatin1();
}

qint64 fileLength(int fd)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

// The write counter shared by every handle of the file open on `fd`.
std::shared_ptr<std::atomic<quint64>> writeCounterOf(int fd)
{
    static std::mutex lock;
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<std::atomic<quint64>>> counters;
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return std::make_shared<std::atomic<quint64>>(0);
    const std::lock_guard<std::mutex> guard(lock);
    std::erase_if(counters, [](const auto& entry) { return entry.second.expired(); });
    auto& slot = counters[{st.st_dev, st.st_ino}];
    auto counter = slot.lock();
    if (!counter) {
        counter = std::make_shared<std::atomic<quint64>>(0);
        slot = counter;
    }
    return counter;
}

} // namespace

bool QuoteIndex::syncWithFile(Sync how)
{
    if (!isOpen()) {
        m_error = QStringLiteral("The quote index is not open.");
        return false;
    }
    const quint64 writes = m_writes->load(std::memory_order_acquire);
    if (how == Sync::AfterWritesHere && writes == m_writesSeen)
        return true;
    m_writesSeen = writes;
    if (fileLength(m_file.handle()) != m_size)
        return reload();
    return true;
}

void QuoteIndex::noteWrite() { m_writesSeen = m_writes->fetch_add(1, std::memory_order_acq_rel) + 1; }

bool QuoteIndex::reload()
{
    if (!m_writes)
        m_writes = writeCounterOf(m_file.handle());
    m_writesSeen = m_writes->load(std::memory_order_acquire);
    m_links.clear();
    m_keys.clear();
    m_positionKeys.clear();
    m_count = 0;
    m_sorted = true;
    m_damage.clear();
    m_size = fileLength(m_file.handle());
    if (m_size < 0) {
        // An unreadable length counts as an empty file, which must then not be written.
        m_damaged = true;
        fail(FileError::text(path(), systemError())
                 + QStringLiteral("; the length of the quote index cannot be read, so it is not written."),
             StoreCode::Damaged);
        m_size = 0;
        return true;
    }
    if (m_size > qint64(kMaxQuoteRecords) * kRecord) {
        // Larger than any index the program writes: nothing of it is read or written.
        m_damaged = true;
        fail(QStringLiteral("%1: %2 bytes, more than the %3 records a quote index holds; it is damaged and is "
                            "neither read nor written.")
                 .arg(path())
                 .arg(m_size)
                 .arg(kMaxQuoteRecords),
             StoreCode::TooLarge);
        m_damage = m_error;
        m_size = 0;
        return true;
    }
    m_count = qint32((m_size + kRecord / 2) / kRecord);
    m_damaged = m_size % kRecord != 0;
    if (m_damaged) {
        fail(QStringLiteral("%1: length %2 is not a whole number of %3-byte records; the quote index is "
                            "read but not written until the file is repaired.")
                 .arg(path())
                 .arg(m_size)
                 .arg(kRecord),
             StoreCode::Damaged);
    }

    QByteArray all(qsizetype(m_count) * kRecord, '\0');
    qint64 done = 0;
    const qint64 wanted = std::min<qint64>(m_size, all.size());
    while (done < wanted) {
        const ssize_t got = ::pread(m_file.handle(), all.data() + done, size_t(wanted - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            m_damaged = true;
            fail(FileError::text(path(), got < 0 ? systemError() : QStringLiteral("the file shrank while it was read"))
                     + QStringLiteral("; the quote index is read but not written."),
                 StoreCode::Damaged);
            break;
        }
        done += got;
    }

    m_links.resize(size_t(m_count));
    m_keys.resize(size_t(m_count));
    for (qint32 r = 0; r < m_count; ++r) {
        const char* record = all.constData() + qsizetype(r) * kRecord;
        m_links[size_t(r)] = qFromLittleEndian<qint32>(record + kOrderLinkOffset);
        m_keys[size_t(r)] = Key::of(textOfField(record + kTickerOffset));
    }
    m_positionKeys.resize(size_t(m_count));
    for (qint32 p = 0; p < m_count; ++p) {
        const qint32 link = m_links[size_t(p)];
        m_positionKeys[size_t(p)] = keyOfRecord(link);
        if (link < 1 || link > m_count || (p > 0 && compare(m_positionKeys[size_t(p - 1)], m_positionKeys[size_t(p)]) >= 0))
            m_sorted = false;
    }
    if (m_map && m_mapLength < m_size)
        unmap();
    return true;
}

bool QuoteIndex::mapAtLeast(qint64 bytes)
{
    if (m_map && m_mapLength >= bytes)
        return true;
    unmap();
    // Room to grow: a mapping may reach past the end of the file as long as only the
    // bytes inside the file are touched.
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    qint64 length = std::max(bytes * 2, kMinimumMap);
    length = (length + page - 1) / page * page;
    void* p = ::mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_SHARED, m_file.handle(), 0);
    if (p == MAP_FAILED)
        return false;
    m_map = static_cast<uchar*>(p);
    m_mapLength = length;
    return true;
}

void QuoteIndex::unmap()
{
    if (m_map)
        ::munmap(m_map, size_t(m_mapLength));
    m_map = nullptr;
    m_mapLength = 0;
}

bool QuoteIndex::readBytes(qint32 n, QByteArray& out)
{
    out.fill('\0', kRecord);
    qint64 done = 0;
    while (done < kRecord) {
        const ssize_t got = ::pread(m_file.handle(), out.data() + done, size_t(kRecord - done), recordOffset(n) + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            fail(FileError::text(path(), systemError()) + QStringLiteral("; record %1 was not read.").arg(n));
            return false;
        }
        if (got == 0)
            break; // the rest of a short last record reads as zeros
        done += got;
    }
    return true;
}

std::vector<QuoteRecord> QuoteIndex::read(const std::vector<qint32>& numbers)
{
    std::vector<QuoteRecord> out(numbers.size());
    if (numbers.empty() || !syncWithFile())
        return out;
    // The places asked for in record order; records outside the file stay zero records.
    std::vector<size_t> order;
    order.reserve(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] >= 1 && numbers[i] <= m_count)
            order.push_back(i);
    std::sort(order.begin(), order.end(), [&numbers](size_t a, size_t b) { return numbers[a] < numbers[b]; });

    // Records asked for that lie close together are read in one run of at most kRun records.
    constexpr qint32 kRun = 64;
    QByteArray run(qsizetype(kRun) * kRecord, Qt::Uninitialized);
    QByteArray bytes;
    for (size_t j = 0; j < order.size();) {
        const qint32 first = numbers[order[j]];
        size_t k = j;
        while (k + 1 < order.size() && numbers[order[k + 1]] < first + kRun)
            ++k;
        const qint64 length = qint64(numbers[order[k]] - first + 1) * kRecord;
        qint64 done = 0;
        bool readable = true;
        while (done < length) {
            const ssize_t got = ::pread(m_file.handle(), run.data() + done, size_t(length - done), recordOffset(first) + done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                readable = false;  // each record is read on its own, and a failure told as read() tells it
                break;
            }
            if (got == 0)
                break;  // the rest of a short last record reads as zeros
            done += got;
        }
        if (readable && done < length)
            std::memset(run.data() + done, 0, size_t(length - done));
        for (; j <= k; ++j) {
            const size_t i = order[j];
            if (readable)
                out[i] = decodeQuote(QByteArray::fromRawData(run.constData() + recordOffset(numbers[i] - first + 1), kRecord));
            else if (readBytes(numbers[i], bytes))
                out[i] = decodeQuote(bytes);
        }
    }
    return out;
}

bool QuoteIndex::writeRecord(qint32 n, const QByteArray& bytes)
{
    Q_ASSERT(bytes.size() == kRecord);
    if (n < 1 || n > m_count + 1) {
        fail(QStringLiteral("%1: record %2 is outside the file").arg(path()).arg(n));
        return false;
    }
    noteWrite();
    qint64 done = 0;
    while (done < kRecord) {
        const ssize_t put = ::pwrite(m_file.handle(), bytes.constData() + done, size_t(kRecord - done),
                                     recordOffset(n) + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            const QString cause = systemError();
            const QString symbol = decodeQuote(bytes).Ticker;
            fail(FileError::text(path(), cause)
                     + QStringLiteral("; %1 was not stored, the quote index keeps its %2 %3.")
                           .arg(symbol.isEmpty() ? QStringLiteral("the quote") : symbol,
                                formatNumber(m_count, QStringLiteral("#,##0")),
                                m_count == 1 ? QStringLiteral("symbol") : QStringLiteral("symbols")));
            return false;
        }
        done += put;
    }
    return true;
}

// Writes the in-memory order links of positions `from` to `to` into their records.
bool QuoteIndex::writeLinks(qint32 from, qint32 to)
{
    if (from > to)
        return true;
    if (from < 1 || to > m_count || kRecord * to > m_size) {
        fail(QStringLiteral("%1: order links %2 to %3 are outside the file").arg(path()).arg(from).arg(to));
        return false;
    }
    noteWrite();
    if (mapAtLeast(m_size)) {
        for (qint32 p = from; p <= to; ++p)
            qToLittleEndian<qint32>(m_links[size_t(p - 1)], m_map + recordOffset(p) + kOrderLinkOffset);
        return true;
    }
    // Without a mapping each link is its own small write.
    for (qint32 p = from; p <= to; ++p) {
        char b[4];
        qToLittleEndian<qint32>(m_links[size_t(p - 1)], b);
        if (::pwrite(m_file.handle(), b, 4, recordOffset(p) + kOrderLinkOffset) != 4) {
            fail(FileError::text(path(), systemError())
                     + QStringLiteral("; the sorted order of the quote index was not completed (record %1).").arg(p));
            return false;
        }
    }
    return true;
}

bool QuoteIndex::checkWritable()
{
    if (!m_damaged)
        return true;
    fail(QStringLiteral("%1: the quote index is damaged and is not written.").arg(path()), StoreCode::Damaged);
    return false;
}

void QuoteIndex::fail(const QString& text, StoreCode code)
{
    m_error = text;
    m_errorCode = code;
    if (code == StoreCode::Damaged && m_damage.isEmpty())
        m_damage = text;
}
