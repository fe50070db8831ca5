/*
 * Checks ConnSlots, a set of slots numbered from 1 that each run one HTTP/1.0 GET, over TCP or
 * over a Unix socket routed for a host and port. StartFetch takes a free slot, which moves through
 * LookingUp, Fetching and Complete or fails into SocketError or TimedOut. The whole reply goes to
 * the reply handler with its request number and slot, and the slot stays Complete until
 * ReleaseSlot. CheckSlotTimeouts uses the TempDataRoot clock to apply slotTimeout: it times out
 * slow lookups and fetches, and releases failed slots with a failed reply once their error has
 * shown long enough. Each failed connect raises ConnectFailures by 2 and calls the off-line
 * handler, and each success lowers it by 1.
 */
#include "ConnSlots.h"
#include "NetTestSupport.h"
#include "ScriptedServer.h"

#include <QFile>
#include <QHostInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// One call of the reply handler, kept with the request number and slot it came with.
struct Report {
    FetchReply reply;
    int reqN;
    int slot;
};

// The conn with their reply and off-line reports recorded.
class SlotsUnderTest {
public:
    // Both handlers only append, so tests can wait on the lists growing and then inspect every
    // call in order.
    explicit SlotsUnderTest(int count = 2)
    {
        conn.InitSlots(count);
        conn.setReplyHandler([this](const FetchReply& reply, int reqN, int slot) { reports.append({reply, reqN, slot}); });
        conn.setOffLineHandler([this](const QString& msg) { offLine.append(msg); });
    }
    // Both waits run the event loop for at most 10 seconds and return false on timeout, so the
    // asserts fail instead of hanging.
    bool waitForReports(int n) { return QTest::qWaitFor([&] { return reports.size() >= n; }, 10000); }
    bool waitForStatus(int slot, SlotStatus status)
    {
        return QTest::qWaitFor([&] { return conn.slotAt(slot).Status == status; }, 10000);
    }

    ConnSlots conn;
    QList<Report> reports;
    QStringList offLine;
};

// Host lookups of one name are answered in the order they were asked for: once a
// lookup of 127.0.0.1 asked now has answered, any lookup of it asked before has
// answered (or was dropped), and its answer has been handled.
bool lookupOfTheSameHostAnswered()
{
    bool answered = false;
    QObject receiver;
    // receiver is local, so if the wait below times out the lambda's connection dies with it and
    // never writes to answered after return.
    QHostInfo::lookupHost(QStringLiteral("127.0.0.1"), &receiver, [&answered](const QHostInfo&) { answered = true; });
    if (!QTest::qWaitFor([&] { return answered; }, 10000))
        return false;
    // Handles events already queued, so the older lookup's result has reached ConnSlots before the
    // caller checks the slot.
    QCoreApplication::processEvents();
    return true;
}

// Connects from this machine to 127.0.0.1:`port` whose opening SYN has had no answer
// (SYN_SENT in the kernel's table).
int connectsUnanswered(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    // Returns -1 when the kernel table cannot be read; that value never equals the 1 the caller
    // waits for.
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray remote = "0100007F:" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    int n = 0;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // After simplified() and split, field 2 is the remote address and field 3 the state, where
        // 02 marks a connect still waiting; the header line never matches.
        n += f.size() > 3 && f[2] == remote && f[3] == "02";
    }
    return n;
}

// The default path is a quote query, so each test request looks like a real one.
QString url(const ScriptedServer& server, const QString& path = "d/table.csv?s=MSFT&f=s0")
{
    return "http://" + server.host() + "/" + path;
}

// Worked trace: with the last slot set to 1, the search starts after it and returns 2, then wraps
// to 1, so each call moves the last slot on. With slot 2 Fetching, half the slots are idle. Once
// slot 1 is Complete, none is free and FindFreeSlot returns 0. A NeverUsed slot counts as free but
// not as idle, and an out-of-range last slot still finds slot 1.
TEST(ConnSlots, RoundRobinAndIdleShare)
{
    ConnSlots conn;
    conn.InitSlots(2);
    EXPECT_EQ(conn.IdleSlotPercent(), 100);
    conn.setLastSlot(1);
    EXPECT_EQ(conn.FindFreeSlot(), 2);
    EXPECT_EQ(conn.FindFreeSlot(), 1);
    conn.SetSlotStatus(SlotStatus::Fetching, 2);
    EXPECT_EQ(conn.IdleSlotPercent(), 50);
    EXPECT_EQ(conn.FindFreeSlot(), 1);
    conn.SetSlotStatus(SlotStatus::Complete, 1);
    EXPECT_EQ(conn.IdleSlotPercent(), 0);
    EXPECT_EQ(conn.FindFreeSlot(), 0);
    EXPECT_FALSE(conn.StartFetch("http://127.0.0.1/x", 3)) << "no free slot: the caller keeps the request";
    conn.SetSlotStatus(SlotStatus::NeverUsed, 1);
    EXPECT_EQ(conn.FindFreeSlot(), 1) << "a slot never used is free";
    EXPECT_EQ(conn.IdleSlotPercent(), 0) << "but it is not idle";
    conn.setLastSlot(-4);
    EXPECT_EQ(conn.FindFreeSlot(), 1);
}

