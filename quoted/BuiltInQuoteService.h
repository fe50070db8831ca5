#pragma once

#include "QuoteService.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QuoteServiceThread;

// The quote service on a thread of its own, for the program to use when no outside
// service is configured: it listens on 127.0.0.1 on a free port over `dir`, or over a
// provider's data when `upstream` is set (cached under its cacheDir), and, when
// `localPath` is given, on that Unix socket for the program's own requests.
//
// The constructor returns at once: the service loads its data and starts listening on
// its thread, then ready() is emitted on the owner's thread (queued), whether it listens
// or has failed. Until then isReady() is false and the service reports no port. A
// program without an event loop of its own (the command line, benchmarks, tests) calls
// waitUntilReady(); the window thread never does.
//
// Services started on the same QuoteServiceThread run one after the other: a service
// destroyed before another is made on its thread has stopped before the other loads.
// The destructor does not wait for the stop unless the thread ends with it (no other
// service or holder keeps it), so that a data source can be switched without holding
// the window thread.
class BuiltInQuoteService : public QObject {
    Q_OBJECT
public:
    // Replays by default, so that the bundled sample data looks current.
    static QuoteServiceOptions defaultOptions();
    // A thread for services that follow each other (made and started here); it ends
    // when the last service on it and its last holder are gone, after their stops.
    static std::shared_ptr<QuoteServiceThread> newThread();
    // Runs on the service's thread before each load: lets a test hold a start back. Set
    // it while no service is being made; an empty function removes it.
    static void setBeforeLoad(std::function<void()> hook);

    explicit BuiltInQuoteService(const QString& dir, QuoteServiceOptions options = defaultOptions(),
                                 const QString& localPath = QString(),
                                 std::shared_ptr<QuoteServiceThread> thread = nullptr);
    BuiltInQuoteService(const UpstreamSettings& upstream, QuoteServiceOptions options,
                        const QString& localPath = QString(), std::shared_ptr<QuoteServiceThread> thread = nullptr);
    ~BuiltInQuoteService() override;
    BuiltInQuoteService(const BuiltInQuoteService&) = delete;
    BuiltInQuoteService& operator=(const BuiltInQuoteService&) = delete;

    // The start is over: the service listens, or has failed (errorString()).
    bool isReady() const { return m_ready; }
    // Blocks until the start is over; emits ready() here when it has not been emitted
    // yet. Not for the window thread.
    void waitUntilReady();

    bool isRunning() const { return m_port != 0; }
    // The port it listens on, 0 when it could not start or has not started yet.
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    // The service, living in the service's thread: for connecting to its signals only
    // (sourceStatus()); nullptr when it is not running.
    QuoteService* service() const { return isRunning() ? m_service : nullptr; }
    // The Unix socket it listens on, empty when none; why not, when asked for one.
    QString localPath() const { return m_localPath; }
    QString localError() const { return m_localError; }

signals:
    // Emitted once, when the start is over (isReady()).
    void ready();

private:
    struct Start;
    void start(std::function<bool(QuoteService&)> load, QuoteServiceOptions options, const QString& localPath,
               std::shared_ptr<QuoteServiceThread> thread);
    // Takes the outcome of the start when it is there and not taken yet.
    void takeOutcome();

    std::shared_ptr<QuoteServiceThread> m_thread;
    std::shared_ptr<Start> m_start;   // shared with the job on the service's thread
    QuoteService* m_service = nullptr;   // lives in the service's thread
    bool m_ready = false;
    quint16 m_port = 0;
    QString m_error;
    QString m_localPath;
    QString m_localError;
};
