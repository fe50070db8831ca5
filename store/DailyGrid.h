#pragma once

#include "DailyBar.h"
#include "StoreResult.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The data grid's view of a price file: one row per slot, newest first, seven columns.
//
//   col  title     field    format            alignment
//   0    Date      Date     (the number)      centred
//   1-4  Open...   prices   "#,###,###.00  "  right
//   5    Volume    Volume   "#,###,###  "     right
//   6    Status    Status   "#,###,###  "     centred

constexpr int kDailyGridColumns = 7;

struct DailyGridColumn {
    const char* title;
    const char* format;
    int widthInZeros;   // column width in widths of "0"
    bool centred;
    bool cyan;          // light cyan background (Date, Close) instead of light grey
};
const DailyGridColumn& dailyGridColumn(int col);

// The texts of one bar's row, each through its column's format: a seven-digit volume
// reads "1,234,567  ".
QStringList dailyGridRow(const DailyBar& bar);

// `value` as the grid's formats show it, quickly: "#,###,###.00  " with two decimals,
// "#,###,###  " with none. The same text as formatNumber gives for those patterns.
QString groupedNumber(double value, int decimals);

// The numeric value of a cell as its format wrote it: grouping commas and blanks are
// ignored ("1,234,567  " -> 1234567, " 12.50  " -> 12.5, "" -> 0). False for a text
// that is not a number.
bool gridCellValue(const QString& text, double& value);

// The bar a row's texts stand for: Date and Status rounded to whole numbers.
// False, with the column in `badCol`, when a cell is not a number.
bool barFromGridRow(const QStringList& cells, DailyBar& bar, int* badCol = nullptr);

// Why a row cannot be written to the slot it stands for (slot 0 is the oldest and is
// anchored at `anchor`): a date that is neither 0 nor that slot's weekday. Empty when
// it can.
QString gridRowProblem(const DailyBar& bar, int slot, qint32 anchor);

// The weekday that row `row` of `bars` (newest first, one row per slot) stands for,
// counted from any dated row; 0 when no row holds a date.
qint32 gridRowDate(const QVector<DailyBar>& bars, int row);

// Takes what the user typed into column `col` of a row into `bar`, at the precision the
// file keeps: the typed value, never the two decimals the cell shows ("47.125" stores
// 47.125). `slotDate` is the weekday of the row's slot, 0 when unknown. Returns why the
// text cannot be taken, a sentence for the user, and leaves `bar` as it was; empty when
// `bar` now holds the value. What is refused would damage the file or its readers:
// a date other than the slot's day (0 only on a row without prices), a price or volume
// that is negative, not finite or beyond a single's range, a status other than the
// stored values 0 (empty), 1 (final) and 2 (provisional).
QString applyGridEdit(DailyBar& bar, int col, const QString& typed, qint32 slotDate);

// Writes the edited rows (newest first) back to the symbol's price file, but only when
// the file still holds exactly the bars `loaded` (newest first) that the grid was filled
// with: a file that gained or changed bars meanwhile is left alone (Changed). Rows must pass gridRowProblem (Refused). A row equal to its loaded bar keeps the file's
// bytes of its slot unchanged. The new file is written beside the old one and replaced
// over it (FileReplace), so a failure or a power cut leaves every old bar in place.
StoreResult saveGridBars(const QString& symbol, const QVector<DailyBar>& loaded,
                            const QVector<DailyBar>& edited);