// Limits are strict: a lookup may take 15 s, a fetch 20 s, and an error shows for 2 s; only a
// longer time acts. Complete, Idle and NeverUsed slots are never timed out.
TEST(ConnSlots, TimeoutRules)
{
    struct Row {
        SlotStatus status;
        double elapsed;
        SlotTimeout action;
    };
    const Row rows[] = {
        {SlotStatus::LookingUp, 15.0, SlotTimeout::None},     {SlotStatus::LookingUp, 15.001, SlotTimeout::TimeOut},
        {SlotStatus::Fetching, 20.0, SlotTimeout::None},      {SlotStatus::Fetching, 20.001, SlotTimeout::TimeOut},
        {SlotStatus::SocketError, 2.0, SlotTimeout::None},    {SlotStatus::SocketError, 2.001, SlotTimeout::Release},
        {SlotStatus::TimedOut, 2.001, SlotTimeout::Release},  {SlotStatus::Complete, 1000, SlotTimeout::None},
        {SlotStatus::Idle, 1000, SlotTimeout::None},          {SlotStatus::NeverUsed, 1000, SlotTimeout::None},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.status) << " for " << r.elapsed);
        EXPECT_EQ(slotTimeout(r.status, r.elapsed), r.action);
    }
}

// With the last slot at 1, the fetch lands in slot 2 and is LookingUp as soon as StartFetch
// returns. The request bytes are fixed: a GET line with path and query, two Accept headers and
// Connection: Close. The reply is split into status line and body even when the body has no final
// newline. The spy's second argument is the new status, and no wsock.txt is written unless socket
// logging is on.
TEST(ConnSlots, FetchSendsTheRequestAndHandsOverTheWholeReply)
{
    TempDataRoot root;
    ScriptedServer server;
    const QByteArray answer = "HTTP/1.0 200 OK\r\nContent-Type: text/csv\r\n\r\n\"MSFT\",\"10/1/2007\"\r\nno blank line at the end";
    server.setAnswer(answer);
    SlotsUnderTest t;
    QSignalSpy statuses(&t.conn, &ConnSlots::slotStatusChanged);
    t.conn.setLastSlot(1);

    ASSERT_TRUE(t.conn.StartFetch(url(server), 7));
    EXPECT_EQ(t.conn.slotAt(2).Status, SlotStatus::LookingUp);
    ASSERT_TRUE(t.waitForReports(1));

    EXPECT_EQ(server.requests().value(0), "GET /d/table.csv?s=MSFT&f=s0 HTTP/1.0\r\nAccept: */*\r\n"
                                          "Accept: text/html\r\nConnection: Close\r\n\r\n");
    EXPECT_FALSE(t.reports[0].reply.failed);
    EXPECT_EQ(t.reports[0].reply.text(), QString::fromLatin1(answer));
    EXPECT_EQ(t.reports[0].reply.status, 200);
    EXPECT_EQ(t.reports[0].reply.statusText, "200 OK");
    EXPECT_EQ(t.reports[0].reply.body, "\"MSFT\",\"10/1/2007\"\r\nno blank line at the end");
    EXPECT_EQ(t.reports[0].reqN, 7);
    EXPECT_EQ(t.reports[0].slot, 2);
    EXPECT_EQ(t.conn.slotAt(2).Status, SlotStatus::Complete) << "until the reply handler releases it";
    QList<SlotStatus> seen;
    for (const QList<QVariant>& s : statuses)
        seen << s.at(1).value<SlotStatus>();
    EXPECT_EQ(seen, (QList<SlotStatus>{SlotStatus::LookingUp, SlotStatus::Fetching, SlotStatus::Complete}));
    EXPECT_EQ(t.conn.openSockets(), 0);
    t.conn.ReleaseSlot(2);
    EXPECT_EQ(t.conn.IdleSlotPercent(), 100);
    EXPECT_FALSE(root.exists("wsock.txt")) << "connects are logged only on request";
}

