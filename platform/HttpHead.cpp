/*
 * Finds where an HTTP head ends and reads a reply's status line. One template serves byte views
 * and text views alike.
 */
#include "HttpHead.h"

namespace {

template <typename View>
qsizetype headEnd(View m)
{
    const qsizetype n = m.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (m[i] != u'\n')
            continue;
        // Each LF is checked for an LF or a CR LF right after it, so "\r\n\r\n" is matched at its
        // first LF and ends at i + 3.
        if (i + 1 < n && m[i + 1] == u'\n')
            return i + 2;
        if (i + 2 < n && m[i + 1] == u'\r' && m[i + 2] == u'\n')
            return i + 3;
    }
    return -1;
}

} // namespace

qsizetype httpHeadEnd(QByteArrayView message) { return headEnd(message); }

qsizetype httpHeadEnd(QStringView message) { return headEnd(message); }

HttpStatusLine readHttpStatusLine(QStringView reply)
{
    HttpStatusLine status;
    if (!reply.startsWith(u"HTTP/"))
        return status;
    const qsizetype lineEnd = reply.indexOf(u'\n');
    const QStringView line = reply.left(lineEnd < 0 ? reply.size() : lineEnd).trimmed();
    const qsizetype space = line.indexOf(u' ');
    if (space < 0)
        return status;
    const QStringView rest = line.mid(space + 1).trimmed();
    bool ok = false;
    const int code = rest.left(3).toInt(&ok);
    // The code must be exactly three digits followed by a space or the end of the line, so
    // "HTTP/1.1 2000" is refused.
    if (!ok || code < 100 || code > 599 || (rest.size() > 3 && rest[3] != u' '))
        return status;
    status.code = code;
    status.text = rest.toString();
    return status;
}
