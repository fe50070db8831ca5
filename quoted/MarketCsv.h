#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

// One trading day of one symbol as a market-data file gives it. `day` is the date's
// Julian day number (QDate::toJulianDay), so a whole history can be searched and moved
// by days with plain integer arithmetic.
struct PriceRow {
    int day = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    qint64 volume = 0;
    double adjClose = 0;

    QDate date() const { return QDate::fromJulianDay(day); }
};

// What a market-data file held: its rows oldest first, one per date, and what was
// wrong with the lines that were left out.
struct PriceTable {
    QVector<PriceRow> rows;
    int badRows = 0;        // data lines skipped (unreadable date or price, duplicate date)
    int firstBadLine = 0;   // 1-based line number of the first of them
    QString error;          // set when the file as a whole cannot be read
};

// Reads a price file as users bring them, by the program's price-table rules
// (PriceCsv.h: columns named by the first line or in the standard order, the date forms
// of DateText.h, quoted fields, any line ends, either order). Rows come back oldest
// first; the first row of a date wins, a later one counts as bad. Prices may not be
// negative; a missing open, high or low (0) takes the close; Volume and Adj Close may
// be blank (the close stands in for a missing Adj Close).
PriceTable parsePriceCsv(const QByteArray& text);

// What the listings file (ListingsCsv.h) says about a symbol.
struct SymbolInfo {
    QString name;
    QString exchange;
    double marketCapMillions = 0;   // 0 when unknown
    QString splits;                 // the split note, "4:1 on 8/31/2020"; empty when none
};