TEST(ConnSlots, LocalRouteTakesTheUnixSocketForItsHostOnly)
{
    TempDataRoot root;
    // A Unix socket service that answers every request with one line and closes.
    const QString path = root.root() + QStringLiteral("quoted.sock");
    QLocalServer server;
    ASSERT_TRUE(server.listen(path));
    QByteArray request;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* client = server.nextPendingConnection();
        QObject::connect(client, &QLocalSocket::readyRead, client, [&request, client] {
            request += client->readAll();
            if (request.endsWith("\r\n\r\n")) {
                client->write("HTTP/1.0 200 OK\r\n\r\n\"IBM\",81.50\r\n");
                client->disconnectFromServer();
            }
        });
    });
    SlotsUnderTest t;
    // Nothing listens on TCP port 1: an answer can only come through the socket.
    t.conn.setLocalRoute(QStringLiteral("127.0.0.1:1"), path);
    ASSERT_TRUE(t.conn.StartFetch(QStringLiteral("http://127.0.0.1:1/d/table.csv?s=IBM&f=sl1"), 3));
    ASSERT_TRUE(t.waitForReports(1));
    EXPECT_EQ(t.reports[0].reply.text(), QStringLiteral("HTTP/1.0 200 OK\r\n\r\n\"IBM\",81.50\r\n"));
    EXPECT_EQ(request, "GET /d/table.csv?s=IBM&f=sl1 HTTP/1.0\r\nAccept: */*\r\n"
                       "Accept: text/html\r\nConnection: Close\r\n\r\n");
    EXPECT_EQ(t.conn.openSockets(), 0);
    t.conn.ReleaseSlot(t.reports[0].slot);

    // Another host, or the same host on another port, goes over TCP as before.
    ScriptedServer tcp;
    tcp.setAnswer("HTTP/1.0 200 OK\r\n\r\nover tcp\r\n");
    ASSERT_TRUE(t.conn.StartFetch(url(tcp), 4));
    ASSERT_TRUE(t.waitForReports(2));
    EXPECT_EQ(t.reports[1].reply.text(), QStringLiteral("HTTP/1.0 200 OK\r\n\r\nover tcp\r\n"));
    EXPECT_EQ(request.count("GET "), 1);
}

// The reply passes 3 MiB and holds bytes 0xE9 and 0x01; comparing text().toLatin1() with the raw
// bytes shows the reply comes through byte for byte as Latin-1.
TEST(ConnSlots, LargeReplyArrivesWhole)
{
    TempDataRoot root;
    ScriptedServer server;
    QByteArray answer = "HTTP/1.0 200 OK\r\n\r\n";
    for (int i = 0; answer.size() < 3 * 1024 * 1024; ++i)
        answer += QByteArray::number(i) + ",\xe9\x01\n";
    server.setAnswer(answer);
    SlotsUnderTest t;
    ASSERT_TRUE(t.conn.StartFetch(url(server), 1));
    ASSERT_TRUE(t.waitForReports(1));
    EXPECT_EQ(t.reports[0].reply.text().toLatin1(), answer);
}

// A reply past kMaxReplyBytes sets the slot to TimedOut at once, empties Reply, records a Failure
// naming the host and closes the socket. Nothing is reported until CheckSlotTimeouts runs more
// than 2 s later; it then reports a failed reply and leaves the slot Idle.
TEST(ConnSlots, ReplyBeyondTheLimitFailsLikeATimeOut)
{
    TempDataRoot root;
    ScriptedServer server;
    server.setAnswer(QByteArray(ConnSlots::kMaxReplyBytes + 4096, 'x'));
    SlotsUnderTest t;
    t.conn.setLastSlot(0);
    ASSERT_TRUE(t.conn.StartFetch(url(server), 1));
    ASSERT_TRUE(t.waitForStatus(1, SlotStatus::TimedOut));
    EXPECT_TRUE(t.conn.slotAt(1).Reply.isEmpty());
    EXPECT_EQ(t.conn.slotAt(1).Failure, "the reply from " + server.host() + " was too large");
    EXPECT_EQ(t.conn.openSockets(), 0);
    // Once the server has seen the connection end and every event queued by then has
    // run, no byte of the reply is left to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() == 1 && server.openConnections() == 0; }, 10000));
    // Posted events are delivered before the rest of the queue is run, so any late read or close
    // would have produced a report before the check below.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(t.reports.isEmpty()) << "the failure is reported by the time-out rule only";
    root.clock().advanceSeconds(3);
    t.conn.CheckSlotTimeouts();
    ASSERT_EQ(t.reports.size(), 1);
    EXPECT_TRUE(t.reports[0].reply.failed);
    EXPECT_EQ(t.conn.slotAt(1).Status, SlotStatus::Idle);
}

