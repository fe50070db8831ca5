#pragma once

#include <QString>

// Holds one symbol's price file for one writer while it lives: every write of a price
// file (storing history and quote bars, the data grid's save, a CSV import, a
// deletion) runs under it, so that the read, merge and write of one writer never
// interleave with another's on the same file, whichever threads they run on. A writer
// of another file never waits. The same thread may take the same file again inside
// its own hold. Symbols differing only in case count as one file.
class PriceFileLock {
public:
    explicit PriceFileLock(const QString& symbol);
    ~PriceFileLock();
    PriceFileLock(const PriceFileLock&) = delete;
    PriceFileLock& operator=(const PriceFileLock&) = delete;

private:
    QString m_key;
};
