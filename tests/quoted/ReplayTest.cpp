/*
 * Tests the replay of old daily prices as if they were current. It covers New York daylight-time
 * rules and local time, and planReplay's choice of a whole-week shift that puts the last history
 * row on the last weekday before today. It also covers the simulated intraday bar of one day and
 * what SymbolView reports before, during and after a session. Rows come from weekdayRows or from
 * the sample folder loaded by MarketFolder. A plan is checked by adding shiftDays to a row's
 * Julian day and comparing the resulting date.
 */
#include "MarketTime.h"
#include "MarketView.h"
#include "QuotedTestSupport.h"
#include "Replay.h"

#include <gtest/gtest.h>

namespace {

// Builds a fixed instant in UTC, so the daylight cases do not depend on the machine's time zone.
QDateTime utc(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }

// The plan names rows of `rows`: the history's last row, and today's row unless it is -1.
testing::AssertionResult namesRowsOf(const ReplayPlan& plan, const QVector<PriceRow>& rows)
{
    // historyEnd is a count, one past the last history row, so it must lie in 1..rows.size().
    // todayRow is an index, or -1 when there is no row for today. The check runs before the tests
    // index rows with either value.
    if (plan.historyEnd < 1 || plan.historyEnd > rows.size())
        return testing::AssertionFailure() << "history ends at " << plan.historyEnd << " of " << rows.size() << " rows";
    if (plan.todayRow < -1 || plan.todayRow >= rows.size())
        return testing::AssertionFailure() << "today's row " << plan.todayRow << " of " << rows.size() << " rows";
    return testing::AssertionSuccess();
}

TEST(MarketTime, FollowsNewYorkDaylightSavingTime)
{
    // The switch instants are in UTC. In 2026 the change comes on the second Sunday of March and
    // the first Sunday of November at 2 am local time, which is 07:00 UTC in winter time and 06:00
    // UTC in summer time. The 2004 cases test the older first-Sunday-of-April and
    // last-Sunday-of-October rule.
    const struct {
        const char* name;
        QDateTime utc;
        bool daylight;
    } cases[] = {
        {"2026 before the March switch", utc(2026, 3, 8, 6, 59), false},
        {"2026 at the March switch", utc(2026, 3, 8, 7, 0), true},
        {"2026 before the November switch", utc(2026, 11, 1, 5, 59), true},
        {"2026 at the November switch", utc(2026, 11, 1, 6, 0), false},
        {"2004 first Sunday of April", utc(2004, 4, 4, 7, 0), true},
        {"2004 the day before", utc(2004, 4, 3, 12, 0), false},
        {"2004 last Sunday of October", utc(2004, 10, 31, 6, 0), false},
        {"2004 the day before that", utc(2004, 10, 30, 12, 0), true},
        {"midsummer", utc(2015, 7, 1, 12, 0), true},
        {"midwinter", utc(2015, 1, 15, 12, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isNewYorkDaylightTime(c.utc), c.daylight);
    }

    // In July, 13:30 UTC is 9:30 in New York at UTC-4, and the test expects that to equal
    // kSessionOpen. seconds counts from local midnight.
    const MarketTime summer = newYorkTime(utc(2015, 7, 1, 13, 30));
    EXPECT_EQ(summer.date, QDate(2015, 7, 1));
    EXPECT_EQ(summer.seconds, kSessionOpen);
    // 02:00 UTC on 16 January is 21:00 on the 15th at UTC-5, so both the date and the time roll
    // back.
    const MarketTime lateWinter = newYorkTime(utc(2015, 1, 16, 2, 0));
    EXPECT_EQ(lateWinter.date, QDate(2015, 1, 15)) << "9 pm the evening before in New York";
    EXPECT_EQ(lateWinter.time(), QTime(21, 0));
}

// Every day of a fortnight: the history ends on the last weekday before today, every
// row keeps its weekday, and on weekdays today's bar is the row that landed on today.
TEST(Replay, EndsHistoryOnTheLastWeekdayBeforeTodayKeepingWeekdays)
{
    // Today runs over two full weeks, Monday 2026-12-07 to Sunday 2026-12-20, so every weekday and
    // both weekends are tried.
    const QVector<PriceRow> rows = weekdayRows(QDate(2014, 11, 3), 43);   // ends Wed 2014-12-31
    for (QDate today(2026, 12, 7); today <= QDate(2026, 12, 20); today = today.addDays(1)) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        const ReplayPlan plan = planReplay(rows, today);
        // A shift that is a multiple of 7 keeps each shifted row on its own weekday.
        EXPECT_EQ(plan.shiftDays % 7, 0);
        ASSERT_TRUE(namesRowsOf(plan, rows));
        // On a Monday, Saturday or Sunday the expected last row is the Friday before.
        QDate expectedLast = today.addDays(-1);
        while (expectedLast.dayOfWeek() > 5)
            expectedLast = expectedLast.addDays(-1);
        EXPECT_EQ(QDate::fromJulianDay(rows[plan.historyEnd - 1].day + plan.shiftDays), expectedLast);
        if (today.dayOfWeek() <= 5) {
            ASSERT_GE(plan.todayRow, 0);
            EXPECT_EQ(QDate::fromJulianDay(rows[plan.todayRow].day + plan.shiftDays), today);
        } else {
            EXPECT_EQ(plan.todayRow, -1);
        }
        // Only rows that land within six days after today may go unserved.
        EXPECT_LE(rows.last().day + plan.shiftDays - today.toJulianDay(), 6)
            << "moved by the fewest weeks: at most the last week of data goes unserved";
    }
}

TEST(Replay, MovesPastHolidaysOfTheData)
{
    // With Friday 2026-12-11 as today, the shift of fewest weeks would put the missing 25 December
    // on Thursday the 10th and leave yesterday empty. The test accepts only a plan in which the
    // 10th holds a row and today's row comes from before the holiday.
    QVector<PriceRow> rows = weekdayRows(QDate(2014, 11, 3), 43);
    // Thursday 25 December 2014 has no row: a Friday today would see it yesterday.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const PriceRow& r) { return r.date() == QDate(2014, 12, 25); }),
               rows.end());
    const QDate friday(2026, 12, 11);
    const ReplayPlan plan = planReplay(rows, friday);
    EXPECT_EQ(plan.shiftDays % 7, 0);
    ASSERT_TRUE(namesRowsOf(plan, rows));
    ASSERT_GE(plan.todayRow, 0);
    EXPECT_EQ(QDate::fromJulianDay(rows[plan.historyEnd - 1].day + plan.shiftDays), QDate(2026, 12, 10));
    EXPECT_EQ(QDate::fromJulianDay(rows[plan.todayRow].day + plan.shiftDays), friday);
    EXPECT_LT(rows[plan.todayRow].date(), QDate(2014, 12, 25)) << "a week earlier in the data";
}

