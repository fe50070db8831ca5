#include "PriceFile.h"
#include "PriceTestSupport.h"

#include "AppFolders.h"
#include "RecordFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <functional>

// A history reply is merged in memory and written in one piece. The file it leaves
// and the result the caller sees must be those of merging the reply's bars one at a
// time (MergeBar), for every kind of file a reply meets: none, one without slots, a
// quote's provisional bar, final bars it overlaps, gaps, a slot of a status the program
// does not know, a last slot cut short, a file at the length the program writes, and
// for replies before, inside, across and after the file, in any order.

namespace {

qint32 julianOf(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

// One bar for every weekday from `from` to `to`, oldest first, leaving out every
// `gapEvery`-th one (0: none), in `status`.
QVector<DailyBar> weekdays(const QDate& from, const QDate& to, int gapEvery = 0, BarStatus status = BarStatus::Final)
{
    QVector<DailyBar> bars;
    int n = 0;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        if (d.dayOfWeek() > 5)
            continue;
        if (gapEvery == 0 || ++n % gapEvery != 0)
            bars.append(barOn(julianOf(d), status));
    }
    return bars;
}

// Slots for a starting file: bars placed by weekday from the first one's, gaps empty.
QVector<DailyBar> slotted(const QVector<DailyBar>& bars)
{
    QVector<DailyBar> slotBars;
    for (const DailyBar& bar : bars) {
        const int slot = SlotOffset(bars.first().Date, bar.Date);
        if (slot >= slotBars.size())
            slotBars.resize(slot + 1);
        slotBars[slot] = bar;
    }
    return slotBars;
}

// The bar-by-bar store: what storing a reply did before replies were merged in
// memory, and what MergeBar still does for each bar.
StoreResult storeBarByBar(const QString& ticker, QVector<DailyBar> bars)
{
    if (bars.isEmpty())
        return {};
    for (DailyBar& bar : bars) {
        if (!isValidBarDate(bar.Date))
            return StoreResult::failed(StoreCode::Refused, QStringLiteral("not a date"));
        bar.Status = BarStatus::Final;
    }
    QString path;
    if (StoreResult made = MakePriceFileName(ticker, path); !made)
        return made;
    PriceFileInfo info = GetFileInfo(ticker);
    qsizetype next = 0;
    if (info.Error.isEmpty() && info.Count < 1) {
        auto file = OpenPriceFile(path);
        if (!file || !file->writeRecords(kFirstSlotRecord, encodeBar(bars.first())))
            return StoreResult::failed(StoreCode::IoError, QStringLiteral("first slot not written"));
        file->close();
        info = GetFileInfo(ticker);
        next = 1;
    }
    if (!info.Error.isEmpty())
        return StoreResult::failed(StoreCode::IoError, info.Error);
    for (; next < bars.size(); ++next) {
        StoreResult merged = MergeBar(info, bars.at(next));
        const StoreCode code = merged.code();
        if (code == StoreCode::IoError || code == StoreCode::Damaged || code == StoreCode::NotFound) {
            ClosePriceFile(info);
            return merged;
        }
    }
    ClosePriceFile(info);
    return WriteHeader(path);
}

struct Reply {
    const char* name;
    QVector<DailyBar> bars;
};

} // namespace

class HistoryMergeTest;

namespace {

struct Start {
    const char* name;
    std::function<void(HistoryMergeTest&)> make;  // leaves ABC's file as the case starts
};

} // namespace

class HistoryMergeTest : public PriceFileTest {
public:
    QString path() const { return pathOf(QStringLiteral("ABC")); }
    void write(const QVector<DailyBar>& slotBars) { writeFile(QStringLiteral("ABC"), slotBars); }
    void writeRaw(const QByteArray& bytes) { ASSERT_TRUE(writeBytes(path(), bytes)); }

protected:
    struct Outcome {
        StoreCode code;
        QString message;
        QByteArray bytes;
    };
    Outcome outcome(const StoreResult& r) const { return {r.code(), r.message(), fileBytes(path())}; }
    void reset(const Start& start)
    {
        QDir(appFolders().data + "A").removeRecursively();
        QDir().mkpath(appFolders().data + "A");
        start.make(*this);
    }
};

