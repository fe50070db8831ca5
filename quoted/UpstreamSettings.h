#pragma once

#include "ServiceHosts.h"

#include <QString>
#include <QStringList>

// Where the quote service takes its market data from when it is not the bundled
// sample data: a provider on the network, read from the [upstream] section of
// services.ini in the data root (and from tarnbeck-quoted's options):
//
//     [upstream]
//     source=tiingo                  ; tiingo | csv
//     token=...                      ; or the environment variable TARNBECK_TOKEN
//     base=https://api.tiingo.com    ; only to point elsewhere: a proxy, a test service
//     ca_file=...                    ; an extra certificate authority, optional
//     prices=adjusted                ; adjusted | raw
//     history=https://.../{symbol}?from={from}&to={to}&key={token}   ; csv only
//     symbol_case=lower              ; csv only: lower | upper | as typed (empty)
//     symbol_suffix=.us              ; csv only
//     requests_per_hour=40
//     requests_per_day=800
//     timeout=15                     ; seconds
//
// The token is a secret: it is sent only as the header "Authorization: Token ..." (or
// where the csv template puts it) and never written into a log, a message or a URL
// that is shown (see UpstreamSettings::shown()).

enum class UpstreamSource {
    None,     // no upstream: the bundled sample data, replayed
    Tiingo,   // the documented end-of-day API, with a token
    Csv,      // any provider serving a daily CSV per symbol from a URL template
};

enum class PriceBasis {
    Adjusted,   // split- and dividend-adjusted prices
    Raw,        // the prices as traded
};

struct UpstreamSettings {
    UpstreamSource source = UpstreamSource::None;
    QString token;
    QString base = QStringLiteral("https://api.tiingo.com");
    QString caFile;
    PriceBasis prices = PriceBasis::Adjusted;
    QString historyTemplate;       // csv: the URL with {symbol}, {from}, {to}, {token}
    QString symbolCase;            // csv: "lower", "upper" or empty (as typed)
    QString symbolSuffix;          // csv: appended to the symbol, e.g. ".us"
    int requestsPerHour = 40;      // below the free tier's 50 an hour
    int requestsPerDay = 800;      // below the free tier's 1,000 a day
    int timeoutSeconds = 15;
    QString cacheDir;              // where fetched data is kept; empty: not set yet
    bool tokenFromEnvironment = false;   // the token came from TARNBECK_TOKEN

    bool isSet() const { return source != UpstreamSource::None; }
    // "tiingo", or for a csv template the host it names ("csv" when it names none).
    QString name() const;
    // What the status strip says about where data comes from.
    QString label() const;
    // `text` with every occurrence of the token replaced by "<token>", for logs and
    // messages.
    QString shown(const QString& text) const;
};

// The default number of weekdays of history fetched for a new symbol: the most a
// price file holds.
inline constexpr int kUpstreamHistoryWeekdays = 6001;

// Reads the [upstream] section of a services.ini text; `problems` receives one line per
// value that could not be read. The token falls back to TARNBECK_TOKEN when the file
// gives none.
UpstreamSettings parseUpstreamSettings(const QString& iniText, QStringList* problems = nullptr);

// Reads services.ini in `dataRoot` (no upstream when the file is absent or unreadable);
// the cache folder is `dataRoot`/Upstream.
UpstreamSettings readUpstreamSettings(const QString& dataRoot, QStringList* problems = nullptr);

// The cache folder under a data root.
QString upstreamCacheDir(const QString& dataRoot);

// The whole text of a services.ini holding `hosts` (only the endpoints that are set)
// and `upstream` (only when it is set). A token that came from the environment is not
// written.
QString servicesIniText(const ServiceHosts& hosts, const UpstreamSettings& upstream);

// Replaces services.ini in `dataRoot` with servicesIniText(): the old file stays as it
// was when the new one cannot be written whole. False with `error` on failure.
bool writeServicesIni(const QString& dataRoot, const ServiceHosts& hosts, const UpstreamSettings& upstream,
                      QString* error = nullptr);
