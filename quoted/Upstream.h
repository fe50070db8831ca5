#pragma once

#include "MarketFolder.h"
#include "UpstreamBudget.h"
#include "UpstreamCache.h"
#include "UpstreamFormat.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class UpstreamFetcher;

// What a request to the quote service needs of a symbol.
enum class UpstreamNeed {
    History,   // the daily history
    Quote,     // the history and the latest price
    Details,   // the history and the company's name and exchange
};

// The quote service's market data when it comes from a provider: a market folder
// filled from the cache under the data root and from the provider.
//
// A symbol's history is fetched on its first request (back to kUpstreamHistoryWeekdays
// weekdays) and cached; after each trading day's close (17:00 New York time) the first
// request brings it up to date by fetching only the days after the last cached one. With
// adjusted prices, new days that hold a dividend or a split change every older adjusted
// price, so then the whole history is fetched again. Quotes come from the latest-price
// request (at most one per symbol every kLatestSeconds during the session) when the
// source has one; otherwise the quote is the last cached day. Names and exchanges come
// from the company request, once per symbol.
//
// Every request is paced by the budget; a 429 pauses the source for as long as it asks
// (kDefaultPauseSeconds when it does not say). A request the budget or a pause stops is
// not sent: the cache serves what it has. A request that failed waits kRetrySeconds
// before it is sent again, and a refused token stops every request for
// kDefaultPauseSeconds, so that failures do not spend the budget. Nothing of a reply that fails (a refused token,
// an unknown symbol, a time-out, a web page, a cut or unreadable reply) is stored; the
// failure is said in words through the log and statusChanged(). A symbol the provider
// does not know is not asked for again the same day.
class Upstream : public QObject {
    Q_OBJECT
public:
    static constexpr int kLatestSeconds = 15 * 60;
    static constexpr int kDefaultPauseSeconds = 15 * 60;
    // Requests kept back for histories: a latest price or a company record is asked for
    // only while more than this many remain in the hour and the day.
    static constexpr int kHistoryReserve = 5;
    // After a failed fetch the same request waits this long; after a refused token
    // nothing is sent for kDefaultPauseSeconds (a new token restarts the service).
    static constexpr int kRetrySeconds = 60;
    // The hour after which a trading day's prices are expected, seconds after New York midnight.
    static constexpr int kDayComplete = 17 * 3600;

    Upstream(UpstreamSettings settings, std::function<QDateTime()> nowUtc, LogFunction log,
             QObject* parent = nullptr);
    ~Upstream() override;

    // Reads the cache (settings.cacheDir); false with errorString() when it cannot be made
    // or the ca_file cannot be read.
    bool load();
    QString errorString() const { return m_error; }

    const UpstreamSettings& settings() const { return m_settings; }
    const MarketFolder& market() const { return m_market; }
    const UpstreamBudget& budget() const { return m_budget; }

    // Brings what `need` asks of `symbols` up to date as far as the budget allows, then
    // calls `done` (at once when nothing is to be fetched). `done` gets the problem that
    // stopped a fetch of the first symbol, if any.
    void prepare(const QStringList& symbols, UpstreamNeed need, std::function<void(const UpstreamProblem&)> done);

    // The last problem met, "" when the last fetch went well.
    QString statusText() const { return m_status; }
    // Requests sent since the start, by kind.
    int sentCount(UpstreamKind kind) const { return m_sentByKind.value(int(kind)); }

    // The trading day whose prices are complete at `nowUtc`: today from 17:00 New York
    // time on a weekday, otherwise the weekday before.
    static QDate completeDay(const QDateTime& nowUtc);

signals:
    // The status strip's text: the source's label, and the last problem with when the
    // source goes on, if any.
    void statusChanged(const QString& text);

private:
    struct Job;
    struct Flight;

    static void release(const std::shared_ptr<Job>& job);
    void want(const std::shared_ptr<Job>& job, const UpstreamRequest& request, int reserve,
              const QDate& from = QDate());
    void send(const std::shared_ptr<Job>& job, const UpstreamRequest& request, const QDate& from, int reserve);
    void finished(const QString& key, const UpstreamRequest& request, const QDate& from, const UpstreamReply& reply);
    bool takeHistory(const UpstreamRequest& request, const QDate& from, const QByteArray& body, UpstreamProblem& p);
    bool takeCompany(const UpstreamRequest& request, const QByteArray& body, UpstreamProblem& p);
    bool takeLatest(const UpstreamRequest& request, const QByteArray& body, UpstreamProblem& p);
    void report(const QString& symbol, const UpstreamProblem& p);
    void clearProblem();
    void saveBudget();
    QString pricesWord() const;
    bool historyCurrent(const QString& symbol, const QDate& completeDay) const;

    UpstreamSettings m_settings;
    std::function<QDateTime()> m_now;
    LogFunction m_log;
    MarketFolder m_market;
    UpstreamCache m_cache;
    UpstreamBudget m_budget;
    UpstreamFetcher* m_fetcher = nullptr;
    QHash<QString, UpstreamState> m_states;
    QHash<QString, QDate> m_unknown;        // symbol -> day the provider said it has none
    QHash<QString, QDateTime> m_latestAt;   // symbol -> when its latest price was fetched
    QSet<QString> m_companyTried;
    QHash<QString, std::shared_ptr<Flight>> m_flights;   // request key -> waiting jobs
    QHash<int, int> m_sentByKind;
    QHash<QString, QPair<QDateTime, UpstreamProblem>> m_failed;   // request key -> when and why it failed
    QDateTime m_refusedUntil;
    QString m_error;
    QString m_status;
};
