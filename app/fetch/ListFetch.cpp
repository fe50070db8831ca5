#include "ListFetch.h"

#include "Dates.h"
#include "PriceFile.h"
#include "RequestQueue.h"
#include "SymbolRule.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Requests the planner may queue for one symbol at once: history, details, a quote, and
// the next history request queued while the reply before it is handled.
constexpr int kRequestsPerSymbol = 4;

// The days with prices in the symbol's price file: its slots with a close, the days the
// CSV export writes (a weekday slot kept for a holiday has none).
int storedBars(const QString& symbol)
{
    QVector<DailyBar> bars;
    if (!LoadBars(symbol, bars))
        return 0;
    return int(std::count_if(bars.cbegin(), bars.cend(), [](const DailyBar& bar) { return bar.Close != 0; }));
}

} // namespace

QString FetchOutcome::line() const
{
    if (ok)
        return QStringLiteral("%1 %2 %3").arg(symbol).arg(bars).arg(bars == 1 ? QStringLiteral("bar") : QStringLiteral("bars"));
    return QStringLiteral("%1: %2").arg(symbol, reason);
}

ListFetch::ListFetch(const ServiceEndpoints& hosts, FetchParts parts, int connections)
    : m_downloader(*this), m_parts(parts)
{
    m_downloader.setEndpoints(hosts);
    m_downloader.setWantedKinds(parts != FetchParts::QuotesOnly, parts != FetchParts::HistoryOnly);
    m_downloader.connections().InitSlots(std::max(1, connections));
}

ListFetch::~ListFetch() { m_downloader.GoOffLineCleanup(); }

QVector<FetchOutcome> ListFetch::run(const QStringList& symbols, const std::function<void(const FetchOutcome&)>& each)
{
    m_symbols.clear();
    m_index.clear();
    for (const QString& s : symbols) {
        const QString symbol = s.trimmed().toUpper();
        if (symbol.isEmpty() || m_index.contains(symbol))
            continue;
        m_index.insert(symbol, int(m_symbols.size()));
        m_symbols << symbol;
    }
    m_outcomes = QVector<FetchOutcome>(m_symbols.size());
    m_ended = QVector<bool>(m_symbols.size(), false);
    for (int i = 0; i < m_symbols.size(); ++i)
        m_outcomes[i].symbol = m_symbols[i];
    m_inFlight.clear();
    m_next = m_emitted = m_endedCount = 0;
    m_failure.clear();
    m_lastReason.clear();
    m_each = each;
    m_online = true;
    m_start = Now();
    m_downloader.setProgressList(m_symbols);

    QEventLoop loop;
    m_loop = &loop;
    QTimer ticker;
    ticker.setInterval(kTickMs);
    connect(&ticker, &QTimer::timeout, this, &ListFetch::step);
    ticker.start();
    step();
    if (m_endedCount < m_symbols.size())
        loop.exec();
    m_loop = nullptr;
    m_each = {};
    return m_outcomes;
}

int ListFetch::updateInterval() const
{
    // A quote is due when it is older than this run: every symbol gets one quote.
    return int(std::lround((Now() - m_start) * 86400.0)) + 1;
}

void ListFetch::scheduleStep()
{
    if (m_stepQueued)
        return;
    m_stepQueued = true;
    QMetaObject::invokeMethod(this, &ListFetch::step, Qt::QueuedConnection);
}

void ListFetch::step()
{
    m_stepQueued = false;
    if (!m_loop && m_endedCount == m_symbols.size())
        return;
    settle();
    feed();
    m_downloader.tick();
    settle();
    if (m_endedCount == m_symbols.size() && m_loop)
        m_loop->quit();
}

bool ListFetch::tableHasRoom() const
{
    // The table is a ring written at NextReq: a new symbol enters only when the entries
    // its requests will take are free, so no queued request is ever overwritten.
    const RequestQueue& table = m_downloader.requests();
    if (table.used() + kRequestsPerSymbol * 2 > RequestQueue::kSize)
        return false;
    for (int i = 0; i < kRequestsPerSymbol * 2; ++i) {
        if (table.at((table.nextReq() + i) % RequestQueue::kSize).Status != RequestStatus::Free)
            return false;
    }
    return true;
}