// Times are offsets from the clock reading taken once the partial reply has arrived. At 20000 ms
// the slot is still Fetching, and at 20001 ms it is TimedOut with its socket closed from this
// side. At 22001 ms, exactly 2 s later, nothing is reported; at 22002 ms a failed reply is. A
// connection that opened and then stalled neither goes off line nor counts as a failed connect.
TEST(ConnSlots, ServerThatNeverClosesTimesOut)
{
    TempDataRoot root;
    ScriptedServer server;
    server.setMode(ScriptedServer::Mode::AnswerOpen);
    server.setAnswer(QByteArray("HTTP/1.0 200 OK\r\n\r\npartial"));
    SlotsUnderTest t;
    t.conn.setLastSlot(0);
    ASSERT_TRUE(t.conn.StartFetch(url(server), 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.conn.slotAt(1).Reply.endsWith("partial"); }, 10000));
    const QDateTime start = root.clock().nowUtc();

    root.clock().setUtc(start.addMSecs(20000));
    t.conn.CheckSlotTimeouts();
    EXPECT_EQ(t.conn.slotAt(1).Status, SlotStatus::Fetching) << "20.0 s is not yet too long";

    root.clock().setUtc(start.addMSecs(20001));
    t.conn.CheckSlotTimeouts();
    EXPECT_EQ(t.conn.slotAt(1).Status, SlotStatus::TimedOut);
    EXPECT_EQ(t.conn.openSockets(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == 1; }, 10000));

    root.clock().setUtc(start.addMSecs(22001));
    t.conn.CheckSlotTimeouts();
    EXPECT_TRUE(t.reports.isEmpty()) << "the error shows for more than 2 s";
    root.clock().setUtc(start.addMSecs(22002));
    t.conn.CheckSlotTimeouts();
    ASSERT_EQ(t.reports.size(), 1);
    EXPECT_TRUE(t.reports[0].reply.failed) << "the partial reply is dropped";
    EXPECT_EQ(t.reports[0].reqN, 4);
    EXPECT_TRUE(t.offLine.isEmpty()) << "the connection itself was made";
    EXPECT_EQ(t.conn.ConnectFailures(), 0);
}

// The lookup limit passes at 16 s before the lookup can report. Once the same host's later lookup
// has answered, the slot must still be TimedOut, with no socket opened and no connection made to
// the server.
TEST(ConnSlots, LateLookupOfATimedOutFetchIsIgnored)
{
    TempDataRoot root;
    ScriptedServer server;
    server.setAnswer(QByteArray("HTTP/1.0 200 OK\r\n\r\nx"));
    SlotsUnderTest t;
    t.conn.setLastSlot(0);
    ASSERT_TRUE(t.conn.StartFetch(url(server), 1));
    root.clock().advanceSeconds(16);
    t.conn.CheckSlotTimeouts();   // before the lookup could report
    EXPECT_EQ(t.conn.slotAt(1).Status, SlotStatus::TimedOut);
    ASSERT_TRUE(lookupOfTheSameHostAnswered());
    EXPECT_EQ(t.conn.openSockets(), 0);
    EXPECT_EQ(server.connections(), 0);
    EXPECT_EQ(t.conn.slotAt(1).Status, SlotStatus::TimedOut);
    root.clock().advanceSeconds(3);
    t.conn.CheckSlotTimeouts();
    ASSERT_EQ(t.reports.size(), 1);
    EXPECT_TRUE(t.reports[0].reply.failed);
}

