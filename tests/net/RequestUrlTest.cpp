/*
 * Checks the text of outgoing requests. It covers the URL built for each request type against
 * three hosts, and the escaping that keeps any ticker one value inside the query. It also covers
 * splitting a URL into host and path, and the raw HTTP/1.0 GET request.
 */
#include "NetTestSupport.h"
#include "RequestUrl.h"

#include <gtest/gtest.h>

namespace {

// Three endpoints, with and without ports, so each row shows which host a request type uses.
const ServiceEndpoints kHosts{"quotes.example.net", "127.0.0.1:8580", "history.example.net:81"};

TEST(RequestUrl, UrlOfEachRequestType)
{
    struct Row {
        const char* name;
        DownloadRequest r;
        QString url;
    };
    // In these rows, ^GSPC goes to the second host with a shorter field list, and history goes to
    // the third. The history range ends on the request date and starts three months before it,
    // with months counted from 0. So 20070315 gives d=2 and a=11 of 2006, and 20080131 gives d=00
    // and a=9 of 2007. DataKind(3) gives an empty URL.
    const Row rows[] = {
        {"quote", request(DataKind::Quote, "MSFT"),
         "http://quotes.example.net/d/table.csv?s=MSFT&f=s0d1t1o0h0g0l1v0c1p2t5b1a3l9c6p4"},
        {"index quote", request(DataKind::Quote, "^GSPC"),
         "http://127.0.0.1:8580/d/table.csv?s=%5EGSPC&f=s0d1t1o0h0g0l1v0c1p2"},
        {"details", request(DataKind::Details, "ORCL"),
         "http://quotes.example.net/d/table.csv?s=ORCL&f=sd1t1ohgl1vc1p2nj2xkja2j1redyqr1t2"},
        {"history", request(DataKind::History, "ORCL", 20070315),
         "http://history.example.net:81/table.csv?a=11&b=15&c=2006&d=2&e=15&f=2007&s=ORCL&y=0&g=d&ignore=.csv"},
        {"history in January", request(DataKind::History, "GOOG", 20080131),
         "http://history.example.net:81/table.csv?a=9&b=31&c=2007&d=00&e=31&f=2008&s=GOOG&y=0&g=d&ignore=.csv"},
        {"unknown type", request(DataKind(3), "MSFT"), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(requestUrl(r.r, kHosts), r.url);
    }
}

// Whatever a symbol holds, it stays one value of the key "s" inside the path.
TEST(RequestUrl, SymbolCannotAddKeysOrLeaveThePath)
{
    const QString hostile[] = {"A&f=x", "../../etc", "MS FT", "X?y=1", "A#b", "A/B", "A%41", "A\r\nHost: x"};
    for (const QString& t : hostile) {
        SCOPED_TRACE(t.toStdString());
        // Every separator must be percent-encoded, so the URL keeps its host and its single '&'
        // between s= and f=.
        const QString q = queryTicker(t);
        for (const char c : {'&', '=', '?', '#', '/', ' ', '\r', '\n'})
            EXPECT_FALSE(q.contains(QLatin1Char(c))) << q.toStdString();
        const QString url = requestUrl(request(DataKind::Quote, t), kHosts);
        EXPECT_EQ(HostFromUrl(url), "quotes.example.net");
        EXPECT_EQ(url.count('&'), 1);
    }
    // Letters, digits and "-._~" pass through unchanged.
    EXPECT_EQ(queryTicker("BRK-B.X_~"), "BRK-B.X_~");
}

TEST(RequestUrl, UrlSplitting)
{
    struct Row {
        const char* name;
        QString url, host, path;
    };
    // From these rows: the host ends at the first slash after the scheme, and the path has no
    // leading slash. The scheme is matched without regard to case, and outer blanks are trimmed.
    const Row rows[] = {
        {"plain", "http://host/d/table.csv?s=A", "host", "d/table.csv?s=A"},
        {"no scheme, no slash", "host", "host", ""},
        {"scheme in capitals", "HTTP://Host/x", "Host", "x"},
        {"blanks around", "  http://h:8580/a/b  ", "h:8580", "a/b"},
        {"empty path", "http://h/", "h", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(HostFromUrl(r.url), r.host);
        EXPECT_EQ(PathFromUrl(r.url), r.path);
    }
}

TEST(RequestUrl, GetRequestText)
{
    EXPECT_EQ(BuildGetRequest("http://h:8580/d/table.csv?s=MSFT&f=s0"),
              QByteArray("GET /d/table.csv?s=MSFT&f=s0 HTTP/1.0\r\n"
                         "Accept: */*\r\n"
                         "Accept: text/html\r\n"
                         "Connection: Close\r\n"
                         "\r\n"));
    // A URL without a path still requests "/".
    EXPECT_TRUE(BuildGetRequest("host").startsWith("GET / HTTP/1.0\r\n"));
}

} // namespace
