// The sentiment back tester reads only the newest days of a price file that its legs
// need, yet every file gives what the whole file, loaded and compacted, gives: the same
// outcome, legs, figures and lines, and the same reason for a file that cannot be used,
// wherever in the file the fault lies.

#include "DailyBar.h"
#include "MiningTestSupport.h"
#include "PriceFile.h"
#include "Sentiment.h"
#include "TestFiles.h"
#include "ToolText.h"

#include <QFile>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Everything a result says, one field a line, so that a difference shows where it is.
QString described(const SentimentResult& r)
{
    QString s = QStringLiteral("outcome %1\n").arg(int(r.outcome));
    s += QStringLiteral("list2 [%1]\n").arg(r.list2.join(u'|'));
    for (const Leg& leg : r.legs)
        s += QStringLiteral("leg %1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                 .arg(leg.start)
                 .arg(leg.end)
                 .arg(leg.isLong)
                 .arg(leg.days)
                 .arg(leg.startDate)
                 .arg(leg.endDate)
                 .arg(double(leg.entry), 0, 'g', 9)
                 .arg(double(leg.exit), 0, 'g', 9)
                 .arg(double(leg.pct), 0, 'g', 9);
    s += QStringLiteral("volume %1\n").arg(double(r.volumeChange), 0, 'g', 9);
    for (const DensityPoint& p : r.points)
        s += QStringLiteral("point %1 %2 %3\n").arg(p.pic).arg(p.x).arg(p.y);
    s += QStringLiteral("date %1 beep %2\n").arg(r.dataDate).arg(r.beep);
    return s;
}

// What the tester gave when it loaded and compacted the whole file before the search.
SentimentResult fromWholeFile(const QString& symbol, int daysBack, const QString& folder)
{
    TradingDays days;
    SentimentResult r;
    switch (days.load(symbol, folder)) {
    case TradingDays::Load::NoFile:
        r.list2 = {QString(), noDataLine(symbol)};
        return r;
    case TradingDays::Load::ReadError:
        r.outcome = SentimentResult::Outcome::Unreadable;
        r.list2 = {QString(), notTestedLine(symbol, days.error())};
        return r;
    case TradingDays::Load::Loaded:
        break;
    }
    return testSentimentDays(symbol, days, daysBack);
}

DailyBar bar(qint32 date, float open)
{
    return DailyBar{date, open, open + 1, open - 1, open, 1e6f, BarStatus::Final, 0, 0};
}

// `n` weekdays of opens that swing around a slow rise in waves of `wave` days (legs of
// about half a wave), oldest first from Monday 5 January 2004.
QVector<DailyBar> waves(int n, int wave)
{
    Series s;
    for (int d = 0; d < n; ++d) {
        const float open = 50 + d * 0.01f + 8 * float(std::sin(2 * 3.14159265 * d / wave));
        s.day(open, open + 1, open - 1, open);
    }
    return s.oldestFirst();
}

// `waves` followed by a steady rise of `rise` days: the current leg reaches back over
// the whole rise.
QVector<DailyBar> wavesThenRise(int n, int rise)
{
    QVector<DailyBar> bars = waves(n, 14);
    Series s;
    for (int d = 0; d < n + rise; ++d)
        s.day(1, 1, 1, 1);
    for (int d = n; d < n + rise; ++d)
        bars.append(bar(s.dateOf(d), 60 + d * 0.5f));
    return bars;
}

QVector<DailyBar> emptied(QVector<DailyBar> bars, const std::function<bool(int)>& empty)
{
    for (int k = 0; k < bars.size(); ++k)
        if (empty(k))
            bars[k] = DailyBar{};
    return bars;
}

QVector<DailyBar> changed(QVector<DailyBar> bars, int slot, const std::function<void(DailyBar&)>& change)
{
    change(bars[slot < 0 ? bars.size() + slot : slot]);
    return bars;
}

using SentimentNewest = MiningTest;

TEST_F(SentimentNewest, EveryFileGivesWhatTheWholeFileGives)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const QVector<DailyBar> usual = waves(1200, 14);
    struct Row {
        const char* name;
        QVector<DailyBar> bars;
        int cutBytes = 0;
    } rows[] = {
        {"waves over a long history", usual},
        {"a rise longer than the days first taken", wavesThenRise(300, 400)},
        {"a rise over nearly the whole file", wavesThenRise(8, 1500)},
        {"a rise over the whole file: no legs", wavesThenRise(0, 900)},
        {"every third slot empty", emptied(usual, [](int k) { return k % 3 == 1; })},
        {"the newest 200 slots but the last empty", emptied(usual, [](int k) { return k >= 999 && k < 1199; })},
        {"the first slot empty", emptied(wavesThenRise(2, 300), [](int k) { return k == 0; })},
        {"the first slot empty in a short file", emptied(waves(9, 6), [](int k) { return k == 0; })},
        {"slots empty up to the last", emptied(waves(400, 14), [](int k) { return k > 0 && k < 399; })},
        {"a short history", waves(6, 4)},
        {"a history of one slot", waves(1, 4)},
        {"no slot at all", {}},
        {"the last slot cut short", usual, 10},
        {"a bad date near the newest day", changed(usual, -3, [](DailyBar& b) { b.Date = 20041399; })},
        {"a bad date far back", changed(usual, 3, [](DailyBar& b) { b.Date = 0x04030201; })},
        {"the first slot's date bad", changed(usual, 0, [](DailyBar& b) { b.Date = 19990231; })},
        {"dates out of order far back", changed(usual, 40, [](DailyBar& b) { b.Date = 20040105; })},
        {"a price not a number far back", changed(usual, 500, [](DailyBar& b) { b.Low = nan; })},
        {"an infinite volume near the newest day", changed(usual, -2, [](DailyBar& b) { b.Volume = inf; })},
        {"a status out of range far back", changed(usual, 17, [](DailyBar& b) { b.Status = BarStatus(7); })},
        {"a dateless slot with a status", changed(usual, 600, [](DailyBar& b) {
             b = DailyBar{};
             b.Status = BarStatus::Final;
         })},
        // Not faults: an empty slot's prices and the spare fields are never looked at.
        {"an empty slot holding prices not numbers",
         changed(usual, 700, [](DailyBar& b) { b = DailyBar{0, nan, nan, nan, 0, nan, BarStatus::Empty, 0, 0}; })},
        {"spare fields not numbers", changed(usual, 5, [](DailyBar& b) {
             b.Spare1 = nan;
             b.Spare2 = inf;
         })},
    };
    const QString folder = appFolders().data;
    TradingDays scratch;  // one for every file, as a run's thread has
    int counted = 0;
    int unreadable = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeSlots("SYM", row.bars, row.cutBytes);
        for (const int daysBack : {-1, 0, 1, 7, 150, 600, 1300}) {
            SCOPED_TRACE(daysBack);
            const SentimentResult whole = fromWholeFile("SYM", daysBack, folder);
            const SentimentResult newest = testSentimentFile("SYM", daysBack, scratch, folder);
            EXPECT_EQ(described(newest).toStdString(), described(whole).toStdString());
            counted += whole.outcome == SentimentResult::Outcome::Counted;
            unreadable += whole.outcome == SentimentResult::Outcome::Unreadable;
        }
    }
    // The table reaches the outcomes it is about.
    EXPECT_GT(counted, 20);
    EXPECT_EQ(unreadable, 8 * 7);  // the eight damaged files
}

