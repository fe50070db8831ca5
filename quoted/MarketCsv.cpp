/*
 * Turns a price file's bytes into PriceRows. The header decides the columns and the separator, and
 * each data line is split and read by readRow. Good rows are kept by Julian day in an ordered map,
 * so they come out oldest first whatever order the file has.
 */
#include "MarketCsv.h"

#include "DateText.h"
#include "PriceCsv.h"

#include <QMap>

#include <cmath>

namespace {

using Fields = QVector<QStringView>;

// An absent column (-1) or one past the row's end fails, as does a negative number.
bool readPrice(const Fields& fields, int column, QChar separator, double& value)
{
    return column >= 0 && column < fields.size() && readCsvNumber(fields[column], separator, value)
           && value >= 0;
}

// A column the row may leave blank: absent from the table, or an empty field.
bool isBlank(const Fields& fields, int column)
{
    return column < 0 || (column < fields.size() && fields[column].isEmpty());
}

bool readRow(const Fields& fields, const PriceCsvColumns& c, PriceRow& row)
{
    QDate date;
    if (c.date >= fields.size() || !readDate(fields[c.date], date))
        return false;
    row.day = int(date.toJulianDay());
    const QChar sep = c.separator;
    if (!readPrice(fields, c.open, sep, row.open) || !readPrice(fields, c.high, sep, row.high)
        || !readPrice(fields, c.low, sep, row.low) || !readPrice(fields, c.close, sep, row.close)
        || row.close <= 0)
        return false;
    double volume = 0;
    if (!isBlank(fields, c.volume) && !readPrice(fields, c.volume, sep, volume))
        return false;
    // Past about 9.2e18 the volume would not fit a qint64, so llround could not hold it.
    if (volume > 9.0e18)
        return false;
    row.volume = std::llround(volume);
    row.adjClose = row.close;
    if (!isBlank(fields, c.adjClose) && !readPrice(fields, c.adjClose, sep, row.adjClose))
        return false;
    // Only the close must be above 0; a zero open, high or low takes the close.
    if (row.open == 0)
        row.open = row.close;
    if (row.high == 0)
        row.high = row.close;
    if (row.low == 0)
        row.low = row.close;
    return true;
}

} // namespace

PriceTable parsePriceCsv(const QByteArray& bytes)
{
    PriceTable table;
    const QString text = csvText(bytes);
    const QVector<CsvLine> lines = csvLines(text);
    // Empty input gives an empty table with no error and no bad rows.
    if (lines.isEmpty())
        return table;
    const PriceCsvColumns columns = readPriceCsvHeader(lines.first().text);
    if (!columns.isValid()) {
        table.error = QStringLiteral("line %1: no Date, Open, High, Low and Close columns").arg(lines.first().number);
        return table;
    }
    QMap<int, PriceRow> byDay;
    Fields fields;
    for (qsizetype i = columns.hasHeader ? 1 : 0; i < lines.size(); ++i) {
        splitCsvFields(lines[i].text, columns.separator, fields);
        PriceRow row;
        // A later row for a day already read counts as bad, so the first one wins.
        if (!readRow(fields, columns, row) || byDay.contains(row.day)) {
            // The post-increment test records only the first bad line.
            if (table.badRows++ == 0)
                table.firstBadLine = lines[i].number;
            continue;
        }
        byDay.insert(row.day, row);
    }
    table.rows.reserve(byDay.size());
    for (const PriceRow& row : std::as_const(byDay))
        table.rows.append(row);
    return table;
}
