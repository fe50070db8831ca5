#pragma once

#include "DailyBar.h"
#include "PriceReader.h"

#include <QString>
#include <QVector>

#include <vector>

// A symbol's trading days as columns, in the order TradingDays keeps them (index 0 the
// latest day, empty slots dropped), for walks that look at a few prices of every day.
// Only the columns asked for are filled. After the oldest day follow kPad all-zero days,
// so that a walk may look a few days past it without a bounds check.
struct DayColumns {
    enum Column : unsigned { Open = 1, High = 2, Low = 4, Close = 8, Date = 16, All = 31 };
    static constexpr int kPad = 8;

    std::vector<float> open, high, low, close;
    std::vector<qint32> date;
    int size = 0;
    float latestVolume = 0;    // the Volume of day 0; 0 when there is none
    bool pricesFinite = true;  // every open and high of the days is a finite number

    int last() const { return size - 1; }
    // Every column from bars newest first as TradingDays keeps them.
    void assign(const DailyBar* days, int count);
    // Makes room in the columns of `columns` for `count` days and the zero days after them.
    void reserve(unsigned columns, int count);
    // Sets the size to `count` and zeros the kPad days after it in the columns of `columns`.
    void setSize(unsigned columns, int count);
};

// A symbol's bars the way the back testers and the move finder read them: newest first
// (index 0 is the latest day, index d lies d trading days earlier), with empty slots
// dropped so that the next older bar takes their place. The file's first slot is kept
// even when empty. The array is as long as the file needs; a day past the oldest bar
// reads as an all-zero bar.
class TradingDays {
public:
    enum class Load { Loaded, NoFile, ReadError };

    // Reads the symbol's price file. NoFile when the symbol has none (or cannot have
    // one); ReadError, with the reason in error(), when it exists but cannot be read.
    Load load(const QString& symbol);
    // The same from the data folder `dataFolder` (ending in '/'), read through the
    // object's own reader: no allocation per file once its buffers have grown, and no
    // look at the program's folders, so one object per thread can load in parallel.
    Load load(const QString& symbol, const QString& dataFolder);
    // Reads and checks the file as load() does, with the same outcome and error(), into
    // the columns `which` of `columns` instead of the days (size() stays 0): Close and
    // Date, or else every column. The prices of a file are finite numbers, so
    // `pricesFinite` is always true.
    Load loadColumns(const QString& symbol, const QString& dataFolder, DayColumns& columns,
                     unsigned which = DayColumns::All);
    // Takes bars newest first as a price file would give them (empty slots included).
    void assign(const QVector<DailyBar>& newestFirst);

    // Day `d`; an all-zero bar outside 0..last().
    const DailyBar& at(int d) const
    {
        static const DailyBar kNone;
        return d >= 0 && d < m_size ? m_days[size_t(d)] : kNone;
    }
    // Days 0..last(), newest first: no bar but the oldest has a close of 0.
    const DailyBar* data() const { return m_days.data(); }
    // Index of the oldest kept bar; -1 when there is none.
    int last() const { return m_size - 1; }
    int size() const { return m_size; }
    const QString& error() const { return m_error; }

    // Reads and checks the whole file as load() does, with the same outcome and error(),
    // but takes only its newest `days` days (all when the file holds fewer), so size()
    // and last() count the days taken so far, not the file's. Older days follow by
    // keepNewest() from the bytes already read; the days taken are always the newest of
    // the days load() would keep.
    Load loadNewest(const QString& symbol, const QString& dataFolder, int days);
    // Takes older days of the file last read by loadNewest() until `days` are taken or
    // the file has no more.
    void keepNewest(int days);
    // The file read last holds days older than those taken (after load() and assign(),
    // never).
    bool hasOlder() const { return m_olderSlot >= 0; }

private:
    // Makes room for `count` days, keeping the storage from file to file.
    DailyBar* room(int count);
    // Reads the symbol's file and hands its slots to keep(slots, count), which checks
    // them (-1 for a fault) and keeps what it needs; a fault is worded into error().
    template <typename Keep>
    Load loadInto(const QString& symbol, const QString& dataFolder, Keep keep);
    // Forgets the days and reads the symbol's file from `dataFolder` into the reader.
    StoreResult readFile(const QString& symbol, const QString& dataFolder);

    std::vector<DailyBar> m_days;  // the first m_size are the days
    int m_size = 0;
    QString m_error;
    PriceReader m_reader{QStringLiteral("/")};
    QVector<DailyBar> m_fileBars;  // the file's slots, newest first (kept for its capacity)
    // The next slot of the file last read by loadNewest() to take, going back in time; -1
    // once slot 0 is taken, and after load() and assign().
    int m_olderSlot = -1;
};

// A symbol the list-wide tools pass over without a word: longer than 4 characters or
// holding "+".
bool isSkippedToolSymbol(const QString& symbol);
