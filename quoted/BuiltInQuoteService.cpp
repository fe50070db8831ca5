#include "BuiltInQuoteService.h"

#include <QThread>

QuoteServiceOptions BuiltInQuoteService::defaultOptions()
{
    QuoteServiceOptions options;
    options.replay = true;
    return options;
}

BuiltInQuoteService::BuiltInQuoteService(const QString& dir, QuoteServiceOptions options, const QString& localPath)
{
    start([dir](QuoteService& service) { return service.load(dir); }, std::move(options), localPath);
}

BuiltInQuoteService::BuiltInQuoteService(const UpstreamSettings& upstream, QuoteServiceOptions options,
                                         const QString& localPath)
{
    options.replay = false;
    start([upstream](QuoteService& service) { return service.loadUpstream(upstream); }, std::move(options),
          localPath);
}

void BuiltInQuoteService::start(const std::function<bool(QuoteService&)>& load, QuoteServiceOptions options,
                                const QString& localPath)
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("quote service"));
    m_thread->start();

    // The service is loaded and started inside its thread, so that its sockets belong
    // to that thread's event loop; this thread waits for the outcome.
    auto* service = new QuoteService(std::move(options));
    service->moveToThread(m_thread);
    bool started = false;
    QMetaObject::invokeMethod(
        service,
        [&] { started = load(*service) && service->listen(QHostAddress::LocalHost, 0); },
        Qt::BlockingQueuedConnection);
    m_service = service;
    if (!started) {
        m_error = service->errorString();
        return;
    }
    m_port = service->port();
    if (localPath.isEmpty())
        return;
    bool local = false;
    QMetaObject::invokeMethod(
        service, [&] { local = service->listenLocal(localPath); }, Qt::BlockingQueuedConnection);
    if (local)
        m_localPath = service->localPath();
    else
        m_localError = service->errorString();
}

BuiltInQuoteService::~BuiltInQuoteService()
{
    QuoteService* service = m_service;
    QMetaObject::invokeMethod(service, [service] { delete service; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}
