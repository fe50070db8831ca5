/*
 * Works out New York's daylight-saving period for a year from the rule in force that year and
 * tests instants and whole days against it; the offset is a fixed -4 or -5 hours.
 */
#include "Daylight.h"

namespace {

constexpr int kCurrentRuleSince = 2007;

// The n-th Sunday (1-based) of a month; n = -1 for the last one.
QDate sundayOf(int year, int month, int n)
{
    if (n > 0) {
        const QDate first(year, month, 1);
        // Qt numbers Monday 1 to Sunday 7: March 2007 begins on a Thursday (4), so (7-4)%7 = 3
        // gives the 4th, and adding 7 gives the second Sunday, the 11th.
        return first.addDays((7 - first.dayOfWeek()) % 7 + 7 * (n - 1));
    }
    const QDate last = QDate(year, month, 1).addMonths(1).addDays(-1);
    // A last day that is a Sunday (7) steps back 0 days.
    return last.addDays(-(last.dayOfWeek() % 7));
}

} // namespace

DaylightPeriod newYorkDaylightPeriod(int year)
{
    if (year >= kCurrentRuleSince)
        return {sundayOf(year, 3, 2), sundayOf(year, 11, 1)};
    return {sundayOf(year, 4, 1), sundayOf(year, 10, -1)};
}

bool isNewYorkDaylightAt(const QDateTime& utc)
{
    const QDateTime u = utc.toUTC();
    const DaylightPeriod period = newYorkDaylightPeriod(u.date().year());
    // 7:00 and 6:00 UTC are both 2:00 local time.
    const QDateTime begins(period.start, QTime(7, 0), Qt::UTC);
    const QDateTime ends(period.end, QTime(6, 0), Qt::UTC);
    return u >= begins && u < ends;
}

bool isNewYorkDaylightDay(const QDate& date)
{
    if (!date.isValid())
        return false;
    const DaylightPeriod period = newYorkDaylightPeriod(date.year());
    return date >= period.start && date < period.end;
}

int newYorkUtcOffsetSeconds(bool daylight) { return (daylight ? -4 : -5) * 3600; }

QDateTime newYorkWallClock(const QDateTime& utc, bool daylight)
{
    return utc.toUTC().addSecs(newYorkUtcOffsetSeconds(daylight));
}
