/*
 * Checks what startDownloaderServices builds from a data root: which address serves each of the
 * quote, index and history roles, whether the built-in quote service over the sample data is
 * started, which problems are reported and what source text is shown. With no services.ini the
 * built-in service takes every role on loopback and also listens on a socket file in the data
 * root. A [services] section can give any role a host of its own, with port 80 when none is
 * written. A value that is no host is reported, and that role falls back to the built-in service.
 * Each case starts from its own TempDataRoot, so no settings carry over between cases.
 */
#include "BuiltInQuoteService.h"
#include "DownloaderServices.h"
#include "NetTestSupport.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Asks the service behind `authority` ("127.0.0.1:port") for a quote line the way
// the program does, and gives the whole reply.
QByteArray quoteFrom(const QString& authority, const QByteArray& symbol)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, authority.section(':', 1).toUShort());
    if (!socket.waitForConnected(20000))
        return QByteArray();
    // The request is HTTP/1.0 with Connection: Close, so the service ends its reply by closing the
    // connection, and the loop below reads until that close.
    socket.write("GET /d/table.csv?s=" + symbol + "&f=sd1 HTTP/1.0\r\nAccept: */*\r\n"
                 "Accept: text/html\r\nConnection: Close\r\n\r\n");
    QByteArray reply;
    // waitForReadyRead returns false when the peer closes or 20 seconds pass without data, and
    // that ends the loop.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(20000))
        reply += socket.readAll();
    // Bytes that arrive together with the close are still buffered after the loop ends, so they
    // are read once more here. The result is empty when the connection was never made.
    return reply + socket.readAll();
}

