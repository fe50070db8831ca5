/*
 * Serves, on a local port over HTTP or HTTPS, the request shapes the program sends for daily
 * history (JSON under /tiingo/.../prices or CSV under /csv/), company details and latest quotes,
 * answering from the data a test places in `days`, `companies` and `latest`. serve attaches each
 * accepted socket, collects bytes until the end of the request head, and passes the head to
 * answer. answer records the target and the Authorization value, then either plays the next
 * failure queued by failNext or checks the token and builds the reply. Tests read the recorded
 * targets back through historyRequests and requestsOf.
 */
#include "UpstreamStandIn.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// Every reply carries Connection: close. A non-negative claimedLength lets Content-Length announce
// more bytes than the body holds.
QByteArray reply(int status, const QByteArray& reason, const QByteArray& type, const QByteArray& body,
                 const QByteArray& extra = QByteArray(), qsizetype claimedLength = -1)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type
        + "\r\nContent-Length: " + QByteArray::number(claimedLength >= 0 ? claimedLength : body.size())
        + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

QByteArray json(const QJsonDocument& doc) { return doc.toJson(QJsonDocument::Compact); }

} // namespace

UpstreamStandIn::UpstreamStandIn(bool https, QObject* parent) : QObject(parent), m_https(https)
{
    if (https) {
        const QString cert = m_dir.filePath(QStringLiteral("cert.pem"));
        const QString key = m_dir.filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), cert});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            m_error = QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
            return;
        }
        QFile certFile(cert), keyFile(key);
        certFile.open(QIODevice::ReadOnly);
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certFile.readAll(), QSsl::Pem));
        tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem));
        auto* server = new QSslServer(this);
        server->setSslConfiguration(tls);
        m_server = server;
        // The certificate also serves as the CA file, so a client that loads it will accept this
        // server.
        m_caFile = cert;
    } else {
        m_server = new QTcpServer(this);
    }
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // The loop drains every waiting connection, because one signal can stand for several of
        // them.
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    // Port 0 lets the system pick a free port, which port() reports.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        m_error = m_server->errorString();
}

UpstreamStandIn::~UpstreamStandIn() = default;

bool UpstreamStandIn::isListening() const { return m_server && m_server->isListening(); }

quint16 UpstreamStandIn::port() const { return m_server ? m_server->serverPort() : 0; }

