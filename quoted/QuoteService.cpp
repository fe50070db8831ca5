#include "QuoteService.h"

#include "ConnectionLimits.h"
#include "QuoteConnection.h"
#include "QuoteResponder.h"
#include "Upstream.h"

#include "Clock.h"

#include <QPointer>
#include <QFile>
#include <QSocketNotifier>
#include <QLocalServer>
#include <QTcpServer>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Connections waiting in the system to be accepted; a burst of new clients beyond it
// would be dropped and retried by their systems a second later. The system caps it
// (net.core.somaxconn, 4096 by default).
constexpr int kListenBacklog = 4096;
// Connections accepted in one turn of the event loop: clients that reconnect as fast as
// they are turned away never keep the service from reading the requests it holds.
constexpr int kAcceptsPerTurn = 32;
// After the process ran out of descriptors, accepting starts again this much later.
constexpr int kAcceptRetryMs = 100;

} // namespace

// The Unix socket of the program's own client, handing over bare descriptors too.
class QuoteService::LocalListener : public QLocalServer {
public:
    explicit LocalListener(QuoteService* service) : QLocalServer(service), m_service(service) {}

protected:
    void incomingConnection(quintptr descriptor) override { m_service->accept(qintptr(descriptor), true); }

private:
    QuoteService* m_service;
};

namespace {

// What the connections of the Unix socket count as.
const QByteArray kLocalKey = QByteArrayLiteral("local");

} // namespace

QuoteService::QuoteService(QuoteServiceOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_expiry(this)   // moves with the service to its thread
{
    if (!m_options.nowUtc)
        m_options.nowUtc = [] { return appClock().nowUtc(); };
    if (!m_options.log)
        m_options.log = [](const QString& line) {
            std::fprintf(stderr, "tarnbeck-quoted: %s\n", qPrintable(line));
            std::fflush(stderr);
        };
    m_clock.start();
    // Often enough that no wait overruns by more than a quarter of the shortest one.
    m_expiry.setInterval(std::clamp(std::min(m_options.minTimeoutMs, m_options.timeoutMs) / 4, 10, 250));
    connect(&m_expiry, &QTimer::timeout, this, &QuoteService::expireIdle);
}

QuoteService::~QuoteService()
{
    // Requests still waiting for the provider are dropped while the service is whole.
    delete std::exchange(m_upstream, nullptr);
    close();
    const QSet<QuoteConnection*> connections = std::exchange(m_connections, {});
    for (QuoteConnection* connection : connections)
        delete connection;
}

const MarketFolder& QuoteService::market() const
{
    return m_upstream ? m_upstream->market() : m_market;
}

bool QuoteService::loadUpstream(const UpstreamSettings& settings)
{
    m_responder.reset();
    delete m_upstream;
    m_upstream = new Upstream(settings, m_options.nowUtc, m_options.log, this);
    if (!m_upstream->load()) {
        m_error = m_upstream->errorString();
        delete m_upstream;
        m_upstream = nullptr;
        return false;
    }
    connect(m_upstream, &Upstream::statusChanged, this, &QuoteService::sourceStatus);
    // A request waits for the provider's reply: the connection outlasts the provider's time-out.
    m_options.timeoutMs = std::max(m_options.timeoutMs, settings.timeoutSeconds * 1000 + 2000);
    m_responder = std::make_unique<QuoteResponder>(m_upstream->market(), false);
    return true;
}

void QuoteService::answer(const QByteArray& method, const QByteArray& target,
                          const QuoteConnection::Deliver& deliver)
{
    const QuoteResponder::Asks asks = m_upstream ? QuoteResponder::asks(method, target) : QuoteResponder::Asks();
    if (asks.symbols.isEmpty()) {
        deliver(m_responder->respond(method, target, m_options.nowUtc()));
        return;
    }
    const UpstreamNeed need = asks.history ? UpstreamNeed::History
        : asks.details                     ? UpstreamNeed::Details
                                           : UpstreamNeed::Quote;
    const QPointer<QuoteService> self(this);
    const QString first = asks.symbols.first().trimmed().toUpper();
    m_upstream->prepare(asks.symbols, need, [self, method, target, deliver, history = asks.history, first](
                                                const UpstreamProblem& problem) {
        if (!self || !self->m_responder)
            return;
        // A history the provider could not give and the cache does not hold: the
        // provider's words, rather than an empty table.
        if (history && !problem.ok() && problem.error != UpstreamError::UnknownSymbol
            && !self->market().find(first)) {
            deliver(errorPage(502, problem.words));
            return;
        }
        deliver(self->m_responder->respond(method, target, self->m_options.nowUtc()));
    });
}

bool QuoteService::load(const QString& dir)
{
    m_responder.reset();
    delete m_upstream;
    m_upstream = nullptr;
    if (!m_market.load(dir, m_options.log)) {
        m_error = m_market.errorString();
        return false;
    }
    m_responder = std::make_unique<QuoteResponder>(m_market, m_options.replay);
    return true;
}

bool QuoteService::listen(const QHostAddress& address, quint16 port)
{
    if (!m_responder) {
        m_error = QStringLiteral("no market data loaded");
        return false;
    }
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
        m_acceptNotifier = nullptr;
    }
    m_capacity = connectionCapacity(m_options.maxConnections, openFileLimit());
    m_perAddressLimit = perAddressLimit(m_options.maxPerAddress, m_capacity);
    m_server = new QTcpServer(this);
    m_server->setListenBacklogSize(kListenBacklog);
    if (!m_server->listen(address, port)) {
        m_error = QStringLiteral("cannot listen on %1:%2: %3")
                      .arg(address.toString())
                      .arg(port)
                      .arg(m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    if (m_options.deferAcceptSeconds > 0) {
        const int seconds = m_options.deferAcceptSeconds;
        ::setsockopt(int(m_server->socketDescriptor()), IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
    }
    // The service accepts by itself, a few connections a turn (acceptTurn()).
    m_server->pauseAccepting();
    m_acceptNotifier = new QSocketNotifier(m_server->socketDescriptor(), QSocketNotifier::Read, m_server);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &QuoteService::acceptTurn);
    return true;
}

void QuoteService::acceptTurn()
{
    const int listening = int(m_server->socketDescriptor());
    for (int n = 0; n < kAcceptsPerTurn; ++n) {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            accept(fd, false);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors: the connections held meanwhile finish or time out.
            m_acceptNotifier->setEnabled(false);
            QTimer::singleShot(kAcceptRetryMs, m_acceptNotifier, [notifier = m_acceptNotifier] { notifier->setEnabled(true); });
        }
        return;   // nothing more waiting (EAGAIN), or paused
    }
}

bool QuoteService::listenLocal(const QString& path)
{
    if (!m_responder) {
        m_error = QStringLiteral("no market data loaded");
        return false;
    }
    delete m_localServer;
    m_localServer = new LocalListener(this);
    m_localServer->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!m_localServer->listen(path)) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(path, m_localServer->errorString());
        delete m_localServer;
        m_localServer = nullptr;
        return false;
    }
    // Only this user may connect, whatever the umask left.
    QFile::setPermissions(m_localServer->fullServerName(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void QuoteService::close()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
        m_acceptNotifier = nullptr;
    }
    if (m_localServer) {
        m_localServer->close();   // removes the socket file
        delete m_localServer;
        m_localServer = nullptr;
    }
}

