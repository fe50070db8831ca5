/*
 * Converts a UTC instant to New York's date and whole seconds since midnight, by the program's one
 * daylight-saving rule.
 */
#include "MarketTime.h"

#include "Daylight.h"

bool isNewYorkDaylightTime(const QDateTime& utc) { return isNewYorkDaylightAt(utc); }

MarketTime newYorkTime(const QDateTime& utc)
{
    const QDateTime u = utc.toUTC();
    const QDateTime local = newYorkWallClock(u, isNewYorkDaylightTime(u));
    MarketTime t;
    t.date = local.date();
    t.seconds = local.time().msecsSinceStartOfDay() / 1000;
    return t;
}