QString UpstreamStandIn::base() const
{
    // HTTPS uses the name localhost so that it matches the certificate; HTTP uses the address
    // directly.
    return m_https ? QStringLiteral("https://localhost:%1").arg(port()) : QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void UpstreamStandIn::failNext(Failure failure, int count, int retryAfter)
{
    // Appends `count` copies in order, and answer takes them one per request from the front of the
    // queue.
    for (int i = 0; i < count; ++i)
        m_failures.append({failure, retryAfter});
}

int UpstreamStandIn::historyRequests() const
{
    int n = 0;
    for (const QByteArray& t : targets)
        n += (t.startsWith("/tiingo/daily/") && t.contains("/prices")) || t.startsWith("/csv/");
    return n;
}

int UpstreamStandIn::requestsOf(const QByteArray& prefix) const
{
    int n = 0;
    for (const QByteArray& t : targets)
        n += t.startsWith(prefix);
    return n;
}

void UpstreamStandIn::addWeekdays(const QString& symbol, const QDate& first, int count, double start)
{
    QList<Day>& list = days[symbol];
    QDate d = first;
    // `i` advances only on weekdays, so exactly `count` weekday rows are appended after any rows
    // already in the list. Example: start 10 gives a first row with close 10, open 9.5, high 11,
    // low 8.5 and volume 100000, and each later close is 0.01 higher.
    for (int i = 0; i < count; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        Day day;
        day.row.day = int(d.toJulianDay());
        day.row.close = start + 0.01 * i;
        day.row.open = day.row.close - 0.5;
        day.row.high = day.row.close + 1;
        day.row.low = day.row.open - 1;
        day.row.volume = 100000 + i;
        day.row.adjClose = day.row.close;
        list.append(day);
        ++i;
    }
}

void UpstreamStandIn::serve(QTcpSocket* socket)
{
    // The buffer belongs to the socket and is freed when the socket is destroyed, and the socket
    // is deleted once it disconnects.
    auto* buffer = new QByteArray;
    connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    const auto onReady = [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        // Waits for the blank line that ends the head; any request body is ignored, and clearing
        // the buffer means one answer per head.
        if (end < 0)
            return;
        const QByteArray head = buffer->left(end);
        buffer->clear();
        bool silent = false, cut = false;
        const QByteArray out = answer(head, silent, cut);
        if (silent)
            return;   // never answered; the client gives up
        socket->write(out);
        socket->flush();
        // abort drops the connection at once, so the client receives fewer bytes than
        // Content-Length announced.
        if (cut)
            socket->abort();   // the rest never comes
        else
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::readyRead, this, onReady);
    // Bytes that arrived before readyRead was connected would otherwise wait for more data that
    // may never come.
    if (socket->bytesAvailable() > 0)
        onReady();
}

QByteArray UpstreamStandIn::answer(const QByteArray& head, bool& silent, bool& cut)
{
    const QList<QByteArray> lines = head.split('\n');
    // The target is the second word of the request line, e.g. "/iex/abc" from "GET /iex/abc
    // HTTP/1.1". The Authorization header is matched in any case, and its value starts after the
    // 14 characters of "authorization:".
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QByteArray target = requestLine.value(1);
    QByteArray authorization;
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("authorization:"))
            authorization = line.mid(14).trimmed();
    // Recorded before any failure is played, so failed requests are counted too.
    targets.append(target);
    authorizations.append(authorization);

    if (!m_failures.isEmpty()) {
        const auto [failure, retryAfter] = m_failures.takeFirst();
        switch (failure) {
        case Failure::Unauthorized:
            return reply(401, "Unauthorized", "application/json", R"({"detail":"Invalid token."})");
        case Failure::NotFound:
            return reply(404, "Not Found", "application/json", R"({"detail":"Error: Ticker not found"})");
        case Failure::TooMany:
            return reply(429, "Too Many Requests", "text/plain", "slow down",
                         "Retry-After: " + QByteArray::number(retryAfter) + "\r\n");
        case Failure::WebPage:
            return reply(200, "OK", "text/html; charset=utf-8",
                         "<!DOCTYPE html><html><head><title>Just a moment...</title></head>"
                         "<body>Checking your browser</body></html>");
        case Failure::Cut: {
            cut = true;
            const QByteArray body = "[{\"date\":\"2020-01-02T00:00:00.000Z\",\"close\":1";
            return reply(200, "OK", "application/json", body, QByteArray(), body.size() + 500);
        }
        case Failure::Silence:
            silent = true;
            return QByteArray();
        case Failure::None:
            break;
        }
    }

    const qsizetype mark = target.indexOf('?');
    // Only the path part is percent-decoded; the query is parsed separately.
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(mark < 0 ? target : target.left(mark)));
    const QUrlQuery query(QString::fromUtf8(mark < 0 ? QByteArray() : target.mid(mark + 1)));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    const bool csv = parts.value(0) == QLatin1String("csv");
    // JSON paths need the header "Token <token>", while CSV paths need the token in the `key`
    // query item.
    if (!csv && authorization != "Token " + token.toUtf8())
        return reply(401, "Unauthorized", "application/json", R"({"detail":"Invalid token."})");
    if (csv && query.queryItemValue(QStringLiteral("key")) != token)
        return reply(401, "Unauthorized", "text/plain", "bad key");

    QString symbol;
    enum { History, Company, Latest } kind = History;
    // Routing examples: "/csv/abc.us" is CSV history for ABC, "/tiingo/daily/abc/prices" is JSON
    // history, "/tiingo/daily/abc" is company details and "/iex/abc" is the latest quote.
    if (csv && parts.size() == 2) {
        symbol = parts[1];
    } else if (parts.size() == 4 && parts[0] == QLatin1String("tiingo") && parts[3] == QLatin1String("prices")) {
        symbol = parts[2];
    } else if (parts.size() == 3 && parts[0] == QLatin1String("tiingo")) {
        symbol = parts[2];
        kind = Company;
    } else if (parts.size() == 2 && parts[0] == QLatin1String("iex")) {
        symbol = parts[1];
        kind = Latest;
    } else {
        return reply(404, "Not Found", "text/plain", "no such path");
    }
    symbol = symbol.toUpper();
    if (csv && symbol.endsWith(QLatin1String(".US")))
        symbol.chop(3);
    // Every kind needs the symbol in `days`, including company and latest requests.
    if (!days.contains(symbol))
        return reply(404, "Not Found", "application/json", R"({"detail":"Error: Ticker not found"})");

    if (kind == Company) {
        // A symbol absent from `companies` gets the name "<symbol> Inc" on NASDAQ.
        const auto c = companies.value(symbol, {symbol + QStringLiteral(" Inc"), QStringLiteral("NASDAQ")});
        QJsonObject o{{"ticker", symbol.toLower()}, {"name", c.first}, {"exchangeCode", c.second},
                      {"startDate", "2000-01-03"}, {"endDate", "2026-12-11"}, {"description", "A company."}};
        return reply(200, "OK", "application/json", json(QJsonDocument(o)));
    }
    if (kind == Latest) {
        // The stored latest bytes are sent as they stand; without an entry the reply is an empty
        // JSON array.
        if (!latest.contains(symbol))
            return reply(200, "OK", "application/json", "[]");
        return reply(200, "OK", "application/json", latest.value(symbol));
    }

    // A missing or unparsable date leaves that side unbounded; both bounds are inclusive.
    const QDate from = QDate::fromString(query.queryItemValue(csv ? QStringLiteral("from") : QStringLiteral("startDate")), Qt::ISODate);
    const QDate to = QDate::fromString(query.queryItemValue(csv ? QStringLiteral("to") : QStringLiteral("endDate")), Qt::ISODate);
    QJsonArray array;
    QByteArray text = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    for (const Day& d : std::as_const(days[symbol])) {
        const QDate date = d.row.date();
        if ((from.isValid() && date < from) || (to.isValid() && date > to))
            continue;
        // adjFactor scales the prices and divides the volume. In CSV only the last column carries
        // it, e.g. a factor of 0.5 turns close 20 into an adjusted 10.
        const double f = d.adjFactor;
        if (csv) {
            text += date.toString(Qt::ISODate).toLatin1() + ',' + QByteArray::number(d.row.open) + ','
                + QByteArray::number(d.row.high) + ',' + QByteArray::number(d.row.low) + ','
                + QByteArray::number(d.row.close) + ',' + QByteArray::number(d.row.volume) + ','
                + QByteArray::number(d.row.close * f) + '\n';
            continue;
        }
        array.append(QJsonObject{{"date", date.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000Z")},
                                 {"open", d.row.open}, {"high", d.row.high}, {"low", d.row.low},
                                 {"close", d.row.close}, {"volume", double(d.row.volume)},
                                 {"adjOpen", d.row.open * f}, {"adjHigh", d.row.high * f},
                                 {"adjLow", d.row.low * f}, {"adjClose", d.row.close * f},
                                 {"adjVolume", double(d.row.volume) / f}, {"divCash", d.divCash},
                                 {"splitFactor", d.splitFactor}});
    }
    if (csv)
        return reply(200, "OK", "text/csv", text);
    return reply(200, "OK", "application/json", json(QJsonDocument(array)));
}
