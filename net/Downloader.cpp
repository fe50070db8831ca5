#include "Downloader.h"

#include "Dates.h"
#include "Dialogs.h"
#include "DownloaderShell.h"
#include "FailureReasons.h"
#include "HistoryStore.h"
#include "NetLog.h"
#include "PriceFile.h"
#include "RecordFile.h"
#include "QuoteIndex.h"
#include "QuoteParser.h"
#include "UpdatePlanner.h"

#include <algorithm>

namespace {

Downloader* g_downloader = nullptr;

DownloadRequest request(DataKind type, const QString& ticker, qint32 date = 0)
{
    DownloadRequest r;
    r.Type = type;
    r.Ticker = ticker;
    r.Date = date;
    return r;
}

// A "nothing" answer leaves the symbol without data to show: every answer to a quote
// or details request, and a history answer while the symbol has no prices at all (an
// older block of a back-filled symbol that has none is the normal end of the back-fill).
bool noDataLeavesNothing(const DownloadRequest& req)
{
    return req.Type != DataKind::History || PriceFileName(req.Ticker).isEmpty();
}

} // namespace

Downloader::Downloader(DownloaderShell& shell, QObject* parent) : QObject(parent), m_shell(shell)
{
    m_slots.setReplyHandler([this](const FetchReply& reply, int tReqN, int slot) { DownloaderReply(reply, tReqN, slot); });
    m_slots.setOffLineHandler([this](const QString& tMsg) {
        reportFailedFetches();
        m_shell.Go_OffLine(tMsg);
    });
    m_slots.InitSlots(kDefaultSlotCount);
    // Connected after the first slots are made: the shell may still be under construction.
    connect(&m_slots, &ConnSlots::slotStatusChanged, this,
            [this](int slot, SlotStatus status) { m_shell.showSlotStatus(slot, status); });
}

Downloader::~Downloader()
{
    if (g_downloader == this)
        setDownloader(nullptr);
    // The stores already handed over are written; their results, queued to this
    // object, go with it.
    m_writer.waitUntilDone();
}

void Downloader::setLogSwitches(bool sockets, bool urls)
{
    m_slots.setSocketLog(sockets);
    m_logUrls = urls;
}

void Downloader::tick()
{
    m_slots.CheckSlotTimeouts();
    StartQueuedRequests();
}

bool Downloader::AddRequest(const DownloadRequest& req)
{
    if (!m_shell.online())
        return false;
    const RequestQueue::AddResult added = m_requests.add(req);
    if (added == RequestQueue::AddResult::Busy && m_shell.debug())
        dialogs().message(QStringLiteral("Request not added, is already in progress"));
    return added != RequestQueue::AddResult::Busy;
}

void Downloader::ClearRequests() { m_requests.clear(); }

void Downloader::CancelRequestsFor(const QString& ticker)
{
    m_requests.cancelFor(ticker);
    for (const Work& w : std::as_const(m_stores)) {
        if (w->req.Ticker.compare(ticker.trimmed(), Qt::CaseInsensitive) == 0)
            w->cancelled.store(true);
    }
}

bool Downloader::StartNextRequest()
{
    const int index = m_requests.firstQueued();
    if (index < 0)
        return false;
    const QString url = BuildRequestUrl(index);
    if (!m_slots.StartFetch(url, index))
        return false;
    const int slot = m_slots.LastSlot();
    if (m_slotRequest.size() <= slot)
        m_slotRequest.resize(slot + 1);
    m_slotRequest[slot] = m_requests.at(index).Serial;
    m_requests.at(index).Status = RequestStatus::Started;
    return true;
}

int Downloader::StartQueuedRequests()
{
    // At most one start per slot: a fetch that fails at once frees its slot again, and
    // its retry waits for the next tick.
    int started = 0;
    const int slotCount = m_slots.SlotCount();
    for (int i = 0; i < slotCount; ++i) {
        if (m_slots.IdleSlotPercent() == 0)
            break;
        if (!StartNextRequest())
            break;
        ++started;
    }
    return started;
}

QString Downloader::BuildRequestUrl(int index)
{
    if (!RequestQueue::isIndex(index))
        return QString();
    const QString url = requestUrl(m_requests.at(index), m_hosts);
    if (m_logUrls)
        appendRootLog(QString::fromLatin1(kUrlLogFile), url);
    return url;
}

