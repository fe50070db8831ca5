#pragma once

#include "DailyBar.h"
#include "PriceFile.h"
#include "StoreResult.h"

#include <QString>
#include <QVector>

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

// Reads price files (PriceFile.h) for the list-wide tools: one system read of a whole
// file into a buffer the reader keeps from file to file, so that a run over thousands
// of symbols allocates nothing per file once the buffer has grown to the longest one.
// The data folder is taken once, when the reader is made (or set), so a reader can work
// on any thread while the program's folders are left alone. One reader per thread.
//
// The checks are LoadBars's: a refused symbol or a missing file is NotFound; a file of
// more than kMaxReadableSlots slots (or, with maxSlots > 0, of more than maxSlots) is
// refused by its length before anything is read (TooLarge), and no more than the length
// that passed the checks is ever read; a file that cannot be read is an IoError.
static_assert(sizeof(DailyBar) == kDailyBarSize && std::is_trivially_copyable_v<DailyBar>,
              "a bar in memory is a slot's bytes");
static_assert(offsetof(DailyBar, Close) == 16 && offsetof(DailyBar, Status) == 24 && offsetof(DailyBar, Spare2) == 32,
              "the bar's fields lie in the slot's order");

class PriceReader {
public:
    // Reads from `dataFolder` (the Database folder, ending in '/'); empty takes the
    // program's data folder now.
    explicit PriceReader(const QString& dataFolder = QString());
    void setDataFolder(const QString& dataFolder);
    const QString& dataFolder() const { return m_folder; }

    // The symbol's price file name under the reader's folder, whether or not it exists;
    // empty for a symbol checkSymbol() refuses. The symbol is trimmed.
    QString pathOf(const QString& symbol) const;

    // Reads every slot of the symbol's file. After an ok result slotCount() and slot()
    // give what was read; after a failure the reader holds no slots.
    StoreResult read(const QString& symbol, int maxSlots = 0);
    // As LoadBars: every slot newest first into `out`, whose capacity is reused; `out`
    // is empty unless the result is ok.
    StoreResult load(const QString& symbol, QVector<DailyBar>& out, int maxSlots = 0);

    // Slots of the file last read (the last one padded with zeros when cut short).
    int slotCount() const { return m_slots; }
    // Slot k of the file last read (0 is the anchor); an all-zero bar outside it.
    DailyBar slot(int k) const;
    // Slot k of the file last read, 0 <= k < slotCount(), without a bounds check.
    DailyBar slotAt(int k) const
    {
        const char* p = m_bytes.data() + kHeaderAreaSize + qsizetype(k) * kDailyBarSize;
        if constexpr (std::endian::native == std::endian::little) {
            // The slot's bytes are the bar's fields in memory order.
            DailyBar b;
            std::memcpy(static_cast<void*>(&b), p, kDailyBarSize);
            return b;
        } else {
            return decodeBar(p);
        }
    }
    // The kDailyBarSize bytes of slot k of the file last read, 0 <= k < slotCount().
    const char* slotBytes(int k) const { return m_bytes.data() + kHeaderAreaSize + qsizetype(k) * kDailyBarSize; }
    // The file last read or looked for; empty for a refused symbol.
    const QString& path() const { return m_path; }
    // The bytes of the file last read from slot 0 on: slotCount() slots of kDailyBarSize
    // bytes each, the last one padded with zeros. Only while slotCount() > 0.
    const char* slotBytes() const { return m_bytes.data() + kHeaderAreaSize; }

private:
    QString m_folder;
    QString m_path;
    std::vector<char> m_bytes;
    int m_slots = 0;
};

// One price file opened for reading single slots: a reader that needs a few slots of a
// long file (the gap scanner's reference day) reads those and nothing else. Not
// copied; one per thread.
class PriceSlotFile {
public:
    PriceSlotFile() = default;
    ~PriceSlotFile() { close(); }
    PriceSlotFile(const PriceSlotFile&) = delete;
    PriceSlotFile& operator=(const PriceSlotFile&) = delete;

    // Opens the file at `path` for reading. False when it is missing, not a plain file
    // or cannot be opened.
    bool open(const QString& path);
    void close();
    // Slots of the open file by its length (countBarsForLength); 0 when none is open.
    int slotCount() const { return m_slots; }
    // Slot k (0 is the anchor); an all-zero bar outside the file or on a read error, and
    // a slot cut short reads as if padded with zeros.
    DailyBar slot(int k) const;
    // Slots `first` to `first + count - 1` into `out`, each as slot() would give it, in
    // one read.
    void slotRun(int first, int count, DailyBar* out) const;

private:
    int m_fd = -1;
    int m_slots = 0;
};
