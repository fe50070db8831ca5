#pragma once

#include "DailyBar.h"
#include "PriceFile.h"
#include "StoreResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <utility>

// Reading a history kept as CSV text (this program's export, a broker's or another
// program's download) into final daily bars, by the program's price-table rules
// (PriceCsv.h: columns named by the first line or in the standard order, "," or ";"
// between fields, quoted fields, numbers with thousands separators or, between ";",
// a decimal comma; the date forms of DateText.h, a time after the date ignored).
// Rows may come oldest or newest first.

// The most weekdays a price file may span after an import.
inline constexpr int kMaxImportSlots = kMaxPriceSlots;
// How many skipped rows are named (line and reason) in the report.
inline constexpr int kBadLinesReported = 5;

// A row that was not kept, and why ("weekend", "future date", "duplicate date",
// "Close is not a number", ...).
struct CsvSkip {
    int line = 0;  // 1-based line number in the file
    QString reason;
    bool operator==(const CsvSkip&) const = default;
};

struct CsvRead {
    QVector<DailyBar> bars;   // oldest first, one per date, Status Final
    int badRows = 0;          // rows skipped, for any reason
    QList<CsvSkip> skips;     // the first kBadLinesReported of them
    QList<std::pair<QString, int>> reasonCounts;  // every reason met and its number of rows, first met first
    QString error;            // set when the text has no recognisable layout
};
// The newest date a row may carry: the next weekday after today by the program's clock
// (a row dated later cannot be history yet).
qint32 latestCsvDate();
// Reads every row of `text`. Empty lines are passed over. Skipped, each with its reason:
// a row that does not read (too few fields, a date or number that does not read), a
// value a price file cannot hold (not finite, beyond single precision, negative, a zero
// close, high below low), a date after `latestDate`, a Saturday or Sunday (no market
// day: the file would file it under the Monday), and of two rows of one date the one
// read first.
CsvRead readCsvBars(const QByteArray& text, qint32 latestDate = latestCsvDate());

// The symbol a file name suggests: its base name upper-cased ("msft.csv" -> "MSFT").
QString symbolFromCsvPath(const QString& path);

struct CsvImportReport {
    int merged = 0;        // bars stored in the price file
    qint32 firstDate = 0;  // yyyymmdd of the oldest and newest bar stored (0 when none)
    qint32 lastDate = 0;
    int skipped = 0;       // rows of the file not stored, for any reason
    int droppedOld = 0;    // rows left out because the file would span more than kMaxImportSlots weekdays
    int droppedStored = 0; // bars of the price file dropped from its old end for the same reason
    QString text;          // what to tell the user after a successful import
};
// Reads the CSV file at `path` and merges its bars into the price file of `symbol` as
// final bars, by the same rules as downloaded history: a final bar replaces an empty,
// provisional or final slot of its day (a slot of any other status stays, and its row
// is counted as not stored), and the file grows at either end around them.
//
// No price file spans more than kMaxImportSlots weekdays afterwards, whichever end the
// rows come in at: the newest days are kept and the oldest left out, rows of the CSV
// file or bars of the price file alike (a price file follows the market forward; its
// oldest days are what it can best do without). Every skipped row is counted with why.
//
// The new price file is written whole beside the old one and renamed over it, so a
// failure (a full disk, a file-size limit) leaves the old file exactly as it was.
// A file without one row to store changes nothing.
// Report: "N bars merged into SYMBOL" ("1 bar merged ..."), then the rows skipped, with
// the first lines and reasons, and what the span limit left out. A failure's message
// says what was (not) imported and why.
StoreResult ImportCsv(const QString& path, const QString& symbol, CsvImportReport& report);
