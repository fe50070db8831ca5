/*
 * Builds the provider requests for a symbol, screens the finished replies and turns their bodies
 * into price rows, company fields and latest prices. The request builders fill a URL from the
 * settings: either the tiingo paths with the token in a header, or the CSV template with the token
 * in the address. checkReply() sorts a finished reply into one UpstreamProblem from its status,
 * flags and content type. The readers parse a body on their own and never look at the status; each
 * returns an empty problem on success, and otherwise a Cut, Unreadable or UnknownSymbol problem
 * whose words name the kind, source and symbol.
 */
#include "UpstreamFormat.h"

#include "MarketTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace {

QString isoDay(const QDate& d) { return d.toString(Qt::ISODate); }

// Every character outside A-Z, a-z, 0-9 and "-._~" is percent-encoded, so "^" becomes %5E and no
// symbol can add a path segment or a query.
QString pathSymbol(const QString& symbol)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(symbol));
}

QUrl tiingoUrl(const UpstreamSettings& s, const QString& path)
{
    // StrictMode makes a malformed address invalid, and the fetcher answers an invalid address
    // with an error instead of sending it.
    return QUrl(s.base + path, QUrl::StrictMode);
}

// The case changes only for the settings "lower" and "upper", and then the suffix is appended:
// "BRK.B" with "lower" and the suffix ".us" gives "brk.b.us".
QString csvSymbol(const UpstreamSettings& s, const QString& symbol)
{
    QString out = symbol;
    if (s.symbolCase == QLatin1String("lower"))
        out = out.toLower();
    else if (s.symbolCase == QLatin1String("upper"))
        out = out.toUpper();
    return out + s.symbolSuffix;
}

UpstreamProblem problem(UpstreamError error, const QString& words, int retryAfter = -1)
{
    UpstreamProblem p;
    p.error = error;
    p.words = words;
    p.retryAfterSeconds = retryAfter;
    return p;
}

bool looksLikeWebPage(const UpstreamReply& reply)
{
    if (reply.contentType.toLower().contains("html"))
        return true;
    // Only the start of the body is checked, trimmed and lower-cased, for a doctype or an html,
    // head or body tag.
    const QByteArray start = reply.body.left(512).trimmed().toLower();
    return start.startsWith("<!doctype") || start.startsWith("<html") || start.startsWith("<head")
        || start.startsWith("<body");
}

QString kindWord(UpstreamKind kind)
{
    switch (kind) {
    case UpstreamKind::History:
        return QStringLiteral("history");
    case UpstreamKind::Company:
        return QStringLiteral("company");
    case UpstreamKind::Latest:
        return QStringLiteral("latest price");
    }
    return QString();
}

// Returns false for a missing or non-numeric value, a negative one, or one that is not finite. out
// already holds the value when it is merely negative or not finite.
bool number(const QJsonObject& o, const char* key, double& out)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return false;
    out = v.toDouble();
    return std::isfinite(out) && out >= 0;
}

double numberOr(const QJsonObject& o, const char* key, double fallback)
{
    double v = 0;
    return number(o, key, v) ? v : fallback;
}

QString factorText(double factor)
{
    // 4 -> "4:1", 0.5 -> "1:2", 1.5 -> "3:2"
    for (int below = 1; below <= 20; ++below) {
        const double above = factor * below;
        if (std::abs(above - std::round(above)) < 1e-6)
            return QStringLiteral("%1:%2").arg(qint64(std::llround(above))).arg(below);
    }
    // No denominator up to 20 fits, so 1/30 is written as "0.0333333:1".
    return QString::number(factor, 'g', 6) + QStringLiteral(":1");
}

// One JSON day of a tiingo history; false when it is not a usable day.
bool tiingoDay(const QJsonObject& o, PriceBasis basis, PriceRow& row, double& dividend, double& split)
{
    const QDate date = QDate::fromString(o.value(QLatin1String("date")).toString().left(10), Qt::ISODate);
    if (!date.isValid())
        return false;
    row.day = int(date.toJulianDay());
    double volume = 0, adjClose = 0;
    const bool adjusted = basis == PriceBasis::Adjusted;
    // The open, high, low and close of the chosen basis must all be present and not negative, and
    // the close must be above zero. A zero open, high or low is filled in below from the close and
    // the open.
    if (!number(o, adjusted ? "adjOpen" : "open", row.open) || !number(o, adjusted ? "adjHigh" : "high", row.high)
        || !number(o, adjusted ? "adjLow" : "low", row.low) || !number(o, adjusted ? "adjClose" : "close", row.close)
        || row.close <= 0)
        return false;
    volume = numberOr(o, adjusted ? "adjVolume" : "volume", 0);
    // Without an adjClose field, the close of the chosen basis stands in.
    adjClose = numberOr(o, "adjClose", row.close);
    // Keeps llround() within the range of a 64-bit volume.
    if (volume > 9.0e18)
        return false;
    row.volume = std::llround(volume);
    row.adjClose = adjClose;
    dividend = numberOr(o, "divCash", 0);
    split = numberOr(o, "splitFactor", 1);
    if (row.open <= 0)
        row.open = row.close;
    if (row.high <= 0)
        row.high = std::max(row.open, row.close);
    if (row.low <= 0)
        row.low = std::min(row.open, row.close);
    return true;
}