bool ListFetch::hasRequests(const QString& symbol) const
{
    const RequestQueue& table = m_downloader.requests();
    for (int i = 0; i < RequestQueue::kSize; ++i) {
        const DownloadRequest& r = table.at(i);
        if (r.Status != RequestStatus::Free && r.Ticker == symbol)
            return true;
    }
    return false;
}

void ListFetch::feed()
{
    const int slotCount = m_downloader.connections().SlotCount();
    while (m_online && m_next < m_symbols.size() && m_inFlight.size() < slotCount && tableHasRoom()) {
        const int i = m_next++;
        const QString& symbol = m_symbols[i];
        if (const QString refused = checkSymbol(symbol); !refused.isEmpty()) {
            finish(i, refused);
            continue;
        }
        m_inFlight.insert(i);
        m_downloader.UpdateTicker(symbol);
    }
}

void ListFetch::settle()
{
    const QList<int> flying(m_inFlight.cbegin(), m_inFlight.cend());
    for (const int i : flying) {
        if (!hasRequests(m_symbols[i]))
            finish(i);
    }
}

void ListFetch::finish(int index, const QString& failure)
{
    if (m_ended[index])
        return;
    m_ended[index] = true;
    m_inFlight.remove(index);
    ++m_endedCount;
    FetchOutcome& out = m_outcomes[index];
    const QString& symbol = out.symbol;
    out.bars = failure.isEmpty() ? storedBars(symbol) : 0;
    QString reason = failure.isEmpty() ? m_failure.value(symbol) : failure;
    if (reason.isEmpty() && m_parts != FetchParts::QuotesOnly && out.bars == 0)
        reason = m_lastReason.value(symbol, QStringLiteral("no history from the service"));
    out.ok = reason.isEmpty();
    out.reason = reason;
    emitReady();
}

void ListFetch::emitReady()
{
    while (m_emitted < m_symbols.size() && m_ended[m_emitted]) {
        if (m_each)
            m_each(m_outcomes[m_emitted]);
        ++m_emitted;
    }
}

void ListFetch::stopAll(const QString& reason)
{
    m_online = false;
    m_downloader.GoOffLineCleanup();
    for (int i = 0; i < m_symbols.size(); ++i)
        finish(i, reason);
    if (m_loop)
        m_loop->quit();
}

void ListFetch::showSlotStatus(int slot, SlotStatus status)
{
    Q_UNUSED(slot);
    Q_UNUSED(status);
    // A slot that finished a fetch takes the next request at once.
    scheduleStep();
}

void ListFetch::Go_OffLine(const QString& tMsg)
{
    // Called from the middle of the downloader's work: stopped from the event loop.
    QMetaObject::invokeMethod(this, [this, tMsg] { stopAll(tMsg); }, Qt::QueuedConnection);
    m_online = false;
}

void ListFetch::BroadCastNewData(const QString& tTicker, DataKind tRequestType)
{
    Q_UNUSED(tRequestType);
    m_failure.remove(tTicker);
    scheduleStep();
}

void ListFetch::downloadFailed(const QString& ticker, const QString& reason)
{
    m_failure.insert(ticker, reason);
    m_lastReason.insert(ticker, reason);
    scheduleStep();
}

void ListFetch::damagedPriceFile(const QString& ticker, const QString& message)
{
    m_failure.insert(ticker, message);
    m_lastReason.insert(ticker, message);
}

void ListFetch::pauseDownloads(const QString& reason)
{
    QMetaObject::invokeMethod(this, [this, reason] { stopAll(reason); }, Qt::QueuedConnection);
    m_online = false;
}

void ListFetch::showProgress(const QString& text)
{
    if (m_progress)
        m_progress(text);
}
