/*
 * received() takes the status line, then splits head from body where the head ends, keeping
 * everything as head when no end is found; failure() only sets failed.
 */
#include "FetchReply.h"

#include "HttpHead.h"

FetchReply FetchReply::received(const QString& reply)
{
    FetchReply r;
    const HttpStatusLine status = readHttpStatusLine(reply);
    r.status = status.code;
    r.statusText = status.text;
    const qsizetype end = httpHeadEnd(reply);
    r.head = end < 0 ? reply : reply.left(end);
    r.body = end < 0 ? QString() : reply.mid(end);
    return r;
}

FetchReply FetchReply::failure()
{
    FetchReply r;
    r.failed = true;
    return r;
}
