#pragma once

#include "DailyBar.h"
#include "StoreResult.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// CSV export of a symbol's history: 8-bit text, lines ended by CR LF.
//   line 1    Date,Open,High,Low,Close,Volume
//   then      one line per non-empty slot (Close not 0), oldest first:
//             mm/dd/yy,Open,High,Low,Close,Volume
// Prices are the shortest decimal texts that read back as the same single value,
// volumes whole numbers (halves to even). Dates always use "/" and numbers "."
// whatever the locale, so the file reads the same everywhere.

inline const char* const kCsvTitleLine = "Date,Open,High,Low,Close,Volume";

// "mm/dd/yy" of a yyyymmdd date.
QString csvDate(qint32 date);
// The shortest decimal text that reads back as `value`, without an exponent:
// 12.5 -> "12.5", 0.1f -> "0.1", 3 -> "3".
QString csvNumber(float value);
// The line of one bar, without its ending.
QString csvLine(const DailyBar& bar);
// The whole file for slots given newest first (as LoadBars gives them): the title
// line and the lines of the non-empty slots, oldest first, each ended by CR LF.
QByteArray csvBytes(const QVector<DailyBar>& newestFirst);

// Writes the CSV file of `ticker` to `path` (its folder is created when missing) and
// sets `lines` to the data lines written. The file is written beside `path` and renamed
// over it once complete, so a failure leaves no half-written file and an older export
// stays as it was. A symbol without a price file gives NotFound, and no file.
StoreResult exportCsv(const QString& ticker, const QString& path, int* lines = nullptr);
// <csv folder>/<SYMBOL>.csv: where the menus and the command export to.
QString csvExportPath(const QString& ticker);
