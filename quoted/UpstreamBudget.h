#pragma once

#include <QDateTime>
#include <QList>

// The requests one source may still be sent: at most `perHour` within any hour and
// `perDay` within any day (sliding windows over the times requests were sent), and
// none before a time the source named (an HTTP 429). Times are UTC.
class UpstreamBudget {
public:
    UpstreamBudget(int perHour, int perDay) : m_perHour(perHour), m_perDay(perDay) {}

    // True when a request may be sent at `now`; `reserve` requests are kept back in
    // both windows (so that lesser requests leave room for histories).
    bool allows(const QDateTime& now, int reserve = 0) const;
    // Counts a request sent at `now`.
    void spend(const QDateTime& now);
    // The source asked for a pause: nothing is sent before `until`.
    void pauseUntil(const QDateTime& until);
    // The earliest time a request may be sent (with `reserve` kept back); `now` when one may be sent now.
    QDateTime nextAllowed(const QDateTime& now, int reserve = 0) const;

    int perHour() const { return m_perHour; }
    int perDay() const { return m_perDay; }
    // Requests counted within the hour and the day before `now`.
    int sentWithin(const QDateTime& now, qint64 seconds) const;
    // The times requests were sent, oldest first (within the last day).
    const QList<QDateTime>& sent() const { return m_sent; }
    void restore(const QList<QDateTime>& sent, const QDateTime& pausedUntil);
    QDateTime pausedUntil() const { return m_pausedUntil; }

private:
    void forget(const QDateTime& now);

    int m_perHour;
    int m_perDay;
    QList<QDateTime> m_sent;
    QDateTime m_pausedUntil;
};