QString QuoteService::localPath() const { return m_localServer ? m_localServer->fullServerName() : QString(); }

quint16 QuoteService::port() const { return m_server ? m_server->serverPort() : 0; }

QHostAddress QuoteService::address() const
{
    return m_server ? m_server->serverAddress() : QHostAddress();
}

void QuoteService::accept(qintptr descriptor, bool local)
{
    const int fd = int(descriptor);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    QByteArray key = kLocalKey;
    if (!local) {
        sockaddr_storage peer{};
        socklen_t peerSize = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
            ::close(fd);   // gone already
            return;
        }
        key = clientKey(QHostAddress(reinterpret_cast<const sockaddr*>(&peer)));
    }
    const int sameKey = m_perAddress.value(key);
    const auto refuse = [this, fd] {
        ++m_turnedAway;
        turnAway(fd, errorPage(503, QStringLiteral("Too many connections; try again shortly.")));
    };
    if (local) {
        if (sameKey >= kLocalConnections)
            return refuse();
    } else {
        if (sameKey >= m_perAddressLimit)
            return refuse();
        if (m_tcpConnections >= m_capacity) {
            // Full: the connection idle longest makes room, the program's own never.
            using IdleKey = std::optional<std::pair<qint64, quint64>>;
            QuoteConnection* idle = idleLongest(m_connections, [this](QuoteConnection* c) -> IdleKey {
                if (c->key() == kLocalKey || c->phase() == QuoteConnection::Phase::Reply)
                    return std::nullopt;
                return std::pair(c->since(), m_acceptOrder.value(c));
            });
            if (!idle)
                return refuse();
            ++m_evicted;
            idle->evict(errorPage(503, QStringLiteral("The service is full; this idle connection was closed.")));
        }
        ++m_tcpConnections;
    }
    ++m_perAddress[key];
    auto* connection = new QuoteConnection(
        fd, key,
        [this](const QByteArray& method, const QByteArray& target, const QuoteConnection::Deliver& deliver) {
            answer(method, target, deliver);
        },
        m_options.maxHeadBytes, m_clock, this);
    m_connections.insert(connection);
    m_acceptOrder.insert(connection, ++m_accepted);
    connect(connection, &QuoteConnection::finished, this, [this, connection] { release(connection); });
    if (!m_expiry.isActive())
        m_expiry.start();
}

void QuoteService::release(QuoteConnection* connection)
{
    if (!m_connections.remove(connection))
        return;
    m_acceptOrder.remove(connection);
    if (connection->key() != kLocalKey)
        --m_tcpConnections;
    const auto count = m_perAddress.find(connection->key());
    if (count != m_perAddress.end() && --*count <= 0)
        m_perAddress.erase(count);
    if (m_connections.isEmpty())
        m_expiry.stop();
    emit connectionFinished();
}

void QuoteService::expireIdle()
{
    const qint64 now = m_clock.elapsed();
    const int base = m_options.timeoutMs;
    const int floor = m_options.minTimeoutMs;
    const int idleForAll = idleTimeoutMs(base, floor, m_tcpConnections, m_capacity);
    QList<QuoteConnection*> expired;
    for (QuoteConnection* connection : std::as_const(m_connections)) {
        int limit = base;   // a client taking its reply keeps the full time
        if (connection->phase() != QuoteConnection::Phase::Reply) {
            const bool local = connection->key() == kLocalKey;
            const int share = local ? kLocalConnections : m_perAddressLimit;
            const int fromThere = idleTimeoutMs(base, floor, m_perAddress.value(connection->key()), share);
            limit = local ? fromThere : std::min(idleForAll, fromThere);
        }
        if (now - connection->since() >= limit)
            expired.append(connection);
    }
    for (QuoteConnection* connection : expired)
        connection->expire();   // may finish and release it
}
