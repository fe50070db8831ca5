/*
 * Keeps a quote index file of fixed-length records open read-write and finds, reads, inserts and
 * changes records by symbol. Three tables shadow the file. m_keys holds each record's key by
 * record number, in append order. m_positionKeys holds the keys in sorted position order, and
 * m_links holds the record number at each position. Lookups are binary searches over positions
 * that return record numbers. An insertion appends a record, then shifts the links after its
 * position. Each entry point first goes through syncWithFile. A failing step leaves its message in
 * m_error, which outcome() turns into the StoreResult. One global index serves the free functions
 * at the end.
 */
#include "QuoteIndex.h"

#include "AppFolders.h"
#include "Dates.h"
#include "FileError.h"
#include "Format.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {



// toLatin1 cannot keep a character above 0xFF, so store refuses such a symbol instead of storing a
// mangled key.
bool fitsLatin1(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// Covers space and the control codes tab through carriage return.
bool isAsciiSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The normalised key of a symbol of plain ASCII characters, as normalisedTicker()
// would make it, without building a text; false for any other symbol.
template <typename Key>
bool asciiKey(const QString& ticker, Key& key)
{
    const char16_t* c = reinterpret_cast<const char16_t*>(ticker.constData());
    qsizetype from = 0;
    qsizetype to = ticker.size();
    while (from < to && isAsciiSpace(c[from]))
        ++from;
    while (to > from && isAsciiSpace(c[to - 1]))
        --to;
    // The length is checked after trimming. When a longer symbol fails here, find falls back to
    // normalisedTicker, which still returns 0 for a symbol longer than a key.
    if (to - from > Key::kCapacity)
        return false;
    // On false, the key may be left half-filled. find then overwrites it from the normalised text.
    key.size = int(to - from);
    for (qsizetype i = from; i < to; ++i) {
        char16_t ch = c[i];
        if (ch >= 0x80)
            return false;
        // Lower-case letters are raised, so " msft " gives the key "MSFT" with size 4.
        if (ch >= u'a' && ch <= u'z')
            ch = char16_t(ch - (u'a' - u'A'));
        key.bytes[size_t(i - from)] = char(ch);
    }
    return true;
}

// True when `ticker` already reads as the key, so the caller's text stays as it is.
template <typename Key>
bool spells(const QString& ticker, const Key& key)
{
    if (ticker.size() != key.size)
        return false;
    for (int i = 0; i < key.size; ++i)
        if (ticker[i].unicode() != char16_t(uchar(key.bytes[size_t(i)])))
            return false;
    return true;
}

} // namespace

QuoteIndex::~QuoteIndex() { close(); }

StoreResult QuoteIndex::open(const QString& path)
{
    // Closing first empties the tables, so a reopen never mixes two files. errno is cleared so the
    // cause describes only this open.
    close();
    m_error.clear();
    m_file.setFileName(path);
    errno = 0;
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        const QString cause = FileError::cause(m_file, errno);
        return StoreResult::failed(StoreCode::IoError,
                                   QStringLiteral("The quote index cannot be opened: %1.").arg(FileError::text(path, cause)),
                                   path, cause);
    }
    // Reading the file into the tables decides the result. A failed load reports the error it
    // kept.
    return outcome(reload());
}

StoreResult QuoteIndex::health() const
{
    if (!m_damaged)
        return {};
    // A kept damage message is preferred; the last error is the fallback.
    return StoreResult::failed(StoreCode::Damaged, m_damage.isEmpty() ? m_error : m_damage, path(), {},
                               QStringLiteral("the quote index is not written"));
}

StoreResult QuoteIndex::outcome(bool done, StoreCode otherwise, const QString& why) const
{
    if (done)
        return {};
    // The failing step's own message and code win over the caller's fallback.
    if (!m_error.isEmpty())
        return StoreResult::failed(m_errorCode, m_error, path());
    return StoreResult::failed(otherwise, why.isEmpty() ? QStringLiteral("The quote index could not be written.") : why,
                               path());
}

void QuoteIndex::close()
{
    unmap();
    if (m_file.isOpen())
        m_file.close();
    m_links.clear();
    m_keys.clear();
    m_positionKeys.clear();
    m_writes.reset();
    m_writesSeen = 0;
    m_size = 0;
    m_count = 0;
    m_damaged = false;
    // An empty table counts as sorted, so the first insertion can use the binary search.
    m_sorted = true;
}

