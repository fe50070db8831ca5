#pragma once

#include <QDate>
#include <QDateTime>

// New York's clock: daylight-saving time as New York keeps it, the one rule of the
// program, and the offset from UTC.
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

// How far New York's clocks stand from UTC, in seconds: -4 hours in daylight time,
// -5 hours in standard time.
int newYorkUtcOffsetSeconds(bool daylight);
// The New York wall-clock date and time at the instant `utc`, daylight time or not as
// `daylight` says; the result carries UTC as its time zone, its fields are New York's.
QDateTime newYorkWallClock(const QDateTime& utc, bool daylight);
