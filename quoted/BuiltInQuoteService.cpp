#include "BuiltInQuoteService.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

// A thread and an object living in it, through which work is queued to it in order.
class QuoteServiceThread {
public:
    QuoteServiceThread()
    {
        m_thread.setObjectName(QStringLiteral("quote service"));
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
    }
    // Everything queued to the thread before runs first: the stops of its services.
    ~QuoteServiceThread()
    {
        QMetaObject::invokeMethod(&m_anchor, [this] { m_thread.quit(); }, Qt::QueuedConnection);
        m_thread.wait();
    }
    QuoteServiceThread(const QuoteServiceThread&) = delete;
    QuoteServiceThread& operator=(const QuoteServiceThread&) = delete;

    QThread* thread() { return &m_thread; }

private:
    QThread m_thread;
    QObject m_anchor;
};

// The outcome of a start, written on the service's thread and taken on the owner's.
struct BuiltInQuoteService::Start {
    QMutex mutex;
    QWaitCondition finishedChanged;
    bool finished = false;
    BuiltInQuoteService* owner = nullptr;   // told when the start is over; cleared by its destructor
    quint16 port = 0;
    QString error;
    QString localPath;
    QString localError;
};

namespace {

QMutex g_beforeLoadMutex;
std::function<void()> g_beforeLoad;

std::function<void()> beforeLoad()
{
    QMutexLocker lock(&g_beforeLoadMutex);
    return g_beforeLoad;
}

} // namespace

QuoteServiceOptions BuiltInQuoteService::defaultOptions()
{
    QuoteServiceOptions options;
    options.replay = true;
    return options;
}

std::shared_ptr<QuoteServiceThread> BuiltInQuoteService::newThread()
{
    return std::make_shared<QuoteServiceThread>();
}

void BuiltInQuoteService::setBeforeLoad(std::function<void()> hook)
{
    QMutexLocker lock(&g_beforeLoadMutex);
    g_beforeLoad = std::move(hook);
}

BuiltInQuoteService::BuiltInQuoteService(const QString& dir, QuoteServiceOptions options, const QString& localPath,
                                         std::shared_ptr<QuoteServiceThread> thread)
{
    start([dir](QuoteService& service) { return service.load(dir); }, std::move(options), localPath,
          std::move(thread));
}

BuiltInQuoteService::BuiltInQuoteService(const UpstreamSettings& upstream, QuoteServiceOptions options,
                                         const QString& localPath, std::shared_ptr<QuoteServiceThread> thread)
{
    options.replay = false;
    start([upstream](QuoteService& service) { return service.loadUpstream(upstream); }, std::move(options),
          localPath, std::move(thread));
}

void BuiltInQuoteService::start(std::function<bool(QuoteService&)> load, QuoteServiceOptions options,
                                const QString& localPath, std::shared_ptr<QuoteServiceThread> thread)
{
    m_thread = thread ? std::move(thread) : newThread();
    m_start = std::make_shared<Start>();
    m_start->owner = this;

    // The service is loaded and started inside its thread, so that its sockets belong
    // to that thread's event loop; the outcome comes back queued.
    auto* service = new QuoteService(std::move(options));
    service->moveToThread(m_thread->thread());
    m_service = service;
    QMetaObject::invokeMethod(
        service,
        [service, start = m_start, load = std::move(load), localPath, before = beforeLoad()] {
            if (before)
                before();
            quint16 port = 0;
            QString error;
            QString local;
            QString localError;
            if (load(*service) && service->listen(QHostAddress::LocalHost, 0)) {
                port = service->port();
                if (!localPath.isEmpty()) {
                    if (service->listenLocal(localPath))
                        local = service->localPath();
                    else
                        localError = service->errorString();
                }
            } else {
                error = service->errorString();
            }
            QMutexLocker lock(&start->mutex);
            start->port = port;
            start->error = error;
            start->localPath = local;
            start->localError = localError;
            start->finished = true;
            start->finishedChanged.wakeAll();
            if (start->owner)
                QMetaObject::invokeMethod(start->owner, &BuiltInQuoteService::takeOutcome, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void BuiltInQuoteService::takeOutcome()
{
    if (m_ready)
        return;
    {
        QMutexLocker lock(&m_start->mutex);
        if (!m_start->finished)
            return;
        m_port = m_start->port;
        m_error = m_start->error;
        m_localPath = m_start->localPath;
        m_localError = m_start->localError;
    }
    m_ready = true;
    emit ready();
}

void BuiltInQuoteService::waitUntilReady()
{
    {
        QMutexLocker lock(&m_start->mutex);
        while (!m_start->finished)
            m_start->finishedChanged.wait(&m_start->mutex);
    }
    takeOutcome();
}

BuiltInQuoteService::~BuiltInQuoteService()
{
    {
        // An outcome queued before this point is dropped with this object.
        QMutexLocker lock(&m_start->mutex);
        m_start->owner = nullptr;
    }
    // Queued behind the start: a service still loading stops once it has loaded. When
    // this is the thread's last holder, m_thread's end waits for the stop.
    QuoteService* service = m_service;
    QMetaObject::invokeMethod(service, [service] { delete service; }, Qt::QueuedConnection);
}