// The days taken newest first are the whole file's days, as far as they reach: taken a
// few at a time, they end as the whole load's.
TEST_F(SentimentNewest, DaysTakenNewestFirstAreTheWholeFilesDays)
{
    const QVector<DailyBar> usual = waves(300, 10);
    const struct Row {
        const char* name;
        QVector<DailyBar> bars;
    } rows[] = {
        {"usual", usual},
        {"empty slots and an empty first slot", emptied(usual, [](int k) { return k % 4 == 0; })},
        {"only the first and last slots", emptied(usual, [](int k) { return k > 0 && k < 299; })},
        {"no slot", {}},
    };
    const QString folder = appFolders().data;
    TradingDays newest;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeSlots("SYM", row.bars);
        TradingDays whole;
        ASSERT_EQ(whole.load("SYM", folder), TradingDays::Load::Loaded);
        EXPECT_FALSE(whole.hasOlder());
        ASSERT_EQ(newest.loadNewest("SYM", folder, 3), TradingDays::Load::Loaded);
        EXPECT_EQ(newest.size(), std::min(3, whole.size()));
        for (int take = 3; newest.hasOlder(); take += 7) {
            ASSERT_GE(newest.size(), take);
            for (int d = 0; d < newest.size(); ++d)
                ASSERT_EQ(newest.at(d), whole.at(d)) << d;
            newest.keepNewest(take + 7);
        }
        ASSERT_EQ(newest.size(), whole.size());
        for (int d = -1; d <= whole.size(); ++d)
            ASSERT_EQ(newest.at(d), whole.at(d)) << d;
    }
    // A whole load after a partial one leaves no older days behind.
    writeSlots("SYM", usual);
    ASSERT_EQ(newest.loadNewest("SYM", folder, 1), TradingDays::Load::Loaded);
    EXPECT_TRUE(newest.hasOlder());
    ASSERT_EQ(newest.load("SYM", folder), TradingDays::Load::Loaded);
    EXPECT_FALSE(newest.hasOlder());
    EXPECT_EQ(newest.size(), 300);
}