// Each refused connect is logged as waited 0 seconds, moves the slot to SocketError, adds 2 to
// ConnectFailures and calls the off-line handler once. Four successes then bring 4 back to 0. The
// log keeps both failure lines first, each ending in CRLF, followed by the open lines.
TEST(ConnSlots, FailedConnectsTakeTheDownloaderOffLine)
{
    TempDataRoot root;
    SlotsUnderTest t;
    t.conn.setSocketLog(true);
    const QString dead = QString("http://127.0.0.1:%1/x").arg(closedPort());
    const QString expected = "Cant open socket waited 0 seconds on Server - 127.0.0.1";

    ASSERT_TRUE(t.conn.StartFetch(dead, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.offLine.size() == 1; }, 10000));
    EXPECT_EQ(t.offLine[0], expected);
    EXPECT_EQ(t.conn.ConnectFailures(), 2);
    EXPECT_EQ(t.conn.slotAt(1).Status, SlotStatus::SocketError);

    ASSERT_TRUE(t.conn.StartFetch(dead, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.offLine.size() == 2; }, 10000)) << "each failure goes off line";
    EXPECT_EQ(t.conn.ConnectFailures(), 4);

    ScriptedServer server;
    server.setAnswer(QByteArray("HTTP/1.0 200 OK\r\n\r\nx"));
    root.clock().advanceSeconds(3);
    t.conn.CheckSlotTimeouts();   // both conn report a failure and are idle again
    ASSERT_EQ(t.reports.size(), 2);
    // Two failure reports are already in the list, so the i-th success is report 3 + i; releasing
    // its slot keeps one free for the next fetch.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(t.conn.StartFetch(url(server), 3));
        ASSERT_TRUE(t.waitForReports(3 + i));
        t.conn.ReleaseSlot(t.reports.last().slot);
    }
    EXPECT_EQ(t.conn.ConnectFailures(), 0) << "each success takes one off";

    const QByteArray log = root.read("wsock.txt");
    EXPECT_TRUE(log.startsWith((expected + "\r\n" + expected + "\r\n").toLatin1()));
    EXPECT_TRUE(log.contains("Socket opened in 0 seconds, Server = 127.0.0.1\r\n"));
}

// A listening socket that never accepts and whose queue is full: a connect to it
// neither opens nor fails.
class FullListener {
public:
    // Binding with port 0 lets the system choose the port, which getsockname then reads back.
    // listen with a backlog of 0 and a filler connection left unaccepted fill the queue, so a
    // later connect hangs unanswered. Any failed step leaves port 0, which the test asserts
    // against.
    FullListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(m_fd, 0) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_filler.connectToHost(QHostAddress::LocalHost, m_port);
        if (!m_filler.waitForConnected(10000))
            m_port = 0;
    }
    ~FullListener()
    {
        // The filler is dropped before the listening descriptor is closed.
        m_filler.abort();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QTcpSocket m_filler;
};

// The connect runs in the background: the program goes on while it hangs, and one that
// has not opened after the 20-second limit counts as a failed connect.
TEST(ConnSlots, ConnectThatNeverOpensIsAFailedConnect)
{
    TempDataRoot root;
    FullListener listener;
    ASSERT_NE(listener.port(), 0);
    SlotsUnderTest t(1);
    t.conn.setSocketLog(true);
    ASSERT_TRUE(t.conn.StartFetch(QString("http://127.0.0.1:%1/x").arg(listener.port()), 1));
    // Fetching is reached while the connect is still pending, which is why the table check below
    // is needed to show it hangs.
    ASSERT_TRUE(t.waitForStatus(1, SlotStatus::Fetching));
    // The connect is under way and cannot open: the system holds it unanswered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectsUnanswered(listener.port()) == 1; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(root.exists("wsock.txt")) << "the connection did not open";
    EXPECT_EQ(t.conn.openSockets(), 1);

    // 20 s is not past the fetch limit, so the slot stays Fetching; at 21 s it is TimedOut. The
    // connect that never opened then counts as a failed connect: the message says it waited 21
    // seconds, ConnectFailures rises by 2, and the log holds only that line.
    root.clock().advanceSeconds(20);
    t.conn.CheckSlotTimeouts();
    EXPECT_EQ(t.conn.slotAt(1).Status, SlotStatus::Fetching);
    root.clock().advanceSeconds(1);
    t.conn.CheckSlotTimeouts();
    EXPECT_EQ(t.conn.slotAt(1).Status, SlotStatus::TimedOut);
    EXPECT_EQ(t.conn.openSockets(), 0);
    const QString expected = "Cant open socket waited 21 seconds on Server - 127.0.0.1";
    EXPECT_EQ(t.offLine, QStringList{expected});
    EXPECT_EQ(t.conn.ConnectFailures(), 2);
    EXPECT_EQ(t.conn.slotAt(1).Failure, QString("no answer from 127.0.0.1:%1").arg(listener.port()));
    EXPECT_EQ(root.read("wsock.txt"), (expected + "\r\n").toLatin1());
    root.clock().advanceSeconds(3);
    t.conn.CheckSlotTimeouts();
    ASSERT_EQ(t.reports.size(), 1);
    EXPECT_TRUE(t.reports[0].reply.failed);
}

