/*
 * Drives the lower merge steps directly. GetFileInfo opens a price file and fills a PriceFileInfo.
 * ClassifyBar places a date against the anchor (slot 0, or the date derived from the first
 * non-empty slot) and records the slot offset in info.Offset. MergeBar then writes into a slot,
 * appends empty slots, or shifts the file up, and updates the count and dates held in the info as
 * it goes. ClosePriceFile ends each sequence. Files are built slot by slot with writeFile, so
 * layouts with empty, damaged or badly dated slots can be set up.
 */
#include "PriceFile.h"
#include "PriceTestSupport.h"

#include <QFileInfo>

namespace {

// Monday 15 March 2004 to Friday 19 March 2004, one final bar a day.
QVector<DailyBar> weekOfMarch15()
{
    QVector<DailyBar> bars;
    // Incrementing the yyyymmdd value works here only because 15 to 19 March stays inside one
    // month.
    for (qint32 d = 20040315; d <= 20040319; ++d)
        bars.append(barOn(d));
    return bars;
}

} // namespace

TEST_F(PriceFileTest, ClassifyBarPlacesDatesByWeekdayDistanceFromTheAnchor)
{
    writeFile(QStringLiteral("ABC"), weekOfMarch15());
    PriceFileInfo info = GetFileInfo(QStringLiteral("ABC"));
    ASSERT_TRUE(info.FileNumber);
    ASSERT_EQ(info.FirstDate, 20040315);
    ASSERT_EQ(info.LastDate, 20040319);
    ASSERT_EQ(info.LastIndex, 4);
    ASSERT_EQ(info.Count, 5);
    ASSERT_EQ(info.FirstRecord, 13);

    struct Row {
        const char* name;
        qint32 date;
        BarPlace place;
        int offset;
    };
    // Offsets count weekdays from Monday 15 March, and a weekend day maps to the following
    // Monday's slot. For example, 1 January 2004 is 52 weekdays earlier: 22 in January, 20 in
    // February and 10 in March.
    const Row rows[] = {
        {"the anchor", 20040315, BarPlace::InsideFile, 0},
        {"the last slot", 20040319, BarPlace::InsideFile, 4},
        {"Saturday after the last slot is Monday's", 20040320, BarPlace::AfterLast, 5},
        {"Sunday after the last slot is Monday's", 20040321, BarPlace::AfterLast, 5},
        {"next Monday", 20040322, BarPlace::AfterLast, 5},
        {"a week after the anchor", 20040329, BarPlace::AfterLast, 10},
        {"Friday before the anchor", 20040312, BarPlace::BeforeFirst, -1},
        {"Saturday before the anchor is the anchor's Monday", 20040313, BarPlace::InsideFile, 0},
        {"Monday a week before", 20040308, BarPlace::BeforeFirst, -5},
        {"New Year's Day 2004, a Thursday", 20040101, BarPlace::BeforeFirst, -52},
        {"across a leap day", 20040301, BarPlace::BeforeFirst, -10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ClassifyBar(info, row.date), row.place);
        // ClassifyBar reports the offset through info.Offset rather than its return value, so the
        // offset is read after each call.
        EXPECT_EQ(info.Offset, row.offset);
    }
    ClosePriceFile(info);
}

TEST_F(PriceFileTest, MergeBarResolvesCollisionsByStatus)
{
    struct Row {
        const char* name;
        BarStatus oldStatus;  // of the bar in the slot; Empty leaves the slot empty
        BarStatus newStatus;
        StoreCode result;
        bool replaced;
        QString message;
    };
    // The expected message is compared word for word, as the store produces it.
    const QString unknown = QStringLiteral("dont know how to merge original status = 7");
    const Row rows[] = {
        {"empty slot takes a final bar", BarStatus::Empty, BarStatus::Final, StoreCode::Ok, true, {}},
        {"empty slot takes a quote", BarStatus::Empty, BarStatus::Provisional, StoreCode::Ok, true, {}},
        {"final bar replaced by a final bar", BarStatus::Final, BarStatus::Final, StoreCode::Ok, true, {}},
        {"quote never overwrites a final bar", BarStatus::Final, BarStatus::Provisional, StoreCode::Kept, false, {}},
        {"final bar replaces a quote", BarStatus::Provisional, BarStatus::Final, StoreCode::Ok, true, {}},
        {"fresher quote replaces a quote", BarStatus::Provisional, BarStatus::Provisional, StoreCode::Ok, true, {}},
        {"unknown status kept against a final bar", BarStatus(7), BarStatus::Final, StoreCode::Refused, false, unknown},
        {"unknown status kept against a quote", BarStatus(7), BarStatus::Provisional, StoreCode::Refused, false, unknown},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_dialogs.clear();
        // Each row starts from a fresh five-day file with only slot 2 (Wednesday 17) changed.
        QVector<DailyBar> slotBars = weekOfMarch15();
        if (row.oldStatus == BarStatus::Empty)
            slotBars[2] = DailyBar();
        else
            slotBars[2].Status = row.oldStatus;
        const QString path = writeFile(QStringLiteral("ABC"), slotBars);
        const QByteArray before = fileBytes(path);

        DailyBar fresh = barOn(20040317, row.newStatus);
        // A distinct close makes any replacement of slot 2 visible.
        fresh.Close = 99.0f;
        PriceFileInfo info = GetFileInfo(QStringLiteral("ABC"));
        const StoreResult merged = MergeBar(info, fresh);
        EXPECT_EQ(merged.code(), row.result);
        EXPECT_EQ(merged.message(), row.message);
        ClosePriceFile(info);

        // A replacement must change slot 2 alone; a kept or refused bar must leave every byte of
        // the file as it was.
        if (row.replaced) {
            QVector<DailyBar> expected = slotBars;
            expected[2] = fresh;
            EXPECT_EQ(fileSlots(path), expected);
        } else {
            EXPECT_EQ(fileBytes(path), before);
        }
        EXPECT_TRUE(m_dialogs.entries().isEmpty()) << "the store tells the caller, never the user";
    }
}

