#pragma once

#include "MarketCsv.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

class QTcpServer;
class QTcpSocket;

// A market-data provider on 127.0.0.1 for tests and benchmarks, over HTTP or HTTPS,
// speaking the documented formats:
//   /tiingo/daily/SYM/prices?startDate=&endDate=   JSON days (token header required)
//   /tiingo/daily/SYM                               company JSON
//   /iex/SYM                                        latest price JSON
//   /csv/SYM?from=&to=&key=TOKEN                    Date,Open,High,Low,Close,Volume,Adj Close
// A scripted failure answers the next request(s) instead: 401, 404, 429 with Retry-After,
// a web page with status 200, a cut reply (Content-Length larger than what is sent), or
// silence (the request is never answered).
class UpstreamStandIn : public QObject {
    Q_OBJECT
public:
    enum class Failure { None, Unauthorized, NotFound, TooMany, WebPage, Cut, Silence };

    struct Day {
        PriceRow row;          // raw prices; adjusted = raw * adjFactor
        double adjFactor = 1;
        double divCash = 0;
        double splitFactor = 1;
    };

    // `https`: a throw-away certificate for 127.0.0.1 and localhost is made with the
    // openssl program; caFile() names it.
    explicit UpstreamStandIn(bool https = false, QObject* parent = nullptr);
    ~UpstreamStandIn() override;

    bool isListening() const;
    QString errorString() const { return m_error; }
    quint16 port() const;
    // "http://127.0.0.1:PORT" or "https://localhost:PORT".
    QString base() const;
    QString caFile() const { return m_caFile; }

    QString token = QStringLiteral("test-token");
    // Symbols and their days, oldest first.
    QHash<QString, QList<Day>> days;
    QHash<QString, QPair<QString, QString>> companies;   // name, exchange
    QHash<QString, QByteArray> latest;                   // the whole JSON reply body

    // The next `count` requests get `failure`.
    void failNext(Failure failure, int count = 1, int retryAfter = 60);

    // What was asked: the request targets, in order, and how many of each kind.
    QList<QByteArray> targets;
    QList<QByteArray> authorizations;
    int historyRequests() const;
    int requestsOf(const QByteArray& prefix) const;

    // `count` weekdays of rising prices from `first`, for `symbol`.
    void addWeekdays(const QString& symbol, const QDate& first, int count, double start = 20);

private:
    void serve(QTcpSocket* socket);
    QByteArray answer(const QByteArray& head, bool& silent, bool& cut);

    QTcpServer* m_server = nullptr;
    QTemporaryDir m_dir;
    QString m_caFile;
    QString m_error;
    bool m_https = false;
    QList<QPair<Failure, int>> m_failures;   // failure, retry-after
};
