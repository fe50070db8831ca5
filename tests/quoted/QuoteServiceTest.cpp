/*
 * Runs QuoteService over the MarketFixture folder on a loopback port and talks to it as an HTTP
 * client, checking history tables, quote lines and error pages. Every test goes through the
 * fixture's start(), which loads the folder, listens and records each service log line. A test
 * needing other options calls start() again, which replaces the service built in SetUp. Beyond the
 * answers themselves, the cases cover time-outs, eviction of the connection idle longest, a
 * per-address cap, silent clients left waiting in the system, and a local socket whose connection
 * TCP clients cannot push out. A replay case moves the data to the clock's present.
 */
#include "QuoteService.h"
#include "QuotedTestSupport.h"

#include "Clock.h"

#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

// Field lists passed verbatim as the f parameter. Each reply line holds one value per field, in
// list order.
const QByteArray kQuoteFields = "s0d1t1o0h0g0l1v0c1p2t5b1a3l9c6p4";
const QByteArray kIndexFields = "s0d1t1o0h0g0l1v0c1p2";
const QByteArray kDetailsFields = "sd1t1ohgl1vc1p2nj2xkja2j1redyqr1t2";

// The fixture folder served as it stands on a port of its own.
class QuoteServiceTest : public ::testing::Test {
protected:
    // Every test starts with a running service and a known port. A later start() destroys this
    // service when make_unique replaces it.
    void SetUp() override { ASSERT_TRUE(start(QuoteServiceOptions())); }

    // Most cases hand the service silent clients at once; the default that keeps them
    // waiting in the system has a case of its own.
    [[nodiscard]] testing::AssertionResult start(QuoteServiceOptions options, bool deferSilentClients = false)
    {
        // Zero hands each accepted connection to the service at once instead of letting the system
        // hold it until data arrives.
        if (!deferSilentClients)
            options.deferAcceptSeconds = 0;
        // Every service log line is kept in log, so tests can compare what was reported.
        options.log = [this](const QString& line) { log << line; };
        // A fixed instant keeps every reply that reads the present the same from run to run,
        // unless a test supplies its own clock.
        if (!options.nowUtc)
            options.nowUtc = [] { return QDateTime(QDate(2026, 12, 11), QTime(17, 0), Qt::UTC); };
        service = std::make_unique<QuoteService>(options);
        // load must succeed before listen, and either failure's errorString becomes the assertion
        // message.
        if (!service->load(fixture.dir()) || !service->listen())
            return testing::AssertionFailure() << service->errorString().toStdString();
        port = service->port();
        return testing::AssertionSuccess();
    }

    // Sends the path wrapped by programRequest to the current port and returns the whole exchange.
    Exchange get(const QByteArray& path) { return exchange(port, programRequest(path)); }

    MarketFixture fixture;
    QStringList log;
    std::unique_ptr<QuoteService> service;
    quint16 port = 0;
};

TEST_F(QuoteServiceTest, AnswersTheProgramsHistoryRequest)
{
    // Three months ending 12 March 2004, months counted from 0.
    const Exchange e = get("/table.csv?a=11&b=12&c=2003&d=2&e=12&f=2004&s=AAA&y=0&g=d&ignore=.csv");
    // The reply ends by the server closing the connection, not by a length the client must count.
    ASSERT_TRUE(e.closedByServer);
    EXPECT_EQ(e.statusLine(), "HTTP/1.0 200 OK");
    // Rows run newest first, dated day-month-year with no leading zero on the day and a two-digit
    // year. All ten fixture rows fall in the three months, so the whole file is returned.
    EXPECT_EQ(e.body(), QByteArray("Date,Open,High,Low,Close,Volume,Adj Close\n"
                                   "12-Mar-04,10.05,10.65,10.05,10.60,10000,10.60\n"
                                   "11-Mar-04,10.40,10.50,10.00,10.05,9000,10.05\n"
                                   "10-Mar-04,10.30,10.60,10.20,10.40,8000,10.40\n"
                                   "9-Mar-04,9.80,10.40,9.70,10.30,7000,10.30\n"
                                   "8-Mar-04,9.60,9.90,9.40,9.80,6000,9.80\n"
                                   "5-Mar-04,10.10,10.30,9.50,9.60,5000,9.60\n"
                                   "4-Mar-04,10.50,10.70,10.00,10.10,4000,10.10\n"
                                   "3-Mar-04,10.80,11.00,10.40,10.50,3000,10.50\n"
                                   "2-Mar-04,10.20,10.90,10.10,10.80,2000,10.80\n"
                                   "1-Mar-04,10.00,10.50,9.80,10.20,1000,10.20\n"));
    // The program's reader finds the table by the first "Close" within 1000 characters.
    const qsizetype close = e.reply.indexOf("Close");
    // The first "Close" must lie in the body, past the blank line ending the head.
    EXPECT_GT(close, e.reply.indexOf("\r\n\r\n"));
    EXPECT_LT(close, 1000);
}