TEST_F(PriceFileTest, BarAfterTheLastSlotAppendsEmptySlotsUpToIt)
{
    const QString path = writeFile(QStringLiteral("ABC"), weekOfMarch15().mid(0, 3));  // Mon..Wed
    PriceFileInfo info = GetFileInfo(QStringLiteral("ABC"));
    const DailyBar monday = barOn(20040322);  // three weekdays after Wednesday
    // Monday 22 is three weekdays after Wednesday 17, so Thursday and Friday become empty slots 3
    // and 4 and the bar goes to slot 5.
    EXPECT_EQ(MergeBar(info, monday).code(), StoreCode::Ok);
    EXPECT_EQ(info.Count, 6);
    EXPECT_EQ(info.LastIndex, 5);
    EXPECT_EQ(info.LastDate, 20040322);
    ClosePriceFile(info);
    EXPECT_EQ(slotDates(path), (QVector<qint32>{20040315, 20040316, 20040317, 0, 0, 20040322}));
    EXPECT_EQ(fileBytes(path).size(), 432 + 6 * 36);
}

TEST_F(PriceFileTest, WeekendBarsLandInTheFollowingMondaysSlot)
{
    const QString path = writeFile(QStringLiteral("ABC"), weekOfMarch15());
    PriceFileInfo info = GetFileInfo(QStringLiteral("ABC"));
    // The bar keeps its Saturday date as given but is stored in the following Monday's slot, slot
    // 5, next to Friday.
    const DailyBar saturday = barOn(20040320, BarStatus::Provisional);
    EXPECT_EQ(MergeBar(info, saturday).code(), StoreCode::Ok);
    ClosePriceFile(info);

    const QVector<DailyBar> slotBars = fileSlots(path);
    ASSERT_EQ(slotBars.size(), 6);
    EXPECT_EQ(slotBars[4], weekOfMarch15()[4]);  // Friday's bar untouched
    EXPECT_EQ(slotBars[5], saturday);
}

TEST_F(PriceFileTest, BarBeforeTheAnchorShiftsEverySlotUp)
{
    QVector<DailyBar> old = weekOfMarch15().mid(2);  // Wed 17 .. Fri 19
    const QString path = writeFile(QStringLiteral("ABC"), old);
    QByteArray bytes = fileBytes(path);
    // Marks the first and last bytes of the 432-byte header area to check that the shift carries
    // the header over to the new file.
    bytes[0] = 'h';  // whatever the header area holds moves with the file
    bytes[431] = 'z';
    ASSERT_TRUE(writeBytes(path, bytes));

    PriceFileInfo info = GetFileInfo(QStringLiteral("ABC"));
    // Monday 8 to Tuesday 16 March is seven weekdays, so the old Wednesday slot moves to index 7
    // and slots 2 to 6 (10 to 16 March) are left empty.
    const DailyBar monday = barOn(20040308);  // seven weekdays before Wednesday 17
    EXPECT_EQ(MergeBar(info, monday).code(), StoreCode::Ok);
    EXPECT_EQ(info.FirstDate, 20040308);
    EXPECT_EQ(info.Count, 10);
    EXPECT_EQ(info.LastIndex, 9);
    EXPECT_EQ(info.LastDate, 20040319);

    // The file stays usable for the rest of the merge.
    EXPECT_EQ(MergeBar(info, barOn(20040309)).code(), StoreCode::Ok);
    ClosePriceFile(info);

    const QVector<DailyBar> slotBars = fileSlots(path);
    ASSERT_EQ(slotBars.size(), 10);
    EXPECT_EQ(slotBars[0], monday);
    EXPECT_EQ(slotBars[1], barOn(20040309));
    for (int s = 2; s < 7; ++s)
        EXPECT_TRUE(slotBars[s].isEmpty()) << s;
    EXPECT_EQ(slotBars.mid(7), old);
    const QByteArray after = fileBytes(path);
    EXPECT_EQ(after[0], 'h');
    EXPECT_EQ(after[431], 'z');
    EXPECT_FALSE(QFileInfo::exists(path + ".tmp"));
}

