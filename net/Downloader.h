#pragma once

#include "ConnSlots.h"
#include "DownloadRequest.h"
#include "HistoryStore.h"
#include "PriceWriter.h"
#include "QuoteParser.h"
#include "RequestQueue.h"
#include "RequestUrl.h"
#include "QuoteRecord.h"
#include "StoreResult.h"

#include <QObject>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>

class DownloaderShell;

// The downloader: the request table, the connection slots that fetch its requests,
// the reply handler that parses and stores what arrives, and the update planner that
// decides per symbol what to ask for. Runs on the thread that owns it; the main
// window's dNetTimer calls tick() every 200 ms, `tarnbeck-tools fetch` after every
// reply as well.
//
// A reply's price-file writes (a history reply's parse, merge and write; a quote's
// provisional bar) run on the downloader's writer thread (PriceWriter), one after the
// other in the order the replies arrived; the owning thread carries on meanwhile and
// finishes the reply when the writer's result comes back (the quote records, the
// status strip, the broadcast, the next request). Until then the request stays
// Processing and its connection slot Complete, so the next request of the symbol starts
// only after the reply before it is done.
class Downloader : public QObject {
    Q_OBJECT
public:
    // Slots made when none are asked for.
    static constexpr int kDefaultSlotCount = 2;
    // Failed fetches after which a request is dropped.
    static constexpr int kMaxRetries = 4;

    explicit Downloader(DownloaderShell& shell, QObject* parent = nullptr);
    ~Downloader() override;

    ConnSlots& connections() { return m_slots; }
    const ConnSlots& connections() const { return m_slots; }
    RequestQueue& requests() { return m_requests; }
    const RequestQueue& requests() const { return m_requests; }

    void setEndpoints(const ServiceEndpoints& hosts)
    {
        m_hosts = hosts;
        m_slots.setLocalRoute(hosts.localHost, hosts.localSocket);
    }
    const ServiceEndpoints& endpoints() const { return m_hosts; }
    // What the planner asks for: history (with its back-fill), quotes (with details).
    // Both unless set otherwise; a kind left out is never queued by UpdateTicker, and
    // stale history is not dropped while history is left out.
    void setWantedKinds(bool history, bool quotes)
    {
        m_wantHistory = history;
        m_wantQuotes = quotes;
    }
    // The command line's log switches: "socks" logs connects in "wsock.txt", "url" logs
    // every URL in "urls.txt".
    void setLogSwitches(bool sockets, bool urls);

    // The dNetTimer tick: applies the time-outs, then starts a queued request on every
    // free connection slot.
    void tick();

    // Queues a copy of `req` unless off line or already queued (same ticker and type).
    // A full table drops it; with debug on the user is told. True when the request is
    // in the table now (queued here or before).
    bool AddRequest(const DownloadRequest& req);
    void ClearRequests();
    // Frees every entry of `ticker`; a fetch already running completes and its reply
    // is discarded, and so is a reply of `ticker` whose store has not started on the
    // writer (one that has started ends first, see PriceFileLock).
    void CancelRequestsFor(const QString& ticker);
    // Starts the queued request of the lowest index when a slot is free. True when one
    // was started.
    bool StartNextRequest();
    // Starts queued requests, lowest index first, while a slot is free. Returns how many
    // were started.
    int StartQueuedRequests();
    // The URL of request `index`; logged in "urls.txt" when URLs are logged.
    QString BuildRequestUrl(int index);
    // Handles one finished fetch: a reply, or a failure. A reply whose handling writes
    // a price file is finished when the writer is done with it.
    void DownloaderReply(const FetchReply& reply, int tReqN, int slot);
    // Replies whose price-file writes are queued on the writer or under way.
    int storesInFlight() const { return int(m_stores.size()); }
    // The writer thread of the replies' price-file writes.
    PriceWriter& writer() { return m_writer; }
    // Queues what `ticker` needs: history, details (when its record has none, once a
    // run), a quote, the next older history block. True when history or details were
    // queued.
    bool UpdateTicker(const QString& ticker);
    // History up to today and the details of a symbol without a quote record.
    void AddNewSymbolRequests(const QString& ticker);
    // Going off line: empties the request table and closes every connection.
    void GoOffLineCleanup();
    // One UpdateTimer tick: nothing while fewer than 10 % of the connections are idle;
    // otherwise each connection that no queued request waits for takes the shell's
    // symbol at the tick's own row cursor (back to the first row after the last) to the
    // update planner, and the cursor moves on, while the request table has room for a
    // symbol's requests. The rows go in list order, at most one pass a tick.
    void updateTick();
    int updateCursor() const { return m_updateCursor; }
    // The list whose history progress the shell is shown (showProgress): a history
    // reply of one of its symbols shows "history N of M: SYMBOL", N being the symbol's
    // place in the list. updateTick() sets it to the shell's symbol rows.
    void setProgressList(const QStringList& symbols);

private:
    // One reply on its way through the handler.
    struct ReplyWork {
        DownloadRequest req;   // a copy: handling may clear the table
        FetchReply reply;
        int tReqN = 0;
        int slot = 0;
        QString kept;          // what failed.txt keeps of an unusable reply
        ParseResult tReply = ParseResult::Unusable;
        StoreResult stored;    // a failure of the store makes the reply a failed fetch
        // The writer's part: the quote whose provisional bar is stored, or the history
        // reply's bounds and what storing it did.
        QuoteRecord quote;
        int firstDay = 0;
        int barLimit = 0;
        double today = 0;
        HistoryStoreOutcome history;
        quint64 id = 0;
        // Set by CancelRequestsFor: the writer skips the reply if it has not begun, and
        // its result changes nothing.
        std::atomic<bool> cancelled{false};
    };
    using Work = std::shared_ptr<ReplyWork>;

