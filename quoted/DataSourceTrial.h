#pragma once

#include "ServiceHosts.h"
#include "UpstreamFormat.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QNetworkAccessManager;
class UpstreamFetcher;

// One trial fetch of a symbol's last days from a source, for the Data Source window:
// from a provider (the request the quote service would send), or from another quote
// service's history host. The answer is the first rows fetched, one "yyyy-mm-dd open
// high low close volume" line each, or the failure in words; never the token.
class DataSourceTrial : public QObject {
    Q_OBJECT
public:
    explicit DataSourceTrial(QObject* parent = nullptr);
    ~DataSourceTrial() override;

    using Done = std::function<void(bool ok, const QString& text)>;
    // `today` is the last day asked for; about two weeks are asked for.
    void tryProvider(const UpstreamSettings& settings, const QString& symbol, const QDate& today, Done done);
    void tryHistoryHost(const ServiceEndpoint& history, const QString& symbol, const QDate& today, Done done);

    static QString rowsText(const QVector<PriceRow>& rows, int most = 10);

private:
    UpstreamFetcher* m_fetcher = nullptr;
    QNetworkAccessManager* m_network = nullptr;
};
