/*
 * Reads the lines, header, fields and numbers of price CSV text. csvText decodes the bytes, and
 * csvLines cuts the text into numbered views without copying. readPriceCsvHeader picks the
 * separator and column indices from the first line, and splitCsvFields and readCsvNumberChecked
 * take each data line apart. The returned views point into the text passed in, so that text must
 * outlive them.
 */
#include "PriceCsv.h"

#include "DateText.h"

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

QStringView trimmedView(QStringView s)
{
    while (!s.isEmpty() && s.front().isSpace())
        s = s.mid(1);
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// The name of a column as it is compared: lower case, without blanks, "_" and ".".
QString columnKey(QStringView name)
{
    QString key;
    key.reserve(name.size());
    for (QChar c : name)
        if (!c.isSpace() && c != u'_' && c != u'.')
            key += c.toLower();
    return key;
}

} // namespace

// One more than the highest index, since indices count from 0; a missing column is -1 and never
// raises it.
int PriceCsvColumns::fieldsNeeded() const { return 1 + std::max({date, open, high, low, close, volume}); }

PriceCsvColumns readPriceCsvHeader(QStringView firstLine)
{
    PriceCsvColumns c;
    // A tie, including a line with neither separator, picks ",".
    c.separator = firstLine.count(u';') > firstLine.count(u',') ? u';' : u',';
    QVector<QStringView> fields;
    splitCsvFields(firstLine, c.separator, fields);
    QDate date;
    // A first line that starts with a date is data, read in the fixed layout. Volume and adjusted
    // close are used only when the line has a sixth and seventh field.
    if (!fields.isEmpty() && readDate(fields.first(), date)) {
        c.hasHeader = false;
        c.date = 0, c.open = 1, c.high = 2, c.low = 3, c.close = 4;
        c.volume = fields.size() > 5 ? 5 : -1;
        c.adjClose = fields.size() > 6 ? 6 : -1;
        return c;
    }
    for (int i = 0; i < fields.size(); ++i) {
        const QString key = columnKey(fields[i]);
        int* column = key == u"date"        ? &c.date
            : key == u"open"                ? &c.open
            : key == u"high"                ? &c.high
            : key == u"low"                 ? &c.low
            : key == u"close"               ? &c.close
            : key == u"volume"              ? &c.volume
            : key == u"adjclose" || key == u"adjustedclose" ? &c.adjClose
                                            : nullptr;
        // The first column with a known name wins, and later duplicates of it are passed over.
        if (column && *column < 0)
            *column = i;
    }
    return c;
}

QString csvText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 makes the whole text Latin-1, where every byte is a character, so decoding
    // always yields text.
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QVector<CsvLine> csvLines(QStringView text)
{
    QVector<CsvLine> lines;
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    qsizetype start = 0;
    int number = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        // Line numbers count every line, blank ones included, so numbers match the file even where
        // blank lines are skipped.
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        ++number;
        const QStringView line = text.mid(start, end - start);
        if (!trimmedView(line).isEmpty())
            lines.append({line, number});
        // A CR followed by LF is one line end, so "a\r\nb" is two lines, not three.
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

void splitCsvFields(QStringView line, QChar separator, QVector<QStringView>& fields)
{
    fields.clear();
    qsizetype from = 0;
    const qsizetype n = line.size();
    for (;;) {
        qsizetype at = from;
        bool quoted = false;
        // A quote toggles the in-quotes state, so a separator between quotes stays in the field.
        while (at < n && (quoted || line[at] != separator)) {
            if (line[at] == u'"')
                quoted = !quoted;
            ++at;
        }
        QStringView field = trimmedView(line.mid(from, at - from));
        // Only one enclosing pair of quotes comes off, and the inside is trimmed again; quotes
        // within the field stay as they are.
        if (field.size() >= 2 && field.front() == u'"' && field.back() == u'"')
            field = trimmedView(field.mid(1, field.size() - 2));
        fields.append(field);
        // A trailing separator yields a last, empty field: "a,b," gives three fields.
        if (at >= n)
            break;
        from = at + 1;
    }
}

bool readCsvNumber(QStringView field, QChar separator, double& value)
{
    return readCsvNumberChecked(field, separator, value) == CsvNumberRead::Ok;
}

CsvNumberRead readCsvNumberChecked(QStringView field, QChar separator, double& value)
{
    field = trimmedView(field);
    char buffer[64];
    qsizetype used = 0;
    const qsizetype comma = field.indexOf(u',');
    // A comma is a decimal point only with ";" between fields, one comma and no point: "9,5" reads
    // 9.5. "1,5,0" reads 150 and "1,234.5" reads 1234.5, their commas dropped as thousands
    // separators.
    const bool decimalComma =
        separator == u';' && comma >= 0 && field.lastIndexOf(u',') == comma && !field.contains(u'.');
    for (QChar c : field) {
        if (c == u',' && !decimalComma)
            continue;
        // Up to 64 ASCII characters fit; anything longer or non-ASCII is not a number.
        if (used == qsizetype(sizeof buffer) || c.unicode() > 0x7F)
            return CsvNumberRead::NotANumber;
        buffer[used++] = c == u',' ? '.' : char(c.unicode());
    }
    const char* begin = buffer;
    // from_chars refuses a leading "+", so it is stepped over; "+" alone leaves nothing and is not
    // a number.
    if (used > 0 && *begin == '+')
        ++begin;
    const char* end = buffer + used;
    if (begin == end)
        return CsvNumberRead::NotANumber;
    const auto r = std::from_chars(begin, end, value);
    // Text left after the number, as in "12abc", is refused before the range is looked at.
    if (r.ptr != end)
        return CsvNumberRead::NotANumber;
    if (r.ec == std::errc::result_out_of_range)
        return CsvNumberRead::OutOfRange;
    if (r.ec != std::errc())
        return CsvNumberRead::NotANumber;
    return std::isfinite(value) ? CsvNumberRead::Ok : CsvNumberRead::NotFinite;
}
