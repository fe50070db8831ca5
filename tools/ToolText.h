#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Text helpers shared by the back testers and the move finder.

// `text` filled with spaces on the left to `width` characters; a longer text is not cut.
inline QString rightAligned(const QString& text, int width) { return text.rightJustified(width, u' '); }
// A column of a printed or listed row: `text` right-aligned in `width` characters, with
// at least one space before it, so that a value as wide as its column or wider never
// runs into the one before ("-17395.98 -5581.38", not "-17395.98-5581.38").
inline QString columnText(const QString& text, int width)
{
    return text.size() >= width ? u' ' + text : text.rightJustified(width, u' ');
}
// A value formatted "####0.00".
QString pctText(double value);
// Appends columnText(pctText(value), width) to `row`, without a text of its own in the
// usual case.
void appendPctColumn(QString& row, double value, int width);
// The line a symbol without a price file leaves: " *** No Data to Trade on " + symbol + "***".
QString noDataLine(const QString& symbol);
// The line a symbol whose price file cannot be read leaves: " *** SYM not tested: why ***".
QString notTestedLine(const QString& symbol, const QString& error);
// Sorts `rows` into the order std::sort gives them, faster for rows that begin with
// eight characters of one byte each (a trade row's date): those, and the eight after
// them when they are of one byte too, are compared as numbers first.
void sortRows(QStringList& rows);

// sortRows() over rows that come in bit by bit: each row's numbers are taken when it is
// added, while its text is still at hand, and the sort at the end touches the text only
// where they are equal.
class RowSorter {
public:
    // Adds rows to those to sort.
    void add(const QStringList& rows);
    // `rows` and every row added since the last call, sorted into `rows`.
    void sortInto(QStringList& rows);

private:
    struct Key {
        quint64 head = 0;        // characters 0..7, big end first
        quint64 tail = 0;        // characters 8..15, when each is of one byte
        bool wideHead = false;   // a character of more than one byte among 0..7
        bool wideTail = false;   // one among 8..15
        qsizetype row = 0;
    };
    static Key keyOf(const QString& row);

    QStringList m_rows;
    std::vector<Key> m_keys;  // m_keys[k] for m_rows[k] until the sort
    bool m_anyWideHead = false;
};