TEST_F(QuoteServiceTest, HistoryRangesAndItsRefusals)
{
    // Each case pairs a path with the expected status and a piece of the body, so one table covers
    // good ranges and every refusal.
    const struct {
        const char* name;
        QByteArray path;
        QByteArray status;
        QByteArray bodyHas;
    } cases[] = {
        {"part of the range", "/table.csv?a=2&b=9&c=2004&d=2&e=10&f=2004&s=AAA&g=d", "200 OK",
         "\n10-Mar-04,10.30,10.60,10.20,10.40,8000,10.40\n9-Mar-04,"},
        {"US dates and reordered columns", "/table.csv?a=2&b=11&c=2004&d=2&e=12&f=2004&s=bbb",
         "200 OK",
         "Adj Close\n12-Mar-04,63.00,64.00,62.50,63.4375,53077800,63.4375\n11-Mar-04,62.50,63.00,61.875,62.25,"},
        {"good rows of a file with bad ones", "/table.csv?a=2&b=9&c=2004&d=2&e=9&f=2004&s=CCC",
         "404 Not Found", "No Prices in this date range"},
        {"before the data", "/table.csv?a=0&b=1&c=1990&d=11&e=31&f=1990&s=AAA", "404 Not Found",
         "No Prices in this date range"},
        {"start after end", "/table.csv?a=2&b=12&c=2004&d=2&e=1&f=2004&s=AAA", "404 Not Found",
         "No Prices in this date range"},
        {"open range", "/table.csv?s=%5EIDX", "200 OK",
         "Adj Close\n12-Mar-04,1105.50,1120.25,1100.00,1118.75,5792140000,1118.75\n11-Mar-04,"},
        {"31 February rolls into March", "/table.csv?a=1&b=31&c=2004&d=2&e=2&f=2004&s=AAA", "200 OK",
         "Adj Close\n2-Mar-04,10.20,10.90,10.10,10.80,2000,10.80\n"},
        {"unknown symbol", "/table.csv?a=0&b=1&c=2004&d=2&e=12&f=2004&s=NOPE", "404 Not Found",
         "not found on this server"},
        {"listed without prices", "/table.csv?s=ZZZ", "404 Not Found", "not found on this server"},
        {"path in the symbol", "/table.csv?s=../SECRET", "404 Not Found", "not found on this server"},
        {"encoded path in the symbol", "/table.csv?s=%2E%2E%2FSECRET", "404 Not Found",
         "not found on this server"},
        {"no symbol", "/table.csv?a=0&b=1&c=2004", "400 Bad Request", "no symbol"},
        {"letters for a month", "/table.csv?a=x&b=1&c=2004&s=AAA", "400 Bad Request", "not dates"},
        {"month 12", "/table.csv?a=12&b=1&c=2004&s=AAA", "400 Bad Request", "not dates"},
        {"weekly prices", "/table.csv?s=AAA&g=w", "400 Bad Request", "daily"},
    };
    // The same running service answers every case in turn, so an earlier refusal must not disturb
    // later ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange e = get(c.path);
        EXPECT_TRUE(e.closedByServer);
        EXPECT_EQ(e.statusLine(), "HTTP/1.0 " + c.status);
        EXPECT_TRUE(e.body().contains(c.bodyHas)) << e.reply.toStdString();
        // Every non-200 reply is checked against the 110-byte floor, whatever its status.
        if (!c.status.startsWith("200"))
            EXPECT_GE(e.reply.size(), 110) << "shorter replies read as no data at all";
    }
}

