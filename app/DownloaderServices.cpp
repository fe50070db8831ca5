#include "DownloaderServices.h"

#include "BuiltInQuoteService.h"
#include "ServiceHosts.h"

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
        const QString dir = bundledMarketDir();
        // The program's own requests take the Unix socket in the data root, where other
        // programs on the machine cannot crowd them out; others use the TCP port.
        out.builtIn = std::make_unique<BuiltInQuoteService>(dir, BuiltInQuoteService::defaultOptions(),
                                                            QDir(dataRoot).filePath(QString::fromLatin1(kBuiltInSocketName)));
        if (out.builtIn->isRunning()) {
            hosts = hosts.withBuiltIn(out.builtIn->port());
            if (!out.builtIn->localPath().isEmpty()) {
                out.endpoints.localHost = ServiceHosts().withBuiltIn(out.builtIn->port()).quote.authority();
                out.endpoints.localSocket = out.builtIn->localPath();
            }
        } else {
            out.problems << QStringLiteral("The built-in quote service could not start over \"%1\": %2")
                                .arg(dir, out.builtIn->errorString());
        }
    }
    out.endpoints.quote = hosts.quote.authority();
    out.endpoints.index = hosts.index.authority();
    out.endpoints.history = hosts.history.authority();
    return out;
}
