// The quote service under a spread flood: A addresses (127.0.0.10 ...) each keep 100
// connections open, send nothing on them and reconnect at once whenever the service
// closes one (turned away, timed out or closed for a newcomer). Once the service holds
// what it lets the flood hold (15 s at most), a client on 127.0.0.2 makes 100 quote
// requests, one every 100 ms, each on a connection of its own. Counters: answered (of 100), within_100ms, p95_ms and max_ms of the answered
// ones; held, evicted and turned_away as the service counted them, reconnects of the
// flood during the requests.

#include "ConnectionLimits.h"
#include "QuoteService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kMarketDir[] = TARNBECK_BENCH_MARKET_DIR;
constexpr int kPerAddress = 100;
constexpr int kRequests = 100;
constexpr double kTargetMs = 100;

// A non-blocking (or blocking, with 10 s waits) socket from `from` to 127.0.0.1:`port`.
int connectFrom(const std::string& from, quint16 port, bool nonBlocking)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    if (!nonBlocking) {
        const timeval wait{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && !(nonBlocking && errno == EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One quote request from 127.0.0.2; true when the whole reply was "200 OK".
bool quoteFromSecondAddress(quint16 port)
{
    const int fd = connectFrom("127.0.0.2", port, false);
    if (fd < 0)
        return false;
    const std::string request = "GET /d/table.csv?s=ORCL&f=s0d1t1o0h0g0l1v0c1p2t5b1a3l9c6p4 HTTP/1.0\r\n"
                                "Accept: */*\r\nAccept: text/html\r\nConnection: Close\r\n\r\n";
    std::string reply;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, size_t(n));
    }
    ::close(fd);
    return reply.rfind("HTTP/1.0 200 OK\r\n", 0) == 0 && reply.find("\"ORCL\"") != std::string::npos;
}

// The flood: every connection it holds, on an epoll loop of its own thread.
class Flood {
public:
    Flood(int addresses, quint16 port) : m_port(port), m_epoll(::epoll_create1(EPOLL_CLOEXEC))
    {
        for (int a = 0; a < addresses; ++a) {
            const std::string from = "127.0.0." + std::to_string(10 + a);
            for (int i = 0; i < kPerAddress; ++i)
                open(from);
        }
        m_thread = std::thread([this] { run(); });
    }
    ~Flood()
    {
        m_stop = true;
        m_thread.join();
        for (const auto& [fd, from] : m_from)
            if (fd >= 0)
                ::close(fd);
        ::close(m_epoll);
    }
    long long reconnects() const { return m_reconnects; }

private:
    void open(const std::string& from)
    {
        const int fd = connectFrom(from, m_port, true);
        if (fd < 0)
            return;
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP;
        e.data.fd = fd;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &e);
        if (int(m_from.size()) <= fd)
            m_from.resize(size_t(fd) + 1, {-1, std::string()});
        m_from[size_t(fd)] = {fd, from};
    }

    void run()
    {
        std::vector<epoll_event> events(1024);
        char buffer[4096];
        while (!m_stop) {
            const int n = ::epoll_wait(m_epoll, events.data(), int(events.size()), 20);
            for (int i = 0; i < n; ++i) {
                const int fd = events[size_t(i)].data.fd;
                ssize_t got;
                while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
                }
                if (got == 0 || (got < 0 && errno != EAGAIN) || (events[size_t(i)].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR))) {
                    const std::string from = m_from[size_t(fd)].second;
                    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
                    ::close(fd);
                    m_from[size_t(fd)] = {-1, std::string()};
                    open(from);
                    ++m_reconnects;
                }
            }
        }
    }

    quint16 m_port;
    int m_epoll;
    std::vector<std::pair<int, std::string>> m_from{};   // by descriptor; first -1 when closed
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_reconnects{0};
};

// A quote service on a thread of its own, its counts read from outside.
class ServiceThread {
public:
    ServiceThread()
    {
        m_thread.start();
        QuoteServiceOptions options;
        options.replay = true;
        options.nowUtc = [] { return QDateTime(QDate(2026, 12, 9), QTime(17, 0), Qt::UTC); };
        m_service = new QuoteService(options);
        m_service->moveToThread(&m_thread);
        call([this] { m_running = m_service->load(QString::fromLatin1(kMarketDir)) && m_service->listen(); });
        if (m_running)
            call([this] { m_port = m_service->port(); });
    }
    ~ServiceThread()
    {
        call([this] { delete m_service; });
        m_thread.quit();
        m_thread.wait();
    }
    void call(const std::function<void()>& f) { QMetaObject::invokeMethod(m_service, f, Qt::BlockingQueuedConnection); }
    bool running() const { return m_running; }
    quint16 port() const { return m_port; }
    template <typename F>
    int read(F f)
    {
        int n = 0;
        call([&] { n = f(*m_service); });
        return n;
    }

private:
    QThread m_thread;
    QuoteService* m_service = nullptr;
    bool m_running = false;
    quint16 m_port = 0;
};

void BM_AnswerUnderSpreadFlood(benchmark::State& state)
{
    const int addresses = int(state.range(0));
    ServiceThread service;
    if (!service.running()) {
        state.SkipWithError("the service did not start");
        return;
    }
    Flood flood(addresses, service.port());
    // Until the flood holds what the service lets it hold.
    const int capacity = service.read([](QuoteService& s) { return s.capacity(); });
    const int perAddress = service.read([](QuoteService& s) { return s.perAddress(); });
    const int expected = std::min(capacity, addresses * std::min(perAddress, kPerAddress));
    const QDeadlineTimer settle(15000);
    while (service.read([](QuoteService& s) { return s.openConnections(); }) < expected && !settle.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::vector<double> answeredMs;
    const long long reconnectsBefore = flood.reconnects();
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            const auto started = std::chrono::steady_clock::now();
            const bool ok = quoteFromSecondAddress(service.port());
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
            if (ok)
                answeredMs.push_back(took.count());
            // One request every 100 ms: the 100 spread over ten seconds of the flood.
            std::this_thread::sleep_until(started + std::chrono::milliseconds(100));
        }
    }
    const long long reconnects = flood.reconnects() - reconnectsBefore;
    std::sort(answeredMs.begin(), answeredMs.end());
    const auto within = std::count_if(answeredMs.begin(), answeredMs.end(), [](double ms) { return ms <= kTargetMs; });
    const double runs = double(state.iterations());
    state.counters["answered"] = double(answeredMs.size()) / runs;
    state.counters["within_100ms"] = double(within) / runs;
    state.counters["p95_ms"] = answeredMs.empty() ? -1 : answeredMs[std::min(answeredMs.size() - 1, answeredMs.size() * 95 / 100)];
    state.counters["max_ms"] = answeredMs.empty() ? -1 : answeredMs.back();
    state.counters["held"] = service.read([](QuoteService& s) { return s.openConnections(); });
    state.counters["evicted"] = service.read([](QuoteService& s) { return s.evicted(); });
    state.counters["turned_away"] = service.read([](QuoteService& s) { return s.turnedAway(); });
    state.counters["flood_reconnects"] = double(reconnects);
}
// 51 addresses: the flood the service once lost to (33 of them filled it); 100: more
// than its places, so that newcomers are served by closing idle connections.
BENCHMARK(BM_AnswerUnderSpreadFlood)->Arg(51)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Up to 10,000 flood sockets and 4,096 of the service's.
    raiseOpenFileLimit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
