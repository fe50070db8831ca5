/*
 * Reads the listings CSV into a ListingsTable. It decodes the bytes, splits them into non-blank
 * numbered lines, and maps the header's names to column indices. It then builds one row per later
 * line, taking each field by its column. A text with no line or no Symbol column sets error and
 * yields no rows, while a line with an empty symbol is only counted in badRows.
 */
#include "ListingsCsv.h"

#include "PriceCsv.h"
#include "QuotedText.h"

namespace {

// Header names are compared without blanks, "_", "." or case, so "Market Cap Millions" matches
// marketcapmillions.
QString columnKey(const QString& name)
{
    QString key;
    for (QChar c : name)
        if (!c.isSpace() && c != u'_' && c != u'.')
            key += c.toLower();
    return key;
}

} // namespace

ListingsTable readListingsCsv(const QByteArray& bytes)
{
    ListingsTable table;
    const QString text = csvText(bytes);
    const QVector<CsvLine> lines = csvLines(text);
    if (lines.isEmpty()) {
        table.error = QStringLiteral("the listings hold no line");
        return table;
    }
    int symbolColumn = -1, nameColumn = -1, exchangeColumn = -1, capColumn = -1, splitsColumn = -1;
    const QStringList header = splitUnquoted(lines.first().text.toString(), u',', QuoteRule::Csv);
    for (int i = 0; i < header.size(); ++i) {
        const QString key = columnKey(header[i]);
        int* column = key == u"symbol"        ? &symbolColumn
            : key == u"name"                  ? &nameColumn
            : key == u"exchange"              ? &exchangeColumn
            : key == u"marketcapmillions"     ? &capColumn
            : key == u"splits"                ? &splitsColumn
                                              : nullptr;
        // The first column with a known name wins, and later duplicates of it are passed over.
        if (column && *column < 0)
            *column = i;
    }
    if (symbolColumn < 0) {
        table.error = QStringLiteral("the listings name no Symbol column");
        return table;
    }
    table.hasName = nameColumn >= 0;
    table.hasExchange = exchangeColumn >= 0;
    table.hasCap = capColumn >= 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = splitUnquoted(lines[i].text.toString(), u',', QuoteRule::Csv);
        // A column that is absent, or a line too short to reach it, gives an empty field, as
        // QStringList::value does past the end.
        const auto field = [&fields](int column) { return column >= 0 ? fields.value(column) : QString(); };
        ListingRow row;
        row.symbol = field(symbolColumn).trimmed().toUpper();
        if (row.symbol.isEmpty()) {
            ++table.badRows;
            continue;
        }
        row.name = field(nameColumn).simplified();
        row.exchange = field(exchangeColumn).trimmed();
        row.splits = field(splitsColumn).simplified();
        double cap = 0;
        // With "," as separator, commas in the cap are read as thousands separators.
        if (readCsvNumber(field(capColumn), u',', cap) && cap > 0)
            row.capMillions = cap;
        row.line = lines[i].number;
        table.rows.append(row);
    }
    return table;
}