TEST(DownloaderServices, FreshDataRootUsesTheBuiltInServiceOverTheSampleData)
{
    TempDataRoot root;
    const DownloaderServices services = startDownloaderServices(root.root());
    ASSERT_TRUE(services.problems.isEmpty()) << services.problems.join('\n').toStdString();
    ASSERT_NE(services.builtIn, nullptr);
    ASSERT_TRUE(services.builtIn->isRunning());
    const QString own = QString("127.0.0.1:%1").arg(services.builtIn->port());
    EXPECT_EQ(services.endpoints.quote, own);
    EXPECT_EQ(services.endpoints.index, own);
    EXPECT_EQ(services.endpoints.history, own);
    // The body starts after the blank line that ends the headers, and its first field is the
    // quoted symbol.
    EXPECT_TRUE(quoteFrom(own, "ORCL").contains("\r\n\r\n\"ORCL\",\"")) << "a dated quote of a sample symbol";
    // The program's own requests go through the socket in the data root.
    EXPECT_EQ(services.endpoints.localHost, own);
    EXPECT_EQ(services.endpoints.localSocket, root.root() + QStringLiteral("quoted.sock"));
    // Zero-initialised, so the mode checks below fail plainly if stat leaves the struct untouched.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(services.endpoints.localSocket).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Permission bits 0600 give read and write to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DownloaderServices, HostsOfServicesIni)
{
    const struct {
        const char* name;
        QByteArray ini;
        bool builtIn;
        const char* quote;
        const char* index;
        // "own" stands for the built-in service's address, which is only known once it is
        // listening.
        const char* history;   // "own": the built-in service
        int problems;
    } cases[] = {
        {"every host named", "[services]\nquote=quotes.example.net\nindex=127.0.0.1:8580\nhistory=h.example.net:81\n",
         false, "quotes.example.net:80", "127.0.0.1:8580", "h.example.net:81", 0},
        {"one host named", "[services]\r\nhistory=h.example.net\r\n", true, "own", "own", "h.example.net:80", 0},
        {"no host in the file", "; nothing set\n[services]\nquote=\n", true, "own", "own", "own", 0},
        {"a value that is no host", "[services]\nquote=bad host\nindex=i.example.net\nhistory=h.example.net\n",
         true, "own", "i.example.net:80", "h.example.net:80", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        ASSERT_TRUE(writeFileBytes(QDir(root.root()).filePath("services.ini"), c.ini));
        const DownloaderServices services = startDownloaderServices(root.root());
        // The case "a value that is no host" expects one problem: "bad host" contains a space. Its
        // quote role then goes to the built-in service, while the valid index and history hosts
        // are kept.
        EXPECT_EQ(services.problems.size(), c.problems);
        // In the first case every role has a host, and no built-in service is expected.
        EXPECT_EQ(services.builtIn != nullptr, c.builtIn);
        const QString own = services.builtIn ? QString("127.0.0.1:%1").arg(services.builtIn->port()) : QString();
        // With no built-in service, own is empty, and no case then expects "own".
        const auto expected = [&](const char* text) { return QString(text) == "own" ? own : QString(text); };
        EXPECT_EQ(services.endpoints.quote, expected(c.quote));
        EXPECT_EQ(services.endpoints.index, expected(c.index));
        EXPECT_EQ(services.endpoints.history, expected(c.history));
    }
}

TEST(DownloaderServices, SampleDataThatIsMissingIsReported)
{
    TempDataRoot root;
    const QByteArray saved = qgetenv("TARNBECK_MARKET");
    // The variable points the sample data at a folder that does not exist, so the built-in service
    // cannot load it.
    qputenv("TARNBECK_MARKET", QDir(root.root()).filePath("no-such-folder").toLocal8Bit());
    const DownloaderServices services = startDownloaderServices(root.root());
    // The variable is restored before any assertion can end the test. qgetenv gives a null array
    // when the variable was unset, which tells unset apart from set to empty.
    if (saved.isNull())
        qunsetenv("TARNBECK_MARKET");
    else
        qputenv("TARNBECK_MARKET", saved);
    ASSERT_EQ(services.problems.size(), 1);
    EXPECT_TRUE(services.problems[0].startsWith("The built-in quote service could not start"))
        << services.problems[0].toStdString();
    // The report names the missing folder, so the user can see which path was tried.
    EXPECT_TRUE(services.problems[0].contains("no-such-folder"));
}

} // namespace

namespace {

TEST(DownloaderServices, ProviderOfServicesIniOrTheSampleDataSaySo)
{
    const struct {
        const char* name;
        QByteArray ini;
        const char* source;
        int problems;
    } cases[] = {
        {"no file", "", "Sample data (replayed)", 0},
        {"tiingo", "[upstream]\nsource=tiingo\ntoken=t\nbase=http://127.0.0.1:9\n", "Data: tiingo", 0},
        {"csv", "[upstream]\nsource=csv\nhistory=https://prices.example.net/{symbol}.csv\n",
         "Data: prices.example.net", 0},
        {"unreadable certificate file", "[upstream]\nsource=tiingo\ntoken=t\nca_file=/nonexistent/ca.pem\n",
         "Sample data (replayed)", 1},
        {"another service", "[services]\nquote=q.example.net\nindex=q.example.net\nhistory=h.example.net:81\n"
                            "[upstream]\nsource=tiingo\ntoken=t\n",
         "Data: h.example.net:81", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        // An empty ini stands for "no file": nothing is written, and the sample data is the
        // source.
        if (!c.ini.isEmpty())
            ASSERT_TRUE(writeFileBytes(root.root() + "services.ini", c.ini));
        const DownloaderServices services = startDownloaderServices(root.root());
        // An unreadable certificate file makes the provider unusable. It is reported as one
        // problem, and the text falls back to the replayed sample data. When another service is
        // named for history, the text names that host rather than the provider.
        EXPECT_EQ(services.sourceText, c.source);
        EXPECT_EQ(services.problems.size(), c.problems) << services.problems.join('\n').toStdString();
        // Whenever a built-in service was created, it must still be running after a provider was
        // chosen or rejected.
        if (services.builtIn)
            EXPECT_TRUE(services.builtIn->isRunning());
    }
}

} // namespace
