#pragma once

#include "RequestUrl.h"
#include "ServiceHosts.h"
#include "UpstreamSettings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class BuiltInQuoteService;
class QuoteServiceThread;

// The services the downloader talks to at this run: the hosts of services.ini in the
// data root, and for every host left unset the built-in quote service, started here on
// 127.0.0.1 over the provider of services.ini's [upstream] section (its data cached
// under the data root's Upstream folder) or, without one, over the bundled market data.
// The program's own requests to the built-in service go through its Unix socket
// kBuiltInSocketName in the data root (mode 0600), so that other programs connecting to
// 127.0.0.1 never take their places; a socket that cannot be made (a data root path too
// long for one) leaves them on TCP. History from the built-in service comes as one
// request per missing stretch (ServiceEndpoints::wholeRanges); an outside history
// service is asked in three-month blocks.
inline constexpr char kBuiltInSocketName[] = "quoted.sock";
struct DownloaderServices {
    ServiceEndpoints endpoints;
    std::unique_ptr<BuiltInQuoteService> builtIn;
    // What could not be read or started, one line each; empty when all went well.
    QStringList problems;
    // Where the data comes from, for the status strip: "Sample data (replayed)",
    // "Data: tiingo", "Data: quotes.example.net:80".
    QString sourceText;

    DownloaderServices();
    ~DownloaderServices();
    DownloaderServices(DownloaderServices&&) noexcept;
    DownloaderServices& operator=(DownloaderServices&&) noexcept;
};

// The start of the services above, without waiting: the constructor reads services.ini
// and hands the built-in service's load to its thread; ready() is emitted (queued) once
// every endpoint is known, the built-in service listening or failed (and, when the
// provider's data could not be served, the sample data's service tried after it).
// Until then the endpoints of services() name no host, only what they will say about
// history (wholeRanges), so that requests queued meanwhile are the ones the service
// answers best; its built-in service, when there is one, is still starting, and its
// problems and source text are not final.
//
// The built-in service runs on `thread` (a new one when null): a start made after an
// earlier one on the same thread was destroyed loads only once that one has stopped.
class DownloaderServicesStart : public QObject {
    Q_OBJECT
public:
    explicit DownloaderServicesStart(QString dataRoot, std::shared_ptr<QuoteServiceThread> thread = nullptr,
                                     QObject* parent = nullptr);
    ~DownloaderServicesStart() override;

    bool isReady() const { return m_ready; }
    // Blocks until ready; emits ready() here when it has not been emitted yet. For
    // programs without an event loop of their own, never the window thread.
    void waitUntilReady();
    const DownloaderServices& services() const { return m_out; }
    // The services, moved out: for a caller that keeps them beyond this object.
    DownloaderServices takeServices() { return std::move(m_out); }

signals:
    void ready();

private:
    void startBuiltIn();
    void builtInReady();
    void finish();

    QString m_root;
    std::shared_ptr<QuoteServiceThread> m_thread;
    ServiceHosts m_hosts;
    UpstreamSettings m_upstream;
    QString m_sampleDir;   // the sample data's folder, once its service is started
    bool m_tryingUpstream = false;
    bool m_ready = false;
    DownloaderServices m_out;
};

// The services started and waited for: for the command line and benchmarks.
DownloaderServices startDownloaderServices(const QString& dataRoot);