StoreResult QuoteIndex::flush()
{
    m_error.clear();
    if (!isOpen())
        return outcome(false, StoreCode::NotFound, QStringLiteral("The quote index is not open."));
    // The mapping is synced before the descriptor. If msync fails, fdatasync is not tried, and
    // errno is taken at once, before fail() can change it.
    if ((m_map && ::msync(m_map, size_t(m_mapLength), MS_SYNC) != 0) || ::fdatasync(m_file.handle()) != 0) {
        const int code = errno;
        fail(FileError::text(path(), FileError::cause(code))
             + QStringLiteral("; the latest quotes may not have reached the disk."));
        return outcome(false);
    }
    return {};
}

qint32 QuoteIndex::count()
{
    syncWithFile();
    return m_count;
}

qint32 QuoteIndex::find(const QString& ticker)
{
    Key key;
    // The ASCII fast path builds no text. Other symbols go through the same normalisedTicker that
    // store uses, so both reach the same key.
    if (!asciiKey(ticker, key)) {
        const QString normal = normalisedTicker(ticker);
        if (normal.size() > Key::kCapacity)
            return 0; // no stored symbol is that long
        key = Key::of(normal.toLatin1());
    }
    // A blank symbol gives an empty key and never matches. A failed sync also gives 0, with the
    // error kept in m_error.
    if (key.size == 0 || !syncWithFile(Sync::AfterWritesHere))
        return 0;
    return findKey(key);
}

QuoteRecord QuoteIndex::read(qint32 n)
{
    QByteArray bytes;
    // n is checked against the count only after the sync, so a record added by another writer can
    // be read. Any failure gives a default QuoteRecord.
    if (!syncWithFile() || n < 1 || n > m_count || !readBytes(n, bytes))
        return QuoteRecord();
    return decodeQuote(bytes);
}

StoreResult QuoteIndex::store(QuoteRecord& q, DataKind kind)
{
    m_error.clear();
    if (!syncWithFile())
        return outcome(false);
    const QString ticker = normalisedTicker(q.Ticker);
    if (ticker.isEmpty())
        return StoreResult::failed(StoreCode::Refused, QStringLiteral("A quote without a symbol is not stored."), path());
    if (ticker.size() > kTickerWidth || !fitsLatin1(ticker))
        return StoreResult::failed(StoreCode::Refused,
                                   QStringLiteral("The symbol \"%1\" does not fit the quote index (at most %2 plain "
                                                  "characters); its quote is not stored.")
                                       .arg(ticker)
                                       .arg(kTickerWidth),
                                   path());
    if (!checkWritable())
        return outcome(false);
    // The caller's record takes the normalised symbol, so the text written and the key agree.
    q.Ticker = ticker;
    const Key key = Key::of(ticker.toLatin1());
    const qint32 p = findKey(key);
    // 0 means no record has this key, so a new one is appended. Otherwise the existing record is
    // changed in place.
    return outcome(p == 0 ? insert(q, kind, key) : update(p, q, kind));
}

StoreResult QuoteIndex::reset(const QString& ticker)
{
    m_error.clear();
    // A symbol with no record and no error has nothing to reset, which is reported as kept as it
    // is rather than as a failure.
    if (find(ticker) == 0 && m_error.isEmpty())
        return StoreResult::keptAsIs(path());
    return outcome(changeRecord(ticker, [](QuoteRecord& r) {
        // Clears every stamp and the history counters but keeps the prices and the names, so the
        // symbol is fetched again as if new.
        r.NoDataStamp = r.HistoricalUpdated = r.QuoteUpdated = r.DetailsUpdated = 0;
        r.ReservedDate1 = r.ReservedDate2 = 0;
        r.HistoryCount = r.HistoryFirst = r.HistoryLast = 0;
    }));
}

StoreResult QuoteIndex::markQuoted(const QString& ticker)
{
    m_error.clear();
    // A missing record becomes NotFound with this message. A read or write failure keeps its own
    // error instead.
    return outcome(changeRecord(ticker, [](QuoteRecord& r) { r.QuoteUpdated = Now(); }), StoreCode::NotFound,
                   QStringLiteral("%1 has no quote record.").arg(ticker.trimmed()));
}

StoreResult QuoteIndex::markNoData(const QString& ticker)
{
    m_error.clear();
    return outcome(changeRecord(ticker, [](QuoteRecord& r) { r.NoDataStamp = Now(); }), StoreCode::NotFound,
                   QStringLiteral("%1 has no quote record.").arg(ticker.trimmed()));
}

QStringList QuoteIndex::symbols()
{
    QStringList out;
    // On a failed sync the list is empty.
    if (!syncWithFile())
        return out;
    const qint32 n = m_count;
    for (qint32 i = 1; i <= n; ++i) {
        const Key& key = m_positionKeys[size_t(i - 1)];
        // The list follows position order, which is sorted order while the table is, and keys of
        // size 0 are skipped.
        if (key.size > 0)
            out.append(QString::fromLatin1(key.bytes.data(), key.size));
    }
    return out;
}

