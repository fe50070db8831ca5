/*
 * Checks the reason texts for failed fetches: an error status is named with its code, its text and
 * the service it came from, while a success, a redirect or a missing status line or code gives an
 * empty reason, and an unreadable body falls back to a generic text.
 */
#include "FailureReasons.h"

#include "DownloadRequest.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(FailureReasons, HttpErrorsAreNamedOtherRepliesAreNot)
{
    struct Row {
        const char* name;
        const char* reply;
        DataKind type;
        const char* reason;
    };
    // The details kind is reported as the quote service, and a 404 inside the body is not a status
    // line.
    const Row rows[] = {
        {"not found", "HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\nbody", DataKind::History,
         "the history service answered 404 Not Found"},
        {"server error of the quote service", "HTTP/1.1 500 Internal Server Error\r\n\r\n", DataKind::Quote,
         "the quote service answered 500 Internal Server Error"},
        {"status line only, bare LF", "HTTP/1.0 503 Busy\n", DataKind::Details, "the quote service answered 503 Busy"},
        {"success", "HTTP/1.0 200 OK\r\n\r\nN/A", DataKind::Quote, ""},
        {"redirect", "HTTP/1.0 301 Moved Permanently\r\n\r\n", DataKind::Quote, ""},
        {"no status line", "Date,Open,High\n404 rows", DataKind::History, ""},
        {"no status code", "HTTP/1.0\r\n\r\n", DataKind::History, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(httpFailureReason(FetchReply::received(QString::fromLatin1(r.reply)), r.type), QString(r.reason));
    }
    EXPECT_EQ(unusableReplyReason(FetchReply::received("HTTP/1.0 200 OK\r\n\r\n####"), DataKind::Quote),
              "the reply of the quote service could not be read");
    // An error status outranks the unreadable body.
    EXPECT_EQ(unusableReplyReason(FetchReply::received("HTTP/1.0 502 Bad Gateway\r\n\r\n####"), DataKind::History),
              "the history service answered 502 Bad Gateway");
}

} // namespace
