/*
 * Builds request paths, URLs and raw HTTP/1.0 GET text, and splits URLs back into host and path.
 * requestUrl takes its path from requestPath, where the ticker is always percent-encoded through
 * queryTicker. Both functions choose by type and by a "^" in the ticker, so an index quote gets
 * the short field list and the index host.
 */
#include "RequestUrl.h"

#include "Dates.h"

#include <QUrl>

QString queryTicker(const QString& ticker)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(ticker));
}

int historyRequestStart(const DownloadRequest& req)
{
    // A First of 0 or less counts as absent.
    return req.First > 0 ? req.First : AddMonthsJulian(req.Date, -3);
}

QString requestPath(const DownloadRequest& req)
{
    const QString ticker = queryTicker(req.Ticker);
    switch (req.Type) {
    case DataKind::Quote:
        return QStringLiteral("/d/table.csv?s=") + ticker + QStringLiteral("&f=")
            + QLatin1String(req.Ticker.contains(QLatin1Char('^')) ? kIndexQuoteFields : kQuoteFields);
    case DataKind::Details:
        return QStringLiteral("/d/table.csv?s=") + ticker + QStringLiteral("&f=") + QLatin1String(kDetailsFields);
    case DataKind::History: {
        const int end = req.Date;
        const int start = historyRequestStart(req);
        QString sy, sm, sd, ey, em, ed;
        JulianToStrings(start, sy, sm, sd);
        JulianToStrings(end, ey, em, ed);
        // Keys a, b and c carry the start month, day and year; d, e and f carry the same for the
        // end.
        return QStringLiteral("/table.csv?a=") + sm + QStringLiteral("&b=") + sd + QStringLiteral("&c=") + sy
            + QStringLiteral("&d=") + em + QStringLiteral("&e=") + ed + QStringLiteral("&f=") + ey
            + QStringLiteral("&s=") + ticker + QStringLiteral("&y=0&g=d&ignore=.csv");
    }
    default:
        return QString();
    }
}

QString requestUrl(const DownloadRequest& req, const ServiceEndpoints& hosts)
{
    const QString path = requestPath(req);
    // An unknown type gives an empty URL rather than a bare host.
    if (path.isEmpty())
        return QString();
    QString host;
    if (req.Type == DataKind::History)
        host = hosts.history;
    else if (req.Type == DataKind::Quote && req.Ticker.contains(QLatin1Char('^')))
        host = hosts.index;
    else
        host = hosts.quote;
    return QStringLiteral("http://") + host + path;
}

namespace {

QString withoutScheme(const QString& url)
{
    const QString s = url.trimmed();
    if (s.left(7).toLower() == QLatin1String("http://"))
        return s.mid(7);
    return s;
}

} // namespace

QString HostFromUrl(const QString& url)
{
    const QString rest = withoutScheme(url);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    return slash < 0 ? rest : rest.left(slash);
}

QString PathFromUrl(const QString& url)
{
    const QString rest = withoutScheme(url);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    // The path comes back without its leading slash, and BuildGetRequest adds it again. For
    // example, "h/a?x" gives "GET /a?x".
    return slash < 0 ? QString() : rest.mid(slash + 1);
}

QByteArray BuildGetRequest(const QString& url)
{
    const QString text = QStringLiteral("GET /") + PathFromUrl(url) + QStringLiteral(" HTTP/1.0\r\n")
        + QStringLiteral("Accept: */*\r\n") + QStringLiteral("Accept: text/html\r\n")
        + QStringLiteral("Connection: Close\r\n") + QStringLiteral("\r\n");
    // Paths from requestPath are ASCII, since the ticker is percent-encoded and the dates are
    // digits, so this conversion to 8-bit characters loses nothing for them.
    return text.toLatin1();
}
