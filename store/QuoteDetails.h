#pragma once

#include "QuoteRecord.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The info grid's table of one quote record: what each cell says, how the table is
// laid out in a picture of a given size, and the short form of large quantities.
// Plain logic; the details window draws it and `tarnbeck-tools details` prints it.

// The short text of a large quantity: above 1,000,000,000 the billions with three
// decimals and a leading blank (9375492000 -> " 9.375 Billion"); above 10,000,000 the
// whole millions (57584400 -> " 57 Million"); else "###,###,###" (850000 ->
// "850,000", 0 -> "").
QString BigNumberText(double x);

// A date-time of the record in the general form: "3/15/2004 4:05:00 PM", the date
// alone at midnight, and "12:00:00 AM" for the zero value.
QString detailsDateTime(double serial);

enum class DetailsInk { White, Up, Down };

struct DetailsCell {
    QString text;
    bool bold = false;
    DetailsInk ink = DetailsInk::White;
};

// One of the 13 table rows: label and value of the left block, then of the right.
struct DetailsRow {
    QString leftLabel;
    DetailsCell left;
    QString rightLabel;
    DetailsCell right;
};

// The record of `ticker` in the open quote index, or the default record ("none", "No
// name found", "I dunno", ...) when it has none.
QuoteRecord detailsRecord(const QString& ticker);
QVector<DetailsRow> detailsRows(const QuoteRecord& q);
// "  " + the trimmed split note: the text of the two Splits rows.
QString detailsSplitsText(const QuoteRecord& q);
// Trimmed Ticker + " : " + trimmed CompanyName + " : info grid".
QString detailsCaption(const QuoteRecord& q);
// Every row as "label<TAB>value", both trimmed: the left block, the right block, then
// Splits.
QStringList detailsLines(const QuoteRecord& q);

// Where a split note too wide for its cell is broken: p is the position (counting from
// 1) of the first "," at or after position (whole part of length / 2), or 0 when there
// is none. Row 14 gets the first p characters (the comma included), row 15 "  " and
// the rest.
int splitBreak(const QString& text);

// Sizes of the table in a picture `width` x `height` pixels, given the pixel height of
// "*" in font size 8 (`starHeight8`).
struct DetailsLayout {
    int columnWidth = 60;  // a quarter of the width, at least 60
    int rowHeight = 0;     // a fifteenth of the height, at least starHeight8
    int fontSize = 8;      // 10 when a row is more than twice starHeight8 high
};
DetailsLayout detailsLayout(int width, int height, int starHeight8);

