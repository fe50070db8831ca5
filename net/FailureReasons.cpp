#include "FailureReasons.h"

#include "DownloadRequest.h"

namespace {

QString serviceName(DataKind requestType)
{
    return requestType == DataKind::History ? QStringLiteral("history service") : QStringLiteral("quote service");
}

} // namespace

QString httpFailureReason(const QString& reply, DataKind requestType)
{
    // "HTTP/1.0 404 Not Found\r\n..."
    if (!reply.startsWith(QLatin1String("HTTP/")))
        return QString();
    const qsizetype lineEnd = reply.indexOf(QLatin1Char('\n'));
    const QString line = reply.left(lineEnd < 0 ? reply.size() : lineEnd).trimmed();
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space < 0)
        return QString();
    const QString status = line.mid(space + 1).trimmed();
    bool ok = false;
    const int code = status.left(3).toInt(&ok);
    if (!ok || code < 400 || code > 599)
        return QString();
    return QStringLiteral("the %1 answered %2").arg(serviceName(requestType), status);
}

QString unusableReplyReason(const QString& reply, DataKind requestType)
{
    const QString http = httpFailureReason(reply, requestType);
    if (!http.isEmpty())
        return http;
    return QStringLiteral("the reply of the %1 could not be read").arg(serviceName(requestType));
}

QString noDataReason(DataKind requestType)
{
    switch (requestType) {
    case DataKind::History:
        return QStringLiteral("no price history from the history service");
    case DataKind::Details:
        return QStringLiteral("no details from the quote service");
    default:
        return QStringLiteral("no data from the quote service");
    }
}

QString storeFailureReason(const QString& storeMessage)
{
    const QString message = storeMessage.trimmed();
    return message.isEmpty() ? QStringLiteral("the data could not be saved")
                             : QStringLiteral("the data could not be saved: ") + message;
}

QString givenUpReason(const QString& reason, int tries)
{
    return QStringLiteral("%1; given up after %2 tries").arg(reason).arg(tries);
}