// Dates are checked by the calendar whether the whole file is loaded or only its newest
// days are taken: month ends, leap days, the turn of a year, the last day a bar may have.
TEST_F(SentimentNewest, DatesPassOrFailTheSameWayBothWays)
{
    const struct Row {
        const char* name;
        std::vector<qint32> dates;
        bool sound;
    } rows[] = {
        {"month ends", {20040130, 20040202, 20040227, 20040301, 20040430, 20040503}, true},
        {"a leap day", {20040227, 20040229, 20040301}, true},
        {"no leap day in 2005", {20050228, 20050229}, false},
        {"no leap day in 2100", {21000228, 21000229}, false},
        {"a leap day in 2000", {20000228, 20000229}, true},
        {"the turn of a year", {20041231, 20050103}, true},
        {"day 32 after the turn of a year", {20041231, 20050132}, false},
        {"day 32", {20040131, 20040132}, false},
        {"day 0 of the next month", {20040131, 20040200}, false},
        {"day 31 of a month of 30", {20040415, 20040431}, false},
        {"a month skipped", {20040115, 20040301}, true},
        {"February 30 after a month skipped", {20040115, 20040230}, false},
        {"month 13", {20041215, 20041301}, false},
        {"the last day a bar may have", {99991130, 99991231}, true},
        {"past it", {99991231, 100000101}, false},
        {"the same day twice", {20040105, 20040105}, false},
        {"a day before the one before it", {20040106, 20040105}, false},
        {"the first date bad", {20040000, 20040105}, false},
        {"negative", {-20040105, 20040105}, false},
    };
    const QString folder = appFolders().data;
    TradingDays newest;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QVector<DailyBar> bars;
        for (const qint32 date : row.dates)
            bars << bar(date, 10);
        writeSlots("SYM", bars);
        TradingDays whole;
        const TradingDays::Load wholeLoad = whole.load("SYM", folder);
        EXPECT_EQ(wholeLoad, row.sound ? TradingDays::Load::Loaded : TradingDays::Load::ReadError);
        EXPECT_EQ(newest.loadNewest("SYM", folder, 1), wholeLoad);
        EXPECT_EQ(newest.error(), whole.error());
    }
}

} // namespace