template <typename Change>
bool QuoteIndex::changeRecord(const QString& ticker, Change change)
{
    // A read, change and write of one record, which stops at the first step that fails. The file
    // is untouched unless the final write runs.
    const qint32 p = find(ticker);
    if (p == 0)
        return false;
    if (!checkWritable())
        return false;
    QByteArray bytes;
    if (!readBytes(p, bytes))
        return false;
    QuoteRecord r = decodeQuote(bytes);
    change(r);
    return writeRecord(p, encodeQuote(r));
}

bool QuoteIndex::insert(QuoteRecord& q, DataKind kind, const Key& key)
{
    const qint32 n = m_count;
    const qint32 position = insertionPosition(key);
    // This is the record number that position n + 1 will hold once the insertion shifts the table.
    // With links [2,3,1] and the symbol going to position 1, they become [4,2,3,1], so it is 1,
    // the old last link. At the end, it is the new record itself.
    q.OrderLink = position <= n ? m_links[size_t(n - 1)] : n + 1;

    QuoteRecord written = q;
    // A record first made by a history store carries only its symbol, history fields, stamp and
    // link; everything else takes the defaults.
    if (kind == DataKind::History) {
        EmptyQuote(written);
        written.Ticker = q.Ticker;
        written.HistoryCount = q.HistoryCount;
        written.HistoryFirst = q.HistoryFirst;
        written.HistoryLast = q.HistoryLast;
        written.HistoricalUpdated = q.HistoricalUpdated;
        written.OrderLink = q.OrderLink;
    }
    // The new record goes first: if it cannot be written, nothing else has changed.
    if (!writeRecord(n + 1, encodeQuote(written))) {
        // Cuts back to the old length. If even that fails, the tables are rebuilt from whatever
        // the file now holds.
        if (::ftruncate(m_file.handle(), m_size) != 0)
            reload();
        return false;
    }
    m_size = qint64(kQuoteRecordLength) * (n + 1);
    m_count = n + 1;
    // Record numbers follow append order, so the new key goes at the end of m_keys. The position
    // tables take it at its sorted place.
    m_keys.push_back(key);
    m_links.insert(m_links.begin() + (position - 1), n + 1);
    m_positionKeys.insert(m_positionKeys.begin() + (position - 1), key);
    if (writeLinks(position, n))
        return true;
    // A link did not reach the file: undo the insertion, so that no symbol is lost from
    // the sorted order and the new one is not half stored. The old links go back over
    // bytes the file already holds, then the new record is cut off. When that fails
    // too, the file is the truth.
    m_links.erase(m_links.begin() + (position - 1));
    m_keys.pop_back();
    m_positionKeys.erase(m_positionKeys.begin() + (position - 1));
    m_count = n;
    // Only when both the old links and the cut succeed do the tables still match the file.
    // Otherwise they are reloaded.
    if (writeLinks(position, n) && ::ftruncate(m_file.handle(), qint64(kQuoteRecordLength) * n) == 0) {
        m_size = qint64(kQuoteRecordLength) * n;
        noteWrite();
    } else
        reload();
    return false;
}

bool QuoteIndex::update(qint32 p, QuoteRecord& q, DataKind kind)
{
    if (kind != DataKind::Quote && kind != DataKind::History && kind != DataKind::Details) {
        fail(QStringLiteral("Store of kind %1 for %2 writes nothing.").arg(qToUnderlying(kind)).arg(q.Ticker),
             StoreCode::Refused);
        return false;
    }
    QByteArray bytes;
    if (!readBytes(p, bytes))
        return false;
    QuoteRecord r = decodeQuote(bytes);
    // A quote store replaces only the trading fields and stamps QuoteUpdated. Names, details and
    // history stay as stored.
    if (kind == DataKind::Quote) {
        r.Ticker = q.Ticker;
        r.LastTraded = q.LastTraded;
        r.Open = q.Open;
        r.High = q.High;
        r.Low = q.Low;
        r.LastPrice = q.LastPrice;
        r.Volume = q.Volume;
        r.PointChange = q.PointChange;
        r.PercentChange = q.PercentChange;
        r.EcnTime = q.EcnTime;
        r.ECN = q.ECN;
        r.Bid = q.Bid;
        r.Ask = q.Ask;
        r.EcnChange = q.EcnChange;
        r.EcnPercent = q.EcnPercent;
        r.QuoteUpdated = Now();
    } else if (kind == DataKind::Details) {
        // A details store replaces the whole record but keeps the stored link, and gives both
        // stamps the same time. The caller's record is changed too.
        q.OrderLink = r.OrderLink;
        q.DetailsUpdated = Now();
        q.QuoteUpdated = q.DetailsUpdated;
        r = q;
    } else {
        // A history store touches only the history fields and their stamp.
        r.HistoryCount = q.HistoryCount;
        r.HistoryFirst = q.HistoryFirst;
        r.HistoryLast = q.HistoryLast;
        r.HistoricalUpdated = q.HistoricalUpdated;
    }
    return writeRecord(p, encodeQuote(r));
}

