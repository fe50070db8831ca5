#pragma once

#include <QDate>
#include <QDateTime>

// Daylight-saving time as New York keeps it, the one rule of the program.
//
// From 2007: from the second Sunday of March to the first Sunday of November.
// Before 2007: from the first Sunday of April to the last Sunday of October.
// The clocks change at 2:00 local time: 2:00 standard time (7:00 UTC) in spring,
// 2:00 daylight time (6:00 UTC) in autumn.

struct DaylightPeriod {
    QDate start;  // the Sunday daylight time begins
    QDate end;    // the Sunday standard time comes back
};

// The period of `year`.
DaylightPeriod newYorkDaylightPeriod(int year);

// True when daylight time is in force in New York at the instant `utc`.
bool isNewYorkDaylightAt(const QDateTime& utc);

// True for a day that counts as daylight time as a whole: from the start Sunday up to
// the day before the end Sunday (the 2:00 switch is not looked at).
bool isNewYorkDaylightDay(const QDate& date);
