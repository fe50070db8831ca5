#include "QuoteService.h"

#include "ConnectionLimits.h"
#include "QuoteConnection.h"
#include "QuoteResponder.h"
#include "Upstream.h"

#include "Clock.h"

#include <QPointer>
#include <QTcpServer>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Connections waiting in the system to be accepted; a burst of new clients beyond it
// would be dropped and retried by their systems a second later.
constexpr int kListenBacklog = 1024;
// After the process ran out of descriptors, accepting starts again this much later.
constexpr int kAcceptRetryMs = 100;

} // namespace

// A listening socket that hands each new connection over as a bare descriptor.
class QuoteService::Listener : public QTcpServer {
public:
    explicit Listener(QuoteService* service) : QTcpServer(service), m_service(service) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_service->accept(descriptor); }

private:
    QuoteService* m_service;
};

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
    close();
    m_capacity = connectionCapacity(m_options.maxConnections, openFileLimit());
    m_server = new Listener(this);
    m_server->setListenBacklogSize(kListenBacklog);
    connect(m_server, &QTcpServer::acceptError, this, [this] {
        // Out of descriptors: the listener has paused; the connections held meanwhile
        // finish or time out.
        QTimer::singleShot(kAcceptRetryMs, m_server, [server = m_server] { server->resumeAccepting(); });
    });
    if (!m_server->listen(address, port)) {
        m_error = QStringLiteral("cannot listen on %1:%2: %3")
                      .arg(address.toString())
                      .arg(port)
                      .arg(m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void QuoteService::close()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}

quint16 QuoteService::port() const { return m_server ? m_server->serverPort() : 0; }

QHostAddress QuoteService::address() const
{
    return m_server ? m_server->serverAddress() : QHostAddress();
}

void QuoteService::accept(qintptr descriptor)
{
    const int fd = int(descriptor);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    sockaddr_storage peer{};
    socklen_t peerSize = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) {
        ::close(fd);   // gone already
        return;
    }
    const QByteArray key = clientKey(QHostAddress(reinterpret_cast<const sockaddr*>(&peer)));
    int& fromAddress = m_perAddress[key];
    if (m_connections.size() >= m_capacity || fromAddress >= m_options.maxPerAddress) {
        if (fromAddress == 0)
            m_perAddress.remove(key);
        ++m_turnedAway;
        turnAway(fd, errorPage(503, QStringLiteral("Too many connections; try again shortly.")));
        return;
    }
    ++fromAddress;
    auto* connection = new QuoteConnection(
        fd, key,
        [this](const QByteArray& method, const QByteArray& target, const QuoteConnection::Deliver& deliver) {
            answer(method, target, deliver);
        },
        m_options.maxHeadBytes, m_clock, this);
    m_connections.insert(connection);
    connect(connection, &QuoteConnection::finished, this, [this, connection] { release(connection); });
    if (!m_expiry.isActive())
        m_expiry.start();
}

void QuoteService::release(QuoteConnection* connection)
{
    if (!m_connections.remove(connection))
        return;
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
    const int idleForAll = idleTimeoutMs(base, floor, int(m_connections.size()), m_capacity);
    QList<QuoteConnection*> expired;
    for (QuoteConnection* connection : std::as_const(m_connections)) {
        int limit = base;   // a client taking its reply keeps the full time
        if (connection->phase() != QuoteConnection::Phase::Reply)
            limit = std::min(idleForAll, idleTimeoutMs(base, floor, m_perAddress.value(connection->key()),
                                                       m_options.maxPerAddress));
        if (now - connection->since() >= limit)
            expired.append(connection);
    }
    for (QuoteConnection* connection : expired)
        connection->expire();   // may finish and release it
}
