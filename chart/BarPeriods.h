#pragma once

#include "BarPeriod.h"
#include "DailyBar.h"

#include <QString>
#include <QVector>

// "daily", "weekly", "monthly": the word of the command line and the chart's caption.
QString periodName(BarPeriod period);
// Reads a period's name (any case); false for anything else.
bool parsePeriod(const QString& text, BarPeriod& period);

// The number of the period a yyyymmdd date lies in, counting up with time: weekdays
// (a Saturday or Sunday counts as the next Monday, as a price file places it), calendar
// weeks from Monday, or calendar months. Consecutive periods have consecutive numbers.
qint64 periodIndex(BarPeriod period, qint32 date);
// Periods from d1 to d2 (negative when d2 lies before d1).
int periodsBetween(BarPeriod period, qint32 d1, qint32 d2);
// The date `n` periods after `date`: for days AddWeekdaysJulian; for weeks the Friday
// and for months the last weekday of the period n periods on (n may be 0 or negative).
qint32 addPeriods(BarPeriod period, qint32 date, int n);

// Turns a chart's daily slots (newest first, empty slots kept, as LoadBars gives them)
// into bars of `period`, newest first, where element i is the period i periods before
// the newest one and a period without a trading day is an empty slot. A bar takes the
// open of its first day, the highest high, the lowest low above 0, the close of its
// last day and the summed volume, and is dated by its last trading day, whose status it
// keeps. Daily copies `days`.
void aggregateBars(const QVector<DailyBar>& days, BarPeriod period, QVector<DailyBar>& out);
