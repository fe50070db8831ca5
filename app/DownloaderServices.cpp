#include "DownloaderServices.h"

#include "BuiltInQuoteService.h"
#include "ServiceHosts.h"
#include "UpstreamSettings.h"

#include <QDir>

DownloaderServices::DownloaderServices() = default;
DownloaderServices::~DownloaderServices() = default;
DownloaderServices::DownloaderServices(DownloaderServices&&) noexcept = default;
DownloaderServices& DownloaderServices::operator=(DownloaderServices&&) noexcept = default;

DownloaderServices startDownloaderServices(const QString& dataRoot)
{
    DownloaderServices out;
    ServiceHosts hosts = readServiceHosts(dataRoot);
    out.problems = hosts.problems;
    if (hosts.needsBuiltIn()) {
        // The program's own requests take the Unix socket in the data root, where other
        // programs on the machine cannot crowd them out; others use the TCP port.
        const QString socketPath = QDir(dataRoot).filePath(QString::fromLatin1(kBuiltInSocketName));
        QStringList upstreamProblems;
        const UpstreamSettings upstream = readUpstreamSettings(dataRoot, &upstreamProblems);
        for (const QString& problem : std::as_const(upstreamProblems))
            out.problems << upstream.shown(problem);
        if (upstream.isSet()) {
            out.builtIn = std::make_unique<BuiltInQuoteService>(upstream, BuiltInQuoteService::defaultOptions(),
                                                                socketPath);
            out.sourceText = upstream.label();
            if (!out.builtIn->isRunning()) {
                out.problems << upstream.shown(QStringLiteral("The data of %1 cannot be served: %2; the sample "
                                                              "data is used")
                                                   .arg(upstream.name(), out.builtIn->errorString()));
                out.builtIn.reset();
            }
        }
        if (!out.builtIn) {
            const QString dir = bundledMarketDir();
            out.builtIn = std::make_unique<BuiltInQuoteService>(dir, BuiltInQuoteService::defaultOptions(), socketPath);
            out.sourceText = UpstreamSettings().label();
            if (!out.builtIn->isRunning())
                out.problems << QStringLiteral("The built-in quote service could not start over \"%1\": %2")
                                    .arg(dir, out.builtIn->errorString());
        }
        if (out.builtIn->isRunning()) {
            // The built-in service answers any range of days in one reply.
            out.endpoints.wholeRanges = !hosts.history.isSet();
            hosts = hosts.withBuiltIn(out.builtIn->port());
            if (!out.builtIn->localPath().isEmpty()) {
                out.endpoints.localHost = ServiceHosts().withBuiltIn(out.builtIn->port()).quote.authority();
                out.endpoints.localSocket = out.builtIn->localPath();
            }
        }
    }
    if (!hosts.needsBuiltIn() && !out.builtIn)
        out.sourceText = QStringLiteral("Data: %1").arg(hosts.history.authority());
    out.endpoints.quote = hosts.quote.authority();
    out.endpoints.index = hosts.index.authority();
    out.endpoints.history = hosts.history.authority();
    return out;
}