// The sample data has holidays of its own years: replayed on any day of a quarter,
// every symbol still ends on the last weekday before today and trades today.
TEST(Replay, SampleDataLooksCurrentOnEveryDay)
{
    // Loads the sample folder named at build time. Each symbol's rows are then planned for every
    // day of the last quarter of 2026.
    MarketFolder market;
    ASSERT_TRUE(market.load(QStringLiteral(TARNBECK_TEST_MARKET_DIR)));
    for (const QString& symbol : market.symbols()) {
        SCOPED_TRACE(symbol.toStdString());
        const QVector<PriceRow>& rows = market.find(symbol)->rows;
        for (QDate today(2026, 10, 1); today <= QDate(2026, 12, 31); today = today.addDays(1)) {
            SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
            const ReplayPlan plan = planReplay(rows, today);
            ASSERT_EQ(plan.shiftDays % 7, 0);
            ASSERT_TRUE(namesRowsOf(plan, rows));
            ASSERT_GT(plan.historyEnd, 200);
            QDate yesterday = today.addDays(-1);
            while (yesterday.dayOfWeek() > 5)
                yesterday = yesterday.addDays(-1);
            // Compared as Julian day numbers: a holiday in the sample data must never land on
            // yesterday, whatever year the data comes from.
            ASSERT_EQ(rows[plan.historyEnd - 1].day + plan.shiftDays, yesterday.toJulianDay());
            if (today.dayOfWeek() <= 5) {
                ASSERT_GE(plan.todayRow, 0);
                ASSERT_EQ(rows[plan.todayRow].day + plan.shiftDays, today.toJulianDay());
            }
        }
    }
}

