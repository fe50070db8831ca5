// The main window's clock (IsDaylightSavings) and the quote service's market time
// (isNewYorkDaylightTime) follow the same daylight rule.

#include "Dates.h"
#include "MarketTime.h"

#include <gtest/gtest.h>

namespace {

TEST(DaylightAgreement, ClockAndMarketTimeAgreeOnEveryDayOfTheYears)
{
    for (const int year : {1999, 2004, 2006, 2007, 2019, 2024, 2025, 2026, 2030}) {
        SCOPED_TRACE(year);
        for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
            // Noon in New York is 16:00 UTC in daylight time and 17:00 UTC in standard
            // time; on a switch day both are past the 2:00 switch.
            const bool clock = IsDaylightSavings(toDateSerial(day));
            const QDateTime noon(day, QTime(clock ? 16 : 17, 0), Qt::UTC);
            ASSERT_EQ(isNewYorkDaylightTime(noon), clock) << day.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(newYorkTime(noon).time(), QTime(12, 0)) << day.toString(Qt::ISODate).toStdString();
        }
    }
}

} // namespace