QString unreadable(const UpstreamSettings& s, const UpstreamRequest& r, const QString& why)
{
    return QStringLiteral("the %1 reply of %2 for %3 could not be read: %4")
        .arg(kindWord(r.kind), s.name(), r.symbol, why);
}

QString jsonWhy(const QJsonParseError& e)
{
    return e.errorString();
}

// The body as one JSON value, or a problem. A body that ends early is a cut reply.
UpstreamProblem parseJson(const UpstreamSettings& s, const UpstreamRequest& r, const QByteArray& body,
                          QJsonDocument& doc)
{
    QJsonParseError e;
    doc = QJsonDocument::fromJson(body, &e);
    if (e.error == QJsonParseError::NoError)
        return {};
    // An unterminated array, object or string, a broken number, or an error found at or past the
    // end of the trimmed body means the text stopped early. Any other parse error is unreadable.
    if (e.error == QJsonParseError::UnterminatedArray || e.error == QJsonParseError::UnterminatedObject
        || e.error == QJsonParseError::UnterminatedString || e.error == QJsonParseError::IllegalNumber
        || e.offset >= body.trimmed().size())
        return problem(UpstreamError::Cut, QStringLiteral("the %1 reply of %2 for %3 was cut short")
                                               .arg(kindWord(r.kind), s.name(), r.symbol));
    return problem(UpstreamError::Unreadable, unreadable(s, r, jsonWhy(e)));
}

} // namespace

UpstreamRequest historyRequest(const UpstreamSettings& s, const QString& symbol, const QDate& from, const QDate& to)
{
    UpstreamRequest r;
    r.kind = UpstreamKind::History;
    r.symbol = symbol;
    if (s.source == UpstreamSource::Tiingo) {
        r.url = tiingoUrl(s, QStringLiteral("/tiingo/daily/%1/prices?startDate=%2&endDate=%3")
                                 .arg(pathSymbol(symbol), isoDay(from), isoDay(to)));
        // The token goes in the Authorization header, not in the address.
        r.tokenHeader = true;
    } else if (s.source == UpstreamSource::Csv) {
        QString url = s.historyTemplate;
        url.replace(QLatin1String("{symbol}"), pathSymbol(csvSymbol(s, symbol)));
        url.replace(QLatin1String("{from}"), isoDay(from));
        url.replace(QLatin1String("{to}"), isoDay(to));
        // A template without {token} sends no token. The token is percent-encoded because it lands
        // in the address.
        url.replace(QLatin1String("{token}"), QString::fromLatin1(QUrl::toPercentEncoding(s.token)));
        r.url = QUrl(url, QUrl::StrictMode);
    }
    // A source other than the two handled leaves url empty, which the fetcher reports as not
    // valid.
    return r;
}

UpstreamRequest companyRequest(const UpstreamSettings& s, const QString& symbol)
{
    UpstreamRequest r;
    r.kind = UpstreamKind::Company;
    r.symbol = symbol;
    if (s.source == UpstreamSource::Tiingo) {
        r.url = tiingoUrl(s, QStringLiteral("/tiingo/daily/%1").arg(pathSymbol(symbol)));
        r.tokenHeader = true;
    }
    // Only tiingo has a company request; for a CSV source the URL stays empty and invalid.
    return r;
}

UpstreamRequest latestRequest(const UpstreamSettings& s, const QString& symbol)
{
    UpstreamRequest r;
    r.kind = UpstreamKind::Latest;
    r.symbol = symbol;
    if (s.source == UpstreamSource::Tiingo) {
        r.url = tiingoUrl(s, QStringLiteral("/iex/%1").arg(pathSymbol(symbol)));
        r.tokenHeader = true;
    }
    return r;
}

