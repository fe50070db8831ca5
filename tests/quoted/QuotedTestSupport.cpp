/*
 * Builds the disk and network fixtures that the quoted tests share. It writes a temporary market
 * folder of hand-written CSV files, makes synthetic weekday price rows, and provides two kinds of
 * loopback client. exchange drives a QTcpSocket inside a local QEventLoop. RawClient works on a
 * non-blocking POSIX socket and alternates poll with QCoreApplication::processEvents, so a service
 * living in the same thread keeps running. Both return an Exchange, whose reply holds every byte
 * received and whose closedByServer says whether the peer closed. RawClient calls go in order:
 * construct, startConnect, waitConnected, then sendAll, optionally shutdownWrite, then takeArrived
 * or receiveAll.
 */
#include "QuotedTestSupport.h"

#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

MarketFixture::MarketFixture()
{
    // The market subfolder is created first because write resolves every name through dir(), and
    // QFile does not create missing folders.
    QDir(m_root.path()).mkpath(QStringLiteral("market"));
    // Ten weekday rows with ISO dates, oldest first. 2004-03-06 and 07 are a weekend, so Friday
    // the 5th is followed by Monday the 8th.
    write(QStringLiteral("AAA.csv"),
          "Date,Open,High,Low,Close,Volume,Adj Close\n"
          "2004-03-01,10.00,10.50,9.80,10.20,1000,10.20\n"
          "2004-03-02,10.20,10.90,10.10,10.80,2000,10.80\n"
          "2004-03-03,10.80,11.00,10.40,10.50,3000,10.50\n"
          "2004-03-04,10.50,10.70,10.00,10.10,4000,10.10\n"
          "2004-03-05,10.10,10.30,9.50,9.60,5000,9.60\n"
          "2004-03-08,9.60,9.90,9.40,9.80,6000,9.80\n"
          "2004-03-09,9.80,10.40,9.70,10.30,7000,10.30\n"
          "2004-03-10,10.30,10.60,10.20,10.40,8000,10.40\n"
          "2004-03-11,10.40,10.50,10.00,10.05,9000,10.05\n"
          "2004-03-12,10.05,10.65,10.05,10.60,10000,10.60\n");
    // The header names are in mixed case and shuffled order, with no Adj Close column. Lines end
    // in CR LF, blank lines appear after the header and between rows, the newest row comes first,
    // and prices are fractional, such as 63.4375.
    write(QStringLiteral("BBB.csv"),
          "close,DATE,Volume,High,low,Open\r\n"
          "\r\n"
          "63.4375,3/12/2004,53077800,64,62.5,63\r\n"
          "62.25,3/11/2004,26180200,63,61.875,62.5\r\n"
          "\r\n"
          "62.5,3/10/2004,30000000,62.75,61.5,61.75\r\n");
    // Seven data rows. On 03-09 the high is not a number, 2004-13-10 has month 13, and the first
    // 03-11 row has only two fields. The other four are well formed, including the second 03-11
    // row that follows the short one.
    write(QStringLiteral("CCC.csv"),
          "Date,Open,High,Low,Close,Volume,Adj Close\n"
          "2004-03-08,5.00,5.20,4.90,5.10,100,5.10\n"
          "2004-03-09,5.10,abc,4.90,5.00,100,5.00\n"
          "2004-13-10,5.00,5.20,4.90,5.10,100,5.10\n"
          "2004-03-10,5.10,5.30,5.00,5.20,100,5.20\n"
          "2004-03-11,5.20\n"
          "2004-03-11,5.20,5.40,5.10,5.30,100,5.30\n"
          "2004-03-12,5.30,5.50,5.20,5.40,100,5.40\n");
    // The symbol begins with a caret, and one volume (5792140000) is larger than a signed 32-bit
    // int can hold.
    write(QStringLiteral("^IDX.csv"),
          "Date,Open,High,Low,Close,Volume\n"
          "2004-03-11,1100.00,1110.00,1090.00,1105.50,1500000000\n"
          "2004-03-12,1105.50,1120.25,1100.00,1118.75,5792140000\n");
    // AAA's name is a quoted field that holds a comma, and CCC's name has bare quotes in the
    // middle of the field. CCC and ^IDX have an empty market cap, and ZZZ is listed but has no
    // price file.
    write(QStringLiteral("symbols.csv"),
          "Symbol,Name,Exchange,MarketCapMillions\n"
          "AAA,\"Alpha, Inc.\",NYSE,9375.492\n"
          "BBB,Beta Corporation,NASDAQ,850\n"
          "CCC,Gamma \"Quoted\" Co,AMEX,\n"
          "^IDX,Test Index,SNP,\n"
          "ZZZ,Listed Without Prices,NYSE,12.5\n");
    // Written at the temporary root rather than in dir(), so it sits beside the served folder and
    // can only be reached by a path that leaves that folder.
    QFile secret(QDir(m_root.path()).filePath(QStringLiteral("SECRET.csv")));
    secret.open(QIODevice::WriteOnly);
    secret.write("Date,Open,High,Low,Close,Volume\n2004-03-12,1,1,1,1,1\n");
}

