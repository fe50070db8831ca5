/*
 * Runs one trial fetch for the Data Source window and reports it to a Done callback as a success
 * flag and text. A provider trial goes through a fresh UpstreamFetcher and reads the reply by the
 * provider's settings. A history-host trial sends a table.csv query through a network manager made
 * on first use and reads the body as a price reply. Both ask for the fourteen days up to `today`
 * and end in rowsText when they succeed.
 */
#include "DataSourceTrial.h"

#include "ReplyFormat.h"
#include "UpstreamFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Length of the window asked for, ending on `today`; the text for an empty provider answer calls
// it two weeks.
constexpr int kTrialDays = 14;
// A history-host request still running after this many milliseconds is aborted.
constexpr int kHostTimeoutMs = 15000;

} // namespace

DataSourceTrial::DataSourceTrial(QObject* parent) : QObject(parent) {}

DataSourceTrial::~DataSourceTrial() = default;

QString DataSourceTrial::rowsText(const QVector<PriceRow>& rows, int most)
{
    QStringList lines;
    // Walks back from the end of `rows` and stops after `most` lines: with 20 rows and the default
    // 10, rows 19 down to 10 are shown, the last row first.
    for (int i = int(rows.size()) - 1; i >= 0 && lines.size() < most; --i) {
        const PriceRow& r = rows[i];
        lines << QStringLiteral("%1  %2  %3  %4  %5  %6")
                     .arg(r.date().toString(Qt::ISODate), priceText(r.open), priceText(r.high), priceText(r.low),
                          priceText(r.close))
                     .arg(r.volume);
    }
    return lines.join(QLatin1Char('\n'));
}

void DataSourceTrial::tryProvider(const UpstreamSettings& settings, const QString& symbol, const QDate& today,
                                  Done done)
{
    // Deleting the previous fetcher leaves only the latest provider trial holding one.
    delete m_fetcher;
    m_fetcher = new UpstreamFetcher(settings, this);
    QString error;
    // A fetcher that is not ready reports through `done` at once, before this call returns.
    if (!m_fetcher->ready(&error)) {
        done(false, settings.shown(error));
        return;
    }
    const UpstreamRequest request = historyRequest(settings, symbol.trimmed().toUpper(), today.addDays(-kTrialDays), today);
    // The callback copies settings, request and done rather than holding `this`; every failure
    // text passes through settings.shown.
    m_fetcher->fetch(request, [settings, request, done](const UpstreamReply& reply) {
        UpstreamProblem p = checkReply(settings, request, reply);
        UpstreamHistory history;
        if (p.ok())
            p = readHistory(settings, request, reply.body, history);
        if (!p.ok()) {
            done(false, settings.shown(p.words));
            return;
        }
        if (history.rows.isEmpty()) {
            done(false, QStringLiteral("%1 sent no prices for %2 in the last two weeks").arg(settings.name(), request.symbol));
            return;
        }
        done(true, rowsText(history.rows));
    });
}

void DataSourceTrial::tryHistoryHost(const ServiceEndpoint& history, const QString& symbol, const QDate& today,
                                     Done done)
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    const QDate from = today.addDays(-kTrialDays);
    // The month fields a and d get month() - 1, so March is sent as 2.
    const QString path = QStringLiteral("/table.csv?a=%1&b=%2&c=%3&d=%4&e=%5&f=%6&s=%7&y=0&g=d&ignore=.csv")
                             .arg(from.month() - 1)
                             .arg(from.day())
                             .arg(from.year())
                             .arg(today.month() - 1)
                             .arg(today.day())
                             .arg(today.year())
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(symbol.trimmed().toUpper())));
    QNetworkReply* reply = m_network->get(QNetworkRequest(QUrl(QStringLiteral("http://") + history.authority() + path)));
    // The reply is the timer's context, so a reply already deleted is never aborted.
    QTimer::singleShot(kHostTimeoutMs, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::finished, this, [reply, done, host = history.authority()] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // No HTTP status means no response came back, as after a failed connection or the abort
        // above.
        if (status == 0) {
            done(false, QStringLiteral("%1 could not be reached: %2").arg(host, reply->errorString()));
            return;
        }
        const QByteArray body = reply->readAll();
        const PriceTable table = readPriceReply(body);
        if (status != 200 || !table.error.isEmpty() || table.rows.isEmpty()) {
            done(false, QStringLiteral("%1 answered with status %2 and no prices").arg(host).arg(status));
            return;
        }
        done(true, rowsText(table.rows));
    });
}
