/*
 * Runs the built-in quote service on a thread of its own over a market data folder and fetches
 * from it through plain blocking sockets. The first tests check that it listens on a free port and
 * stops with its owner, replays bundled data so that the data ends the day before its clock's
 * date, and reports a folder it cannot serve. Clocks and logs are passed in through
 * QuoteServiceOptions, so each reply is fixed. The later tests check how endpoints are read from a
 * single value, a services section and services.ini in the data root, that an oversize file is
 * refused, and where the bundled market data is found.
 */
#include "BuiltInQuoteService.h"
#include "QuotedTestSupport.h"
#include "ServiceHosts.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// A blocking fetch, for a service that runs on a thread of its own.
QByteArray blockingFetch(quint16 port, const QByteArray& path)
{
    // Each wait allows 20 seconds, and a failed connection gives an empty reply.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(20000))
        return QByteArray();
    socket.write(programRequest(path));
    QByteArray reply;
    // Reading goes on until the service closes the connection or sends nothing for 20 seconds; the
    // last readAll takes what arrived as the socket closed.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(20000))
        reply += socket.readAll();
    return reply + socket.readAll();
}

TEST(BuiltInQuoteService, ListensOnAFreePortUntilDestroyed)
{
    MarketFixture fixture;
    quint16 port = 0;
    {
        QuoteServiceOptions options;
        options.nowUtc = [] { return QDateTime(QDate(2026, 12, 11), QTime(22, 0), Qt::UTC); };
        options.log = [](const QString&) {};
        BuiltInQuoteService service(fixture.dir(), options);
        // port and isRunning are read only after the service reports it is ready.
        service.waitUntilReady();
        ASSERT_TRUE(service.isRunning()) << service.errorString().toStdString();
        port = service.port();
        EXPECT_NE(port, 0);
        // The reply is headers, a blank line, then one CSV row with the quoted symbol and its
        // price.
        EXPECT_TRUE(blockingFetch(port, "/d/table.csv?s=AAA&f=sl1").endsWith("\r\n\r\n\"AAA\",10.60\r\n"));
    }
    // The service went out of scope at the closing brace, so its port must no longer accept
    // connections.
    QTcpSocket after;
    after.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(after.waitForConnected(20000)) << "stopped with its owner";
}

TEST(BuiltInQuoteService, ReplaysTheBundledDataSoThatItEndsBeforeToday)
{
    QuoteServiceOptions options = BuiltInQuoteService::defaultOptions();
    ASSERT_TRUE(options.replay);
    options.nowUtc = [] { return QDateTime(QDate(2026, 12, 11), QTime(16, 0), Qt::UTC); };   // 11:00 New York
    BuiltInQuoteService service(QStringLiteral(TARNBECK_TEST_MARKET_DIR), options);
    service.waitUntilReady();
    ASSERT_TRUE(service.isRunning()) << service.errorString().toStdString();

    // %5E is the URL encoding of a caret, so two of the symbols start with one.
    for (const char* symbol : {"ORCL", "%5EGSPC", "MSFT", "%5EN225"}) {
        SCOPED_TRACE(symbol);
        const QByteArray quote = blockingFetch(service.port(), "/d/table.csv?f=sd1t1&s=" + QByteArray(symbol));
        // The quote's date and time are the clock's 16:00 UTC shown as New York time, 11:00am.
        EXPECT_TRUE(quote.endsWith(",\"12/11/2026\",\"11:00am\"\r\n")) << quote.toStdString();
        const QByteArray history = blockingFetch(
            service.port(), "/table.csv?a=8&b=11&c=2026&d=11&e=11&f=2026&y=0&g=d&ignore=.csv&s=" + QByteArray(symbol));
        EXPECT_TRUE(history.contains("Adj Close\n10-Dec-26,")) << history.left(400).toStdString();
        EXPECT_GT(history.count('\n'), 55);
    }
}

TEST(BuiltInQuoteService, ReportsAFolderItCannotServe)
{
    QuoteServiceOptions options;
    options.log = [](const QString&) {};
    // A folder that does not exist leaves the service stopped and on port 0, with the folder named
    // in its error.
    BuiltInQuoteService service(QStringLiteral("/nonexistent/market"), options);
    service.waitUntilReady();
    EXPECT_FALSE(service.isRunning());
    EXPECT_EQ(service.port(), 0);
    EXPECT_TRUE(service.errorString().contains(QStringLiteral("/nonexistent/market")));
}

// How a host and port split is HostPort's; a value may also be written as a URL.
TEST(ServiceHosts, ReadsEndpointValues)
{
    // Accepted: a bare host, blanks around host:port, an http URL with the scheme in any case and
    // trailing slashes, and a bracketed IPv6 host, whose brackets are dropped. Refused: port 0, an
    // inner blank, a second colon, a scheme with no host, and empty text.
    const struct {
        const char* text;
        bool ok;
        const char* host;
        quint16 port;
    } cases[] = {
        {"quotes.example.net", true, "quotes.example.net", 80},
        {" 127.0.0.1:8580 ", true, "127.0.0.1", 8580},
        {"http://history.example.net:81/", true, "history.example.net", 81},
        {"HTTP://[::1]:8580//", true, "::1", 8580},
        {"http://", false, "", 80},
        {"host:0", false, "", 80},
        {"bad host", false, "", 80},
        {"a:1:2", false, "", 80},
        {"", false, "", 80},
    };
    // Each case starts from an endpoint holding other values, which shows that parseEndpoint
    // overwrites it every time. A refused text leaves an empty host and port 80, and a host given
    // without a port gets 80.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ServiceEndpoint e;
        e.host = QStringLiteral("old.example");
        e.port = 1;
        EXPECT_EQ(parseEndpoint(QString::fromLatin1(c.text), e), c.ok);
        EXPECT_EQ(e.host, QString::fromLatin1(c.host));
        EXPECT_EQ(e.port, c.port);
    }
}