TEST(Replay, IntradayPriceStaysInTheDaysRangeAndEndsAtTheClose)
{
    // From their values, the fields run day, open, high, low, close, volume, adjusted close. The
    // case "open above the stated high" has open 12 against high 11.
    const struct {
        const char* name;
        PriceRow day;
    } cases[] = {
        {"up day", {0, 10.00, 11.00, 9.50, 10.80, 100000, 10.80}},
        {"down day", {0, 10.00, 10.40, 8.90, 9.10, 100000, 9.10}},
        {"flat day", {0, 10.00, 10.00, 10.00, 10.00, 5000, 10.00}},
        {"open above the stated high", {0, 12.00, 11.00, 9.00, 10.00, 700, 10.00}},
        {"sub-dollar", {0, 0.5521, 0.6406, 0.5100, 0.6100, 12345678, 0.61}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PriceRow& d = c.day;
        // The bar's range is widened to include open and close, so for "open above the stated
        // high" the high is 12, not 11.
        const double high = std::max({d.high, d.open, d.close});
        const double low = std::min({d.low, d.open, d.close});

        // A minute before the open the bar has not started: last equals the open and no volume has
        // traded.
        const IntradayBar before = intradayBar(d, kSessionOpen - 60);
        EXPECT_EQ(before.last, d.open);
        EXPECT_EQ(before.volume, 0);

        IntradayBar previous = intradayBar(d, kSessionOpen);
        int moves = 0;
        // Samples each minute strictly inside the session. moves counts the minutes whose last
        // price differs from the minute before.
        for (int s = kSessionOpen + 60; s < kSessionClose; s += 60) {
            const IntradayBar bar = intradayBar(d, s);
            EXPECT_EQ(bar.open, d.open);
            EXPECT_GE(bar.last, low);
            EXPECT_LE(bar.last, high);
            EXPECT_LE(bar.low, bar.last);
            EXPECT_GE(bar.high, bar.last);
            EXPECT_LE(bar.high, high);
            EXPECT_GE(bar.low, low);
            EXPECT_GE(bar.high, previous.high) << "the running high never falls";
            EXPECT_LE(bar.low, previous.low) << "the running low never rises";
            EXPECT_GE(bar.volume, previous.volume);
            EXPECT_LE(bar.volume, d.volume);
            moves += bar.last != previous.last;
            previous = bar;
        }
        // The flat day has high equal to low and cannot move, so only days with a range must show
        // more than 100 changes.
        if (high > low)
            EXPECT_GT(moves, 100) << "a board refreshed every minute sees the price move";

        // At the close the bar must match the daily row exactly, using the widened high and low.
        const IntradayBar closed = intradayBar(d, kSessionClose);
        EXPECT_EQ(closed.last, d.close);
        EXPECT_EQ(closed.high, high);
        EXPECT_EQ(closed.low, low);
        EXPECT_EQ(closed.volume, d.volume);
    }
}

// A symbol seen by the service on one Friday: the quote before the open, during the
// session and after the close, and what the history holds at each moment.
TEST(SymbolView, QuoteFollowsTheSessionOfToday)
{
    SymbolHistory h;
    h.symbol = QStringLiteral("AAA");
    // The same 43 rows are planned for Friday 2026-12-11, so todayRow lands on that Friday and
    // historyEnd - 1 lands on Thursday the 10th.
    h.rows = weekdayRows(QDate(2014, 11, 3), 43);
    const QDate friday(2026, 12, 11);
    const ReplayPlan plan = planReplay(h.rows, friday);
    ASSERT_TRUE(namesRowsOf(plan, h.rows));
    ASSERT_GE(plan.todayRow, 0);
    const PriceRow& todayRow = h.rows[plan.todayRow];
    const PriceRow& yesterdayRow = h.rows[plan.historyEnd - 1];

    // At 9:00, before the open, the quote is still Thursday's close stamped 16:00. Mid-session it
    // is stamped to the minute, so 12:47:31 becomes 12:47. From the close on it is Friday at
    // 16:00, and Friday joins the history.
    const struct {
        const char* name;
        int seconds;
        QDate date;
        QTime time;
        bool todayInHistory;
    } cases[] = {
        {"before the open", 9 * 3600, QDate(2026, 12, 10), QTime(16, 0), false},
        {"mid-session", 12 * 3600 + 47 * 60 + 31, friday, QTime(12, 47), false},
        {"at the close", kSessionClose, friday, QTime(16, 0), true},
        {"evening", 22 * 3600, friday, QTime(16, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bool turns replay on. The MarketTime is the New York moment the view answers for.
        const SymbolView view(h, true, MarketTime{friday, c.seconds});
        const QuoteSnapshot q = view.quote();
        ASSERT_TRUE(q.traded);
        EXPECT_EQ(q.date, c.date);
        EXPECT_EQ(q.time, c.time);
        // rowsBetween returns newest first, so first() is the latest day served. The window
        // reaches ten days past Friday, but only Monday to Thursday come back, plus Friday once it
        // has closed.
        const QVector<PriceRow> week = view.rowsBetween(friday.addDays(-6), friday.addDays(10));
        ASSERT_FALSE(week.isEmpty());
        EXPECT_EQ(week.first().date(), c.todayInHistory ? friday : QDate(2026, 12, 10));
        EXPECT_EQ(week.size(), c.todayInHistory ? 5 : 4) << "nothing after today is served";
        // During the session, last lies within today's range and the previous close is
        // yesterday's. Before the open, last is still yesterday's close.
        if (c.date == friday) {
            EXPECT_DOUBLE_EQ(q.previousClose, yesterdayRow.close);
            EXPECT_GE(q.last, todayRow.low);
            EXPECT_LE(q.last, todayRow.high);
        } else {
            EXPECT_DOUBLE_EQ(q.last, yesterdayRow.close);
        }
    }
}

TEST(SymbolView, WithoutReplayServesTheDataAsItStands)
{
    SymbolHistory h;
    h.symbol = QStringLiteral("AAA");
    // Without replay the dates stay in 2004 and the requested moment is ignored. Closes run
    // 10..19, giving last 19, previous close 18, year high 20 (the last row's high) and year low
    // 8.5 (the first row's low). Average volume is 55000 / 10 = 5500, and shares outstanding are
    // 190 million / 19 = 10 million.
    h.rows = weekdayRows(QDate(2004, 3, 1), 10);
    h.info.marketCapMillions = 190.0;
    const SymbolView view(h, false, MarketTime{QDate(2026, 12, 11), 12 * 3600});
    const QuoteSnapshot q = view.quote();
    EXPECT_EQ(q.date, QDate(2004, 3, 12));
    EXPECT_EQ(q.time, QTime(16, 0));
    EXPECT_DOUBLE_EQ(q.last, 19);
    EXPECT_DOUBLE_EQ(q.previousClose, 18);
    EXPECT_DOUBLE_EQ(q.yearHigh, 20);
    EXPECT_DOUBLE_EQ(q.yearLow, 8.5);
    EXPECT_EQ(q.averageVolume, 5500);
    EXPECT_DOUBLE_EQ(q.sharesOutstanding, 10000000);
    // 03-04 to 03-09 inclusive spans a weekend, so four rows come back, 09, 08, 05 and 04, newest
    // first.
    const QVector<PriceRow> rows = view.rowsBetween(QDate(2004, 3, 4), QDate(2004, 3, 9));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.first().date(), QDate(2004, 3, 9));
    EXPECT_EQ(rows.last().date(), QDate(2004, 3, 4));
}

} // namespace