// Opening WriteOnly truncates any existing file of that name inside dir(), so a test can replace a
// fixture file with its own text.
void MarketFixture::write(const QString& name, const QByteArray& text) const
{
    QFile f(QDir(dir()).filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(text);
}

// Saturdays and Sundays are skipped before each row, so a weekend first date starts on the
// following Monday. Example: first 2004-03-01 with count 10 gives closes 10..19 on 03-01..03-12,
// skipping 03-06 and 03-07. Row 0 has open 9.5, high 11, low 8.5 and volume 1000. Row 9 has close
// 19 and high 20.
QVector<PriceRow> weekdayRows(const QDate& first, int count)
{
    QVector<PriceRow> rows;
    QDate d = first;
    for (int i = 0; i < count; ++i) {
        // dayOfWeek returns 6 for Saturday and 7 for Sunday.
        while (d.dayOfWeek() > 5)
            d = d.addDays(1);
        PriceRow r;
        // day stores the Julian day number, which the tests shift by whole weeks and turn back
        // into a date with QDate::fromJulianDay.
        r.day = int(d.toJulianDay());
        r.close = 10 + i;
        r.open = r.close - 0.5;
        r.high = r.close + 1;
        r.low = r.open - 1;
        r.volume = 1000 * (i + 1);
        r.adjClose = r.close;
        rows.append(r);
        d = d.addDays(1);
    }
    return rows;
}

// Headers end at the first CR LF CR LF, and the body is everything after those four bytes. A reply
// without that separator gives an empty body, not the whole reply.
QByteArray Exchange::body() const
{
    const qsizetype split = reply.indexOf("\r\n\r\n");
    return split < 0 ? QByteArray() : reply.mid(split + 4);
}

Exchange exchange(quint16 port, const QByteArray& request, int waitMs, int chunk)
{
    Exchange result;
    QTcpSocket socket;
    QEventLoop loop;
    // The write waits for connected. With chunk > 0 the request goes out as separate write calls,
    // for example 100 bytes with chunk 30 gives writes of 30, 30, 30 and 10.
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        if (chunk <= 0) {
            socket.write(request);
            return;
        }
        for (qsizetype i = 0; i < request.size(); i += chunk)
            socket.write(request.mid(i, chunk));
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { result.reply += socket.readAll(); });
    // A close by the server is the normal end of an exchange: it marks closedByServer and stops
    // the loop.
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] {
        result.closedByServer = true;
        loop.quit();
    });
    // RemoteHostClosedError is ignored here because disconnected handles that close. Any other
    // error, such as a refused connection, ends the wait with closedByServer still false.
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::RemoteHostClosedError)
            loop.quit();
    });
    // The timer bounds the wait. It is tied to loop as its context object, so it cannot fire after
    // loop is gone.
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    // Connecting starts only after every handler is attached, so no signal can be missed.
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    // Picks up any bytes still buffered when the loop stopped, after the last readyRead.
    result.reply += socket.readAll();
    return result;
}

RawClient::RawClient(const char* from, int receiveBuffer)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0)
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
}

// -1 means socket() failed, so there is no descriptor to close.
RawClient::~RawClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// On this non-blocking socket, connect returns at once while the handshake is still pending.
// waitConnected reads the outcome later.
void RawClient::startConnect(quint16 port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// One wait step. It runs pending Qt events so a service in this thread can accept, read or write,
// then polls the socket for at most 5 ms. Callers repeat it against their own deadline.
void RawClient::waitFor(short events)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pollfd p{m_fd, events, 0};
    ::poll(&p, 1, 5);
}

// A connecting socket becomes writable once the handshake has finished, whether it succeeded or
// failed. SO_ERROR then separates success (0) from failures such as a refused connection. The
// result is false if the deadline passes first.
bool RawClient::waitConnected(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired()) {
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, 0) == 1) {
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size);
            return error == 0;
        }
        waitFor(POLLOUT);
    }
    return false;
}

// Loops over partial sends. MSG_NOSIGNAL turns a peer that has closed into an error return instead
// of a SIGPIPE that would end the test process. The result is true only if every byte was sent
// before the deadline.
bool RawClient::sendAll(const QByteArray& bytes, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    qsizetype sent = 0;
    while (sent < bytes.size() && !deadline.hasExpired()) {
        const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            waitFor(POLLOUT);
        else
            return false;
    }
    return sent == bytes.size();
}

void RawClient::shutdownWrite() { ::shutdown(m_fd, SHUT_WR); }

// Drains everything that can be read without blocking. A recv result of 0 (orderly close) or a
// hard error marks the connection closed. EAGAIN ends the drain with the connection still open.
// Once m_closed is set, no further recv is made.
bool RawClient::takeArrived()
{
    char buffer[4096];
    while (!m_closed) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0)
            m_received.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            m_closed = true;
        else
            break;
    }
    return m_closed;
}

// Alternates draining and short waits until the peer closes or the deadline passes. The reply
// holds every byte received over the client's life, including bytes already taken by earlier
// takeArrived calls. closedByServer is false on a time-out.
Exchange RawClient::receiveAll(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    while (!takeArrived() && !deadline.hasExpired())
        waitFor(POLLIN);
    Exchange result;
    result.reply = m_received;
    result.closedByServer = m_closed;
    return result;
}

// Uses HTTP/1.0 with Connection: Close, so the service ends its reply by closing, which is what
// exchange and receiveAll wait for. The two Accept values go out as separate header lines.
QByteArray programRequest(const QByteArray& path)
{
    return "GET " + path + " HTTP/1.0\r\nAccept: */*\r\nAccept: text/html\r\nConnection: Close\r\n\r\n";
}

// Example: s = "AAA,12.5" with d = "," returns "AAA" and leaves s = "12.5". at is -1 when d is
// missing and 0 when s begins with d. Both cases return empty and leave s unchanged, so a leading
// delimiter is never consumed.
QString takeToken(QString& s, const QString& d)
{
    const qsizetype at = s.indexOf(d);
    if (at <= 0)
        return QString();
    const QString token = s.left(at);
    s = s.mid(at + d.size());
    return token;
}
