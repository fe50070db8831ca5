// The list-wide tools' reader of whole price files gives what LoadBars gives, file by
// file, with one reader (one buffer) for all of them.

#include "PriceFile.h"
#include "PriceReader.h"
#include "PriceTestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace {

TEST_F(PriceFileTest, ReaderGivesWhatLoadBarsGivesFileAfterFile)
{
    // Four slots: the second is empty and is written as zeros, and the fourth is marked
    // Provisional.
    const QVector<DailyBar> four = {barOn(20040315), DailyBar(), barOn(20040317), barOn(20040318, BarStatus::Provisional)};
    struct Case {
        const char* what;
        QString symbol;
        int maxSlots;
        std::function<void()> make;
    };
    const QString abc = QStringLiteral("ABC");
    // The cases run in order on shared files. A case with an empty make reads the file the
    // previous case left. The cut-short case trims the four-slot file to three whole slots and 20
    // bytes of the fourth.
    const Case cases[] = {
        {"no file", abc, 0, [] {}},
        {"a symbol that has no file name", QStringLiteral("A/B"), 0, [] {}},
        {"four slots, one empty", abc, 0, [&] { writeFile(abc, four); }},
        // Read after the whole file: the padding must not show the slot's old bytes.
        {"the last slot cut short", abc, 0,
         [&] { ASSERT_TRUE(writeBytes(pathOf(abc), fileBytes(pathOf(abc)).left(432 + 3 * 36 + 20))); }},
        {"more slots than the caller takes", abc, 3, [&] { writeFile(abc, four); }},
        {"as many slots as the caller takes", abc, 4, [] {}},
        {"shorter than the header area", abc, 0, [&] { ASSERT_TRUE(writeBytes(pathOf(abc), QByteArray(100, '\0'))); }},
        {"far longer than any price file", abc, 0,
         [&] {
             QFile file(pathOf(abc));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // The file is sized one slot past kMaxReadableSlots and is all zeros.
             ASSERT_TRUE(file.resize(432 + qint64(kMaxReadableSlots + 1) * 36));
         }},
        {"a folder where the file would be", QStringLiteral("DIR"), 0,
         [&] { ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("DIR")))); }},
    };
    // One reader serves every case, so a buffer left by a longer earlier file must not show in a
    // later, shorter one.
    PriceReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // Both vectors start with the same stray bar, so the check also covers what each call
        // leaves in its output when it fails.
        QVector<DailyBar> expected{barOn(20000103)};
        QVector<DailyBar> got{barOn(20000103)};
        // LoadBars is the reference: the reader must match its code, message, file and bars in
        // every case.
        const StoreResult want = LoadBars(c.symbol, expected, c.maxSlots);
        const StoreResult have = reader.load(c.symbol, got, c.maxSlots);
        EXPECT_EQ(have.code(), want.code());
        EXPECT_EQ(have.message(), want.message());
        EXPECT_EQ(have.file(), want.file());
        EXPECT_EQ(got, expected);
        // Only after a success is the reader's state checked. Its slot count is the number of bars
        // given, and its slot 0 is the last bar given, or a default bar when none was. Its path is
        // the one PriceFileName names.
        if (have) {
            EXPECT_EQ(reader.slotCount(), got.size());
            EXPECT_EQ(reader.slot(0), got.isEmpty() ? DailyBar() : got.last());
            EXPECT_EQ(reader.path(), PriceFileName(c.symbol));
        }
    }
}

