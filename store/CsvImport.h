#pragma once

#include "DailyBar.h"
#include "PriceFile.h"
#include "StoreResult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

// Reading a history kept as CSV text (this program's export, a broker's or another
// program's download) into final daily bars, by the program's price-table rules
// (PriceCsv.h: columns named by the first line or in the standard order, "," or ";"
// between fields, quoted fields, numbers with thousands separators or, between ";",
// a decimal comma; the date forms of DateText.h, a time after the date ignored).
// Rows may come oldest or newest first.

// The most weekdays a price file may span after an import.
inline constexpr int kMaxImportSlots = kMaxPriceSlots;
// How many line numbers of bad rows are kept for the report.
inline constexpr int kBadLinesReported = 5;

struct CsvRead {
    QVector<DailyBar> bars;   // oldest first, one per date, Status Final
    int badRows = 0;          // rows skipped: a date or number that does not read, high below low
    QList<int> badLines;      // line numbers (1-based) of the first kBadLinesReported of them
    int droppedOld = 0;       // bars left out because the history would span too many weekdays
    QString error;            // set when the text has no recognisable layout
};
// Reads every row of `text`. Empty lines are passed over; a date met twice keeps the
// row read last.
CsvRead readCsvBars(const QByteArray& text);

// The symbol a file name suggests: its base name upper-cased ("msft.csv" -> "MSFT").
QString symbolFromCsvPath(const QString& path);

struct CsvImportReport {
    int merged = 0;        // bars merged into the price file
    qint32 firstDate = 0;  // yyyymmdd of the oldest and newest bar merged (0 when none)
    qint32 lastDate = 0;
    QString text;          // what to tell the user after a successful import
};
// Reads the CSV file at `path` and merges its bars into the price file of `symbol` as
// final bars, by the same rules as downloaded history: a final bar replaces a
// provisional or final bar of its day, and the file grows or shifts around them. The
// bars are cut from the oldest end so that the price file spans at most
// kMaxImportSlots weekdays. A file without one valid row changes nothing.
// Report: "N bars merged into SYMBOL", with the count and first line numbers of skipped
// rows. A failure's message says what was (not) imported and why.
StoreResult ImportCsv(const QString& path, const QString& symbol, CsvImportReport& report);
