/*
 * Drives one client socket through three phases. onReadable() pulls bytes into the request reader,
 * and take() hands a complete head to the answer callback. reply() serialises the response into
 * m_out, which writeOut() drains with non-blocking sends, arming a write notifier only while the
 * socket is full. After the reply the sending side is shut, and input is read and dropped until
 * the peer closes. Every ending goes through finish(), and m_since is reset at each phase change
 * or progress so the service can time each phase.
 */
#include "QuoteConnection.h"

#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads per readiness report; a client that keeps sending is read on the next round,
// so that it cannot hold the service's thread.
constexpr int kReadsPerRound = 4;

} // namespace

QuoteConnection::QuoteConnection(int descriptor, QByteArray key, Answer answer, int maxHeadBytes,
                                 const QElapsedTimer& clock, QObject* parent)
    : QObject(parent), m_fd(descriptor), m_key(std::move(key)), m_answer(std::move(answer)),
      m_reader(maxHeadBytes), m_clock(clock), m_since(clock.elapsed())
{
    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &QuoteConnection::onReadable);
}

QuoteConnection::~QuoteConnection()
{
    delete m_readNotifier;
    delete m_writeNotifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

// Reads at most kReadsPerRound buffers per notification, 4 × 16384 bytes = 64 KiB. Anything left
// keeps the socket readable and is read on the next activation. An EINTR also uses up one of the
// rounds.
void QuoteConnection::onReadable()
{
    char buffer[16384];
    for (int round = 0; round < kReadsPerRound && !m_finished && !m_peerClosed; ++round) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (m_phase == Phase::Request)
                take(buffer, n);   // after the request, input is read only to be dropped
            continue;
        }
        if (n == 0) {
            onPeerClosed();
            return;
        }
        if (errno == EINTR)
            continue;
        // EAGAIN means the socket is drained for now and the next notification resumes; any other
        // error ends the connection.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            finish();   // reset by the client
        return;
    }
}

void QuoteConnection::take(const char* bytes, qsizetype size)
{
    // Counts every byte received before the head completes, so onPeerClosed() can tell a silent
    // client (0) from one that closed mid-head.
    m_received += size;
    switch (m_reader.feed(QByteArray(bytes, size))) {
    case HttpRequestReader::State::Reading:
        return;
    case HttpRequestReader::State::Failed:
        // A malformed head is answered with minor version 0 and a full body, not with the
        // request's own version or method.
        reply(errorPage(m_reader.errorStatus(), m_reader.errorText()), 0, false);
        return;
    case HttpRequestReader::State::Complete: {
        // Waiting for the answer counts as taking the reply: the full time-out holds.
        m_phase = Phase::Reply;
        m_since = m_clock.elapsed();
        const int minorVersion = m_reader.minorVersion();
        const bool headOnly = m_reader.method() == "HEAD";
        // The deliver callback holds only a QPointer, so an answer arriving after the object was
        // deleted does nothing. m_answered lets only the first call through, and m_finished drops
        // one arriving after an expiry or eviction.
        m_answer(m_reader.method(), m_reader.target(),
                 [self = QPointer<QuoteConnection>(this), minorVersion, headOnly](const HttpResponse& response) {
                     if (self && !self->m_finished && !self->m_answered) {
                         self->m_answered = true;
                         self->reply(response, minorVersion, headOnly);
                     }
                 });
        return;
    }
    }
}

void QuoteConnection::onPeerClosed()
{
    m_peerClosed = true;
    m_readNotifier->setEnabled(false);   // the end of input stays readable for ever
    switch (m_phase) {
    case Phase::Request:
        if (m_received == 0)
            finish();
        else
            reply(errorPage(400, QStringLiteral("The request ended before its head was complete.")), 0, false);
        return;
    case Phase::Reply:
        return;   // the rest of the reply still goes out; writeOut() closes after it
    case Phase::Closing:
        finish();
        return;
    }
}

// Serves both the answer and the connection's own error pages (400, 408). Writing starts at once,
// so a reply that fits the socket buffer is sent within this call.
void QuoteConnection::reply(const HttpResponse& response, int minorVersion, bool headOnly)
{
    m_phase = Phase::Reply;
    m_since = m_clock.elapsed();
    m_out = response.toBytes(minorVersion, headOnly);
    m_sent = 0;
    writeOut();
}

void QuoteConnection::writeOut()
{
    while (m_sent < m_out.size()) {
        const ssize_t n = ::send(m_fd, m_out.constData() + m_sent, size_t(m_out.size() - m_sent), MSG_NOSIGNAL);
        if (n > 0) {
            m_sent += n;
            // Advancing on every successful send makes the Reply time-out measure a stall, not the
            // whole transfer: a large reply taken slowly but steadily does not expire.
            m_since = m_clock.elapsed();   // the client is taking the reply
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The notifier is created on the first EAGAIN and only re-enabled afterwards. Its slot
            // is this method, so the loop resumes at m_sent.
            if (!m_writeNotifier) {
                m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
                connect(m_writeNotifier, &QSocketNotifier::activated, this, &QuoteConnection::writeOut);
            }
            m_writeNotifier->setEnabled(true);
            return;
        }
        finish();   // the client is gone
        return;
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    m_out.clear();
    if (m_peerClosed) {
        finish();   // the system sends what it holds, then the close
        return;
    }
    // Shutting only the write side keeps the read notifier draining input. The peer's close then
    // arrives as a zero-length recv, and onPeerClosed() finishes from Closing.
    m_phase = Phase::Closing;
    m_since = m_clock.elapsed();
    ::shutdown(m_fd, SHUT_WR);
}

void QuoteConnection::expire()
{
    if (m_finished)
        return;
    // reply() moves the phase to Reply and resets m_since, so the 408 page gets a fresh time limit
    // to go out instead of being cut off at once.
    if (m_phase == Phase::Request)
        reply(errorPage(408, QStringLiteral("The request did not arrive in time.")), 0, false);
    else
        finish();
}

void QuoteConnection::evict(const HttpResponse& page)
{
    if (m_finished)
        return;
    if (m_phase == Phase::Request) {
        // Sent with MSG_DONTWAIT and its result not checked, so the page goes out only if the
        // buffer takes it immediately; finish() follows either way.
        const QByteArray bytes = page.toBytes(0);
        ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(m_fd, SHUT_WR);
    }
    finish();
}

void QuoteConnection::finish()
{
    if (m_finished)
        return;
    // Every callback checks this flag, so later notifications or deliveries do nothing. Setting
    // m_fd to -1 keeps the destructor from closing the descriptor a second time. deleteLater()
    // lets the current slot return before the object goes.
    m_finished = true;
    m_readNotifier->setEnabled(false);
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    emit finished();
    deleteLater();
}

void turnAway(int descriptor, const HttpResponse& page)
{
    char buffer[4096];
    // The service makes its descriptors non-blocking before this is reached, so each recv stops at
    // EAGAIN; at most 4 × 4096 bytes (16 KiB) are drained.
    for (int round = 0; round < kReadsPerRound; ++round)
        if (::recv(descriptor, buffer, sizeof buffer, 0) <= 0)
            break;
    const QByteArray bytes = page.toBytes(0);
    ::send(descriptor, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    ::shutdown(descriptor, SHUT_WR);
    ::close(descriptor);
}