TEST_F(QuoteServiceTest, AnswersQuoteIndexAndDetailsRequests)
{
    // Quote lines end in CRLF, not the history table's LF. Text is quoted, a missing value is N/A,
    // and the symbol is echoed upper-cased. The change +0.55 is the close 10.60 minus the previous
    // close 10.05, and 0.55 / 10.05 gives +5.47%.
    const struct {
        const char* name;
        QByteArray path;
        QByteArray body;
    } cases[] = {
        {"quote", "/d/table.csv?s=AAA&f=" + kQuoteFields,
         "\"AAA\",\"3/12/2004\",\"4:00pm\",10.05,10.65,10.05,10.60,10000,+0.55,\"+5.47%\","
         "N/A,N/A,N/A,N/A,N/A,N/A\r\n"},
        {"lower-case symbol", "/d/table.csv?s=bbb&f=" + kIndexFields,
         "\"BBB\",\"3/12/2004\",\"4:00pm\",63.00,64.00,62.50,63.4375,53077800,+1.1875,\"+1.91%\"\r\n"},
        {"index, percent-encoded", "/d/table.csv?s=%5EIDX&f=" + kIndexFields,
         "\"^IDX\",\"3/12/2004\",\"4:00pm\",1105.50,1120.25,1100.00,1118.75,5792140000,+13.25,\"+1.20%\"\r\n"},
        {"details", "/d/table.csv?s=AAA&f=" + kDetailsFields,
         "\"AAA\",\"3/12/2004\",\"4:00pm\",10.05,10.65,10.05,10.60,10000,+0.55,\"+5.47%\","
         "\"Alpha Inc.\",884,480,000,\"NYSE\",11.00,9.40,5500,9.38B,N/A,N/A,N/A,N/A,\"N/A\",\"N/A\",N/A\r\n"},
        {"details without a market capitalisation", "/d/table.csv?s=CCC&f=snj2xj1",
         "\"CCC\",\"Gamma Quoted Co\",N/A,\"AMEX\",N/A\r\n"},
        {"unknown symbol", "/d/table.csv?s=nope&f=" + kQuoteFields,
         "\"NOPE\",N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A\r\n"},
        {"path in the symbol", "/d/table.csv?s=../SECRET&f=sl1",
         "\"../SECRET\",N/A\r\n"},
        {"quote characters in the symbol", "/d/table.csv?s=%22A%22%2C%22B&f=sl1",
         "\"A\",N/A\r\n\"B\",N/A\r\n"},
        {"several symbols", "/d/table.csv?s=AAA+CCC&f=sl1", "\"AAA\",10.60\r\n\"CCC\",5.40\r\n"},
        {"default field list", "/d/table.csv?s=CCC",
         "\"CCC\",5.40,\"3/12/2004\",\"4:00pm\",+0.10,5.30,5.50,5.20,100\r\n"},
    };
    // Each body is compared whole, so a stray field, a wrong quote or a wrong line end fails the
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange e = get(c.path);
        EXPECT_TRUE(e.closedByServer);
        EXPECT_EQ(e.statusLine(), "HTTP/1.0 200 OK");
        EXPECT_EQ(e.body(), c.body);
    }
}

