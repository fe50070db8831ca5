#pragma once

#include "ListingsCsv.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The companion's work: sector symbol lists made from the bundled market data and
// written into the lists folder in the symbol list format (one symbol a line, CR LF).
// A list the user already has is never replaced.

// One row of the listings file "symbols.csv" (ListingsCsv.h) as the lists use it.
struct Listing {
    QString symbol;           // trimmed, upper case
    QString exchange;         // trimmed, upper case
    double capMillions = 0;   // market value in millions of dollars; 0 when not given
};

inline constexpr int kLargestCount = 100;
inline constexpr qint64 kMaxListingsBytes = qint64(16) << 20;

// The exchanges that get a list each, in the order they are written.
QStringList listedExchanges();

// Reads the listings. The Symbol column is required, Exchange and MarketCapMillions are
// used when present (`hasExchange`, `hasCap` say so). Rows without a symbol or whose
// symbol checkSymbol() refuses are counted in `skipped`: a list never holds a symbol
// the program cannot store. False with a message when the file cannot be read or has no
// Symbol column.
struct ListingsFile {
    QVector<Listing> rows;
    bool hasExchange = false;
    bool hasCap = false;
    int skipped = 0;
};
bool readListings(const QString& path, ListingsFile& out, QString* error);

// The symbols whose price histories are in `marketDir`: every "*.csv" except the
// listings, the file name without ".csv", upper case, sorted; names checkSymbol()
// refuses are left out.
QStringList bundledHistorySymbols(const QString& marketDir);

struct PlannedList {
    QString name;         // the sector name; the file is name + ".txt"
    QStringList symbols;  // in the order written
    QString note;         // why the list is empty, when it is
};

// The lists: one per exchange (its symbols in alphabetical order), "Samples" (the
// bundled histories) and "Largest 100" (by market value, largest first, ties by
// symbol). A symbol appears once per list. A list that cannot be made from the data
// given is planned empty with a note.
QVector<PlannedList> planSectorLists(const ListingsFile& listings, const QStringList& samples);

enum class ListResult { Written, Kept, Empty, Failed };
struct ListOutcome {
    QString name;
    ListResult result = ListResult::Failed;
    int count = 0;
    QString detail;  // the file written or kept, the note, or the error
};

// Writes each planned list as `listsFolder`/name.txt, creating the folder when missing.
// A list whose file exists already (the name compared without regard to case) is kept as
// it is; an empty plan writes nothing.
QVector<ListOutcome> writeSectorLists(const QString& listsFolder, const QVector<PlannedList>& lists);

// One line of the companion's report, e.g. "wrote NYSE.txt: 2345 symbols".
QString outcomeLine(const ListOutcome& outcome);