void Downloader::DownloaderReply(const FetchReply& reply, int tReqN, int slot)
{
    // A request freed meanwhile (cancelled, cleared, or its entry given to a later
    // request) only releases the slot.
    const bool sameRequest = slot >= 0 && slot < m_slotRequest.size() && RequestQueue::isIndex(tReqN)
        && m_requests.at(tReqN).Serial == m_slotRequest[slot];
    if (!sameRequest || m_requests.at(tReqN).Status != RequestStatus::Started) {
        m_slots.ReleaseSlot(slot);
        return;
    }
    if (reply.failed) {
        // The slot was released before the report.
        const QString why = m_slots.slotAt(slot).Failure;
        requeueFailed(tReqN, why.isEmpty() ? QStringLiteral("the download failed") : why);
        return;
    }

    m_requests.at(tReqN).Status = RequestStatus::Processing;
    auto w = std::make_shared<ReplyWork>();
    w->req = m_requests.at(tReqN);
    w->reply = reply;
    w->tReqN = tReqN;
    w->slot = slot;
    w->kept = reply.text();
    if (!beginReply(*w)) {
        finishReply(*w);
        return;
    }
    w->id = ++m_lastStore;
    m_stores.insert(w->id, w);
    m_writer.post([this, w] {
        if (!w->cancelled.load())
            writeReply(*w);
        // Dropped with the downloader when it is gone by the time the result comes.
        QMetaObject::invokeMethod(this, [this, w] { storeDone(w); }, Qt::QueuedConnection);
    });
}

bool Downloader::beginReply(ReplyWork& w)
{
    const DownloadRequest& req = w.req;
    QuoteRecord& q = w.quote;
    EmptyQuote(q);
    switch (req.Type) {
    case DataKind::Quote:
        w.kept = w.reply.body;
        w.tReply = ParseStockQuote(w.kept, q);
        if (w.tReply == ParseResult::Parsed) {
            q.QuoteUpdated = Now();
            w.stored = StoreQuote(q, DataKind::Quote);
            return bool(w.stored);
        }
        if (w.tReply == ParseResult::Nothing) {
            // A symbol the service does not know is not asked for again this interval.
            w.stored = MarkQuoted(req.Ticker);
            if (w.stored.code() == StoreCode::NotFound)
                w.stored = {};
        }
        return false;
    case DataKind::Details:
        w.tReply = ParseDetails(w.reply.text(), q);
        if (w.tReply == ParseResult::Parsed) {
            q.DetailsUpdated = Now();
            w.stored = StoreQuote(q, DataKind::Details);
            return bool(w.stored);
        }
        return false;
    case DataKind::History:
        w.firstDay = historyRequestStart(req);
        w.barLimit = req.First > 0 ? historyBarLimit(w.firstDay, req.Date) : kHistoryBarLimit;
        // The writer stamps the file's header with the owning thread's today.
        w.today = Today();
        return true;
    default:
        return false;
    }
}

void Downloader::writeReply(ReplyWork& w)
{
    if (w.req.Type == DataKind::History)
        w.history = storeHistoryReply(w.reply.text(), w.req.Ticker, w.firstDay, w.req.Date, w.barLimit, w.today);
    else
        w.stored = StoreQuoteBar(w.quote);
}

void Downloader::storeDone(const Work& w)
{
    m_stores.remove(w->id);
    if (w->cancelled.load()) {
        // The symbol's data was deleted meanwhile: nothing of the reply is kept.
        m_slots.ReleaseSlot(w->slot);
        endProgressWhenIdle();
        return;
    }
    afterWrite(*w);
    finishReply(*w);
}

void Downloader::afterWrite(ReplyWork& w)
{
    if (w.req.Type != DataKind::History)
        return;
    const DownloadRequest& req = w.req;
    w.tReply = finishHistoryReply(w.history, req.Ticker, &w.stored);
    if (w.tReply != ParseResult::Parsed || !w.history.described)
        return;
    QuoteRecord q;
    EmptyQuote(q);
    q.HistoryCount = w.history.count;
    q.HistoryFirst = w.history.firstDate;
    q.HistoryLast = w.history.lastDate;
    q.HistoricalUpdated = Now();
    q.Ticker = req.Ticker;
    w.stored = StoreQuote(q, DataKind::History);
    // A whole range whose days begin after its first day: the service has nothing
    // older, and the back-fill would only be told so.
    if (w.stored && req.First > 0 && w.history.firstDate >= kBackFillFloor)
        w.stored = MarkNoData(req.Ticker);
}

bool Downloader::stillProcessing(const ReplyWork& w) const
{
    const DownloadRequest& entry = m_requests.at(w.tReqN);
    return entry.Serial == w.req.Serial && entry.Status == RequestStatus::Processing;
}

