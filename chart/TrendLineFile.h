#pragma once

#include "TrendLines.h"

#include <QString>

// A symbol's trendlines on disk: `Database/O/ORCL.lines` beside its price file, one text
// line per trendline (docs/FORMATS.md):
//     kind startDate startPrice stopDate stopPrice labelValue
// The file is written whole or not at all (a temporary file renamed over it).

// The file of `symbol`'s lines; empty when the symbol has no price folder (its first
// character is not A-Z or one of [ \ ] ^ _).
QString trendLineFileName(const QString& symbol);

struct TrendLineLoad {
    bool ok = true;   // false when the file exists but could not be read
    int skipped = 0;  // lines of the file that were not trendlines (kept out of the table)
    QString error;    // what went wrong, naming the file
};

// Fills `table` (cleared first) with the symbol's lines. A missing file is no lines.
[[nodiscard]] TrendLineLoad loadTrendLines(const QString& symbol, TrendLineTable& table);

// Writes every line of `table` as the symbol's file, or removes the file when the table
// holds none. False, with `error` naming the file and the cause, when nothing could be
// written; the file then keeps what it held.
[[nodiscard]] bool saveTrendLines(const QString& symbol, const TrendLineTable& table, QString* error = nullptr);

// One line of the file, and back. False for a line that is not a trendline.
QString trendLineText(const TrendLine& line);
bool parseTrendLine(const QString& text, TrendLine& line);
