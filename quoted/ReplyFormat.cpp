/*
 * Builds the text of quote-service replies. splitFieldList turns a request's field list into
 * letter codes, and quoteLine passes each code through fieldValue and joins the results into one
 * comma-separated, CR LF-ended line. historyTable writes the daily rows as an LF-ended table. Both
 * paths share the price, date, time, grouped-number and market-cap helpers, so a format change
 * there shows up in both replies.
 */
#include "ReplyFormat.h"

#include <cmath>

namespace {

// Indexed by date.month() - 1 in historyDateText, since QDate months run 1 to 12.
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char kNa[] = "N/A";
// splitFieldList stops collecting codes at this many, so any letters past the hundredth are
// dropped.
const int kMaxFields = 100;

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Text from the listings made safe for a field: no quotes, no commas, no line breaks.
QString fieldText(const QString& text)
{
    // Quotes and commas become spaces, and simplified() then folds runs of whitespace and line
    // breaks into single spaces. For example, "\"Acme, Inc.\"" ends as "Acme Inc.".
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1Char(' '));
    out.replace(QLatin1Char(','), QLatin1Char(' '));
    out = out.simplified();
    // An empty or all-blank result becomes N/A, so a field built from listing text is never empty.
    return out.isEmpty() ? QString::fromLatin1(kNa) : out;
}

// The sign comes from value while text is expected to hold the magnitude. Zero, including a
// negative zero from rounding, gets "+".
QString signedText(double value, const QString& text)
{
    return (value < 0 ? QLatin1String("-") : QLatin1String("+")) + text;
}

// The order of the checks matters: symbol, name, exchange, q, r1 and a present split note are
// answered before the traded test, so an untraded snapshot still shows them.
QString fieldValue(const QString& letter, const QString& symbol, const QuoteSnapshot& q,
                   const SymbolInfo& info)
{
    if (letter == QLatin1String("s"))
        return quoted(symbol);
    if (letter == QLatin1String("n"))
        return quoted(fieldText(info.name));
    if (letter == QLatin1String("x"))
        return quoted(fieldText(info.exchange));
    if (letter == QLatin1String("q") || letter == QLatin1String("r1"))
        return quoted(QString::fromLatin1(kNa));
    // The split note is read as the text between the first ":" and the next "<".
    if (letter == QLatin1String("t2") && !info.splits.isEmpty())
        return quoted(QLatin1String("Splits:") + QString(fieldText(info.splits)).remove(QLatin1Char('<'))
                      + QLatin1String("<"));
    // Past this point every field of an untraded snapshot is an unquoted N/A, the date and time
    // included.
    if (!q.traded)
        return QString::fromLatin1(kNa);

    if (letter == QLatin1String("d1"))
        return quoted(quoteDateText(q.date));
    if (letter == QLatin1String("t1"))
        return quoted(quoteTimeText(q.time));
    if (letter == QLatin1String("o"))
        return priceText(q.open);
    if (letter == QLatin1String("h"))
        return priceText(q.high);
    if (letter == QLatin1String("g"))
        return priceText(q.low);
    if (letter == QLatin1String("l1"))
        return priceText(q.last);
    if (letter == QLatin1String("v"))
        return QString::number(q.volume);
    if (letter == QLatin1String("k"))
        return priceText(q.yearHigh);
    if (letter == QLatin1String("j"))
        return priceText(q.yearLow);
    if (letter == QLatin1String("w"))
        return quoted(priceText(q.yearLow) + QLatin1String(" - ") + priceText(q.yearHigh));
    if (letter == QLatin1String("a2"))
        return QString::number(q.averageVolume);
    if (letter == QLatin1String("j1"))
        return info.marketCapMillions > 0 ? marketCapText(info.marketCapMillions)
                                          : QString::fromLatin1(kNa);
    if (letter == QLatin1String("j2"))
        return q.sharesOutstanding > 0 ? groupedText(qint64(q.sharesOutstanding))
                                       : QString::fromLatin1(kNa);
    // The change is rounded to four decimals first, so a gap below half a ten-thousandth prints
    // "+0.00". Example: last 21.70 and previous close 21.50 give c1 "+0.20" and p2 0.2 / 21.5 *
    // 100 = 0.930, shown as "+0.93%".
    if (q.previousClose > 0) {
        const double change = std::round((q.last - q.previousClose) * 10000.0) / 10000.0;
        if (letter == QLatin1String("p"))
            return priceText(q.previousClose);
        if (letter == QLatin1String("c1"))
            return signedText(change, priceText(std::abs(change)));
        if (letter == QLatin1String("p2"))
            return quoted(signedText(change, QString::number(std::abs(change) / q.previousClose * 100.0,
                                                             'f', 2))
                          + QLatin1Char('%'));
    }
    // Unknown letters, and p, c1 and p2 without a positive previous close, end here.
    return QString::fromLatin1(kNa);
}

} // namespace

