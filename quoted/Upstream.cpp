/*
 * Fetches price histories, company details and latest prices from a configured upstream source,
 * and keeps them in m_market and the cache together with a request budget. load fills m_market,
 * m_states and the budget from the cache, and prepare reads them. prepare decides per symbol which
 * requests are needed. want joins a request already in flight or refuses one that recently failed
 * or was refused. send spends budget and hands the request to the fetcher. finished applies each
 * reply through takeHistory, takeCompany or takeLatest, records failures, may queue a
 * whole-history refetch, and releases the waiting jobs. Each Job counts its open work and calls
 * its done callback once, with the first problem met.
 */
#include "Upstream.h"

#include "MarketTime.h"
#include "UpstreamFetcher.h"

#include <QLocale>

// pending rises by one for each flight the job joins or starts, and falls in release. done runs
// when pending reaches zero. first keeps the first problem recorded and stays ok when none was.
struct Upstream::Job {
    int pending = 1;   // one for prepare() itself, released when it has looked at every symbol
    UpstreamProblem first;
    std::function<void(const UpstreamProblem&)> done;
};

// Every job waiting on one request key. All of them get the reply's problem and are released when
// it finishes.
struct Upstream::Flight {
    QList<std::shared_ptr<Job>> jobs;
};

namespace {

// The key holds only the kind and the symbol, so two history requests for one symbol share a
// flight even when their date ranges differ.
QString requestKey(const UpstreamRequest& r)
{
    return QString::number(int(r.kind)) + QLatin1Char(':') + r.symbol;
}

// Times on the current local day show as "HH:mm". Other days add the weekday, day and month in the
// C locale, so the text does not depend on the system language.
QString whenText(const QDateTime& utc, const QDateTime& nowUtc)
{
    const QDateTime local = utc.toLocalTime();
    if (local.date() == nowUtc.toLocalTime().date())
        return local.toString(QStringLiteral("HH:mm"));
    return QLocale::c().toString(local, QStringLiteral("ddd d MMM HH:mm"));
}

} // namespace

