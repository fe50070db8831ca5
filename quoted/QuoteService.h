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

class QLocalServer;
class QSocketNotifier;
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
    // A connection is handed to the service once its first bytes arrive, or after about
    // this many seconds without any (TCP_DEFER_ACCEPT): clients that connect and send
    // nothing wait in the system meanwhile, taking none of the service's places and
    // never standing in the queue before a client with a request. 0: at once.
    int deferAcceptSeconds = 5;
    // Longest request head accepted (request line and headers).
    int maxHeadBytes = 8192;
    // Connections held at once, fewer when the process may not open that many files
    // (connectionCapacity()). When all are taken, a new client gets the place of the
    // connection idle longest (idleLongest()), which is closed; only when none is idle
    // is the new one answered 503 and closed at once.
    int maxConnections = 4096;
    // Connections held at once for one client address (an IPv6 client: its /64 network);
    // one more from there is answered 503 and closed at once. 0: a small share of the
    // capacity (perAddressLimit()).
    int maxPerAddress = 0;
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
// only a small share from one client, waits less on idle clients as it fills up, and
// when full closes the connection idle longest for a newcomer: clients that open
// connections and send nothing, from one address or from many, cannot lock out the
// others.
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
    // Also listens on the Unix socket `path`, which only this user may open (mode
    // 0600): the door of the program's own client, apart from the strangers on TCP.
    // Its connections have places of their own (kLocalConnections), are never closed
    // for a newcomer on TCP and do not count toward the TCP capacity. A socket file
    // left at `path` by an earlier run is replaced. False with errorString().
    bool listenLocal(const QString& path);
    void close();

    // Places for connections through the Unix socket.
    static constexpr int kLocalConnections = 64;

    quint16 port() const;
    QHostAddress address() const;
    QString errorString() const { return m_error; }
    const MarketFolder& market() const;
    // Connections held now, and turned away with 503 since the start.
    int openConnections() const { return int(m_connections.size()); }
    int turnedAway() const { return m_turnedAway; }
    // Idle connections closed since the start to make room for a new client.
    int evicted() const { return m_evicted; }
    // The most connections held at once over TCP (maxConnections, fewer under a low
    // file limit), and from one address.
    int capacity() const { return m_capacity; }
    int perAddress() const { return m_perAddressLimit; }
    // The Unix socket listened on, empty when none.
    QString localPath() const;

signals:
    // A connection was closed and its resources released.
    void connectionFinished();
    // Where the data comes from and the provider's last problem, for the status strip.
    void sourceStatus(const QString& text);

private:
    class LocalListener;

    void acceptTurn();
    void accept(qintptr descriptor, bool local);
    void answer(const QByteArray& method, const QByteArray& target, const QuoteConnection::Deliver& deliver);
    void release(QuoteConnection* connection);
    void expireIdle();

    QuoteServiceOptions m_options;
    MarketFolder m_market;
    Upstream* m_upstream = nullptr;   // a child, when the data comes from a provider
    std::unique_ptr<QuoteResponder> m_responder;
    QTcpServer* m_server = nullptr;
    QLocalServer* m_localServer = nullptr;
    QSocketNotifier* m_acceptNotifier = nullptr;   // owned by m_server
    QString m_error;
    int m_capacity = 0;
    int m_perAddressLimit = 0;
    int m_tcpConnections = 0;
    int m_turnedAway = 0;
    int m_evicted = 0;
    QElapsedTimer m_clock;
    QTimer m_expiry;
    QSet<QuoteConnection*> m_connections;
    QHash<QuoteConnection*, quint64> m_acceptOrder;   // breaks ties of idleLongest()
    quint64 m_accepted = 0;
    QHash<QByteArray, int> m_perAddress;
};