void Downloader::finishReply(ReplyWork& w)
{
    const DownloadRequest& req = w.req;
    const int tReqN = w.tReqN;
    const int slot = w.slot;
    const StoreResult& stored = w.stored;
    if (stored.code() == StoreCode::Damaged) {
        // A price file without a first date takes no bars, and fetching again would not
        // change that: the request ends, and whether the file goes is the user's call.
        if (stillProcessing(w))
            m_requests.at(tReqN).Status = RequestStatus::Free;
        m_slots.ReleaseSlot(slot);
        m_shell.downloadFailed(req.Ticker, storeFailureReason(stored.message()));
        m_shell.damagedPriceFile(req.Ticker, stored.message());
        return;
    }
    if (stored.code() == StoreCode::IoError) {
        // The disk refused the data: fetching more would fail the same way, once per
        // retry. Downloading pauses; the planner fetches the rest when the user goes on
        // line again. What the files held stays. A reply stored after the pause began
        // (the writer had it already) fails for the same cause: the pause comes once.
        if (stillProcessing(w))
            m_requests.at(tReqN).Status = RequestStatus::Free;
        m_slots.ReleaseSlot(slot);
        const QString reason = storeFailureReason(stored.message());
        m_shell.downloadFailed(req.Ticker, reason);
        if (m_shell.online())
            m_shell.pauseDownloads(reason);
        return;
    }
    if (!stored) {
        // Data that could not be saved is a failed fetch: nothing is broadcast, and the
        // request is fetched again (unless it was cancelled meanwhile).
        const QString reason = storeFailureReason(stored.message());
        if (stillProcessing(w))
            requeueFailed(tReqN, reason);
        else
            m_shell.downloadFailed(req.Ticker, reason);
        m_slots.ReleaseSlot(slot);
        return;
    }

    switch (w.tReply) {
    case ParseResult::Unusable:
        if (m_shell.debug()) {
            dialogs().message(QStringLiteral("Downloader reply tReply%") + QString::number(qToUnderlying(w.tReply))
                              + QStringLiteral(" Requests(tReqN%)") + QString::number(qToUnderlying(req.Type)));
        }
        writeDataFile(QString::fromLatin1(kFailedReplyFile), w.kept);
        m_shell.downloadFailed(req.Ticker, unusableReplyReason(w.reply, req.Type));
        break;
    case ParseResult::Parsed:
        if (stillProcessing(w))
            m_requests.at(tReqN).Status = RequestStatus::Free;
        UpdateTicker(req.Ticker);
        m_shell.BroadCastNewData(req.Ticker, req.Type);
        break;
    case ParseResult::Retry:
        if (stillProcessing(w))
            requeueFailed(tReqN, unusableReplyReason(w.reply, req.Type));
        break;
    case ParseResult::Nothing:
        if (m_shell.debug())
            dialogs().message(QStringLiteral("No Prices in this date range"));
        if (noDataLeavesNothing(req))
            m_shell.downloadFailed(req.Ticker, noDataReason(req.Type));
        break;
    case ParseResult::NoData:
        if (m_shell.debug())
            dialogs().message(QStringLiteral("No Quote/Details Found or no Historical Data"));
        if (noDataLeavesNothing(req))
            m_shell.downloadFailed(req.Ticker, noDataReason(req.Type));
        break;
    default:
        break;
    }
    // The entry is freed only while it still holds this request: the planner may have
    // queued a new request into it meanwhile.
    if (stillProcessing(w))
        m_requests.at(tReqN).Status = RequestStatus::Free;
    m_slots.ReleaseSlot(slot);
    if (req.Type == DataKind::History)
        historyFinished(req.Ticker);
    endProgressWhenIdle();
}

void Downloader::requeueFailed(int tReqN, const QString& reason)
{
    DownloadRequest& tR = m_requests.at(tReqN);
    tR.Status = RequestStatus::Free;
    tR.Retries += 1;
    const DownloadRequest copy = tR;
    if (copy.Retries > kMaxRetries) {
        m_shell.downloadFailed(copy.Ticker, givenUpReason(reason, copy.Retries));
        return;
    }
    m_shell.downloadFailed(copy.Ticker, reason);
    AddRequest(copy);
}

void Downloader::reportFailedFetches()
{
    for (int slot = 1; slot <= m_slots.SlotCount() && slot < m_slotRequest.size(); ++slot) {
        const ConnSlot& s = m_slots.slotAt(slot);
        if (s.Failure.isEmpty() || (s.Status != SlotStatus::SocketError && s.Status != SlotStatus::TimedOut))
            continue;
        if (!RequestQueue::isIndex(s.ReqN))
            continue;
        const DownloadRequest& r = m_requests.at(s.ReqN);
        if (r.Serial == m_slotRequest[slot] && r.Status == RequestStatus::Started)
            m_shell.downloadFailed(r.Ticker, s.Failure);
    }
}