TEST_F(HistoryMergeTest, ReplyMergedInMemoryLeavesTheFileAndResultOfMergingBarByBar)
{
    const QVector<DailyBar> march = weekdays(QDate(2004, 3, 1), QDate(2004, 3, 31));
    const Start starts[] = {
        {"no file", [](PriceFileTest&) {}},
        {"a file without slots, its header area kept",
         [](HistoryMergeTest& t) {
             QByteArray bytes(432 + 10, '\0');
             bytes[5] = 'h';
             t.writeRaw(bytes);
         }},
        {"the quote's provisional bar alone",
         [](HistoryMergeTest& t) { t.write({barOn(20040315, BarStatus::Provisional)}); }},
        {"final bars with gaps and a provisional last bar",
         [&](HistoryMergeTest& t) {
             QVector<DailyBar> bars = weekdays(QDate(2004, 3, 1), QDate(2004, 3, 12), 4);
             bars.append(barOn(20040315, BarStatus::Provisional));
             t.write(slotted(bars));
         }},
        {"final bars, a header area of its own and a slot of an unknown status",
         [&](HistoryMergeTest& t) {
             QVector<DailyBar> slotBars = slotted(march);
             slotBars[4].Status = BarStatus(7);
             auto& self = t;
             self.write(slotBars);
             QByteArray bytes = fileBytes(self.path());
             bytes[0] = 'h';
             bytes[431] = 'z';
             self.writeRaw(bytes);
         }},
        {"an empty slot 0 anchored by slot 1",
         [&](HistoryMergeTest& t) {
             QVector<DailyBar> slotBars = slotted(march);
             slotBars[0] = DailyBar();
             t.write(slotBars);
         }},
        {"a last slot cut short",
         [&](HistoryMergeTest& t) {
             auto& self = t;
             self.write(slotted(march));
             self.writeRaw(fileBytes(self.path()).chopped(20));
         }},
        {"a few bytes past the last slot",
         [&](HistoryMergeTest& t) {
             auto& self = t;
             self.write(slotted(march));
             self.writeRaw(fileBytes(self.path()) + QByteArray(10, 'x'));
         }},
        {"the most slotBars the program writes",
         [](HistoryMergeTest& t) {
             QDate first(2004, 3, 31);
             for (int n = 1; n < kMaxPriceSlots; first = first.addDays(-1))
                 n += first.addDays(-1).dayOfWeek() <= 5 ? 1 : 0;
             t.write(slotted(weekdays(first, QDate(2004, 3, 31), 17)));
         }},
        {"no anchor in slotBars 0 to 2",
         [](HistoryMergeTest& t) {
             QVector<DailyBar> slotBars(5);
             slotBars[3] = barOn(20040318);
             slotBars[4] = barOn(20040319);
             t.write(slotBars);
         }},
    };

    QVector<DailyBar> unordered = weekdays(QDate(2004, 3, 8), QDate(2004, 4, 9), 5);
    std::reverse(unordered.begin(), unordered.end());
    unordered.insert(3, barOn(20040313));  // a Saturday: Monday the 15th's slot
    unordered.append(barOn(20040202));
    unordered.append(unordered[6]);         // a day twice, the later one winning
    unordered.last().Close += 1;
    const Reply replies[] = {
        {"one bar", {barOn(20040317)}},
        {"eighteen years before, as a back-fill asks", weekdays(QDate(1986, 1, 1), QDate(2004, 3, 12), 23)},
        {"across the file's end and past it", weekdays(QDate(2004, 3, 10), QDate(2004, 6, 30), 9)},
        {"inside the file", weekdays(QDate(2004, 3, 2), QDate(2004, 3, 12))},
        {"days after a gap past the end", weekdays(QDate(2004, 5, 3), QDate(2004, 5, 7))},
        {"newest first, a Saturday, an older day and a day twice", unordered},
    };

    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        for (const Reply& reply : replies) {
            SCOPED_TRACE(reply.name);
            reset(start);
            const Outcome expected = outcome(storeBarByBar(QStringLiteral("ABC"), reply.bars));
            reset(start);
            const Outcome merged = outcome(StoreHistory(QStringLiteral("ABC"), reply.bars));
            EXPECT_EQ(merged.code, expected.code);
            EXPECT_EQ(merged.message, expected.message);
            EXPECT_TRUE(merged.bytes == expected.bytes)
                << merged.bytes.size() << " bytes against " << expected.bytes.size();
            EXPECT_TRUE(QDir(appFolders().data + "A").entryList({QStringLiteral("*.tmp")}).isEmpty());

            // Bars of both statuses, merged into the open file: MergeBars against MergeBar.
            reset(start);
            if (!QFileInfo::exists(path()) || CountBars(path()) < 1)
                continue;
            QVector<DailyBar> mixed = reply.bars;
            for (qsizetype i = 0; i < mixed.size(); i += 3)
                mixed[i].Status = BarStatus::Provisional;
            PriceFileInfo one = GetFileInfo(QStringLiteral("ABC"));
            StoreCode oneCode = StoreCode::Ok;
            for (const DailyBar& bar : std::as_const(mixed)) {
                const StoreCode code = MergeBar(one, bar).code();
                if (code == StoreCode::IoError || code == StoreCode::Damaged) {
                    oneCode = code;
                    break;
                }
            }
            const qint32 oneFirst = one.FirstDate;
            const int oneCount = one.Count;
            ClosePriceFile(one);
            const QByteArray oneBytes = fileBytes(path());

            reset(start);
            PriceFileInfo all = GetFileInfo(QStringLiteral("ABC"));
            EXPECT_EQ(MergeBars(all, mixed).code(), oneCode);
            if (oneCode == StoreCode::Ok) {
                EXPECT_EQ(all.FirstDate, oneFirst);
                EXPECT_EQ(all.Count, oneCount);
            }
            ClosePriceFile(all);
            EXPECT_TRUE(fileBytes(path()) == oneBytes) << "provisional and final bars";
        }
    }
    EXPECT_TRUE(m_dialogs.entries().isEmpty());
}

