#pragma once

#include "HttpMessage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QSocketNotifier;

// One client of the quote service, from its request to the close, on a non-blocking
// socket descriptor of its own.
//
// The connection reads the request head (HttpRequestReader), has it answered and sends
// the reply; then it shuts its sending side and reads and drops whatever else the client
// sends until the client closes, so that the reply is never cut off by a reset. A
// client that shuts its own sending side after the request still gets the whole reply:
// the descriptor is closed once the reply is sent. A client that shuts it before its
// head was complete gets 400, one that sends nothing at all is closed without a word.
//
// The service measures the time-outs (see phase() and since()) and calls expire(). The
// object closes its descriptor, emits finished() and deletes itself when done.
class QuoteConnection : public QObject {
    Q_OBJECT
public:
    // Hands the reply to the connection; may be called later, after the answer
    // returned (a request waiting for data from elsewhere), and does nothing once the
    // connection is gone.
    using Deliver = std::function<void(const HttpResponse&)>;
    using Answer = std::function<void(const QByteArray& method, const QByteArray& target, const Deliver& deliver)>;

    enum class Phase {
        Request,   // waiting for the whole request head
        Reply,     // waiting for the answer, then sending the reply
        Closing,   // reply sent, waiting for the client to close
    };

    // Takes ownership of `descriptor`, a connected socket. `clock` is the service's and
    // outlives the connection; `key` is what the client counts as (clientKey()).
    QuoteConnection(int descriptor, QByteArray key, Answer answer, int maxHeadBytes,
                    const QElapsedTimer& clock, QObject* parent = nullptr);
    ~QuoteConnection() override;

    Phase phase() const { return m_phase; }
    // When (on the service's clock, ms) the phase began, or the reply last moved on.
    qint64 since() const { return m_since; }
    const QByteArray& key() const { return m_key; }

    // The client took too long in the current phase: while the request is awaited it
    // gets a 408 page, otherwise the connection closes.
    void expire();
    // Closes the connection at once to make room for another client: one still waiting
    // for its request gets `page` if the socket takes it without waiting.
    void evict(const HttpResponse& page);

signals:
    void finished();

private:
    void onReadable();
    void onPeerClosed();
    void take(const char* bytes, qsizetype size);
    void reply(const HttpResponse& response, int minorVersion, bool headOnly);
    void writeOut();
    void finish();

    int m_fd;
    QByteArray m_key;
    Answer m_answer;
    HttpRequestReader m_reader;
    const QElapsedTimer& m_clock;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    Phase m_phase = Phase::Request;
    qint64 m_since = 0;
    qint64 m_received = 0;
    QByteArray m_out;
    qsizetype m_sent = 0;
    bool m_peerClosed = false;
    bool m_finished = false;
    bool m_answered = false;
};

// Answers a connection the service will not hold with `page` and closes it at once:
// what the client already sent is read first, so that the close does not reset the
// connection under the page.
void turnAway(int descriptor, const HttpResponse& page);
