// tarnbeck-quoted: the quote service on its own.
//   tarnbeck-quoted --data DIR [--listen ADDR] [--port N] [--replay] [--timeout SECONDS]
//   tarnbeck-quoted --upstream tiingo|csv [--token T] [--base URL] [--history URL]
//                   [--cache DIR] [--ca-file F] [--listen ADDR] [--port N]
// Prints the address it listens on ("127.0.0.1:8580") as its first line.

#include "ConnectionLimits.h"
#include "HostPort.h"
#include "ProgramVersion.h"
#include "QuoteService.h"
#include "ServiceHosts.h"
#include "UpstreamSettings.h"

#include "AppFolders.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>

#include <cstdio>

// Parses the options, merges them over services.ini into one UpstreamSettings, checks every value,
// then loads and starts the QuoteService and runs the event loop; any failure ends with exit code
// 1 and a one-line message on stderr.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarnbeck-quoted"));
    QCoreApplication::setApplicationVersion(QLatin1String(kProgramVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Answers quote, details and history requests over HTTP from a folder of "
                       "market data (one SYMBOL.csv per symbol, and symbols.csv)."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("The market-data folder (default: the bundled sample data)."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption listenOption(QStringLiteral("listen"),
                                          QStringLiteral("The address to listen on (default 127.0.0.1)."),
                                          QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The port to listen on, 0 for any free one (default 8580)."),
                                        QStringLiteral("N"), QStringLiteral("8580"));
    const QCommandLineOption replayOption(QStringLiteral("replay"),
                                          QStringLiteral("Move the data forward so that it ends today and "
                                                         "today's prices move through the New York session."));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
                                           QStringLiteral("Seconds a client has to send its request (default 10)."),
                                           QStringLiteral("SECONDS"), QStringLiteral("10"));
    const QCommandLineOption upstreamOption(
        QStringLiteral("upstream"),
        QStringLiteral("Serve a provider's data, fetched and cached: tiingo or csv (default: the [upstream] "
                       "section of services.ini in the data root, when --data is not given)."),
        QStringLiteral("NAME"));
    const QCommandLineOption tokenOption(QStringLiteral("token"),
                                         QStringLiteral("The provider's token (default: services.ini, then "
                                                        "the environment variable TARNBECK_TOKEN)."),
                                         QStringLiteral("T"));
    const QCommandLineOption baseOption(QStringLiteral("base"),
                                        QStringLiteral("The provider's address, to point at a proxy or a test service."),
                                        QStringLiteral("URL"));
    const QCommandLineOption historyOption(QStringLiteral("history"),
                                           QStringLiteral("csv: the history URL template with {symbol}, {from}, "
                                                          "{to} and {token}."),
                                           QStringLiteral("URL"));
    const QCommandLineOption cacheOption(QStringLiteral("cache"),
                                         QStringLiteral("Where fetched data is kept (default: Upstream in the data root)."),
                                         QStringLiteral("DIR"));
    const QCommandLineOption caFileOption(QStringLiteral("ca-file"),
                                          QStringLiteral("An extra certificate authority (PEM) for HTTPS."),
                                          QStringLiteral("F"));
    parser.addOptions({dataOption, listenOption, portOption, replayOption, timeoutOption, upstreamOption, tokenOption,
                       baseOption, historyOption, cacheOption, caFileOption});
    // QCommandLineParser::process handles --help and --version itself and exits on an unknown
    // option or a missing value, so the code below only sees parsed options.
    parser.process(app);

    // Returns 1 so that `return fail(...)` both reports and ends main with a failing exit code;
    // messages carry the program name as prefix.
    const auto fail = [](const QString& message) {
        std::fprintf(stderr, "tarnbeck-quoted: %s\n", qPrintable(message));
        return 1;
    };
    // Only the first stray argument is named, even when there are several.
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));

    // The provider: services.ini's [upstream] unless a folder is named, then the options.
    QStringList problems;
    UpstreamSettings upstream;
    // services.ini in the default data root is read only when --data is absent, so a named folder
    // is never overridden by the file's [upstream] section.
    if (!parser.isSet(dataOption))
        upstream = readUpstreamSettings(defaultDataRoot(), &problems);
    // The options are written out as ini text and run through the same parser as services.ini, so
    // they get the same checks; e.g. --upstream csv --history URL becomes
    // "[upstream]\nsource=csv\nhistory=URL\n". With --history alone, source= is left empty.
    if (parser.isSet(upstreamOption) || parser.isSet(historyOption)) {
        QString ini = QStringLiteral("[upstream]\nsource=%1\n").arg(parser.value(upstreamOption));
        if (parser.isSet(historyOption))
            ini += QStringLiteral("history=%1\n").arg(parser.value(historyOption));
        QStringList givenProblems;
        const UpstreamSettings given = parseUpstreamSettings(ini, &givenProblems);
        if (!given.isSet())
            return fail(givenProblems.join(QStringLiteral("; ")));
        // Only the source and, when given, the template are taken over, so a token, base or cache
        // folder read from services.ini stays in force.
        upstream.source = given.source;
        if (parser.isSet(historyOption))
            upstream.historyTemplate = given.historyTemplate;
    }
    // Token and base are trimmed; the CA file and cache paths are taken as typed.
    if (parser.isSet(tokenOption))
        upstream.token = parser.value(tokenOption).trimmed();
    if (parser.isSet(baseOption))
        upstream.base = parser.value(baseOption).trimmed();
    if (parser.isSet(caFileOption))
        upstream.caFile = parser.value(caFileOption);
    // The cache falls back to the Upstream folder of the default data root only when neither the
    // option nor services.ini set one.
    if (parser.isSet(cacheOption))
        upstream.cacheDir = parser.value(cacheOption);
    else if (upstream.cacheDir.isEmpty())
        upstream.cacheDir = upstreamCacheDir(defaultDataRoot());
    // Problems in services.ini are warnings only; each goes through upstream.shown() before
    // printing, as the final error does.
    for (const QString& problem : std::as_const(problems))
        std::fprintf(stderr, "tarnbeck-quoted: %s\n", qPrintable(upstream.shown(problem)));
    // Checked after every source of settings has been merged, so a token from any of them
    // satisfies it.
    if (upstream.source == UpstreamSource::Tiingo && upstream.token.isEmpty())
        return fail(QStringLiteral("tiingo needs a token: --token T, token= in services.ini or TARNBECK_TOKEN"));

    const QString dir = parser.isSet(dataOption) ? parser.value(dataOption) : bundledMarketDir();
    // An empty folder matters only when no upstream is set, since an upstream source serves from
    // its cache instead.
    if (!upstream.isSet() && dir.isEmpty())
        return fail(QStringLiteral("no market-data folder; name one with --data DIR"));
    QHostAddress address;
    // QHostAddress::setAddress parses numeric addresses only, so a host name such as "localhost"
    // is refused here.
    if (!address.setAddress(parser.value(listenOption)))
        return fail(QStringLiteral("\"%1\" is not an address").arg(parser.value(listenOption)));
    bool ok = false;
    const int port = parser.value(portOption).toInt(&ok);
    // Port 0 is accepted and lets the system pick a free port; the line printed at the end shows
    // the one actually bound.
    if (!ok || port < 0 || port > 65535)
        return fail(QStringLiteral("\"%1\" is not a port").arg(parser.value(portOption)));
    const double timeout = parser.value(timeoutOption).toDouble(&ok);
    // Fractions are allowed and the range is above 0 up to 3600; e.g. 2.5 gives timeoutMs 2500.
    if (!ok || timeout <= 0 || timeout > 3600)
        return fail(QStringLiteral("\"%1\" is not a time-out in seconds").arg(parser.value(timeoutOption)));

    // Every idle client holds a descriptor; the service is this process's only big user.
    raiseOpenFileLimit();
    QuoteServiceOptions options;
    // Replay moves local data forward in time, so it is dropped whenever a provider's data is
    // served.
    options.replay = parser.isSet(replayOption) && !upstream.isSet();
    options.timeoutMs = int(timeout * 1000);
    QuoteService service(options);
    const bool loaded = upstream.isSet() ? service.loadUpstream(upstream) : service.load(dir);
    // A load failure and a listen failure both end here with the service's own errorString.
    if (!loaded || !service.listen(address, quint16(port)))
        return fail(upstream.shown(service.errorString()));
    // Goes to stderr so that stdout's first line stays the address alone.
    if (upstream.isSet())
        std::fprintf(stderr, "tarnbeck-quoted: serving data from %s, cached in %s\n", qPrintable(upstream.name()),
                     qPrintable(upstream.cacheDir));

    // Uses the bound address and port from the service, not the option values.
    std::printf("%s\n", qPrintable(joinHostPort(service.address().toString(), service.port())));
    // stdout is block-buffered when piped, so without the flush a parent reading the first line
    // would wait until the buffer filled or the process ended.
    std::fflush(stdout);
    // The service lives on main's stack, so it serves for as long as the event loop runs.
    return app.exec();
}
