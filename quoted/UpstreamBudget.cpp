/*
 * Keeps a source's request budget as a list of send times, oldest first, and answers by counting
 * the times inside a sliding hour or day that ends at a given moment. spend() drops times more
 * than a day old before it appends, and restore() sorts what it is given. allows() and
 * nextAllowed() read that list together with the pause set by pauseUntil(), which only ever moves
 * later.
 */
#include "UpstreamBudget.h"

#include <algorithm>

namespace {

constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * 3600;

} // namespace

int UpstreamBudget::sentWithin(const QDateTime& now, qint64 seconds) const
{
    const QDateTime from = now.addSecs(-seconds);
    return int(std::count_if(m_sent.cbegin(), m_sent.cend(), [&](const QDateTime& t) { return t > from; }));
}

bool UpstreamBudget::allows(const QDateTime& now, int reserve) const
{
    if (m_pausedUntil.isValid() && now < m_pausedUntil)
        return false;
    // The comparison is strict and adds the reserve: with perHour 10 and reserve 5, four sends in
    // the hour still allow one more, but five do not.
    return sentWithin(now, kHour) + reserve < m_perHour && sentWithin(now, kDay) + reserve < m_perDay;
}

void UpstreamBudget::forget(const QDateTime& now)
{
    const QDateTime from = now.addSecs(-kDay);
    while (!m_sent.isEmpty() && m_sent.first() <= from)
        m_sent.removeFirst();
}

void UpstreamBudget::spend(const QDateTime& now)
{
    forget(now);
    m_sent.append(now);
}

void UpstreamBudget::pauseUntil(const QDateTime& until)
{
    if (!m_pausedUntil.isValid() || until > m_pausedUntil)
        m_pausedUntil = until;
}

QDateTime UpstreamBudget::nextAllowed(const QDateTime& now, int reserve) const
{
    QDateTime t = now;
    if (m_pausedUntil.isValid() && t < m_pausedUntil)
        t = m_pausedUntil;
    // The window frees a place when its (count - limit + reserve + 1)-th newest request ages out.
    const auto freeAt = [&](qint64 window, int limit) {
        QList<QDateTime> inWindow;
        for (const QDateTime& s : m_sent)
            if (s > t.addSecs(-window))
                inWindow.append(s);
        // Example: perHour 10, reserve 0 and 10 sends in the hour give over 1, so t becomes the
        // first listed send plus an hour. An over beyond the count means the reserve alone fills
        // the limit.
        const int over = int(inWindow.size()) + reserve - limit + 1;
        if (over <= 0)
            return t;
        if (over > inWindow.size())
            return QDateTime();   // never, with this reserve
        return inWindow[over - 1].addSecs(window);
    };
    for (int round = 0; round < 2; ++round) {
        const QDateTime a = freeAt(kHour, m_perHour);
        const QDateTime b = freeAt(kDay, m_perDay);
        if (!a.isValid() || !b.isValid())
            return QDateTime();
        t = std::max(a, b);
    }
    return t;
}

void UpstreamBudget::restore(const QList<QDateTime>& sent, const QDateTime& pausedUntil)
{
    m_sent = sent;
    std::sort(m_sent.begin(), m_sent.end());
    m_pausedUntil = pausedUntil;
}
