#pragma once

#include "MarketCsv.h"
#include "UpstreamSettings.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVector>

// The requests a provider is sent and what its replies mean; no sockets involved.
//
// tiingo (a token, sent as "Authorization: Token ..."):
//   history  GET {base}/tiingo/daily/{symbol}/prices?startDate=YYYY-MM-DD&endDate=YYYY-MM-DD
//            a JSON array of {date, open, high, low, close, volume, adjOpen, adjHigh,
//            adjLow, adjClose, adjVolume, divCash, splitFactor}
//   company  GET {base}/tiingo/daily/{symbol}: {ticker, name, exchangeCode, ...}
//   latest   GET {base}/iex/{symbol}: a JSON array of {last, open, high, low, prevClose,
//            volume, timestamp, ...}
// csv: the history template with {symbol} (cased and suffixed as set), {from} and {to}
//   (yyyy-mm-dd) and {token}; the reply is read by the market-data CSV reader. It has no
//   company or latest-price request.

enum class UpstreamKind { History, Company, Latest };

struct UpstreamRequest {
    UpstreamKind kind = UpstreamKind::History;
    QString symbol;     // as the program writes it, upper case
    QUrl url;           // may hold the token (a csv template); show it through shownUrl()
    bool tokenHeader = false;   // send "Authorization: Token ..."
};

// The requests of a source; an empty URL when the source has no such request.
UpstreamRequest historyRequest(const UpstreamSettings& s, const QString& symbol, const QDate& from,
                               const QDate& to);
UpstreamRequest companyRequest(const UpstreamSettings& s, const QString& symbol);
UpstreamRequest latestRequest(const UpstreamSettings& s, const QString& symbol);
// The URL as it may be written to a log or shown: the token replaced.
QString shownUrl(const UpstreamSettings& s, const QUrl& url);

// What came back for a request, as the network layer saw it.
struct UpstreamReply {
    int status = 0;                 // HTTP status; 0 when none arrived
    QByteArray contentType;
    QByteArray body;
    bool timedOut = false;          // no whole reply within the time-out
    bool cut = false;               // the connection ended before the reply was whole
    QString networkError;           // any other failure to reach the source, in words
    int retryAfterSeconds = -1;     // a 429's Retry-After, -1 when absent
};

enum class UpstreamError {
    None,
    Refused,         // 401, 403: the token
    UnknownSymbol,   // 404
    RateLimited,     // 429
    TimedOut,
    WebPage,         // HTML where data was expected
    Cut,             // the reply ended early
    Unreadable,      // not the data format expected
    Unreachable,     // no connection, a certificate refused, another status
};

struct UpstreamProblem {
    UpstreamError error = UpstreamError::None;
    QString words;                  // for the status strip and the service's log
    int retryAfterSeconds = -1;

    bool ok() const { return error == UpstreamError::None; }
};

// Classifies a reply before its body is read: a status, a time-out, a web page.
UpstreamProblem checkReply(const UpstreamSettings& s, const UpstreamRequest& request, const UpstreamReply& reply);

// A history reply read: its rows oldest first, in the basis the settings ask for.
struct UpstreamHistory {
    QVector<PriceRow> rows;
    QStringList splits;          // "4:1 on 8/31/2020", oldest first
    bool adjustmentEvent = false;   // a dividend or a split in the rows (older adjusted prices change)
};

// Reads a history reply's body; a problem when it cannot be read whole.
UpstreamProblem readHistory(const UpstreamSettings& s, const UpstreamRequest& request, const QByteArray& body,
                            UpstreamHistory& out);

struct UpstreamCompany {
    QString name;
    QString exchange;
};
UpstreamProblem readCompany(const UpstreamSettings& s, const UpstreamRequest& request, const QByteArray& body,
                            UpstreamCompany& out);

// A latest price, New York time.
struct UpstreamLatest {
    QDate date;
    QTime time;
    double open = 0, high = 0, low = 0, last = 0, previousClose = 0;
    qint64 volume = 0;
};
UpstreamProblem readLatest(const UpstreamSettings& s, const UpstreamRequest& request, const QByteArray& body,
                           UpstreamLatest& out);

// The one place a price CSV from elsewhere (a provider, another quote service) is read:
// with the market-data CSV reader (parsePriceCsv).
PriceTable readPriceReply(const QByteArray& body);

// The first day of a new symbol's history: `weekdays` weekdays before `today`.
QDate historyStart(const QDate& today, int weekdays = kUpstreamHistoryWeekdays);
