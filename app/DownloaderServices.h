#pragma once

#include "RequestUrl.h"

#include <QString>
#include <QStringList>

#include <memory>

class BuiltInQuoteService;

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

DownloaderServices startDownloaderServices(const QString& dataRoot);