TEST(ServiceHosts, ReadsTheServicesSectionAndLeavesTheRestToTheBuiltInService)
{
    // Only the [Services] section counts. Its name and keys may be in any case, with blanks around
    // the equals sign. An empty value leaves its endpoint unset without a problem. A bad value
    // also leaves it unset but is reported with its line number, here 7.
    const ServiceHosts hosts = parseServiceHosts(QStringLiteral("; hosts of the quote services\r\n"
                                                                "[other]\r\n"
                                                                "quote=elsewhere.example\r\n"
                                                                "[Services]\r\n"
                                                                "Quote = quotes.example.net\r\n"
                                                                "index=\r\n"
                                                                "history=bad host:99\r\n"));
    EXPECT_EQ(hosts.quote.authority(), QStringLiteral("quotes.example.net:80"));
    EXPECT_FALSE(hosts.index.isSet());
    EXPECT_FALSE(hosts.history.isSet());
    ASSERT_EQ(hosts.problems.size(), 1);
    EXPECT_TRUE(hosts.problems[0].contains(QStringLiteral("line 7")));
    // Any endpoint left unset means the built-in service is still needed.
    EXPECT_TRUE(hosts.needsBuiltIn());

    // withBuiltIn fills only the unset endpoints with the local address at the given port and
    // keeps the ones the file set.
    const ServiceHosts resolved = hosts.withBuiltIn(43210);
    EXPECT_FALSE(resolved.needsBuiltIn());
    EXPECT_EQ(resolved.quote.authority(), QStringLiteral("quotes.example.net:80"));
    EXPECT_EQ(resolved.index.authority(), QStringLiteral("127.0.0.1:43210"));
    EXPECT_EQ(resolved.history.authority(), QStringLiteral("127.0.0.1:43210"));
}

TEST(ServiceHosts, ReadsServicesIniFromTheDataRoot)
{
    QTemporaryDir root;
    // With no services.ini, every endpoint is unset.
    EXPECT_TRUE(readServiceHosts(root.path()).needsBuiltIn()) << "no file: everything built in";

    QFile f(QDir(root.path()).filePath(QStringLiteral("services.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file sets all three endpoints under a lower-case section name, so nothing is left to the
    // built-in service.
    f.write("[services]\nquote=quotes.example.net\nindex=127.0.0.1:8580\nhistory=127.0.0.1:8580\n");
    f.close();
    const ServiceHosts hosts = readServiceHosts(root.path());
    EXPECT_FALSE(hosts.needsBuiltIn());
    EXPECT_EQ(hosts.index.authority(), QStringLiteral("127.0.0.1:8580"));
}

TEST(ServiceHosts, OversizeServicesIniIsNotReadAndSaysSo)
{
    QTemporaryDir root;
    const QString path = QDir(root.path()).filePath(QStringLiteral("services.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A valid file, padded with comment lines past the limit.
    f.write("[services]\nquote=quotes.example.net\n");
    // Each comment line is 100 bytes: "; ", 97 x's and a newline.
    const QByteArray comment = QByteArray("; ") + QByteArray(97, 'x') + '\n';
    // Lines are written until the file is just past kMaxServicesBytes.
    while (f.size() <= kMaxServicesBytes)
        f.write(comment);
    f.close();

    const ServiceHosts hosts = readServiceHosts(root.path());
    // Even the valid lines at the top are ignored. The only problem names the path, says the file
    // is too large and says that the built-in service is used.
    EXPECT_FALSE(hosts.quote.isSet()) << "nothing of the file is used";
    ASSERT_EQ(hosts.problems.size(), 1);
    EXPECT_TRUE(hosts.problems.first().startsWith(path + QStringLiteral(": the file is too large to read (")))
        << hosts.problems.first().toStdString();
    EXPECT_TRUE(hosts.problems.first().endsWith(QStringLiteral("; the built-in service is used")));
}

TEST(ServiceHosts, FindsTheBundledMarketData)
{
    // The variable is saved and restored at the end, so the test leaves the environment as it
    // found it.
    const QByteArray saved = qgetenv("TARNBECK_MARKET");
    qunsetenv("TARNBECK_MARKET");
    // With the variable unset, the lookup finds a folder holding ORCL.csv; once it is set, its
    // value is returned as it stands.
    const QString found = bundledMarketDir();
    EXPECT_TRUE(QFileInfo::exists(QDir(found).filePath(QStringLiteral("ORCL.csv")))) << found.toStdString();

    qputenv("TARNBECK_MARKET", "/somewhere/else");
    EXPECT_EQ(bundledMarketDir(), QStringLiteral("/somewhere/else"));
    if (saved.isNull())
        qunsetenv("TARNBECK_MARKET");
    else
        qputenv("TARNBECK_MARKET", saved);
}

} // namespace