QString shownUrl(const UpstreamSettings& s, const QUrl& url)
{
    return s.shown(url.toString(QUrl::FullyEncoded));
}

UpstreamProblem checkReply(const UpstreamSettings& s, const UpstreamRequest& r, const UpstreamReply& reply)
{
    const QString source = s.name();
    // The order of the checks matters. A timed-out reply has status 0 and must not be reported as
    // unreachable, and the web-page check comes after the status checks, so only a 2xx HTML reply
    // is called a web page.
    if (reply.timedOut)
        return problem(UpstreamError::TimedOut,
                       QStringLiteral("%1 did not answer within %2 s").arg(source).arg(s.timeoutSeconds));
    if (reply.status == 401 || reply.status == 403)
        return problem(UpstreamError::Refused, QStringLiteral("%1 refused the token").arg(source));
    if (reply.status == 404)
        return problem(UpstreamError::UnknownSymbol, QStringLiteral("%1 has no symbol %2").arg(source, r.symbol));
    // The Retry-After seconds travel with the problem, -1 when the source gave none.
    if (reply.status == 429)
        return problem(UpstreamError::RateLimited,
                       QStringLiteral("%1 asks for fewer requests (too many requests)").arg(source),
                       reply.retryAfterSeconds);
    if (reply.status == 0)
        return problem(UpstreamError::Unreachable,
                       QStringLiteral("%1 could not be reached: %2")
                           .arg(source, s.shown(reply.networkError.isEmpty() ? QStringLiteral("no reply")
                                                                             : reply.networkError)));
    if (reply.cut)
        return problem(UpstreamError::Cut, QStringLiteral("the %1 reply of %2 for %3 was cut short")
                                               .arg(kindWord(r.kind), source, r.symbol));
    // Any other status outside 2xx, such as 500, is reported with its number.
    if (reply.status < 200 || reply.status > 299)
        return problem(UpstreamError::Unreachable, QStringLiteral("%1 answered with status %2 for %3")
                                                       .arg(source)
                                                       .arg(reply.status)
                                                       .arg(r.symbol));
    if (looksLikeWebPage(reply))
        return problem(UpstreamError::WebPage, QStringLiteral("the source answered with a web page instead of data"));
    return {};
}

UpstreamProblem readHistory(const UpstreamSettings& s, const UpstreamRequest& r, const QByteArray& body,
                            UpstreamHistory& out)
{
    out = UpstreamHistory();
    if (s.source == UpstreamSource::Csv) {
        if (body.trimmed().isEmpty())
            return {};   // no days in the range
        PriceTable table = readPriceReply(body);
        if (!table.error.isEmpty())
            return problem(UpstreamError::Unreadable, unreadable(s, r, table.error));
        // Some bad rows are tolerated; only a table in which no row could be read is an error.
        if (table.rows.isEmpty() && table.badRows > 0)
            return problem(UpstreamError::Unreadable,
                           unreadable(s, r, QStringLiteral("no row could be read (line %1)").arg(table.firstBadLine)));
        for (PriceRow& row : table.rows) {
            // Adjusted CSV prices are scaled by adjClose/close: close 100, adjClose 50 and open 98
            // give open 49 and close 50. The volume is left as it is.
            if (s.prices == PriceBasis::Adjusted && row.adjClose > 0 && row.close > 0
                && std::abs(row.adjClose - row.close) > 1e-9) {
                const double f = row.adjClose / row.close;
                row.open *= f;
                row.high *= f;
                row.low *= f;
                row.close = row.adjClose;
            }
        }
        out.rows = std::move(table.rows);
        return {};
    }

    QJsonDocument doc;
    const UpstreamProblem p = parseJson(s, r, body, doc);
    if (!p.ok())
        return p;
    if (!doc.isArray())
        return problem(UpstreamError::Unreadable, unreadable(s, r, QStringLiteral("not a list of days")));
    // Keyed by Julian day, so the rows come out oldest first whatever the order of the reply. A
    // repeated day is counted bad, and the first one is kept.
    QMap<int, PriceRow> byDay;
    int bad = 0;
    for (const QJsonValue& v : doc.array()) {
        PriceRow row;
        double dividend = 0, split = 1;
        if (!v.isObject() || !tiingoDay(v.toObject(), s.prices, row, dividend, split) || byDay.contains(row.day)) {
            ++bad;
            continue;
        }
        byDay.insert(row.day, row);
        // Any dividend or split marks the reply, which tells Upstream that older adjusted prices
        // may have changed.
        if (dividend > 0 || std::abs(split - 1) > 1e-9)
            out.adjustmentEvent = true;
        if (split > 0 && std::abs(split - 1) > 1e-9)
            out.splits << QStringLiteral("%1 on %2").arg(factorText(split), row.date().toString(QStringLiteral("M/d/yyyy")));
    }
    // An empty list is no error and gives no rows; only a list in which every entry was bad is an
    // error.
    if (byDay.isEmpty() && bad > 0)
        return problem(UpstreamError::Unreadable, unreadable(s, r, QStringLiteral("no day could be read")));
    out.rows.reserve(byDay.size());
    for (const PriceRow& row : std::as_const(byDay))
        out.rows.append(row);
    return {};
}

