#pragma once

#include "Downloader.h"
#include "DownloaderShell.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// What a list fetch asks for.
enum class FetchParts {
    All,           // history (with its back-fill), quotes and details, as the program does
    HistoryOnly,
    QuotesOnly,    // quotes, and details for symbols without them
};

// How one symbol of a list fetch ended.
struct FetchOutcome {
    QString symbol;
    bool ok = false;
    int bars = 0;       // days in the symbol's price file after the fetch
    QString reason;     // why it failed, in a few words; empty when ok
    // "ORCL 5036 bars", or "ORCL: no data from the history service".
    QString line() const;
};

// The program's downloader without its window: fetches what the update planner says a
// list's symbols need from the given services, as the main window's downloader would
// (the same request table, connection slots and replies stored in the same files), and
// tells each symbol's outcome as it ends. Symbols enter the planner a few at a time, so
// the request table never overwrites a queued request. Runs an event loop of its own
// until every symbol has ended, on the calling thread; the quote index must be open.
class ListFetch : public QObject, private DownloaderShell {
    Q_OBJECT
public:
    // Connections used at once: the built-in service gives the program's own socket 64.
    static constexpr int kConnections = 8;
    // The downloader's tick, as the main window's dNetTimer; a reply also ticks at once.
    static constexpr int kTickMs = 200;

    ListFetch(const ServiceEndpoints& hosts, FetchParts parts, int connections = kConnections);
    ~ListFetch() override;

    // Fetches `symbols` (upper-cased, blanks and repeats left out) and returns their
    // outcomes in list order; `each` (when given) receives every outcome in list order
    // as soon as it and those before it have ended.
    QVector<FetchOutcome> run(const QStringList& symbols,
                              const std::function<void(const FetchOutcome&)>& each = {});

    // How far the history has come ("history 3 of 7: ORCL"), as the status strip shows it.
    void setProgressHandler(std::function<void(const QString&)> handler) { m_progress = std::move(handler); }

private:
    bool online() const override { return m_online; }
    bool debug() const override { return false; }
    int updateInterval() const override;
    QStringList symbolRows() const override { return {}; }
    void showSlotStatus(int slot, SlotStatus status) override;
    void Go_OffLine(const QString& tMsg) override;
    void BroadCastNewData(const QString& tTicker, DataKind tRequestType) override;
    void downloadFailed(const QString& ticker, const QString& reason) override;
    void damagedPriceFile(const QString& ticker, const QString& message) override;
    void pauseDownloads(const QString& reason) override;
    void showProgress(const QString& text) override;

    // Ticks the downloader from the event loop, once however often it is asked.
    void scheduleStep();
    void step();
    // Hands symbols to the planner while the table has room for their requests.
    void feed();
    bool tableHasRoom() const;
    bool hasRequests(const QString& symbol) const;
    // Ends the symbols in flight that have nothing left in the table.
    void settle();
    void finish(int index, const QString& failure = QString());
    // Stops everything still to do with `reason` (off line, a full disk).
    void stopAll(const QString& reason);
    void emitReady();

    Downloader m_downloader;
    FetchParts m_parts;
    bool m_online = true;
    bool m_stepQueued = false;
    double m_start = 0;   // Now() when the run began
    QStringList m_symbols;
    QVector<FetchOutcome> m_outcomes;
    QVector<bool> m_ended;
    QHash<QString, int> m_index;          // symbol -> place in m_symbols
    QSet<int> m_inFlight;
    int m_next = 0;                       // the next symbol to hand to the planner
    int m_emitted = 0;                    // outcomes handed to `each` so far
    int m_endedCount = 0;
    QHash<QString, QString> m_failure;    // symbol -> latest failure not followed by data
    QHash<QString, QString> m_lastReason; // symbol -> latest failure of the run
    std::function<void(const FetchOutcome&)> m_each;
    std::function<void(const QString&)> m_progress;
    class QEventLoop* m_loop = nullptr;
};
