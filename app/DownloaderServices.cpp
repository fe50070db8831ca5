/*
 * Starts the services the downloader talks to without blocking the caller. The constructor reads
 * the hosts of the data root and, when a host is left to the built-in service, starts that service
 * on the shared thread over the upstream provider or the sample data. builtInReady falls back from
 * a failed provider to the sample data, and finish turns whatever is running into endpoints and
 * emits ready(). waitUntilReady drives the same path for callers without an event loop, and
 * startDownloaderServices wraps it for one-shot use.
 */
#include "DownloaderServices.h"

#include "BuiltInQuoteService.h"

#include <QDir>

DownloaderServices::DownloaderServices() = default;
DownloaderServices::~DownloaderServices() = default;
DownloaderServices::DownloaderServices(DownloaderServices&&) noexcept = default;
DownloaderServices& DownloaderServices::operator=(DownloaderServices&&) noexcept = default;

DownloaderServicesStart::DownloaderServicesStart(QString dataRoot, std::shared_ptr<QuoteServiceThread> thread,
                                                 QObject* parent)
    : QObject(parent), m_root(std::move(dataRoot)), m_thread(std::move(thread)), m_hosts(readServiceHosts(m_root))
{
    // Problems from reading the hosts come first; the provider's problems and any failure to start
    // are appended after them, in the order they happen.
    m_out.problems = m_hosts.problems;
    // When every host is set there is no built-in service. finish is still queued so that ready()
    // arrives after the caller has connected to it, and the m_ready guard keeps it from running a
    // second time when waitUntilReady has already finished the start.
    if (!m_hosts.needsBuiltIn()) {
        // Nothing to wait for; told from the event loop all the same.
        QMetaObject::invokeMethod(
            this, [this] { if (!m_ready) finish(); }, Qt::QueuedConnection);
        return;
    }
    QStringList upstreamProblems;
    // The provider's reading problems are passed through m_upstream.shown before they join the
    // list.
    m_upstream = readUpstreamSettings(m_root, &upstreamProblems);
    for (const QString& problem : std::as_const(upstreamProblems))
        m_out.problems << m_upstream.shown(problem);
    // The built-in service answers any range of days in one reply.
    m_out.endpoints.wholeRanges = !m_hosts.history.isSet();
    // True only when an [upstream] provider is configured; it chooses what the first built-in
    // service serves and whether a failure falls back.
    m_tryingUpstream = m_upstream.isSet();
    startBuiltIn();
}

DownloaderServicesStart::~DownloaderServicesStart() = default;

void DownloaderServicesStart::startBuiltIn()
{
    // The program's own requests take the Unix socket in the data root, where other
    // programs on the machine cannot crowd them out; others use the TCP port.
    const QString socketPath = QDir(m_root).filePath(QString::fromLatin1(kBuiltInSocketName));
    // The source text is set here, while the service is still loading; the status strip shows it
    // once ready() is emitted.
    if (m_tryingUpstream) {
        m_out.builtIn = std::make_unique<BuiltInQuoteService>(m_upstream, BuiltInQuoteService::defaultOptions(),
                                                              socketPath, m_thread);
        m_out.sourceText = m_upstream.label();
    } else {
        m_sampleDir = bundledMarketDir();
        m_out.builtIn = std::make_unique<BuiltInQuoteService>(m_sampleDir, BuiltInQuoteService::defaultOptions(),
                                                              socketPath, m_thread);
        // The label of unset upstream settings is the one shown for the sample data.
        m_out.sourceText = UpstreamSettings().label();
    }
    // builtInReady runs once the service's load has finished on its thread, whether it succeeded
    // or failed.
    connect(m_out.builtIn.get(), &BuiltInQuoteService::ready, this, &DownloaderServicesStart::builtInReady);
}

void DownloaderServicesStart::builtInReady()
{
    const BuiltInQuoteService& builtIn = *m_out.builtIn;
    // A provider that cannot be served records the problem, clears the flag and restarts over the
    // sample data; ready() waits for that second service, whose own result then goes through the
    // check below.
    if (m_tryingUpstream && !builtIn.isRunning()) {
        m_out.problems << m_upstream.shown(QStringLiteral("The data of %1 cannot be served: %2; the sample data is used")
                                               .arg(m_upstream.name(), builtIn.errorString()));
        m_tryingUpstream = false;
        // Stopped before the sample data's service starts on the same thread.
        m_out.builtIn.reset();
        startBuiltIn();
        return;
    }
    // A failed sample-data service is only recorded: finish still runs, and the endpoints that
    // needed it stay without a host.
    if (!builtIn.isRunning())
        m_out.problems << QStringLiteral("The built-in quote service could not start over \"%1\": %2")
                              .arg(m_sampleDir, builtIn.errorString());
    finish();
}

void DownloaderServicesStart::finish()
{
    ServiceHosts hosts = m_hosts;
    ServiceEndpoints& endpoints = m_out.endpoints;
    // When the service is running, its port fills the hosts left unset. An empty socket path
    // leaves localHost and localSocket unset, so requests use TCP.
    if (m_out.builtIn && m_out.builtIn->isRunning()) {
        hosts = hosts.withBuiltIn(m_out.builtIn->port());
        if (!m_out.builtIn->localPath().isEmpty()) {
            // Built from empty hosts, so localHost is the built-in service's own quote authority
            // whatever services.ini sets.
            endpoints.localHost = ServiceHosts().withBuiltIn(m_out.builtIn->port()).quote.authority();
            endpoints.localSocket = m_out.builtIn->localPath();
        }
    } else {
        // Without a running built-in service, history is asked in blocks again.
        endpoints.wholeRanges = false;
    }
    // Example: with every host set in services.ini there is no built-in service, and the text
    // becomes "Data: " followed by the history authority.
    if (!hosts.needsBuiltIn() && !m_out.builtIn)
        m_out.sourceText = QStringLiteral("Data: %1").arg(hosts.history.authority());
    endpoints.quote = hosts.quote.authority();
    endpoints.index = hosts.index.authority();
    endpoints.history = hosts.history.authority();
    // Set before the signal, so slots connected to ready() already see isReady() as true.
    m_ready = true;
    emit ready();
}

void DownloaderServicesStart::waitUntilReady()
{
    // While the built-in service loads, this blocks on it. Its ready() calls builtInReady at once,
    // which may start the sample-data service, and the loop then waits for that one. With no
    // service left to wait for, finish is called directly.
    while (!m_ready) {
        if (m_out.builtIn && !m_out.builtIn->isReady())
            m_out.builtIn->waitUntilReady();   // its ready() moves this start on at once
        else
            finish();
    }
}

// No thread is passed, so the start makes its own; the services are moved out so the built-in
// service outlives the local start object.
DownloaderServices startDownloaderServices(const QString& dataRoot)
{
    DownloaderServicesStart start(dataRoot);
    start.waitUntilReady();
    return start.takeServices();
}