TEST_F(PriceFileTest, EmptyFirstSlotStillAnchorsTheFileByTheNextBar)
{
    // Slot 0 lost its bar; slot 1 (Tuesday) still says where the file starts.
    QVector<DailyBar> slotBars = weekOfMarch15();
    slotBars[0] = DailyBar();
    const QString path = writeFile(QStringLiteral("ABC"), slotBars);
    PriceFileInfo info = GetFileInfo(QStringLiteral("ABC"));
    ASSERT_TRUE(info.FileNumber);
    // With slot 0 empty, the anchor comes from Tuesday's bar in slot 1 minus one weekday, which
    // gives 15 March.
    EXPECT_EQ(info.FirstDate, 20040315);
    // Tuesday's slot already holds a Final bar, so the quote is Kept; Monday's bar then fills the
    // empty slot 0.
    EXPECT_EQ(MergeBar(info, barOn(20040316, BarStatus::Provisional)).code(), StoreCode::Kept);
    EXPECT_EQ(MergeBar(info, barOn(20040315)).code(), StoreCode::Ok);
    ClosePriceFile(info);
    EXPECT_EQ(fileSlots(path), weekOfMarch15());
}

TEST_F(PriceFileTest, DamagedFileIsDescribedWithoutATellingAnyone)
{
    QVector<DailyBar> slotBars(4);
    slotBars[3] = barOn(20040318);
    writeFile(QStringLiteral("ABC"), slotBars);
    // Slots 0 to 2 are empty, so no anchor can be found: the file is reported Damaged with its
    // slot count, and the file is not opened (FileNumber is unset).
    PriceFileInfo info = GetFileInfo(QStringLiteral(" ABC"));
    EXPECT_FALSE(info.FileNumber);
    EXPECT_TRUE(info.Damaged);
    EXPECT_EQ(info.Count, 4);
    EXPECT_TRUE(m_dialogs.entries().isEmpty());
}

TEST_F(PriceFileTest, CorruptFileIsReportedAndLeftForTheCaller)
{
    struct Row {
        const char* name;
        QVector<DailyBar> slotBars;
    };
    QVector<DailyBar> noAnchor(4);
    noAnchor[3] = barOn(20040318);
    QVector<DailyBar> badAnchor = weekOfMarch15();
    badAnchor[0].Date = 12345;  // not a date
    const Row rows[] = {{"slots 0 to 2 empty", noAnchor}, {"anchor is not a date", badAnchor}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_dialogs.clear();
        QStringList cancelled;
        // The hook is set again each row so that it records into that row's list.
        setCancelRequestsHook([&](const QString& s) { cancelled << s; });
        const QString path = writeFile(QStringLiteral("ABC"), row.slotBars);
        const QByteArray before = fileBytes(path);

        const StoreResult stored = StoreHistory(QStringLiteral("ABC"), {barOn(20040322), barOn(20040323)});
        EXPECT_EQ(stored.code(), StoreCode::Damaged);
        // The message is compared exactly as the store builds it.
        EXPECT_EQ(stored.message(), path + QStringLiteral(" is corupt"));
        EXPECT_EQ(stored.file(), path);
        EXPECT_EQ(fileBytes(path), before) << "the store never deletes a file on its own";
        EXPECT_TRUE(cancelled.isEmpty());
        EXPECT_TRUE(m_dialogs.entries().isEmpty());
    }
    // Clears the hook so that it no longer refers to the loop's local list.
    setCancelRequestsHook(nullptr);
}

TEST_F(PriceFileTest, BarWithoutARealDateIsRefusedAndChangesNothing)
{
    const QString path = writeFile(QStringLiteral("ABC"), weekOfMarch15());
    const QByteArray before = fileBytes(path);
    PriceFileInfo info = GetFileInfo(QStringLiteral("ABC"));
    // Zero, month 13, a seven-digit value and a negative value are all refused.
    for (const qint32 date : {0, 20041345, 2004031, -20040315}) {
        SCOPED_TRACE(date);
        EXPECT_EQ(MergeBar(info, barOn(date)).code(), StoreCode::Refused);
    }
    ClosePriceFile(info);
    EXPECT_TRUE(m_dialogs.entries().isEmpty());
    // One impossible date (30 February) makes the whole reply fail, and the file stays as it was,
    // without even the valid first bar.
    EXPECT_FALSE(StoreHistory(QStringLiteral("ABC"), {barOn(20040322), barOn(20040230)}));
    EXPECT_EQ(fileBytes(path), before);
}
