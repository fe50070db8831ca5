#include "BuiltInQuoteService.h"
#include "ConnectionLimits.h"
#include "QuoteResponder.h"
#include "QuoteService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace {

const char kMarketDir[] = TARNBECK_BENCH_MARKET_DIR;
const char* const kSymbols[] = {"ORCL", "%5EGSPC", "YHOO", "NVDA", "GOOG", "MSFT", "%5EN225"};

// A Wednesday, 17:00 UTC (noon in New York): replay is mid-session.
QDateTime benchNow() { return QDateTime(QDate(2026, 12, 9), QTime(17, 0), Qt::UTC); }

QuoteServiceOptions benchOptions()
{
    QuoteServiceOptions options;
    options.replay = true;
    options.nowUtc = benchNow;
    return options;
}

// Three months ending on the bench's day, as the program asks for them.
QByteArray historyPath(int i)
{
    return "/table.csv?a=8&b=9&c=2026&d=11&e=9&f=2026&s=" + QByteArray(kSymbols[i % 7])
           + "&y=0&g=d&ignore=.csv";
}

QByteArray quotePath(int i)
{
    return "/d/table.csv?s=" + QByteArray(kSymbols[i % 7]) + "&f=s0d1t1o0h0g0l1v0c1p2t5b1a3l9c6p4";
}

// One request on a connection of its own, read until the service closes it.
qint64 fetch(quint16 port, const QByteArray& path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return -1;
    socket.write("GET " + path + " HTTP/1.0\r\nAccept: */*\r\nAccept: text/html\r\nConnection: Close\r\n\r\n");
    qint64 received = 0;
    while (socket.waitForReadyRead(10000))
        received += socket.readAll().size();
    return received + socket.readAll().size();
}

// Reading the whole sample folder and starting to listen.
void BM_StartUp(benchmark::State& state)
{
    for (auto _ : state) {
        QuoteService service(benchOptions());
        if (!service.load(QString::fromLatin1(kMarketDir)) || !service.listen()) {
            state.SkipWithError("the service did not start");
            break;
        }
        benchmark::DoNotOptimize(service.port());
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

void runRequests(benchmark::State& state, QByteArray (*path)(int))
{
    BuiltInQuoteService service(QString::fromLatin1(kMarketDir), benchOptions());
    service.waitUntilReady();
    if (!service.isRunning()) {
        state.SkipWithError("the service did not start");
        return;
    }
    int i = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const qint64 got = fetch(service.port(), path(i++));
        if (got <= 0) {
            state.SkipWithError("no reply");
            break;
        }
        bytes += got;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}

// Three-month history requests over loopback, one connection each.
void BM_HistoryRequests(benchmark::State& state) { runRequests(state, historyPath); }
BENCHMARK(BM_HistoryRequests)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Quote requests over loopback, one connection each.
void BM_QuoteRequests(benchmark::State& state) { runRequests(state, quotePath); }
BENCHMARK(BM_QuoteRequests)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A plain IPv4 socket from `from`, connecting to 127.0.0.1:`port` (non-blocking when asked).
int loopbackSocket(const char* from, quint16 port, bool nonBlocking)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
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
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && !nonBlocking) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One quote request from 127.0.0.2 on a blocking socket; the reply's status line.
QByteArray fetchFromSecondAddress(quint16 port)
{
    const int fd = loopbackSocket("127.0.0.2", port, false);
    if (fd < 0)
        return QByteArray();
    const QByteArray request = "GET " + quotePath(0) + " HTTP/1.0\r\nAccept: */*\r\nConnection: Close\r\n\r\n";
    QByteArray reply;
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, n);
    }
    ::close(fd);
    return reply.left(reply.indexOf("\r\n"));
}

// A quote service on a thread of its own, whose counts can be read from outside.
class ServiceThread {
public:
    explicit ServiceThread(QuoteServiceOptions options)
    {
        m_thread.start();
        m_service = new QuoteService(std::move(options));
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
    // Runs `f` on the service's thread and waits for it.
    void call(const std::function<void()>& f) { QMetaObject::invokeMethod(m_service, f, Qt::BlockingQueuedConnection); }
    bool running() const { return m_running; }
    quint16 port() const { return m_port; }
    int held()
    {
        int n = 0;
        call([&] { n = m_service->openConnections(); });
        return n;
    }
    int turnedAway()
    {
        int n = 0;
        call([&] { n = m_service->turnedAway(); });
        return n;
    }

private:
    QThread m_thread;
    QuoteService* m_service = nullptr;
    bool m_running = false;
    quint16 m_port = 0;
};

// A quote request from 127.0.0.2 while one client on 127.0.0.1 has 2,000 connections
// open and sends nothing on them. The argument is the per-address limit: the default
// (the service holds 128 of them and turns the rest away), or as many as the capacity
// (it holds all 2,000). max_ms is the slowest answer; held and turned_away what the
// service does with the idle connections, counted after the timed requests.
void BM_AnswerWhileFlooded(benchmark::State& state)
{
    const int kIdle = 2000;
    QuoteServiceOptions options = benchOptions();
    options.maxPerAddress = int(state.range(0));
    options.deferAcceptSeconds = 0;   // the idle connections are handed over at once
    ServiceThread service(options);
    if (!service.running()) {
        state.SkipWithError("the service did not start");
        return;
    }
    std::vector<pollfd> idle;
    for (int i = 0; i < kIdle; ++i)
        idle.push_back({loopbackSocket("127.0.0.1", service.port(), true), POLLOUT, 0});
    const QDeadlineTimer deadline(30000);
    while (service.held() + service.turnedAway() < kIdle && !deadline.hasExpired())
        ::poll(nullptr, 0, 10);
    const int connected = ::poll(idle.data(), idle.size(), 0);
    if (service.held() + service.turnedAway() < kIdle || connected != kIdle) {
        state.SkipWithError("the idle connections were not all made");
        for (const pollfd& p : idle)
            ::close(p.fd);
        return;
    }

    double slowestMs = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const QByteArray status = fetchFromSecondAddress(service.port());
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
        if (status != "HTTP/1.0 200 OK") {
            state.SkipWithError(("answered \"" + status + "\"").constData());
            break;
        }
        slowestMs = std::max(slowestMs, took.count());
    }
    state.counters["max_ms"] = slowestMs;
    state.counters["held"] = service.held();
    state.counters["turned_away"] = service.turnedAway();
    for (const pollfd& p : idle)
        ::close(p.fd);
}
BENCHMARK(BM_AnswerWhileFlooded)->Arg(QuoteServiceOptions().maxPerAddress)->Arg(4096)
    ->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(500);

// The answer to a three-month history request without the sockets.
void BM_HistoryAnswer(benchmark::State& state)
{
    MarketFolder market;
    market.load(QString::fromLatin1(kMarketDir));
    const QuoteResponder responder(market, true);
    const QDateTime now = benchNow();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(responder.respond("GET", historyPath(i++), now).body.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HistoryAnswer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The flood benchmark holds 2,000 sockets on each side of its connections.
    raiseOpenFileLimit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
