// Feeds arbitrary bytes to the quote service's market-data readers: the price file
// reader (byte 0 even) or the listings reader (byte 0 odd), then the field splitter on
// the first line. The rest of the input is the file.

#include "FuzzSupport.h"
#include "MarketCsv.h"
#include "QuotedText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool positive(double v) { return std::isfinite(v) && v > 0; }

void checkPrices(const PriceTable& table)
{
    fuzzCheck(table.badRows >= 0 && (table.badRows == 0) == (table.firstBadLine == 0),
              "the first bad line is known exactly when a row was bad");
    fuzzCheck(table.error.isEmpty() || table.rows.isEmpty(), "a file that cannot be read gives no rows");
    int lastDay = 0;
    for (const PriceRow& row : table.rows) {
        fuzzCheck(row.date().isValid(), "a row's day is a date");
        fuzzCheck(lastDay == 0 || row.day > lastDay, "rows come oldest first, one per date");
        lastDay = row.day;
        fuzzCheck(positive(row.open) && positive(row.high) && positive(row.low) && positive(row.close),
                  "prices are positive and finite");
        fuzzCheck(std::isfinite(row.adjClose) && row.adjClose >= 0 && row.volume >= 0,
                  "volume and adjusted close are not negative");
    }
}

void checkListings(const QHash<QString, SymbolInfo>& symbols, int badRows)
{
    fuzzCheck(badRows >= 0, "bad rows are counted up");
    for (auto it = symbols.cbegin(); it != symbols.cend(); ++it) {
        fuzzCheck(!it.key().isEmpty() && it.key() == it.key().trimmed().toUpper(),
                  "a listing's key is its upper-case symbol");
        fuzzCheck(std::isfinite(it->marketCapMillions) && it->marketCapMillions >= 0,
                  "a market value is known and positive, or 0");
    }
}

// Fields written back the way a CSV writer quotes them read as the same fields.
void checkSplitRoundTrip(const QString& line)
{
    const QStringList fields = splitUnquoted(line, u',', QuoteRule::Csv);
    fuzzCheck(!fields.isEmpty(), "a line has at least one field");
    QStringList quoted;
    for (QString field : fields)
        quoted << u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
    fuzzCheck(splitUnquoted(quoted.join(u','), u',', QuoteRule::Csv) == fields, "quoted fields split back to themselves");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        checkPrices(parsePriceCsv(text));
    } else {
        int bad = -1;
        const QHash<QString, SymbolInfo> symbols = parseSymbolsCsv(text, &bad);
        checkListings(symbols, bad == -1 ? 0 : bad);
    }
    const qsizetype lineEnd = text.indexOf('\n');
    const QString firstLine = QString::fromUtf8(lineEnd < 0 ? text : text.left(lineEnd));
    checkSplitRoundTrip(firstLine);
    parseMarketDate(firstLine.left(40));
    return 0;
}