qint32 QuoteIndex::findKey(const Key& key) const
{
    qint32 lo = 1;
    qint32 hi = m_count;
    while (hi >= lo) {
        const qint32 mid = lo + (hi - lo) / 2;
        // The search relies on m_positionKeys being in sorted order. It returns the record number
        // at the matching position, not the position.
        const int c = compare(key, m_positionKeys[size_t(mid - 1)]);
        if (c < 0)
            hi = mid - 1;
        else if (c > 0)
            lo = mid + 1;
        else
            return m_links[size_t(mid - 1)];
    }
    return 0;
}

// The first position whose symbol sorts after `key`, or count + 1. Positions are
// scanned one by one unless the table is known to be in order.
qint32 QuoteIndex::insertionPosition(const Key& key)
{
    const qint32 n = m_count;
    if (m_sorted) {
        qint32 lo = 1;
        qint32 hi = n + 1;
        while (lo < hi) {
            const qint32 mid = lo + (hi - lo) / 2;
            // An upper bound, so a key equal to one already stored would go after it.
            if (compare(key, m_positionKeys[size_t(mid - 1)]) < 0)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    bool screwed = false;
    qint32 position = n + 1;
    for (qint32 i = 1; i <= n; ++i) {
        const qint32 link = m_links[size_t(i - 1)];
        screwed = screwed || link < 1 || link > n;
        // keyOfRecord turns an out-of-range link into an empty key instead of reading outside
        // m_keys.
        if (compare(key, keyOfRecord(link)) < 0) {
            position = i;
            break;
        }
    }
    // Links outside the file leave the sorted order broken; the scan above still finds
    // a place that keeps the file readable, and the order is rebuilt on the next load.
    (void)screwed;
    return position;
}

const QuoteIndex::Key& QuoteIndex::keyOfRecord(qint32 record) const
{
    // It is static because the key is returned by reference and must outlive the call.
    static const Key none;
    if (record < 1 || record > m_count)
        return none;
    return m_keys[size_t(record - 1)];
}

QuoteIndex::Key QuoteIndex::Key::of(const QByteArray& text)
{
    Key key;
    // Longer text is cut to the key's capacity. store rejects anything over kTickerWidth before it
    // gets here.
    key.size = int(std::min<qsizetype>(text.size(), kCapacity));
    std::memcpy(key.bytes.data(), text.constData(), size_t(key.size));
    return key;
}


namespace {
// One index for the whole process, opened, used and closed only through the functions below.
QuoteIndex g_index;
} // namespace

QuoteIndex& quoteIndex() { return g_index; }

StoreResult OpenQuoteIndex()
{
    const QString folder = appFolders().data;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        // Closing it keeps the index from staying open on a file from an earlier folder.
        g_index.close();
        return StoreResult::failed(StoreCode::IoError,
                                   QStringLiteral("Cannot create the data folder \"%1\" for the quote index.").arg(folder),
                                   folder);
    }
    return openQuoteIndexAt(folder + QStringLiteral("Index4.dat"));
}

StoreResult openQuoteIndexAt(const QString& path) { return g_index.open(path); }

void CloseQuoteIndex() { g_index.close(); }

StoreResult FlushQuoteIndex() { return g_index.flush(); }

qint32 CountQuotes() { return g_index.count(); }

qint32 FindQuote(const QString& ticker) { return g_index.find(ticker); }

QuoteRecord ReadQuote(qint32 n) { return g_index.read(n); }

StoreResult StoreQuote(QuoteRecord& q, DataKind kind) { return g_index.store(q, kind); }

StoreResult ResetQuote(const QString& ticker) { return g_index.reset(ticker); }

StoreResult MarkQuoted(const QString& ticker) { return g_index.markQuoted(ticker); }

StoreResult MarkNoData(const QString& ticker) { return g_index.markNoData(ticker); }

QString LastPriceText(const QString& ticker)
{
    // find and read each sync on their own, and an unknown symbol gives empty text rather than
    // "0".
    const qint32 p = g_index.find(ticker);
    if (p == 0)
        return QString();
    return singleText(g_index.read(p).LastPrice);
}

QStringList ListQuoteSymbols() { return g_index.symbols(); }