// A run of slots read at once gives what the slots read one by one give: all-zero bars
// before slot 0 and past the file, a slot cut short padded with zeros.
TEST_F(PriceFileTest, SlotRunGivesWhatSlotGives)
{
    const QString abc = QStringLiteral("ABC");
    // Five slots with the second empty, then cut to four whole slots and 20 bytes of the fifth.
    writeFile(abc, {barOn(20040315), DailyBar(), barOn(20040317), barOn(20040318), barOn(20040319)});
    ASSERT_TRUE(writeBytes(pathOf(abc), fileBytes(pathOf(abc)).left(432 + 4 * 36 + 20)));
    const struct Row {
        const char* name;
        int first, count;
    } rows[] = {
        {"every slot", 0, 5},
        {"from before slot 0", -2, 4},
        {"wholly before slot 0", -3, 2},
        {"past the end", 3, 6},
        {"wholly past the end", 9, 3},
        {"one slot", 2, 1},
        {"none", 1, 0},
        {"longer than a short run", 0, 40},
    };
    PriceSlotFile file;
    ASSERT_TRUE(file.open(pathOf(abc)));
    // closed is never opened, so every slot it gives must be a default bar.
    PriceSlotFile closed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The vector holds one element more than the run, all set to a stray bar, so a write past
        // count shows in the last element.
        std::vector<DailyBar> run(size_t(row.count) + 1, barOn(20000103));
        file.slotRun(row.first, row.count, run.data());
        // Each run element must equal the single-slot read of the same index, for indices before 0
        // and past the cut fifth slot too.
        for (int i = 0; i < row.count; ++i)
            EXPECT_EQ(run[size_t(i)], file.slot(row.first + i)) << i;
        EXPECT_EQ(run.back(), barOn(20000103)) << "nothing written past the run";
        closed.slotRun(row.first, row.count, run.data());
        for (int i = 0; i < row.count; ++i)
            EXPECT_EQ(run[size_t(i)], DailyBar()) << i;
    }
    // The 20 bytes kept of slot 4 still hold its date.
    EXPECT_EQ(file.slot(4).Date, 20040319) << "the cut slot keeps its date";
}

TEST_F(PriceFileTest, ReaderReadsTheFolderItWasGiven)
{
    writeFile(QStringLiteral("ABC"), {barOn(20040315)});
    QVector<DailyBar> out;
    // The reader trims the symbol and upper-cases only the folder letter, so " abc " finds the A
    // folder but no abc.std in it.
    EXPECT_EQ(PriceReader(appFolders().data).load(QStringLiteral(" abc "), out).code(), StoreCode::NotFound)
        << "the letter folder is the upper case one, the file keeps the symbol's own case";
    ASSERT_EQ(PriceReader(appFolders().data).load(QStringLiteral(" ABC "), out).code(), StoreCode::Ok);
    EXPECT_EQ(out, QVector<DailyBar>{barOn(20040315)});
    // A reader given a folder that does not hold the file reports NotFound.
    EXPECT_EQ(PriceReader(m_root.path() + QStringLiteral("/elsewhere/")).load(QStringLiteral("ABC"), out).code(),
              StoreCode::NotFound);
}

TEST(BarDates, ValidDatesAreTheCalendarsDays)
{
    // Every day of years around the leap-year rules, and the ends of the range.
    for (const int year : {1000, 1600, 1899, 1900, 2000, 2003, 2004, 2100, 2400, 9999})
        for (int month = 0; month <= 13; ++month)
            for (int day = 0; day <= 32; ++day) {
                // A date is written as year * 10000 + month * 100 + day, so 15 March 2004 is
                // 20040315. Months 0 and 13 and days 0 and 32 probe each edge.
                const qint32 julian = year * 10000 + month * 100 + day;
                // QDate is the reference calendar, with the month range checked first.
                const bool real = month >= 1 && month <= 12 && QDate(year, month, day).isValid();
                EXPECT_EQ(isValidBarDate(julian), real) << julian;
            }
    // Each value lies outside the calendar: 9990101 is year 999, 10000100 has day 0, 100000101 is
    // year 10000 and 99991232 has day 32.
    for (const qint32 julian : {0, -20040315, 9990101, 10000100, 100000101, 99991232})
        EXPECT_FALSE(isValidBarDate(julian)) << julian;
}

} // namespace