TEST_F(QuoteServiceTest, ServesHttp11ClientsWithAHostHeader)
{
    // An HTTP/1.1 request is answered as 1.1. Content-Length 13 counts the 5 quoted symbol bytes,
    // the comma, the 5 price bytes and CRLF.
    const Exchange e = exchange(port, "GET /d/table.csv?s=AAA&f=sl1 HTTP/1.1\r\nHost: 127.0.0.1:"
                                          + QByteArray::number(port) + "\r\nUser-Agent: test\r\n\r\n");
    EXPECT_TRUE(e.closedByServer);
    EXPECT_EQ(e.statusLine(), "HTTP/1.1 200 OK");
    EXPECT_TRUE(e.reply.contains("\r\nContent-Length: 13\r\n"));
    EXPECT_TRUE(e.reply.contains("\r\nConnection: close\r\n"));
    EXPECT_EQ(e.body(), "\"AAA\",10.60\r\n");

    // HEAD gets the same status and headers but no body.
    const Exchange head = exchange(port, "HEAD /d/table.csv?s=AAA&f=sl1 HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(head.statusLine(), "HTTP/1.1 200 OK");
    EXPECT_EQ(head.body(), "");

    // An absolute URI is served by its path, as the relative form is.
    const Exchange absolute = exchange(port, "GET http://127.0.0.1/d/table.csv?s=AAA&f=sl1 HTTP/1.1\r\n\r\n");
    EXPECT_EQ(absolute.body(), "\"AAA\",10.60\r\n");
}

TEST_F(QuoteServiceTest, RequestSentInSmallPiecesIsAnswered)
{
    // The request arrives in several small writes, so the service must gather it until the head is
    // complete.
    const Exchange e = exchange(port, programRequest("/d/table.csv?s=AAA&f=sl1"), 20000, 3);
    EXPECT_EQ(e.body(), "\"AAA\",10.60\r\n");
}

// Each malformed or oversized request gets an HTML error page with a fitting status and a closed
// connection. The final get shows the service still answers afterwards.
TEST_F(QuoteServiceTest, BadRequestsGetAClearErrorAndTheServiceGoesOn)
{
    const struct {
        const char* name;
        QByteArray request;
        QByteArray status;
    } cases[] = {
        {"malformed request line", "HELLO\r\n\r\n", "400 Bad Request"},
        {"binary noise", QByteArray("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03\r\n\r\n", 15), "400 Bad Request"},
        {"unknown path", programRequest("/etc/passwd"), "404 Not Found"},
        {"encoded dots in the path", programRequest("/%2E%2E/table.csv?s=AAA"), "404 Not Found"},
        {"POST", "POST /d/table.csv?s=AAA HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", "405 Method Not Allowed"},
        {"huge request line", "GET /table.csv?s=" + QByteArray(100000, 'A') + " HTTP/1.0\r\n\r\n", "414 URI Too Long"},
        {"huge headers", "GET / HTTP/1.0\r\n" + QByteArray("Cookie: ").append(QByteArray(1000, 'c')).append("\r\n").repeated(100) + "\r\n",
         "431 Request Header Fields Too Large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Exchange e = exchange(port, c.request);
        EXPECT_TRUE(e.closedByServer);
        EXPECT_EQ(e.statusLine(), "HTTP/1.0 " + c.status);
        EXPECT_TRUE(e.reply.contains("Content-Type: text/html"));
    }
    EXPECT_EQ(get("/d/table.csv?s=AAA&f=sl1").body(), "\"AAA\",10.60\r\n");
}

TEST_F(QuoteServiceTest, ClosesASilentClientAfterTheTimeOut)
{
    QuoteServiceOptions options;
    // With a 300 ms time-out, a client sending nothing is answered with 408 and closed.
    options.timeoutMs = 300;
    ASSERT_TRUE(start(options));
    QSignalSpy finished(service.get(), &QuoteService::connectionFinished);
    const Exchange e = exchange(port, QByteArray());
    EXPECT_TRUE(e.closedByServer);
    EXPECT_EQ(e.statusLine(), "HTTP/1.0 408 Request Timeout");
    // connectionFinished may already have fired while exchange ran, so wait only when the spy has
    // not yet counted it.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(20000));
    EXPECT_EQ(service->openConnections(), 0);

    // A head with no closing blank line is still incomplete when the time-out comes, so it also
    // gets 408.
    const Exchange half = exchange(port, "GET /d/table.csv?s=AAA HTTP/1.0\r\nAccept: */*\r\n");
    EXPECT_TRUE(half.closedByServer);
    EXPECT_EQ(half.statusLine(), "HTTP/1.0 408 Request Timeout");
}

TEST_F(QuoteServiceTest, ServesManyClientsAtOnce)
{
    // All 40 sockets run in this thread's event loop, which also drives the service, so the
    // replies are only read while loop.exec() runs.
    const int kClients = 40;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<QByteArray> replies(kClients);
    int closed = 0;
    QEventLoop loop;
    for (int i = 0; i < kClients; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* s = sockets.back().get();
        // Odd clients ask for a quote and even ones for a one-day history, so both reply kinds are
        // served side by side.
        const QByteArray path = i % 2 ? "/d/table.csv?s=AAA&f=sl1"
                                      : "/table.csv?a=2&b=12&c=2004&d=2&e=12&f=2004&s=AAA";
        QObject::connect(s, &QTcpSocket::connected, [s, path] { s->write(programRequest(path)); });
        QObject::connect(s, &QTcpSocket::readyRead, [s, &replies, i] { replies[i] += s->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, [&] {
            if (++closed == kClients)
                loop.quit();
        });
        s->connectToHost(QHostAddress::LocalHost, port);
    }
    // The timer bounds the wait. If not every socket has disconnected by then, the closed count
    // below fails the test.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(closed, kClients);
    for (int i = 0; i < kClients; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(replies[i].endsWith(i % 2 ? "\"AAA\",10.60\r\n"
                                              : "12-Mar-04,10.05,10.65,10.05,10.60,10000,10.60\n"));
    }
}

TEST_F(QuoteServiceTest, SilentClientsWaitInTheSystemWhileRequestsGoFirst)
{
    // The second argument keeps the default deferral, so connections that send nothing stay with
    // the system.
    ASSERT_TRUE(start(QuoteServiceOptions(), true));
    QSignalSpy finished(service.get(), &QuoteService::connectionFinished);
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 20; ++i) {
        silent.push_back(std::make_unique<RawClient>("127.0.0.31"));
        silent.back()->startConnect(port);
        ASSERT_TRUE(silent.back()->waitConnected());
    }
    EXPECT_EQ(get("/d/table.csv?s=AAA&f=sl1").body(), "\"AAA\",10.60\r\n");
    // The only connection the service sees is the get's, so waiting for one finished signal waits
    // for it to close.
    while (finished.count() < 1)
        ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(service->openConnections(), 0) << "the silent ones, connected first, were never handed over";
    // A first byte hands a waiting client over at once.
    ASSERT_TRUE(silent[0]->sendAll(programRequest("/d/table.csv?s=AAA&f=sl1")));
    EXPECT_EQ(silent[0]->receiveAll().body(), "\"AAA\",10.60\r\n");
}

TEST_F(QuoteServiceTest, FullServiceClosesTheConnectionIdleLongestForANewcomer)
{
    QuoteServiceOptions options;
    // Three places and a ten-minute time-out: every place stays taken until a newcomer forces one
    // free.
    options.maxConnections = 3;
    options.timeoutMs = options.minTimeoutMs = 600000;   // nobody leaves by the time-out
    ASSERT_TRUE(start(options));
    // Three silent clients from three addresses fill it, oldest first.
    std::vector<std::unique_ptr<RawClient>> silent;
    for (const char* from : {"127.0.0.11", "127.0.0.12", "127.0.0.13"}) {
        silent.push_back(std::make_unique<RawClient>(from));
        silent.back()->startConnect(port);
        ASSERT_TRUE(silent.back()->waitConnected());
        // Waiting until the service counts each client before connecting the next fixes the
        // arrival order that eviction relies on.
        for (int i = 0; i < 1000 && service->openConnections() < int(silent.size()); ++i)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_EQ(service->openConnections(), int(silent.size()));
    }

    // The fourth client finds every place taken, so the oldest idle one is closed with 503. It is
    // an eviction, not a refusal of the newcomer.
    EXPECT_EQ(get("/d/table.csv?s=AAA&f=sl1").body(), "\"AAA\",10.60\r\n") << "the newcomer is served";
    EXPECT_EQ(service->evicted(), 1);
    EXPECT_EQ(service->turnedAway(), 0);
    const Exchange first = silent[0]->receiveAll();
    EXPECT_TRUE(first.closedByServer) << "the one idle longest made room";
    EXPECT_EQ(first.statusLine(), "HTTP/1.0 503 Service Unavailable");
    for (int i = 1; i < 3; ++i) {
        // takeArrived collects whatever has reached the client, so an empty received() means
        // nothing was sent to it.
        silent[i]->takeArrived();
        EXPECT_TRUE(silent[i]->received().isEmpty()) << "the younger ones stay: " << i;
    }

    // Once the answered client has gone, newcomers that stay silent too fill the free
    // place, then take the places idle longest in turn: the second, then the third.
    QSignalSpy finished(service.get(), &QuoteService::connectionFinished);
    // Until the served newcomer's connection has finished, only two places are taken, leaving one
    // free.
    while (service->openConnections() > 2)
        ASSERT_TRUE(finished.wait(20000));
    const auto connectSilent = [&](const char* from) {
        silent.push_back(std::make_unique<RawClient>(from));
        silent.back()->startConnect(port);
        return silent.back()->waitConnected();
    };
    // The fourth client fills the free place. Each later one then evicts the oldest remaining:
    // silent[1], then silent[2], bringing evicted to 3.
    ASSERT_TRUE(connectSilent("127.0.0.14"));
    for (int i = 0; i < 1000 && service->openConnections() < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(service->openConnections(), 3);
    EXPECT_EQ(service->evicted(), 1) << "a free place is taken without closing anyone";
    ASSERT_TRUE(connectSilent("127.0.0.15"));
    EXPECT_TRUE(silent[1]->receiveAll().closedByServer);
    ASSERT_TRUE(connectSilent("127.0.0.16"));
    EXPECT_TRUE(silent[2]->receiveAll().closedByServer);
    EXPECT_EQ(service->evicted(), 3);
    EXPECT_EQ(service->openConnections(), 3);
}

TEST_F(QuoteServiceTest, ProgramsOwnSocketIsForThisUserAndStrangersCannotTakeItsPlaces)
{
    QuoteServiceOptions options;
    options.maxConnections = 2;
    options.timeoutMs = options.minTimeoutMs = 600000;
    ASSERT_TRUE(start(options));
    // A regular file is copied to the socket path first, so listenLocal must replace a file
    // already there.
    const QString path = fixture.root() + QStringLiteral("/quoted.sock");
    ASSERT_TRUE(QFile::copy(fixture.dir() + QStringLiteral("/symbols.csv"), path)) << "a stale file in its place";
    ASSERT_TRUE(service->listenLocal(path)) << service->errorString().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The socket file's mode allows only the owner to read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only this user may connect";

    // The program's connection sits idle while strangers fill every TCP place and more.
    QLocalSocket own;
    own.connectToServer(path);
    ASSERT_TRUE(own.waitForConnected(20000));
    // Wait until the service counts the local connection before the TCP clients arrive.
    for (int i = 0; i < 1000 && service->openConnections() < 1; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::vector<std::unique_ptr<RawClient>> strangers;
    for (const char* from : {"127.0.0.21", "127.0.0.22", "127.0.0.23", "127.0.0.24"}) {
        strangers.push_back(std::make_unique<RawClient>(from));
        strangers.back()->startConnect(port);
        ASSERT_TRUE(strangers.back()->waitConnected());
    }
    // The third and fourth stranger each closed an older stranger, never the program's.
    EXPECT_TRUE(strangers[0]->receiveAll().closedByServer);
    EXPECT_TRUE(strangers[1]->receiveAll().closedByServer);
    // Two TCP places plus the local connection make 3 open. The third and fourth strangers each
    // evicted a stranger, leaving the local one connected.
    EXPECT_EQ(service->evicted(), 2);
    EXPECT_EQ(service->openConnections(), 3);
    EXPECT_EQ(own.state(), QLocalSocket::ConnectedState);

    // Its request is answered while every TCP place is taken.
    own.write(programRequest("/d/table.csv?s=AAA&f=sl1"));
    QByteArray reply;
    // The reply ends when the service closes the socket, so reading goes on until the state leaves
    // ConnectedState.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            reply += own.readAll();
            return own.state() != QLocalSocket::ConnectedState;
        },
        20000));
    reply += own.readAll();
    EXPECT_TRUE(reply.startsWith("HTTP/1.0 200 OK\r\n")) << reply.toStdString();
    EXPECT_TRUE(reply.endsWith("\r\n\r\n\"AAA\",10.60\r\n")) << reply.toStdString();
    EXPECT_EQ(service->evicted(), 2) << "no stranger was closed for it";

    // Closing the service removes the socket file.
    service->close();
    EXPECT_FALSE(QFile::exists(path)) << "the socket file goes with the service";
}

// Runs the events of this thread (the service's) for a moment, or until one arrives.
void pumpEvents()
{
    QEventLoop loop;
    // The 10 ms timer ends the loop, and exec handles whatever events arrive meanwhile.
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(QuoteServiceTest, FinishesTheReplyWhenTheClientHalfCloses)
{
    // Twenty years of weekdays: a reply far larger than a small receive buffer.
    QByteArray big = "Date,Open,High,Low,Close,Volume\n";
    // 5200 weekdays make a body far larger than a 4096-byte receive buffer.
    for (const PriceRow& r : weekdayRows(QDate(1990, 1, 1), 5200))
        big += r.date().toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(r.open) + ','
               + QByteArray::number(r.high) + ',' + QByteArray::number(r.low) + ','
               + QByteArray::number(r.close) + ',' + QByteArray::number(r.volume) + '\n';
    // BIG.csv is written after SetUp loaded the folder, so start() must run again to load it.
    fixture.write(QStringLiteral("BIG.csv"), big);
    ASSERT_TRUE(start(QuoteServiceOptions()));

    const struct {
        const char* name;
        QByteArray request;
        int receiveBuffer;
        int times;
        QByteArray status;   // empty: closed without a reply
        QByteArray bodyEnd;
    } cases[] = {
        {"quote", programRequest("/d/table.csv?s=AAA&f=sl1"), 0, 20, "HTTP/1.0 200 OK", "\"AAA\",10.60\r\n"},
        {"long history through a small receive buffer", programRequest("/table.csv?s=BIG"), 4096, 3,
         "HTTP/1.0 200 OK", "\n2-Jan-90,10.50,12.00,9.50,11.00,2000,11.00\n1-Jan-90,9.50,11.00,8.50,10.00,1000,10.00\n"},
        {"request head cut short", "GET /d/table.csv?s=AAA HTTP/1.0\r\nAccept: */*\r\n", 0, 1,
         "HTTP/1.0 400 Bad Request", "</html>\n"},
        {"nothing sent", "", 0, 1, "", ""},
    };
    // Each client shuts down its sending side right after the request. The service must still send
    // the whole reply, answer a cut-short head with 400 rather than waiting for the time-out, and
    // close silently after an empty request.
    for (const auto& c : cases) {
        for (int i = 0; i < c.times; ++i) {
            SCOPED_TRACE(testing::Message() << c.name << " #" << i);
            RawClient client("127.0.0.1", c.receiveBuffer);
            client.startConnect(port);
            ASSERT_TRUE(client.waitConnected());
            ASSERT_TRUE(client.sendAll(c.request));
            // Only the sending side closes, so the client can still read the reply.
            client.shutdownWrite();
            const Exchange e = client.receiveAll();
            EXPECT_TRUE(e.closedByServer);
            EXPECT_EQ(e.statusLine(), c.status);
            EXPECT_TRUE(e.body().endsWith(c.bodyEnd)) << e.reply.right(200).toStdString();
        }
    }
    EXPECT_EQ(get("/d/table.csv?s=AAA&f=sl1").body(), "\"AAA\",10.60\r\n");
}

TEST_F(QuoteServiceTest, OneAddressCannotTakeEveryConnection)
{
    QuoteServiceOptions options;
    // A cap of 100 connections per address, with time-outs too long to end any connection during
    // the test.
    options.maxPerAddress = 100;
    options.timeoutMs = options.minTimeoutMs = 600000;   // idle clients stay for the whole test
    ASSERT_TRUE(start(options));
    const int kIdle = 300;
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<RawClient>("127.0.0.1"));
        idle.back()->startConnect(port);
    }
    int turnedAway = 0;
    // Events are pumped until 200 clients have received something and 100 are open, or for 2000
    // rounds. Each round recounts from zero across every client.
    for (int round = 0; round < 2000 && (turnedAway < kIdle - 100 || service->openConnections() < 100); ++round) {
        pumpEvents();
        turnedAway = 0;
        for (const auto& client : idle)
            turnedAway += client->takeArrived();
    }
    EXPECT_EQ(service->openConnections(), 100);
    EXPECT_EQ(service->turnedAway(), kIdle - 100);
    ASSERT_EQ(turnedAway, kIdle - 100);
    for (const auto& client : idle)
        if (!client->received().isEmpty())
            EXPECT_TRUE(client->received().startsWith("HTTP/1.0 503 Service Unavailable\r\n"));

    {
        // A client from another address gets a place while the first address is at its cap.
        RawClient other("127.0.0.2");
        other.startConnect(port);
        ASSERT_TRUE(other.waitConnected());
        ASSERT_TRUE(other.sendAll(programRequest("/d/table.csv?s=AAA&f=sl1")));
        EXPECT_EQ(other.receiveAll().body(), "\"AAA\",10.60\r\n") << "another address is served";
    }
    // get comes from the same address as the idle clients, so it is turned away with 503.
    EXPECT_EQ(get("/d/table.csv?s=AAA&f=sl1").statusLine(), "HTTP/1.0 503 Service Unavailable");

    QSignalSpy finished(service.get(), &QuoteService::connectionFinished);
    // Destroying the clients closes their connections. Once the service has dropped them all, the
    // address is served again.
    idle.clear();
    while (service->openConnections() > 0)
        ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(get("/d/table.csv?s=AAA&f=sl1").body(), "\"AAA\",10.60\r\n");
}

