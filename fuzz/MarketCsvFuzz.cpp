// Feeds arbitrary bytes to the quote service's market-data readers: the price file
// reader (byte 0 even) or the listings reader (byte 0 odd), then the field splitter and
// the date reader on the first line. The rest of the input is the file.

#include "DateText.h"
#include "FuzzSupport.h"
#include "ListingsCsv.h"
#include "MarketCsv.h"
#include "QuotedText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// True only for a finite value above zero, so 0, negatives, NaN and infinities all return false.
bool positive(double v) { return std::isfinite(v) && v > 0; }

// Checks a parsed price table: its bad-row count and first bad line must agree, and an error must
// leave no rows. Each row needs a valid date later than the row before it and positive prices.
void checkPrices(const PriceTable& table)
{
    // A badRows of 0 must pair with a firstBadLine of 0, and any positive count with a nonzero
    // line; e.g. badRows 3 with firstBadLine 0 fails.
    fuzzCheck(table.badRows >= 0 && (table.badRows == 0) == (table.firstBadLine == 0),
              "the first bad line is known exactly when a row was bad");
    fuzzCheck(table.error.isEmpty() || table.rows.isEmpty(), "a file that cannot be read gives no rows");
    int lastDay = 0;
    for (const PriceRow& row : table.rows) {
        fuzzCheck(row.date().isValid(), "a row's day is a date");
        // lastDay starts at 0 so the first row passes; requiring strictly greater rules out both
        // descending order and two rows on one day.
        fuzzCheck(lastDay == 0 || row.day > lastDay, "rows come oldest first, one per date");
        lastDay = row.day;
        fuzzCheck(positive(row.open) && positive(row.high) && positive(row.low) && positive(row.close),
                  "prices are positive and finite");
        fuzzCheck(std::isfinite(row.adjClose) && row.adjClose >= 0 && row.volume >= 0,
                  "volume and adjusted close are not negative");
    }
}

void checkListings(const ListingsTable& table)
{
    fuzzCheck(table.badRows >= 0, "bad rows are counted up");
    fuzzCheck(table.error.isEmpty() || table.rows.isEmpty(), "listings that cannot be read give no rows");
    for (const ListingRow& row : table.rows) {
        fuzzCheck(!row.symbol.isEmpty() && row.symbol == row.symbol.trimmed().toUpper(),
                  "a listing's symbol is trimmed and upper case");
        fuzzCheck(std::isfinite(row.capMillions) && row.capMillions >= 0,
                  "a market value is known and positive, or 0");
        fuzzCheck(row.line >= 2, "a listing comes after the header line");
    }
}

// Fields written back the way a CSV writer quotes them read as the same fields.
void checkSplitRoundTrip(const QString& line)
{
    const QStringList fields = splitUnquoted(line, u',', QuoteRule::Csv);
    fuzzCheck(!fields.isEmpty(), "a line has at least one field");
    QStringList quoted;
    // Each field is a copy, so replace leaves `fields` untouched. It is wrapped in quotes with
    // inner quotes doubled, e.g. a"b becomes "a""b".
    for (QString field : fields)
        quoted << u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
    fuzzCheck(splitUnquoted(quoted.join(u','), u',', QuoteRule::Csv) == fields, "quoted fields split back to themselves");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Wraps the bytes after the selector byte without copying them; `data` stays alive for the
    // whole call, as the wrapped array needs.
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // The low bit of byte 0 picks the reader, so one corpus reaches both parsers.
    if (data[0] % 2 == 0) {
        checkPrices(parsePriceCsv(text));
    } else {
        checkListings(readListingsCsv(text));
    }
    const qsizetype lineEnd = text.indexOf('\n');
    // With no newline the whole text is the first line; otherwise it is the bytes before the first
    // '\n'.
    const QString firstLine = QString::fromUtf8(lineEnd < 0 ? text : text.left(lineEnd));
    checkSplitRoundTrip(firstLine);
    QDate date;
    // Only the first 40 characters reach readDate; a true return must come with a valid date from
    // year 1000 on.
    if (readDate(firstLine.left(40), date))
        fuzzCheck(date.isValid() && date.year() >= 1000, "a date read is a date");
    return 0;
}
