#pragma once

#include "DownloadRequest.h"

#include <QByteArray>
#include <QString>

// The three services the downloader talks to, each "host" or "host:port" (port 80
// when absent).
struct ServiceEndpoints {
    QString quote;    // quotes of ordinary symbols, and details
    QString index;    // quotes of index symbols (those containing "^")
    QString history;  // daily price history
    // The built-in service's Unix socket and the host that stands for it in URLs:
    // requests to `localHost` go through `localSocket`, which only this user can open,
    // so other programs on the machine cannot crowd the program out. Empty: every host
    // is reached over TCP.
    QString localHost;
    QString localSocket;
    // The history service answers any range of days in one reply (the built-in
    // service): history is asked for as one request per missing stretch instead of
    // three-month blocks.
    bool wholeRanges = false;
};

// Field lists sent to the quote service.
inline constexpr char kQuoteFields[] = "s0d1t1o0h0g0l1v0c1p2t5b1a3l9c6p4";
inline constexpr char kIndexQuoteFields[] = "s0d1t1o0h0g0l1v0c1p2";
inline constexpr char kDetailsFields[] = "sd1t1ohgl1vc1p2nj2xkja2j1redyqr1t2";

// A symbol as it goes into a query: everything but letters, digits and "-._~" is
// percent-encoded, so a symbol can neither add keys to the query nor leave the path.
QString queryTicker(const QString& ticker);

// The path and query of a request ("/d/table.csv?s=..." or "/table.csv?a=..."), or an
// empty text for an unknown type. A history request asks for the days from its First
// to its Date, or without a First for the three months that end on its Date.
QString requestPath(const DownloadRequest& req);
// The first day a history request asks for: its First, or three months before its Date.
int historyRequestStart(const DownloadRequest& req);
// "http://" + the request's host + its path; empty for an unknown type.
QString requestUrl(const DownloadRequest& req, const ServiceEndpoints& hosts);

// The URL split as the client sees it: the URL is trimmed and loses a leading
// "http://" (in any case); the host is the text before the first "/" (all of it when
// there is none) and the path the text after it.
QString HostFromUrl(const QString& url);
QString PathFromUrl(const QString& url);

// The request text sent for `url`: an HTTP/1.0 GET of "/" + path with two Accept lines,
// "Connection: Close" and the blank line, as 8-bit characters. No other header is sent.
QByteArray BuildGetRequest(const QString& url);