bool Downloader::UpdateTicker(const QString& tTicker)
{
    const QString ticker = tTicker.trimmed().toUpper();
    if (ticker.isEmpty() || ticker.contains(QLatin1String("EMPTY")))
        return false;
    // A symbol the price store refuses could never be stored, so it is never asked for.
    if (!checkSymbol(ticker).isEmpty())
        return false;

    QString found = ticker;
    const qint32 record = FindQuote(found);
    if (record == 0) {
        AddNewSymbolRequests(ticker);
        return true;
    }
    QuoteRecord q = ReadQuote(record);
    const DateSerial today = Today();
    bool result = false;

    const int age = historyAge(q.HistoricalUpdated, today);
    if (age > 0 && m_wantHistory) {
        if (age > kStaleHistoryWeekdays) {
            // Stale history is loaded again from scratch. A file that cannot be deleted
            // has been reported; nothing is queued for the symbol.
            q.HistoryLast = 0;
            if (const StoreResult deleted = DeleteSymbolData(ticker); !deleted) {
                m_shell.downloadFailed(ticker, storeFailureReason(deleted.message()));
                return false;
            }
        }
        AddRequest(historyRequest(ticker, historyBlockEnd(q.HistoryLast, DateToJulian(today)),
                                  q.HistoryLast < kEarliestHistoryDate));
        result = true;
    }

    if (m_wantQuotes && detailsDue(q.DetailsUpdated, m_detailsAsked.contains(ticker))) {
        if (AddRequest(request(DataKind::Details, ticker))) {
            m_detailsAsked.insert(ticker);
            result = true;
        }
    }

    if (m_wantQuotes && quoteDue(q.QuoteUpdated, Now(), m_shell.updateInterval()))
        AddRequest(request(DataKind::Quote, ticker));

    if (!m_wantHistory)
        return result;
    const int olderEnd = backFillEnd(GetFirstDate(ticker), q.NoDataStamp, today);
    if (olderEnd == 0)
        return result;
    AddRequest(historyRequest(ticker, olderEnd, true));
    return true;
}

void Downloader::AddNewSymbolRequests(const QString& ticker)
{
    if (m_wantHistory)
        AddRequest(historyRequest(ticker, DateToJulian(Today()), true));
    if (m_wantQuotes && AddRequest(request(DataKind::Details, ticker)))
        m_detailsAsked.insert(ticker);
}

DownloadRequest Downloader::historyRequest(const QString& ticker, int date, bool whole) const
{
    DownloadRequest r = request(DataKind::History, ticker, date);
    if (whole && m_hosts.wholeRanges && date > kWholeRangeStart)
        r.First = kWholeRangeStart;
    return r;
}

void Downloader::setProgressList(const QStringList& symbols)
{
    if (symbols == m_progressList)
        return;
    m_progressList = symbols;
    m_progressPlace.clear();
    for (int i = 0; i < symbols.size(); ++i)
        m_progressPlace.insert(symbols[i].trimmed().toUpper(), i + 1);
}

void Downloader::historyFinished(const QString& ticker)
{
    const int place = m_progressPlace.value(ticker, 0);
    if (place == 0)
        return;
    m_progressShown = true;
    m_shell.showProgress(QStringLiteral("history %1 of %2: %3").arg(place).arg(m_progressList.size()).arg(ticker));
}

void Downloader::endProgressWhenIdle()
{
    if (!m_progressShown || m_requests.used() > 0)
        return;
    m_progressShown = false;
    m_shell.showProgress(QString());
}

void Downloader::GoOffLineCleanup()
{
    ClearRequests();
    m_slots.SocketCleanup();
}

void Downloader::updateTick()
{
    if (m_slots.IdleSlotPercent() < 10)
        return;
    const QStringList rows = m_shell.symbolRows();
    if (rows.isEmpty())
        return;
    setProgressList(rows);
    // Requests UpdateTicker may queue for one symbol: history, details, a quote and an
    // older history block.
    constexpr int kRequestsPerSymbol = 4;
    // Every connection that no queued request waits for takes a symbol, while the table
    // has room for the symbol's requests: a connection that finishes a fetch finds its
    // next request queued, a list downloads as fast as the connections allow, and no
    // queued request is overwritten.
    const int free = int(std::min<qsizetype>(m_slots.SlotCount() - m_requests.queued(), rows.size()));
    for (int planned = 0; planned < free && m_requests.hasRoomFor(kRequestsPerSymbol); ++planned) {
        if (m_updateCursor >= rows.size())
            m_updateCursor = 0;
        const QString symbol = rows[m_updateCursor].trimmed();
        ++m_updateCursor;
        UpdateTicker(symbol);
    }
}

void setDownloader(Downloader* d)
{
    g_downloader = d;
    if (d)
        setCancelRequestsHook([](const QString& symbol) {
            if (g_downloader)
                g_downloader->CancelRequestsFor(symbol);
        });
    else
        setCancelRequestsHook(nullptr);
}