TEST_F(QuoteServiceTest, IdleClientsAreClosedSoonerWhenTheServiceFillsUp)
{
    // The time-out alone would keep them ten minutes; these cases wait 20 seconds at most.
    const struct {
        const char* name;
        int maxConnections;
        int maxPerAddress;
    } cases[] = {
        {"every connection taken", 8, 128},
        {"every connection of the address taken", 4096, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuoteServiceOptions options;
        options.timeoutMs = 600000;
        // With the service full, idle clients are closed after the 200 ms minimum instead of the
        // ten-minute time-out. Each is answered with 408 and none is turned away.
        options.minTimeoutMs = 200;
        options.maxConnections = c.maxConnections;
        options.maxPerAddress = c.maxPerAddress;
        // Each case starts a fresh service, replacing the one from the case before.
        ASSERT_TRUE(start(options));
        std::vector<std::unique_ptr<RawClient>> idle;
        for (int i = 0; i < 8; ++i) {
            idle.push_back(std::make_unique<RawClient>("127.0.0.1"));
            idle.back()->startConnect(port);
        }
        for (const auto& client : idle) {
            const Exchange e = client->receiveAll();
            EXPECT_TRUE(e.closedByServer);
            EXPECT_EQ(e.statusLine(), "HTTP/1.0 408 Request Timeout");
        }
        EXPECT_EQ(service->turnedAway(), 0);
    }
}

TEST_F(QuoteServiceTest, ReportsEachBadDataFileOnce)
{
    // Only CCC.csv has bad rows in the fixture. SetUp's load reports it once, and nothing else is
    // logged.
    EXPECT_EQ(log, QStringList({"CCC.csv: skipped 3 bad rows, the first at line 3"}));
}

// Replay with the program's clock: on Friday 11 December 2026 the fixture's last day
// (Friday 12 March 2004) trades as today and the history ends on Thursday.
TEST_F(QuoteServiceTest, ReplayMakesTheDataCurrent)
{
    // At this hour the market has not opened, so the quote shows the day before's close and
    // volume, dated the day before.
    SettableClock clock(QDateTime(QDate(2026, 12, 11), QTime(13, 0), Qt::UTC));   // 8:00 New York
    setClock(&clock);
    // The deleter runs when the test ends, even after a failed assertion. It destroys the service,
    // whose nowUtc reads appClock, before clearing the clock.
    const std::shared_ptr<void> restoreClock(nullptr, [this](void*) {
        service.reset();
        setClock(nullptr);
    });
    QuoteServiceOptions options;
    options.replay = true;
    // The service reads the settable clock, so moving it moves the replayed day.
    options.nowUtc = [] { return appClock().nowUtc(); };
    ASSERT_TRUE(start(options));

    const QByteArray quote = "/d/table.csv?s=AAA&f=sd1t1ol1hgv";
    EXPECT_EQ(get(quote).body(), "\"AAA\",\"12/10/2026\",\"4:00pm\",10.40,10.05,10.50,10.00,9000\r\n");

    // Midday: the open is the last fixture day's, and the price and volume are partway through it.
    // The price stays between that day's low and high, and the volume between 0 and the day's
    // 10000.
    clock.setUtc(QDateTime(QDate(2026, 12, 11), QTime(17, 15), Qt::UTC));   // 12:15
    const QList<QByteArray> mid = get(quote).body().trimmed().split(',');
    ASSERT_EQ(mid.size(), 8);
    EXPECT_EQ(mid[1], "\"12/11/2026\"");
    EXPECT_EQ(mid[2], "\"12:15pm\"");
    EXPECT_EQ(mid[3], "10.05");
    EXPECT_GE(mid[4].toDouble(), 10.05);
    EXPECT_LE(mid[4].toDouble(), 10.65);
    EXPECT_GT(mid[7].toLongLong(), 0);
    EXPECT_LT(mid[7].toLongLong(), 10000);

    const QByteArray history = "/table.csv?a=8&b=11&c=2026&d=11&e=11&f=2026&s=AAA&g=d";
    QByteArray body = get(history).body();
    EXPECT_TRUE(body.startsWith("Date,Open,High,Low,Close,Volume,Adj Close\n"
                                "10-Dec-26,10.40,10.50,10.00,10.05,9000,10.05\n"
                                "9-Dec-26,"))
        << body.toStdString();
    // Ten newlines are the header and nine rows: the replayed day is not yet in the history before
    // the close.
    EXPECT_EQ(body.count('\n'), 10);

    // After the close, the quote shows the full last day, and the history gains it as its newest
    // row, making eleven lines.
    clock.setUtc(QDateTime(QDate(2026, 12, 11), QTime(21, 30), Qt::UTC));   // 16:30
    EXPECT_EQ(get(quote).body(), "\"AAA\",\"12/11/2026\",\"4:00pm\",10.05,10.60,10.65,10.05,10000\r\n");
    body = get(history).body();
    EXPECT_TRUE(body.startsWith("Date,Open,High,Low,Close,Volume,Adj Close\n"
                                "11-Dec-26,10.05,10.65,10.05,10.60,10000,10.60\n"));
    EXPECT_EQ(body.count('\n'), 11);
}

} // namespace
