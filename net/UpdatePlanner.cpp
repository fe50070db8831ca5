/*
 * Decision functions for the update planner: each takes stamps or day numbers and returns a number
 * or a yes/no, with no state kept between calls.
 */
#include "UpdatePlanner.h"

#include <cmath>

int historyAge(DateSerial historicalUpdated, DateSerial today)
{
    // A zero stamp stands for a history never downloaded.
    if (historicalUpdated == 0)
        return kNeverHistoryAge;
    return WeekdaysBetween(historicalUpdated, today);
}

int historyBlockEnd(int historyLast, int todayJulian)
{
    const int last = historyLast < kEarliestHistoryDate ? todayJulian : historyLast;
    return AddWeekdaysJulian(AddMonthsJulian(last, 3), -5);
}

bool quoteDue(DateSerial quoteUpdated, DateSerial now, int interval)
{
    // The gap in days is turned into whole seconds, so half a day gives 43200.
    const double seconds = std::round((now - quoteUpdated) * 86400.0);
    if (seconds >= interval)
        return true;
    const QTime time = fromDateSerial(quoteUpdated).time();
    return time.hour() == 0 && time.minute() == 0;
}

bool detailsDue(DateSerial detailsUpdated, bool askedThisRun) { return detailsUpdated == 0 && !askedThisRun; }

int backFillEnd(int firstDate, DateSerial noDataStamp, DateSerial today)
{
    // A firstDate of 0, for a missing file, is also below the floor and gives 0.
    if (firstDate < kBackFillFloor)
        return 0;
    // A no-data stamp from today is zero weekdays old, so no block is due.
    if (WeekdaysBetween(noDataStamp, today) < 1)
        return 0;
    return AddWeekdaysJulian(firstDate, -1);
}
