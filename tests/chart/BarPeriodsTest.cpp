#include "BarPeriods.h"
#include "ChartTestBars.h"

#include <gtest/gtest.h>

namespace {

// Daily slots newest first, as a chart loads them, from (date, open, high, low, close,
// volume) rows in any order.
QVector<DailyBar> slotsOf(std::initializer_list<DailyBar> days)
{
    TestBars bars;
    std::vector<DailyBar> sorted(days);
    std::sort(sorted.begin(), sorted.end(), [](const DailyBar& a, const DailyBar& b) { return a.Date > b.Date; });
    for (const DailyBar& d : sorted)
        bars.add(d.Date, d.Open, d.High, d.Low, d.Close, d.Volume);
    return QVector<DailyBar>(bars.days.begin(), bars.days.end());
}

} // namespace

// Friday 27 Feb 2004 to Tuesday 6 April 2004 with Good Friday (9 April) far away; a
// week with a holiday (Monday 1 March left out) and a week without a single day.
TEST(BarPeriods, WeeklyAndMonthlyBarsTakeTheirDays)
{
    const QVector<DailyBar> days = slotsOf({
        makeBar(20040227, 10, 12, 9, 11, 100),   // Fri, week of 23 Feb, February
        makeBar(20040302, 11, 13, 10, 12, 200),  // Tue (Mon a holiday), week of 1 Mar
        makeBar(20040303, 12, 15, 11, 14, 300),
        makeBar(20040305, 14, 14, 8, 9, 400),    // Fri
        // no day in the week of 8 March
        makeBar(20040315, 9, 10, 7, 8, 500),     // Mon, week of 15 Mar
        makeBar(20040331, 20, 21, 19, 20, 50),   // Wed, week of 29 Mar, March's last day
        makeBar(20040401, 21, 22, 20, 22, 60),   // Thu, April
    });

    QVector<DailyBar> weeks;
    aggregateBars(days, BarPeriod::Weekly, weeks);
    struct Week {
        qint32 date;
        float open, high, low, close, volume;
    };
    const std::vector<Week> expectedWeeks{
        {20040401, 20, 22, 19, 22, 110},  // 29 Mar .. 1 Apr, across the month's end
        {0, 0, 0, 0, 0, 0},               // week of 22 Mar: no day
        {20040315, 9, 10, 7, 8, 500},
        {0, 0, 0, 0, 0, 0},               // week of 8 Mar
        {20040305, 11, 15, 8, 9, 900},
        {20040227, 10, 12, 9, 11, 100},
    };
    ASSERT_EQ(weeks.size(), qsizetype(expectedWeeks.size()));
    for (size_t i = 0; i < expectedWeeks.size(); ++i) {
        SCOPED_TRACE(i);
        const Week& w = expectedWeeks[i];
        EXPECT_EQ(weeks[i].Date, w.date);
        EXPECT_EQ(weeks[i].Open, w.open);
        EXPECT_EQ(weeks[i].High, w.high);
        EXPECT_EQ(weeks[i].Low, w.low);
        EXPECT_EQ(weeks[i].Close, w.close);
        EXPECT_EQ(weeks[i].Volume, w.volume);
    }

    QVector<DailyBar> months;
    aggregateBars(days, BarPeriod::Monthly, months);
    ASSERT_EQ(months.size(), 3);
    EXPECT_EQ(months[0].Date, 20040401);
    EXPECT_EQ(months[0].Open, 21);
    EXPECT_EQ(months[1].Date, 20040331);
    EXPECT_EQ(months[1].Open, 11);
    EXPECT_EQ(months[1].High, 21);
    EXPECT_EQ(months[1].Low, 7);
    EXPECT_EQ(months[1].Close, 20);
    EXPECT_EQ(months[1].Volume, 1450);
    EXPECT_EQ(months[2].Date, 20040227);
    EXPECT_EQ(months[2].Close, 11);
}

TEST(BarPeriods, PeriodArithmetic)
{
    struct Row {
        const char* name;
        BarPeriod period;
        qint32 from;
        qint32 to;
        int between;
    };
    const std::vector<Row> rows{
        {"weekdays over a weekend", BarPeriod::Daily, 20040312, 20040315, 1},
        {"same week", BarPeriod::Weekly, 20040315, 20040319, 0},
        {"Sunday ends its week", BarPeriod::Weekly, 20040314, 20040315, 1},
        {"across the year", BarPeriod::Weekly, 20031229, 20040105, 1},
        {"months", BarPeriod::Monthly, 20031231, 20040301, 3},
        {"backwards", BarPeriod::Monthly, 20040301, 20031231, -3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(periodsBetween(row.period, row.from, row.to), row.between);
    }
    EXPECT_EQ(addPeriods(BarPeriod::Weekly, 20040315, 0), 20040319);
    EXPECT_EQ(addPeriods(BarPeriod::Weekly, 20040315, -2), 20040305);
    EXPECT_EQ(addPeriods(BarPeriod::Monthly, 20040315, 0), 20040331);
    EXPECT_EQ(addPeriods(BarPeriod::Monthly, 20040315, -1), 20040227);  // 29 Feb 2004 a Sunday
    EXPECT_EQ(addPeriods(BarPeriod::Daily, 20040312, 1), 20040315);
}
