#pragma once

#include "DataKind.h"
#include "QuoteRecord.h"
#include "StoreResult.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <cstring>
#include <vector>

// The quote index file Index4.dat: one 423-byte QuoteRecord per symbol, numbered from 1
// in the order the symbols were first seen. Record numbers never change and records are
// never deleted. The OrderLink of record p names the record whose symbol is the p-th
// smallest (byte order of the trimmed, upper-case ticker), so a symbol is found by
// binary search over positions.
//
// The handle stays open until the program ends; every write reaches the file (the
// operating system) before the call returns, so another reader of the file sees it.
// The order-link column and the symbols, in sorted order, are also kept in memory and
// changed in step with every write, so find() is a binary search that touches no file.
// Handles of one file in this program see each other's writes at once; a record added
// by another program is taken in at this handle's next count, read, store or symbol
// list (the table is read again whenever the file's length differs from what this
// handle last saw).
class QuoteIndex {
public:
    QuoteIndex() = default;
    ~QuoteIndex();
    QuoteIndex(const QuoteIndex&) = delete;
    QuoteIndex& operator=(const QuoteIndex&) = delete;

    // Opens `path` for reading and writing, creating the file (not its folder) when
    // missing. A damaged file opens (it is read, never written): health() tells.
    StoreResult open(const QString& path);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }
    // Pushes everything written so far to the disk.
    StoreResult flush();

    // Records in the file: its length / 423, rounded; 0 when the length cannot be read.
    qint32 count();
    // Record number of `ticker`, 0 when absent.
    qint32 find(const QString& ticker);
    // Record n; a zero record when n is not a record of the file.
    QuoteRecord read(qint32 n);
    // Records `numbers` in their order, each as read() gives it, after one look at the
    // file's length and with as few reads as they need: records that lie close together
    // in the file are read together.
    std::vector<QuoteRecord> read(const std::vector<qint32>& numbers);
    // Inserts or updates q (a quote, a history summary or details). Normalises
    // q.Ticker and sets q.OrderLink as stored. Nothing is written for a blank symbol or
    // one longer than 10 characters (Refused), a damaged file (Damaged) or an I/O failure.
    StoreResult store(QuoteRecord& q, DataKind kind);
    // Clears the time stamps and the history summary. A symbol without a record has
    // nothing to clear (Kept).
    StoreResult reset(const QString& ticker);
    // QuoteUpdated = now; NoDataStamp = now. NotFound for a symbol without a record.
    StoreResult markQuoted(const QString& ticker);
    StoreResult markNoData(const QString& ticker);
    // The symbols in sorted order.
    QStringList symbols();

    // True when the file length is not a whole number of records (or more than the
    // index can hold): the index is then read (or not even that) but never written.
    bool isDamaged() const { return m_damaged; }
    // Damaged with what is wrong when isDamaged(), else ok.
    StoreResult health() const;

private:
    // A normalised symbol as the table keeps it: its Latin-1 bytes, zero-padded.
    // A 10-character field upper-cases to at most 20 bytes ("ß" becomes "SS").
    struct Key {
        static constexpr int kCapacity = 2 * kTickerWidth;
        std::array<char, kCapacity> bytes{};
        int size = 0;
        QByteArray toByteArray() const { return QByteArray(bytes.data(), size); }
        static Key of(const QByteArray& text);
        // Byte order, a key before every longer key it begins.
        friend int compare(const Key& a, const Key& b)
        {
            const int c = std::memcmp(a.bytes.data(), b.bytes.data(), size_t(std::min(a.size, b.size)));
            return c != 0 ? c : a.size - b.size;
        }
    };

    // Always checks the file's length; AfterWritesHere only when a handle of this
    // program has written to the file since this one last looked.
    enum class Sync { AfterWritesHere, Always };
    bool syncWithFile(Sync how = Sync::Always);
    void noteWrite();
    bool reload();
    bool mapAtLeast(qint64 bytes);
    void unmap();
    const Key& keyOfRecord(qint32 record) const;
    qint32 findKey(const Key& key) const;
    qint32 insertionPosition(const Key& key);
    bool readBytes(qint32 n, QByteArray& out);
    bool writeRecord(qint32 n, const QByteArray& bytes);
    bool writeLinks(qint32 fromPosition, qint32 toPosition);
    bool checkWritable();
    bool insert(QuoteRecord& q, DataKind kind, const Key& key);
    bool update(qint32 p, QuoteRecord& q, DataKind kind);
    template <typename Change>
    bool changeRecord(const QString& ticker, Change change);
    void fail(const QString& text, StoreCode code = StoreCode::IoError);
    // The result of a public operation that did (`done`) or did not succeed.
    StoreResult outcome(bool done, StoreCode otherwise = StoreCode::IoError, const QString& why = {}) const;

    QFile m_file;
    qint64 m_size = 0;              // file length as last read or written
    qint32 m_count = 0;
    bool m_damaged = false;
    bool m_sorted = true;           // links form a permutation that sorts the symbols
    std::vector<qint32> m_links;      // m_links[p - 1] = OrderLink of record p
    std::vector<Key> m_keys;          // m_keys[r - 1] = normalised symbol of record r
    std::vector<Key> m_positionKeys;  // m_positionKeys[p - 1] = keyOfRecord(m_links[p - 1])
    // Counts the writes to this file by every handle of the program; the table is
    // checked against the file when it moved since this handle last looked.
    std::shared_ptr<std::atomic<quint64>> m_writes;
    quint64 m_writesSeen = 0;
    uchar* m_map = nullptr;         // shared writable mapping of the file's first m_mapLength bytes
    qint64 m_mapLength = 0;
    QString m_error;                // why the last operation failed
    StoreCode m_errorCode = StoreCode::IoError;
    QString m_damage;               // what makes the file damaged; empty when it is not
};

// The most records a quote index may hold. A file longer than that is not read.
constexpr qint32 kMaxQuoteRecords = 1000000;

// The program's one quote index, opened at start-up.
QuoteIndex& quoteIndex();

// Opens appFolders().data + "Index4.dat", creating the folder and the file when
// missing.
StoreResult OpenQuoteIndex();
// Opens the file at `path` as the program's quote index.
StoreResult openQuoteIndexAt(const QString& path);
void CloseQuoteIndex();
StoreResult FlushQuoteIndex();
qint32 CountQuotes();
qint32 FindQuote(const QString& ticker);
QuoteRecord ReadQuote(qint32 n);
// QuoteIndex::store on the program's index.
StoreResult StoreQuote(QuoteRecord& q, DataKind kind);
StoreResult ResetQuote(const QString& ticker);
StoreResult MarkQuoted(const QString& ticker);
StoreResult MarkNoData(const QString& ticker);
// The stored LastPrice as short text, or an empty text when the symbol has no record.
QString LastPriceText(const QString& ticker);
// Every symbol in sorted order.
QStringList ListQuoteSymbols();