Upstream::Upstream(UpstreamSettings settings, std::function<QDateTime()> nowUtc, LogFunction log, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_now(std::move(nowUtc)), m_log(std::move(log)),
      m_cache(m_settings.cacheDir), m_budget(m_settings.requestsPerHour, m_settings.requestsPerDay)
{
    // Without a clock function, the current UTC time is used.
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    m_fetcher = new UpstreamFetcher(m_settings, this);
}

Upstream::~Upstream() = default;

// The fetcher must be ready and a cache folder set before the cache is read. The budget read's
// result is ignored, so load does not fail on it.
bool Upstream::load()
{
    if (!m_fetcher->ready(&m_error))
        return false;
    if (m_settings.cacheDir.isEmpty()) {
        m_error = QStringLiteral("no cache folder for the upstream data");
        return false;
    }
    if (!m_cache.load(m_market, m_states, &m_error, m_log))
        return false;
    (void)m_cache.readBudget(m_settings.name(), m_budget);
    return true;
}

// A weekday counts as complete once New York time reaches kDayComplete. Otherwise the day steps
// back to the previous weekday: a Saturday gives Friday, and a Monday morning gives the Friday
// before. Only weekends are skipped.
QDate Upstream::completeDay(const QDateTime& nowUtc)
{
    const MarketTime ny = newYorkTime(nowUtc);
    QDate d = ny.date;
    if (isWeekday(d) && ny.seconds >= kDayComplete)
        return d;
    do
        d = d.addDays(-1);
    while (!isWeekday(d));
    return d;
}

QString Upstream::pricesWord() const
{
    return m_settings.prices == PriceBasis::Raw ? QStringLiteral("raw") : QStringLiteral("adjusted");
}

bool Upstream::historyCurrent(const QString& symbol, const QDate& complete) const
{
    // A symbol with no state is never current.
    const auto st = m_states.constFind(symbol);
    return st != m_states.cend() && st->checkedDay >= complete;
}

void Upstream::prepare(const QStringList& symbols, UpstreamNeed need,
                       std::function<void(const UpstreamProblem&)> done)
{
    auto job = std::make_shared<Job>();
    job->done = std::move(done);
    const QDateTime now = m_now();
    const MarketTime ny = newYorkTime(now);
    const QDate today = ny.date;
    const QDate complete = completeDay(now);

    for (const QString& requested : symbols) {
        // Symbols are trimmed and uppercased, and ones failing safeSymbol are dropped without a
        // problem.
        const QString symbol = requested.trimmed().toUpper();
        if (!safeSymbol(symbol))
            continue;
        // A symbol the source called unknown earlier this New York day is not asked for again. The
        // job reports it only if it has no problem yet.
        if (m_unknown.value(symbol) == today) {
            if (job->first.ok())
                job->first = {UpstreamError::UnknownSymbol,
                              QStringLiteral("%1 has no symbol %2").arg(m_settings.name(), symbol), -1};
            continue;
        }
        const SymbolHistory* history = m_market.find(symbol);
        const UpstreamState state = m_states.value(symbol);
        // Cached rows count only when they came from this source name with the same price basis.
        // Otherwise the whole history from historyStart(today) is fetched.
        const bool sameBasis = history && !history->rows.isEmpty() && state.source == m_settings.name()
            && state.prices == pricesWord();
        if (!sameBasis) {
            want(job, historyRequest(m_settings, symbol, historyStart(today), today), 0);
        } else if (!historyCurrent(symbol, complete)) {
            const QDate from = history->rows.last().date().addDays(1);
            // When the last cached row is already today, no request is made and the symbol is
            // simply marked as checked.
            if (from > today) {
                m_states[symbol].checkedDay = complete;
            } else {
                want(job, historyRequest(m_settings, symbol, from, today), 0, from);
            }
        }

        if (need == UpstreamNeed::Quote) {
            const UpstreamRequest latest = latestRequest(m_settings, symbol);
            const QDateTime fetched = m_latestAt.value(symbol);
            // The session window runs to 900 seconds (15 minutes) past kSessionClose.
            const bool inSession = isWeekday(today) && ny.seconds >= kSessionOpen && ny.seconds <= kSessionClose + 900;
            bool due = !fetched.isValid();
            // A fetch under kLatestSeconds old is never repeated. An older one is repeated during
            // the session, or when it was taken on an earlier day or before close plus 15 minutes,
            // so one fetch after the close picks up the final price.
            if (fetched.isValid() && fetched.secsTo(now) >= kLatestSeconds) {
                const MarketTime then = newYorkTime(fetched);
                due = inSession || then.date < today || then.seconds <= kSessionClose + 900;
            }
            // Latest and company requests pass kHistoryReserve to the budget check, where history
            // requests pass 0.
            if (!latest.url.isEmpty() && due)
                want(job, latest, kHistoryReserve);
        } else if (need == UpstreamNeed::Details) {
            const UpstreamRequest company = companyRequest(m_settings, symbol);
            // Details are asked for at most once per symbol, whether the attempt succeeds or
            // fails, and only while no name is known.
            if (!company.url.isEmpty() && !m_companyTried.contains(symbol) && m_market.info(symbol).name.isEmpty())
                want(job, company, kHistoryReserve);
        }
    }
    // Drops prepare's own count. If nothing was sent, done runs here before prepare returns.
    release(job);
}

void Upstream::release(const std::shared_ptr<Job>& job)
{
    // done is moved out and cleared before it is called, so it runs at most once.
    if (--job->pending == 0 && job->done) {
        const auto done = std::move(job->done);
        job->done = nullptr;
        done(job->first);
    }
}

void Upstream::want(const std::shared_ptr<Job>& job, const UpstreamRequest& request, int reserve, const QDate& from)
{
    if (request.url.isEmpty())
        return;
    const QString key = requestKey(request);
    const auto flight = m_flights.constFind(key);
    // Joining a flight adds to pending, so done waits for that reply too.
    if (flight != m_flights.cend()) {
        (*flight)->jobs.append(job);
        ++job->pending;
        return;
    }
    const QDateTime now = m_now();
    const auto failed = m_failed.constFind(key);
    const bool refused = m_refusedUntil.isValid() && now < m_refusedUntil;
    // A key that failed less than kRetrySeconds ago, or any request while the token refusal lasts,
    // is not sent. Only history requests put the problem into the job.
    if (refused || (failed != m_failed.cend() && failed->first.secsTo(now) < kRetrySeconds)) {
        // What stopped it last time stands until it may be tried again.
        UpstreamProblem p = refused ? UpstreamProblem{UpstreamError::Refused,
                                                      QStringLiteral("%1 refused the token").arg(m_settings.name()), -1}
                                    : failed->second;
        p.words += QStringLiteral("; tried again at %1")
                       .arg(whenText(refused ? m_refusedUntil : failed->first.addSecs(kRetrySeconds), now));
        if (request.kind == UpstreamKind::History && job->first.ok())
            job->first = p;
        return;
    }
    send(job, request, from, reserve);
}

void Upstream::send(const std::shared_ptr<Job>& job, const UpstreamRequest& request, const QDate& from, int reserve)
{
    const QDateTime now = m_now();
    // Over budget, the request is dropped without a flight. Only history requests are reported and
    // recorded in the job.
    if (!m_budget.allows(now, reserve)) {
        const QDateTime next = m_budget.nextAllowed(now, reserve);
        UpstreamProblem p;
        p.error = UpstreamError::RateLimited;
        if (m_budget.pausedUntil().isValid() && now < m_budget.pausedUntil())
            p.words = QStringLiteral("%1 asked for a pause").arg(m_settings.name());
        else
            p.words = QStringLiteral("the request budget of %1 is spent (%2 an hour, %3 a day)")
                          .arg(m_settings.name())
                          .arg(m_budget.perHour())
                          .arg(m_budget.perDay());
        if (next.isValid())
            p.words += QStringLiteral("; goes on at %1").arg(whenText(next, now));
        if (request.kind == UpstreamKind::History)
            report(request.symbol, p);
        if (job->first.ok() && request.kind == UpstreamKind::History)
            job->first = p;
        return;
    }
    // The budget is spent and saved before the fetch, so a request counts even if its reply fails.
    m_budget.spend(now);
    saveBudget();
    m_sentByKind[int(request.kind)] += 1;
    auto flight = std::make_shared<Flight>();
    flight->jobs.append(job);
    ++job->pending;
    const QString key = requestKey(request);
    // The flight is registered before fetch is called, so finished can take it by key.
    m_flights.insert(key, flight);
    m_fetcher->fetch(request, [this, key, request, from](const UpstreamReply& reply) {
        finished(key, request, from, reply);
    });
}

void Upstream::finished(const QString& key, const UpstreamRequest& request, const QDate& from,
                        const UpstreamReply& reply)
{
    // Taking the flight removes it, so a reply without a flight is ignored and a later want for
    // the same key starts a new request.
    const std::shared_ptr<Flight> flight = m_flights.take(key);
    if (!flight)
        return;
    const QDateTime now = m_now();
    UpstreamProblem p = checkReply(m_settings, request, reply);
    bool refetchWhole = false;
    if (p.ok()) {
        switch (request.kind) {
        case UpstreamKind::History:
            refetchWhole = takeHistory(request, from, reply.body, p);
            break;
        case UpstreamKind::Company:
            m_companyTried.insert(request.symbol);
            takeCompany(request, reply.body, p);
            break;
        case UpstreamKind::Latest:
            takeLatest(request, reply.body, p);
            break;
        }
    }

    if (!p.ok()) {
        if (p.error == UpstreamError::RateLimited) {
            // Uses the source's retry-after seconds when given, else kDefaultPauseSeconds, and
            // saves the pause with the budget.
            const int pause = p.retryAfterSeconds >= 0 ? p.retryAfterSeconds : kDefaultPauseSeconds;
            m_budget.pauseUntil(now.addSecs(pause));
            saveBudget();
            p.words += QStringLiteral("; goes on at %1").arg(whenText(now.addSecs(pause), now));
        }
        // An unknown symbol in a history reply blocks that symbol for the rest of the New York
        // day. In a latest reply it marks the price as fetched, so it is not asked for until due
        // again.
        if (p.error == UpstreamError::UnknownSymbol) {
            if (request.kind == UpstreamKind::History)
                m_unknown.insert(request.symbol, newYorkTime(now).date);
            else if (request.kind == UpstreamKind::Latest)
                m_latestAt.insert(request.symbol, now);   // no latest price here: the last day serves
        }
        if (request.kind == UpstreamKind::Company)
            m_companyTried.insert(request.symbol);
        // A refusal stops all requests for kDefaultPauseSeconds. Rate limits and unknown symbols
        // are not kept as key failures, so they do not trigger the kRetrySeconds wait.
        if (p.error == UpstreamError::Refused)
            m_refusedUntil = now.addSecs(kDefaultPauseSeconds);
        else if (p.error != UpstreamError::RateLimited && p.error != UpstreamError::UnknownSymbol)
            m_failed.insert(key, {now, p});
        // A source without a latest price for a symbol it has a history of is no failure to show.
        if (!(request.kind != UpstreamKind::History && p.error == UpstreamError::UnknownSymbol))
            report(request.symbol, p);
        // Unlike want and send, a failed reply of any kind is recorded in every waiting job that
        // has no problem yet.
        for (const auto& job : std::as_const(flight->jobs))
            if (job->first.ok())
                job->first = p;
    } else {
        // Success clears the key's failure, and a history success also clears the shown status.
        m_failed.remove(key);
        if (request.kind == UpstreamKind::History)
            clearProblem();
    }

    // The whole-history request is made before the jobs are released, so their pending counts rise
    // first and done waits for the refetch. The first job starts it and the others join it.
    if (refetchWhole) {
        const QDate today = newYorkTime(now).date;
        const UpstreamRequest whole = historyRequest(m_settings, request.symbol, historyStart(today), today);
        for (const auto& job : std::as_const(flight->jobs))
            want(job, whole, 0);
    }
    for (const auto& job : std::as_const(flight->jobs))
        release(job);
}

// Returns true only when an adjusted incremental reply reports an adjustment event. The caller
// then refetches everything, and nothing from this reply is stored.
bool Upstream::takeHistory(const UpstreamRequest& request, const QDate& from, const QByteArray& body,
                           UpstreamProblem& p)
{
    UpstreamHistory got;
    p = readHistory(m_settings, request, body, got);
    if (!p.ok())
        return false;
    const QString& symbol = request.symbol;
    const QDateTime now = m_now();
    const SymbolHistory* existing = m_market.find(symbol);
    const int added = int(got.rows.size());
    SymbolHistory h;
    // Incremental merge: cached rows on or after from are dropped and the new rows are appended.
    // With from 2 Oct, any cached 2 Oct row is replaced.
    if (from.isValid() && existing) {
        if (m_settings.prices == PriceBasis::Adjusted && got.adjustmentEvent)
            return true;   // every older adjusted price changed: the whole history is fetched again
        h = *existing;
        const int first = int(from.toJulianDay());
        while (!h.rows.isEmpty() && h.rows.last().day >= first)
            h.rows.removeLast();
        h.rows += got.rows;
    } else {
        // A whole fetch with no rows becomes UnknownSymbol, which finished then records for the
        // rest of the day.
        if (got.rows.isEmpty()) {
            p = {UpstreamError::UnknownSymbol, QStringLiteral("%1 has no prices for %2").arg(m_settings.name(), symbol),
                 -1};
            return false;
        }
        // The live quote is kept from the cached history. The split notes are cleared because the
        // whole history brings its own.
        if (existing)
            h.live = existing->live;
        h.symbol = symbol;
        h.rows = std::move(got.rows);
        h.info = m_market.info(symbol);
        h.info.splits.clear();
    }
    if (!got.splits.isEmpty()) {
        QStringList notes = h.info.splits.isEmpty() ? QStringList() : h.info.splits.split(QStringLiteral("; "));
        notes += got.splits;
        QString joined = notes.join(QStringLiteral("; "));
        // Oldest notes are removed until the joined text fits in 100 characters, but one note
        // always stays, even if it is longer.
        while (joined.size() > 100 && notes.size() > 1) {   // the details record holds 100 characters
            notes.removeFirst();
            joined = notes.join(QStringLiteral("; "));
        }
        h.info.splits = joined;
    }
    QString error;
    // A failed cache write is only logged. The in-memory market is still updated.
    if (!m_cache.writeHistory(h, &error))
        m_log(QStringLiteral("%1: not cached: %2").arg(symbol, error));
    m_market.put(h);
    m_market.putInfo(symbol, h.info);
    UpstreamState& st = m_states[symbol];
    st.source = m_settings.name();
    st.prices = pricesWord();
    // The symbol is marked checked up to the last complete day, so historyCurrent skips it until
    // another day completes.
    st.checkedDay = completeDay(now);
    if (!m_cache.writeStates(m_states, &error) || !m_cache.writeListings(m_market, m_market.symbols(), &error))
        m_log(QStringLiteral("the cache's lists could not be written: %1").arg(error));
    m_log(QStringLiteral("%1: %2 days from %3%4")
              .arg(symbol)
              .arg(added)
              .arg(m_settings.name(), from.isValid() ? QStringLiteral(" (the days since the last)") : QString()));
    return false;
}

bool Upstream::takeCompany(const UpstreamRequest& request, const QByteArray& body, UpstreamProblem& p)
{
    UpstreamCompany company;
    p = readCompany(m_settings, request, body, company);
    if (!p.ok())
        return false;
    // Empty name or exchange values from the reply leave the known ones in place.
    SymbolInfo info = m_market.info(request.symbol);
    if (!company.name.isEmpty())
        info.name = company.name;
    if (!company.exchange.isEmpty())
        info.exchange = company.exchange;
    m_market.putInfo(request.symbol, info);
    QString error;
    if (!m_cache.writeListings(m_market, m_market.symbols(), &error))
        m_log(QStringLiteral("the cache's lists could not be written: %1").arg(error));
    return true;
}

bool Upstream::takeLatest(const UpstreamRequest& request, const QByteArray& body, UpstreamProblem& p)
{
    UpstreamLatest latest;
    p = readLatest(m_settings, request, body, latest);
    if (!p.ok())
        return false;
    // The fetch time is stored even when the symbol has no history. The price is then not kept
    // anywhere.
    m_latestAt.insert(request.symbol, m_now());
    SymbolHistory* h = m_market.edit(request.symbol);
    if (!h)
        return true;
    h->live.date = latest.date;
    h->live.time = latest.time;
    h->live.open = latest.open;
    h->live.high = latest.high;
    h->live.low = latest.low;
    h->live.last = latest.last;
    h->live.previousClose = latest.previousClose;
    h->live.volume = latest.volume;
    return true;
}

void Upstream::report(const QString& symbol, const UpstreamProblem& p)
{
    // Every problem is logged, but statusChanged is emitted only when the text differs from the
    // current status.
    const QString text = m_settings.shown(QStringLiteral("%1: %2").arg(symbol, p.words));
    m_log(text);
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged(m_settings.label() + QStringLiteral(" - ") + text);
}

void Upstream::clearProblem()
{
    // Emits only when a problem was showing, with the bare label.
    if (m_status.isEmpty())
        return;
    m_status.clear();
    emit statusChanged(m_settings.label());
}

void Upstream::saveBudget()
{
    QString error;
    // A failed write is logged. The in-memory budget stays as it is.
    if (!m_cache.writeBudget(m_settings.name(), m_budget, &error))
        m_log(QStringLiteral("the request count could not be written: %1").arg(error));
}