// A refused connect leaves a score of 2 and a Failure naming host and port. The two successes that
// follow bring it to 1 and then 0, and each new fetch clears the old Failure text first.
TEST(ConnSlots, AfterOneFailureTwoSuccessesClearTheScore)
{
    TempDataRoot root;
    SlotsUnderTest t(1);
    const int port = closedPort();
    ASSERT_TRUE(t.conn.StartFetch(QString("http://127.0.0.1:%1/x").arg(port), 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.offLine.isEmpty(); }, 10000));
    EXPECT_EQ(t.conn.slotAt(1).Failure, QString("cannot connect to 127.0.0.1:%1").arg(port));
    root.clock().advanceSeconds(3);
    t.conn.CheckSlotTimeouts();
    ScriptedServer server;
    server.setAnswer(QByteArray("HTTP/1.0 200 OK\r\n\r\nx"));
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(t.conn.StartFetch(url(server), 1));
        ASSERT_TRUE(t.waitForReports(1 + i));
        EXPECT_TRUE(t.conn.slotAt(1).Failure.isEmpty()) << "a new fetch forgets the last failure";
        t.conn.ReleaseSlot(1);
        EXPECT_EQ(t.conn.ConnectFailures(), 2 - i);
    }
}

// Mode::Reset makes the server drop the connection right away. The wait accepts either end state,
// because which one is seen depends on timing.
TEST(ConnSlots, ResetConnectionIsASocketError)
{
    TempDataRoot root;
    ScriptedServer server;
    server.setMode(ScriptedServer::Mode::Reset);
    SlotsUnderTest t(1);
    ASSERT_TRUE(t.conn.StartFetch(url(server), 1));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const SlotStatus s = t.conn.slotAt(1).Status;
        return s == SlotStatus::SocketError || s == SlotStatus::Complete;
    }, 10000));
    // A reset right after the connect ends the fetch either as an error or as an empty
    // reply; it never takes the downloader off line.
    EXPECT_TRUE(t.offLine.isEmpty());
    EXPECT_EQ(t.conn.openSockets(), 0);
}

// 99999 is above the largest TCP port. StartFetch still takes the slot and returns true, but the
// slot is SocketError before it returns, and the downloader does not go off line.
TEST(ConnSlots, BadPortFailsTheFetch)
{
    TempDataRoot root;
    SlotsUnderTest t(1);
    ASSERT_TRUE(t.conn.StartFetch("http://127.0.0.1:99999/x", 1));
    EXPECT_EQ(t.conn.slotAt(1).Status, SlotStatus::SocketError);
    EXPECT_EQ(t.conn.slotAt(1).Failure, "the server address \"127.0.0.1:99999\" is not usable");
    EXPECT_TRUE(t.offLine.isEmpty());
}

// The silent server takes both requests and never answers, so both sockets stay open until
// SocketCleanup. Cleanup marks each slot SocketError, so the usual 2-second rule later reports
// both as failed and leaves every slot idle.
TEST(ConnSlots, CleanupClosesEveryConnection)
{
    TempDataRoot root;
    ScriptedServer server;
    server.setMode(ScriptedServer::Mode::Silent);
    SlotsUnderTest t;
    ASSERT_TRUE(t.conn.StartFetch(url(server), 1));
    ASSERT_TRUE(t.conn.StartFetch(url(server), 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, 10000));
    EXPECT_EQ(t.conn.openSockets(), 2);

    t.conn.SocketCleanup();
    EXPECT_EQ(t.conn.openSockets(), 0);
    EXPECT_EQ(t.conn.slotAt(1).Status, SlotStatus::SocketError);
    EXPECT_EQ(t.conn.slotAt(2).Status, SlotStatus::SocketError);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == 2; }, 10000));
    t.conn.SocketCleanup();   // closing again is harmless
    root.clock().advanceSeconds(3);
    t.conn.CheckSlotTimeouts();
    EXPECT_EQ(t.reports.size(), 2);
    EXPECT_EQ(t.conn.IdleSlotPercent(), 100);
}

} // namespace
