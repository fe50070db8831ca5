/*
 * Turns an UpstreamRequest into one HTTP GET and turns the network reply into an UpstreamReply for
 * the caller's callback. The constructor checks the ca_file once and leaves the fetcher not ready
 * when the file yields no certificate; fetch() then answers every request with that error instead
 * of sending it. Each reply carries its own single-shot timer and a size check. Its finished
 * handler records the status, headers and body, and marks as cut any 2xx reply that ended on a
 * network error or without a delimited end.
 */
#include "UpstreamFetcher.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace {

constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;

// Reads a Retry-After value as whole seconds or as an HTTP date. A date in the past gives 0, and
// anything else gives -1.
int retryAfter(const QByteArray& value)
{
    bool ok = false;
    const int seconds = value.trimmed().toInt(&ok);
    if (ok && seconds >= 0)
        return seconds;
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(value.trimmed()), Qt::RFC2822Date);
    if (when.isValid())
        return int(std::max<qint64>(0, QDateTime::currentDateTimeUtc().secsTo(when)));
    return -1;
}

} // namespace

UpstreamFetcher::UpstreamFetcher(const UpstreamSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_network(new QNetworkAccessManager(this))
{
    if (!m_settings.caFile.isEmpty()) {
        QFile file(m_settings.caFile);
        QList<QSslCertificate> extra;
        if (file.open(QIODevice::ReadOnly))
            extra = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        // A file that cannot be opened and a file with no PEM certificate end the same way.
        if (extra.isEmpty()) {
            m_ready = false;
            m_error = QStringLiteral("the certificate file %1 holds no certificate that can be read")
                          .arg(m_settings.caFile);
        }
    }
}

bool UpstreamFetcher::ready(QString* error) const
{
    if (!m_ready && error)
        *error = m_error;
    return m_ready;
}

void UpstreamFetcher::fetch(const UpstreamRequest& request, Done done)
{
    if (!m_ready || !request.url.isValid()) {
        UpstreamReply failed;
        failed.networkError = m_ready ? QStringLiteral("the request address is not valid") : m_error;
        // Deferred through the event loop so that done is never called before fetch() returns.
        QTimer::singleShot(0, this, [done = std::move(done), failed] { done(failed); });
        return;
    }
    QNetworkRequest req(request.url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    req.setRawHeader("Accept", m_settings.source == UpstreamSource::Csv ? "text/csv, text/plain" : "application/json");
    req.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("tarnbeck-quoted"));
    if (request.tokenHeader)
        req.setRawHeader("Authorization", "Token " + m_settings.token.toUtf8());
    if (request.url.scheme() == QLatin1String("https")) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (!m_settings.caFile.isEmpty()) {
            QFile file(m_settings.caFile);
            if (file.open(QIODevice::ReadOnly))
                tls.addCaCertificates(QSslCertificate::fromData(file.readAll(), QSsl::Pem));
        }
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        req.setSslConfiguration(tls);
    }

    QNetworkReply* reply = m_network->get(req);
    // Shared by the timer and the finished handler: abort() makes the reply finish with status 0,
    // and only this flag tells a time-out apart from a network failure.
    auto timedOut = std::make_shared<bool>(false);
    // Parented to the reply so that it is deleted with it. It runs from the send, so it limits the
    // whole reply, not the wait between bytes.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(m_settings.timeoutSeconds * 1000);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Past 64 MiB the reply is aborted. Because its headers have already arrived, it finishes
        // with a 2xx status and OperationCanceledError, so it is marked cut below.
        if (received > kMaxReplyBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, timedOut, done = std::move(done)] {
        reply->deleteLater();
        UpstreamReply out;
        out.timedOut = *timedOut;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        if (reply->isOpen())
            out.body = reply->readAll();
        out.retryAfterSeconds = retryAfter(reply->rawHeader("Retry-After"));
        const QNetworkReply::NetworkError error = reply->error();
        // A time-out with no status leaves networkError empty; checkReply() reports it through
        // timedOut.
        if (out.status == 0 && !out.timedOut)
            out.networkError = reply->errorString();
        else if (out.status >= 200 && out.status < 300) {
            if (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ProtocolFailure
                || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::UnknownNetworkError)
                out.cut = true;
            // A reply ended by the close alone must at least end its last line.
            const bool delimited = reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                || reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
            if (!delimited && !out.body.isEmpty() && !out.body.endsWith('\n') && !out.body.trimmed().endsWith(']')
                && !out.body.trimmed().endsWith('}'))
                out.cut = true;
        }
        done(out);
    });
}