// Anything that is not a letter is skipped, and each letter takes the digits right after it.
// "sl1d1t1c1" gives s, l1, d1, t1, c1.
QStringList splitFieldList(const QString& fieldList)
{
    QStringList letters;
    for (qsizetype i = 0; i < fieldList.size() && letters.size() < kMaxFields;) {
        const QChar c = fieldList[i++];
        if (!c.isLetter())
            continue;
        QString letter(c);
        while (i < fieldList.size() && fieldList[i].isDigit())
            letter += fieldList[i++];
        // Only a lone trailing "0" is dropped ("s0" becomes "s"). "l10" keeps all three
        // characters.
        if (letter.size() == 2 && letter[1] == QLatin1Char('0'))
            letter.chop(1);
        letters << letter;
    }
    return letters;
}

QByteArray quoteLine(const QString& symbol, const QuoteSnapshot& quote, const SymbolInfo& info,
                     const QStringList& fields)
{
    QStringList values;
    values.reserve(fields.size());
    for (const QString& letter : fields)
        values << fieldValue(letter, symbol, quote, info);
    // Values are joined without spaces, and the line ends with CR LF, unlike the LF rows of
    // historyTable.
    return values.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QByteArray historyTable(const QVector<PriceRow>& rows)
{
    QByteArray out = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    // Reserves an estimated 56 bytes per row to avoid repeated growth. It is only a size hint.
    out.reserve(out.size() + rows.size() * 56);
    for (const PriceRow& row : rows) {
        out += historyDateText(row.date()).toLatin1();
        out += ',';
        out += priceText(row.open).toLatin1();
        out += ',';
        out += priceText(row.high).toLatin1();
        out += ',';
        out += priceText(row.low).toLatin1();
        out += ',';
        out += priceText(row.close).toLatin1();
        out += ',';
        out += QByteArray::number(row.volume);
        out += ',';
        out += priceText(row.adjClose).toLatin1();
        out += '\n';
    }
    return out;
}

QString priceText(double value)
{
    // Formats with four decimals, then trims trailing zeros but keeps at least two decimals. 45.5
    // goes "45.5000" to "45.50", and 2.179 goes "2.1790" to "2.179".
    QString text = QString::number(value, 'f', 4);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    while (text.size() > point + 3 && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

QString quoteDateText(const QDate& date)
{
    // Month and day are not zero-padded, so the text is "10/1/2007".
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

QString quoteTimeText(const QTime& time)
{
    // Hours 0 and 12 both show as 12: 00:05 gives "12:05am", 16:00 gives "4:00pm". The minute is
    // padded to two digits.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2%3")
        .arg(hour12)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QLatin1String("am") : QLatin1String("pm"));
}

QString historyDateText(const QDate& date)
{
    // The year is reduced to two padded digits: 2007 gives "1-Oct-07".
    return QStringLiteral("%1-%2-%3")
        .arg(date.day())
        .arg(QLatin1String(kMonthNames[date.month() - 1]))
        .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

QString groupedText(qint64 value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Commas are inserted from the right every three digits. For 9375492000 (ten digits), i takes
    // 7, 4 and 1, giving "9,375,492,000".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString marketCapText(double millions)
{
    // 109680 millions gives "109.68B", and 850 gives "850.00M". Both keep two decimals.
    if (millions >= 1000.0)
        return QString::number(millions / 1000.0, 'f', 2) + QLatin1Char('B');
    return QString::number(millions, 'f', 2) + QLatin1Char('M');
}