    // A failed fetch of request `tReqN`: told to the shell with `reason`, then queued
    // again unless it has failed kMaxRetries times already (then it is given up).
    void requeueFailed(int tReqN, const QString& reason);
    // Parses a reply and does what it asks of the quote index; true when it leaves a
    // price-file write for the writer (writeReply).
    bool beginReply(ReplyWork& w);
    // The writer's part of a reply: the price-file writes. Runs on the writer thread.
    static void writeReply(ReplyWork& w);
    // Back on the owning thread after the writer: the quote records of a history reply.
    void afterWrite(ReplyWork& w);
    // What the reply's result tells the table, the slot and the shell.
    void finishReply(ReplyWork& w);
    // The writer is done with `w`.
    void storeDone(const Work& w);
    // True while the table entry of `w` still holds its request, being processed.
    bool stillProcessing(const ReplyWork& w) const;
    // After a failed connect, before going off line: tells the shell about the fetches
    // that failed and are about to be cleared with the request table.
    void reportFailedFetches();
    // The history request for `ticker` ending on `date`, asking for the whole range back
    // to kWholeRangeStart when the history service answers whole ranges and `whole`.
    DownloadRequest historyRequest(const QString& ticker, int date, bool whole) const;
    // A history request of `ticker` has finished: the progress line moves on.
    void historyFinished(const QString& ticker);
    // Nothing left in the table: the progress line goes.
    void endProgressWhenIdle();

    DownloaderShell& m_shell;
    ConnSlots m_slots;
    RequestQueue m_requests;
    ServiceEndpoints m_hosts;
    bool m_logUrls = false;
    bool m_wantHistory = true;
    bool m_wantQuotes = true;
    // The Serial of the request each slot fetches (index = slot number).
    QVector<quint64> m_slotRequest;
    int m_updateCursor = 0;
    // Symbols whose missing details were asked for during this run.
    QSet<QString> m_detailsAsked;
    QStringList m_progressList;
    QHash<QString, int> m_progressPlace;   // upper-case symbol -> place in m_progressList, from 1
    bool m_progressShown = false;
    // Replies handed to the writer whose results have not come back, by id.
    QHash<quint64, Work> m_stores;
    quint64 m_lastStore = 0;
    // Last, so that it is the first to go: its destructor runs what is still queued
    // while everything its jobs and results use is still there.
    PriceWriter m_writer;
};

// Installs `d` (not owned) as the program's downloader, through which the price store
// cancels a symbol's requests before its price file is deleted; null uninstalls.
// DownloaderLink installs its own.
void setDownloader(Downloader* d);