UpstreamProblem readCompany(const UpstreamSettings& s, const UpstreamRequest& r, const QByteArray& body,
                            UpstreamCompany& out)
{
    QJsonDocument doc;
    const UpstreamProblem p = parseJson(s, r, body, doc);
    if (!p.ok())
        return p;
    if (!doc.isObject())
        return problem(UpstreamError::Unreadable, unreadable(s, r, QStringLiteral("not a company record")));
    const QJsonObject o = doc.object();
    // Missing fields give empty strings.
    out.name = o.value(QLatin1String("name")).toString().simplified();
    out.exchange = o.value(QLatin1String("exchangeCode")).toString().simplified();
    // Quote lines hold no commas or quotes in text fields.
    for (QString* text : {&out.name, &out.exchange}) {
        text->remove(QLatin1Char('"'));
        text->replace(QLatin1Char(','), QLatin1Char(' '));
        *text = text->simplified();
    }
    return {};
}

UpstreamProblem readLatest(const UpstreamSettings& s, const UpstreamRequest& r, const QByteArray& body,
                           UpstreamLatest& out)
{
    QJsonDocument doc;
    const UpstreamProblem p = parseJson(s, r, body, doc);
    if (!p.ok())
        return p;
    QJsonObject o;
    // The reply may be a list or a single record; an empty list means the provider has no such
    // symbol.
    if (doc.isArray() && !doc.array().isEmpty() && doc.array().first().isObject())
        o = doc.array().first().toObject();
    else if (doc.isObject())
        o = doc.object();
    else if (doc.isArray())
        return problem(UpstreamError::UnknownSymbol, QStringLiteral("%1 has no symbol %2").arg(s.name(), r.symbol));
    else
        return problem(UpstreamError::Unreadable, unreadable(s, r, QStringLiteral("not a price record")));

    // "2019-01-30T10:33:38.186520297-05:00": the fraction is cut to milliseconds.
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    QString stamp = o.value(QLatin1String("timestamp")).toString();
    // Keeps only the first three digits of the fraction, which the ISO-with-milliseconds parse
    // accepts.
    stamp.replace(longFraction, QStringLiteral("\\1"));
    QDateTime when = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(stamp, Qt::ISODate);
    double last = 0;
    // last is preferred over tngoLast when both are present and usable, and the price must be
    // above zero.
    if (!when.isValid() || !(number(o, "last", last) || number(o, "tngoLast", last)) || last <= 0)
        return problem(UpstreamError::Unreadable, unreadable(s, r, QStringLiteral("no last price and time")));
    // The date and time are those of New York, whatever offset the timestamp carried.
    const MarketTime ny = newYorkTime(when.toUTC());
    out.date = ny.date;
    out.time = ny.time();
    out.last = last;
    out.previousClose = numberOr(o, "prevClose", 0);
    out.open = numberOr(o, "open", 0);
    out.high = numberOr(o, "high", 0);
    out.low = numberOr(o, "low", 0);
    // The cap keeps llround() within a 64-bit volume.
    out.volume = std::llround(std::min(numberOr(o, "volume", 0), 9.0e18));
    // Missing opens, highs and lows are filled from the last price, as for history days.
    if (out.open <= 0)
        out.open = last;
    if (out.high <= 0)
        out.high = std::max(out.open, last);
    if (out.low <= 0)
        out.low = std::min(out.open, last);
    return {};
}

PriceTable readPriceReply(const QByteArray& body)
{
    return parsePriceCsv(body);
}

// Steps back from today and stops on the weekdays-th weekday before it. A Monday with weekdays 1
// gives the Friday before, and weekdays 0 or less gives today.
QDate historyStart(const QDate& today, int weekdays)
{
    QDate d = today;
    int counted = 0;
    while (counted < weekdays) {
        d = d.addDays(-1);
        if (isWeekday(d))
            ++counted;
    }
    return d;
}
