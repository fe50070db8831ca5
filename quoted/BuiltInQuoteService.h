#pragma once

#include "QuoteService.h"

#include <QString>

#include <functional>

class QThread;

// The quote service on a thread of its own, for the program to use when no outside
// service is configured: it listens on 127.0.0.1 on a free port over `dir`, or over a
// provider's data when `upstream` is set (cached under its cacheDir), and, when
// `localPath` is given, on that Unix socket for the program's own requests.
// The constructor returns once the service listens (or has failed); the destructor
// stops it and its thread.
class BuiltInQuoteService {
public:
    // Replays by default, so that the bundled sample data looks current.
    static QuoteServiceOptions defaultOptions();

    explicit BuiltInQuoteService(const QString& dir, QuoteServiceOptions options = defaultOptions(),
                                 const QString& localPath = QString());
    BuiltInQuoteService(const UpstreamSettings& upstream, QuoteServiceOptions options,
                        const QString& localPath = QString());
    ~BuiltInQuoteService();
    BuiltInQuoteService(const BuiltInQuoteService&) = delete;
    BuiltInQuoteService& operator=(const BuiltInQuoteService&) = delete;

    bool isRunning() const { return m_port != 0; }
    // The port it listens on, 0 when it could not start.
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    // The service, living in the service's thread: for connecting to its signals only
    // (sourceStatus()); nullptr when it could not start.
    QuoteService* service() const { return isRunning() ? m_service : nullptr; }
    // The Unix socket it listens on, empty when none; why not, when asked for one.
    QString localPath() const { return m_localPath; }
    QString localError() const { return m_localError; }

private:
    void start(const std::function<bool(QuoteService&)>& load, QuoteServiceOptions options, const QString& localPath);

    QThread* m_thread = nullptr;
    QuoteService* m_service = nullptr;   // lives in m_thread
    quint16 m_port = 0;
    QString m_error;
    QString m_localPath;
    QString m_localError;
};