// Growing a file at the front is one copy renamed over the old file, whatever the
// number of bars before the anchor; a failed copy leaves the file as it was.
TEST_F(HistoryMergeTest, BackFillBeforeTheQuoteIsOneCopyAndAFailedOneChangesNothing)
{
    write({barOn(20260303, BarStatus::Provisional)});
    const QByteArray before = fileBytes(path());
    const QVector<DailyBar> years = weekdays(QDate(2008, 10, 1), QDate(2026, 3, 2), 31);
    {
        FailingWrites none(0);
        const StoreResult failed = StoreHistory(QStringLiteral("ABC"), years);
        EXPECT_EQ(failed.code(), StoreCode::IoError);
        EXPECT_EQ(none.attempted(), 1) << "the copy is written in one piece";
        EXPECT_TRUE(failed.message().endsWith(QStringLiteral("; the price file keeps its 1 bar, the rest of this update was not stored.")))
            << failed.message().toStdString();
    }
    EXPECT_EQ(fileBytes(path()), before);
    EXPECT_TRUE(QDir(appFolders().data + "A").entryList({QStringLiteral("*.tmp")}).isEmpty());
    {
        FailingWrites all(INT_MAX);
        ASSERT_TRUE(StoreHistory(QStringLiteral("ABC"), years));
        EXPECT_EQ(all.attempted(), 2) << "the copy and the header";
    }
    const QVector<DailyBar> slotBars = fileSlots(path());
    ASSERT_EQ(slotBars.size(), SlotOffset(20081001, 20260303) + 1);
    EXPECT_EQ(slotBars.first().Date, 20081001);
    EXPECT_EQ(slotBars.last(), barOn(20260303, BarStatus::Provisional));
}
