#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The listings file "symbols.csv" of a market-data folder: one row per symbol under a
// first line that names the columns Symbol (required), Name, Exchange,
// MarketCapMillions (the market value in millions of dollars) and Splits (a split note,
// written by the quote service's provider cache), in any order and letter case, other
// columns passed over. Fields are separated by ","; a field in double quotes
// may hold commas and doubled quotes (""). The one reader of it, for the quote service
// and the companion's sector lists.

inline constexpr char kListingsFileName[] = "symbols.csv";

struct ListingRow {
    QString symbol;            // trimmed, upper case, never empty
    QString name;              // blanks simplified; empty when not given
    QString exchange;          // trimmed, as written
    double capMillions = 0;    // 0 when not given or not a positive number
    QString splits;            // blanks simplified; empty when not given
    int line = 0;              // the row's line number in the file (from 1)
};

struct ListingsTable {
    QVector<ListingRow> rows;  // in file order; a symbol may appear more than once
    bool hasName = false;
    bool hasExchange = false;
    bool hasCap = false;
    int badRows = 0;           // rows without a symbol
    QString error;             // set when the text is empty or names no Symbol column
};
ListingsTable readListingsCsv(const QByteArray& text);
