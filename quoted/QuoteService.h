#pragma once

#include "MarketFolder.h"
#include "QuoteConnection.h"
#include "UpstreamSettings.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QTcpServer;
class QuoteResponder;
class Upstream;

struct QuoteServiceOptions {
    // Replay the data so that it looks current (see Replay.h); otherwise serve it as it stands.
    bool replay = false;
    // A client must send its whole request head within this time (408 after it), must
    // keep taking the reply, and must close within this time after the reply; then the
    // connection is closed. Under pressure the waits for the head and for the close
    // shorten toward `minTimeoutMs` (see idleTimeoutMs() in ConnectionLimits.h).
    int timeoutMs = 10000;
    int minTimeoutMs = 1000;
    // Longest request head accepted (request line and headers).
    int maxHeadBytes = 8192;
    // Connections held at once, fewer when the process may not open that many files
    // (connectionCapacity()); one more is answered 503 and closed at once.
    int maxConnections = 4096;
    // Connections held at once for one client address (an IPv6 client: its /64 network);
    // one more from there is answered 503 and closed at once.
    int maxPerAddress = 128;
    // The current UTC time; the program's clock (appClock()) when empty.
    std::function<QDateTime()> nowUtc;
    // Where the service says what went wrong with its data files; stderr when empty.
    LogFunction log;
};

// The quote service: answers quote, details and history requests over HTTP from a
// market-data folder read once at start (see QuoteResponder.h for the requests). Every
// reply ends the connection. Runs on the Qt event loop of the thread that owns it.
//
// Idle connections cost little, so the service holds thousands (maxConnections) but
// only maxPerAddress from one client, and waits less on idle clients as it fills up:
// a client that opens connections and sends nothing cannot lock out the others.
class QuoteService : public QObject {
    Q_OBJECT
public:
    explicit QuoteService(QuoteServiceOptions options = {}, QObject* parent = nullptr);
    ~QuoteService() override;

    // Reads the folder; false with errorString() when it holds no usable price file.
    bool load(const QString& dir);
    // Serves the data of a provider instead of a folder (see Upstream.h): requests wait
    // for what they need to be fetched, the cache serves what it has. False with
    // errorString() when the cache cannot be made or the settings' ca_file not read.
    bool loadUpstream(const UpstreamSettings& settings);
    // The provider in use, nullptr when the service serves a folder.
    Upstream* upstream() const { return m_upstream; }
    // Starts listening; port 0 takes a free port. False with errorString() on failure.
    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    void close();

    quint16 port() const;
    QHostAddress address() const;
    QString errorString() const { return m_error; }
    const MarketFolder& market() const;
    // Connections held now, and turned away with 503 since the start.
    int openConnections() const { return int(m_connections.size()); }
    int turnedAway() const { return m_turnedAway; }
    // The most connections held at once (maxConnections, fewer under a low file limit).
    int capacity() const { return m_capacity; }

signals:
    // A connection was closed and its resources released.
    void connectionFinished();
    // Where the data comes from and the provider's last problem, for the status strip.
    void sourceStatus(const QString& text);

private:
    class Listener;

    void accept(qintptr descriptor);
    void answer(const QByteArray& method, const QByteArray& target, const QuoteConnection::Deliver& deliver);
    void release(QuoteConnection* connection);
    void expireIdle();

    QuoteServiceOptions m_options;
    MarketFolder m_market;
    Upstream* m_upstream = nullptr;   // a child, when the data comes from a provider
    std::unique_ptr<QuoteResponder> m_responder;
    QTcpServer* m_server = nullptr;
    QString m_error;
    int m_capacity = 0;
    int m_turnedAway = 0;
    QElapsedTimer m_clock;
    QTimer m_expiry;
    QSet<QuoteConnection*> m_connections;
    QHash<QByteArray, int> m_perAddress;
};
