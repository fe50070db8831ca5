#pragma once

#include "UpstreamFormat.h"

#include <QObject>

#include <functional>

class QNetworkAccessManager;

// Sends a provider's requests over HTTP or HTTPS (Qt Network's TLS, the system's
// certificate authorities plus the settings' ca_file) and hands back what came back.
// No certificate error is ever ignored. A reply gets `timeoutSeconds` to arrive whole.
// Redirects are followed only to the same host and scheme, so the token header never
// reaches another host.
class UpstreamFetcher : public QObject {
    Q_OBJECT
public:
    explicit UpstreamFetcher(const UpstreamSettings& settings, QObject* parent = nullptr);

    // False with `error` when the ca_file cannot be read (nothing is sent then).
    bool ready(QString* error = nullptr) const;

    using Done = std::function<void(const UpstreamReply&)>;
    // Sends `request` and calls `done` once, on this object's thread.
    void fetch(const UpstreamRequest& request, Done done);

private:
    UpstreamSettings m_settings;
    QNetworkAccessManager* m_network;
    bool m_ready = true;
    QString m_error;
};
