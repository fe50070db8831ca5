#include "Daylight.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

struct YearRow {
    int year;
    QDate start;  // the Sunday daylight time begins
    QDate end;    // the Sunday standard time comes back
};

// Years on both sides of the 2007 change, with the switches falling on the 1st, the
// 7th and the 8th of a month and on the last day of October.
const YearRow kYears[] = {
    {1996, QDate(1996, 4, 7), QDate(1996, 10, 27)},  {2004, QDate(2004, 4, 4), QDate(2004, 10, 31)},
    {2006, QDate(2006, 4, 2), QDate(2006, 10, 29)},  {2007, QDate(2007, 3, 11), QDate(2007, 11, 4)},
    {2020, QDate(2020, 3, 8), QDate(2020, 11, 1)},   {2024, QDate(2024, 3, 10), QDate(2024, 11, 3)},
    {2025, QDate(2025, 3, 9), QDate(2025, 11, 2)},   {2026, QDate(2026, 3, 8), QDate(2026, 11, 1)},
};

QDateTime utc(const QDate& day, int hour, int minute) { return QDateTime(day, QTime(hour, minute), Qt::UTC); }

TEST(Daylight, PeriodOfEachYear)
{
    for (const YearRow& row : kYears) {
        SCOPED_TRACE(row.year);
        const DaylightPeriod period = newYorkDaylightPeriod(row.year);
        EXPECT_EQ(period.start, row.start);
        EXPECT_EQ(period.end, row.end);
    }
}

TEST(Daylight, InstantsSwitchAtTwoInTheMorningNewYorkTime)
{
    for (const YearRow& row : kYears) {
        SCOPED_TRACE(row.year);
        // 1:59 standard time is 6:59 UTC; 2:00 standard time (7:00 UTC) is 3:00 daylight time.
        EXPECT_FALSE(isNewYorkDaylightAt(utc(row.start, 6, 59)));
        EXPECT_TRUE(isNewYorkDaylightAt(utc(row.start, 7, 0)));
        // 1:59 daylight time is 5:59 UTC; 2:00 daylight time (6:00 UTC) is 1:00 standard time.
        EXPECT_TRUE(isNewYorkDaylightAt(utc(row.end, 5, 59)));
        EXPECT_FALSE(isNewYorkDaylightAt(utc(row.end, 6, 0)));
        // An instant given in another zone is the same instant.
        EXPECT_TRUE(isNewYorkDaylightAt(QDateTime(row.start, QTime(9, 0), QTimeZone(2 * 3600))));
        EXPECT_FALSE(isNewYorkDaylightAt(QDateTime(row.start, QTime(8, 59), QTimeZone(2 * 3600))));
    }
}

TEST(Daylight, WholeDaysCountFromTheStartSundayToTheDayBeforeTheEndSunday)
{
    for (const YearRow& row : kYears) {
        SCOPED_TRACE(row.year);
        EXPECT_FALSE(isNewYorkDaylightDay(QDate(row.year, 1, 15)));
        EXPECT_FALSE(isNewYorkDaylightDay(row.start.addDays(-1)));
        EXPECT_TRUE(isNewYorkDaylightDay(row.start));
        EXPECT_TRUE(isNewYorkDaylightDay(QDate(row.year, 7, 1)));
        EXPECT_TRUE(isNewYorkDaylightDay(row.end.addDays(-1)));
        EXPECT_FALSE(isNewYorkDaylightDay(row.end));
        EXPECT_FALSE(isNewYorkDaylightDay(QDate(row.year, 12, 31)));
    }
    EXPECT_FALSE(isNewYorkDaylightDay(QDate()));
}

TEST(Daylight, TheWeeksTheTwoRulesDisagreeOnFollowTheYearAsked)
{
    // Daylight time by the current rule, standard time by the rule before 2007.
    EXPECT_TRUE(isNewYorkDaylightDay(QDate(2025, 3, 20)));
    EXPECT_TRUE(isNewYorkDaylightDay(QDate(2025, 11, 1)));
    EXPECT_FALSE(isNewYorkDaylightDay(QDate(2006, 3, 20)));
    EXPECT_FALSE(isNewYorkDaylightDay(QDate(2006, 11, 1)));
}

TEST(Daylight, NewYorkWallClockStandsFourOrFiveHoursBehindUtc)
{
    struct Row {
        QDateTime utc;
        bool daylight;
        QDateTime wall;
    };
    const Row rows[] = {
        {QDateTime(QDate(2004, 7, 1), QTime(13, 30), Qt::UTC), true, QDateTime(QDate(2004, 7, 1), QTime(9, 30), Qt::UTC)},
        {QDateTime(QDate(2004, 1, 5), QTime(14, 30), Qt::UTC), false, QDateTime(QDate(2004, 1, 5), QTime(9, 30), Qt::UTC)},
        {QDateTime(QDate(2004, 1, 6), QTime(3, 0), Qt::UTC), false, QDateTime(QDate(2004, 1, 5), QTime(22, 0), Qt::UTC)},
        {QDateTime(QDate(2004, 7, 1), QTime(15, 30), QTimeZone(2 * 3600)), true,
         QDateTime(QDate(2004, 7, 1), QTime(9, 30), Qt::UTC)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.utc.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(newYorkWallClock(row.utc, row.daylight), row.wall);
    }
    EXPECT_EQ(newYorkUtcOffsetSeconds(true), -4 * 3600);
    EXPECT_EQ(newYorkUtcOffsetSeconds(false), -5 * 3600);
}

} // namespace
