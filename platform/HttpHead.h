#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The head of an HTTP message: the request or status line and the header lines, up to
// the first blank line. Lines end in CR LF or a bare LF. The one place that finds where
// a head ends, for the quote service's requests and the downloader's replies.

// The index just past the blank line that ends the head; -1 while there is none.
qsizetype httpHeadEnd(QByteArrayView message);
qsizetype httpHeadEnd(QStringView message);

// The status line at the start of a reply, "HTTP/1.0 404 Not Found".
struct HttpStatusLine {
    int code = 0;     // 100-599; 0 when the reply starts with no status line holding a code
    QString text;     // the code and its reason, "404 Not Found"; empty when code is 0
};
HttpStatusLine readHttpStatusLine(QStringView reply);
