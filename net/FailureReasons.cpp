/*
 * Builds the short lower-case texts that say why a download brought nothing. Requests of History
 * kind name the history service, and every other kind names the quote service. unusableReplyReason
 * falls back to a generic unreadable-reply text only when httpFailureReason, which is empty
 * outside status 400 to 599, has nothing.
 */
#include "FailureReasons.h"

#include "DownloadRequest.h"

namespace {

QString serviceName(DataKind requestType)
{
    return requestType == DataKind::History ? QStringLiteral("history service") : QStringLiteral("quote service");
}

} // namespace

QString httpFailureReason(const FetchReply& reply, DataKind requestType)
{
    // Status 0 (no status line) and codes 100 to 399 give an empty text, which unusableReplyReason
    // takes to mean there is no HTTP error.
    if (reply.status < 400 || reply.status > 599)
        return QString();
    return QStringLiteral("the %1 answered %2").arg(serviceName(requestType), reply.statusText);
}

QString unusableReplyReason(const FetchReply& reply, DataKind requestType)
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
    // A message of only whitespace counts as empty, so no dangling colon is shown.
    return message.isEmpty() ? QStringLiteral("the data could not be saved")
                             : QStringLiteral("the data could not be saved: ") + message;
}

QString givenUpReason(const QString& reason, int tries)
{
    return QStringLiteral("%1; given up after %2 tries").arg(reason).arg(tries);
}
