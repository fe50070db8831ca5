#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>
#include <QVector>

// Daily price tables kept as CSV text: this program's export, a broker's or another
// program's download, the quote service's market-data files. The one reader of their
// lines, header, fields and numbers; what a row must hold to be kept is the caller's rule.
//
// The first line names the columns: Date, Open, High, Low, Close and optionally Volume
// and Adj Close, in any order and letter case, blanks, "_" and "." in names ignored
// ("Adj. Close", "adj_close"), other columns passed over. A first line whose first field
// is a date is already a row, read as Date,Open,High,Low,Close[,Volume[,Adj Close]].
// Fields are separated by "," or ";" (whichever the first line has more of); a field in
// double quotes may hold the separator.

// Which column holds what; -1 for a column the table does not have.
struct PriceCsvColumns {
    QChar separator = u',';
    int date = -1, open = -1, high = -1, low = -1, close = -1, volume = -1, adjClose = -1;
    bool hasHeader = true;
    bool isValid() const { return date >= 0 && open >= 0 && high >= 0 && low >= 0 && close >= 0; }
    // The fields a row needs to hold every column found.
    int fieldsNeeded() const;
};
// The columns a table's first line announces; isValid() is false when it names none
// of the layouts above.
PriceCsvColumns readPriceCsvHeader(QStringView firstLine);

// One line of CSV text and its number in the file (from 1).
struct CsvLine {
    QStringView text;
    int number = 0;
};
// The lines of `text` that hold more than blanks, as views into it: lines end at CR LF,
// LF or CR; a byte-order mark at the start is dropped.
QVector<CsvLine> csvLines(QStringView text);
// The text of CSV bytes: UTF-8 (an 8-bit file that is not valid UTF-8 is read as Latin-1).
QString csvText(const QByteArray& bytes);

// The fields of a data line, split at the separators outside double quotes, each
// without the blanks around it and without its enclosing quotes. `fields` is reused.
void splitCsvFields(QStringView line, QChar separator, QVector<QStringView>& fields);

// A price or volume: a decimal number, optionally signed, with an exponent; blanks
// around it ignored. Commas inside are thousands separators ("1,234,567"), except that
// with ";" between fields a number with one comma and no point uses the comma as its
// decimal point ("9,5"). False for anything else and for values that are not finite.
bool readCsvNumber(QStringView field, QChar separator, double& value);
// The same, saying why a field is refused: not a number at all, a number that is not
// finite ("nan", "inf"), or one beyond what a double holds ("1e400").
enum class CsvNumberRead { Ok, NotANumber, NotFinite, OutOfRange };
CsvNumberRead readCsvNumberChecked(QStringView field, QChar separator, double& value);
