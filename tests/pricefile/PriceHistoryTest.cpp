/*
 * Exercises the public store path (StoreHistory, StoreQuoteBar, LoadBars, GetFirstDate,
 * DeleteSymbolData) and then checks the result three ways: slot dates against a weekday calendar,
 * raw file bytes, and what GetFileInfo or LoadBars report. The helpers turn QDate values into
 * yyyymmdd integers and back. They also build the slot list a file must have, with one slot for
 * each weekday between the first and last bar. Several tests store the same bars twice, once under
 * "ORCL" and once under "OR", and compare the two files byte for byte. Most tests also confirm
 * that m_dialogs stayed empty, since failures go back to the caller as a StoreResult.
 */
#include "PriceFile.h"
#include "PriceTestSupport.h"

#include "AppFolders.h"
#include "Dates.h"
#include "QuoteIndex.h"
#include "QuoteIndexScope.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Packs a date as a yyyymmdd integer; for example, 4 March 2004 gives 20040304.
qint32 julianOf(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }
// Inverse of julianOf: 20040304 / 10000 is 2004, 20040304 / 100 % 100 is 3, and 20040304 % 100 is
// 4.
QDate dateOf(qint32 j) { return QDate(j / 10000, j / 100 % 100, j % 100); }

// The dates a file holding `bars` must show slot by slot: every weekday from the first
// bar to the last, 0 where no bar was traded.
QVector<qint32> expectedSlotDates(const QVector<DailyBar>& bars)
{
    // A set gives each calendar day a constant-time check for whether a bar was traded on it.
    QSet<qint32> traded;
    for (const DailyBar& b : bars)
        traded.insert(b.Date);
    QVector<qint32> dates;
    // Requires bars to be non-empty and sorted by date, because only first() and last() bound the
    // walk. For example, bars on Friday 2 Jan and Monday 5 Jan 2004 give {20040102, 20040105}, and
    // the weekend between them takes no slot.
    for (QDate d = dateOf(bars.first().Date); d <= dateOf(bars.last().Date); d = d.addDays(1)) {
        // dayOfWeek is 1 for Monday through 7 for Sunday, so values 6 and 7 (the weekend) get no
        // slot at all.
        if (d.dayOfWeek() <= 5)
            dates.append(traded.contains(julianOf(d)) ? julianOf(d) : 0);
    }
    return dates;
}

// Takes its argument by value and returns a copy marked Final, which is the status history bars
// have when they are read back from the file.
QVector<DailyBar> asFinal(QVector<DailyBar> bars)
{
    for (DailyBar& b : bars)
        b.Status = BarStatus::Final;
    return bars;
}

// The open, high and low are offset from the last price so each field is distinct in a check; for
// example, 12.5 gives 11.5, 14.5 and 9.5, the values expected in the first-quote test.
QuoteRecord quoteOn(const QString& ticker, const QDate& day, float last)
{
    QuoteRecord q;
    q.Ticker = ticker;
    q.LastTraded = toDateSerial(day, QTime(16, 0));
    q.Open = last - 1;
    q.High = last + 2;
    q.Low = last - 3;
    q.LastPrice = last;
    q.Volume = 123456;
    return q;
}

} // namespace

TEST_F(PriceFileTest, HistoryPutsEveryTradingDayInItsWeekdaySlot)
{
    // January and February 2004: Martin Luther King Day (19 Jan) and Presidents' Day
    // (16 Feb) have no rows and stay empty slots; weekends take no slot at all.
    const QVector<DailyBar> bars = marketBars(QStringLiteral("ORCL"), 20040101, 20040229);
    ASSERT_EQ(bars.size(), 39);
    ASSERT_TRUE(StoreHistory(QStringLiteral("ORCL"), bars));

    const QString path = PriceFileName(QStringLiteral("ORCL"));
    ASSERT_FALSE(path.isEmpty());
    const QVector<qint32> expected = expectedSlotDates(bars);
    EXPECT_EQ(slotDates(path), expected);
    EXPECT_EQ(expected[11], 0);  // 19 January
    EXPECT_EQ(expected[31], 0);  // 16 February
    // CountBars counts slots, empty ones included: 2 Jan to 27 Feb 2004 has 41 weekdays, 39 traded
    // days plus the two holidays.
    EXPECT_EQ(CountBars(path), expected.size());

    const QVector<DailyBar> slotBars = fileSlots(path);
    // SlotOffset gives a date's index counted in weekdays from the anchor, 2 Jan, so each stored
    // bar is looked up in the slot its date belongs to.
    for (const DailyBar& bar : asFinal(bars))
        EXPECT_EQ(slotBars[SlotOffset(20040102, bar.Date)], bar) << bar.Date;
    EXPECT_EQ(GetFirstDate(QStringLiteral("ORCL")), 20040102);

    PriceFileInfo info = GetFileInfo(QStringLiteral("ORCL"));
    EXPECT_EQ(info.FirstDate, 20040102);
    EXPECT_EQ(info.LastDate, 20040227);
    EXPECT_EQ(info.Count, 41);
    // Closes the file that GetFileInfo opened.
    ClosePriceFile(info);
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
}

TEST_F(PriceFileTest, BackFillInBlocksGivesTheSameFileAsOneDownload)
{
    // The update planner fetches older history in blocks that end before the file's
    // first date, newest block first; each block shifts the file up.
    const QVector<DailyBar> all = marketBars(QStringLiteral("ORCL"), 20030101, 20040630);
    ASSERT_GT(all.size(), 300);
    ASSERT_TRUE(StoreHistory(QStringLiteral("ORCL"), all));
    const QByteArray whole = fileBytes(PriceFileName(QStringLiteral("ORCL")));

    // Cuts the download into 90-bar blocks from the newest end. For 380 bars the blocks are
    // [290,380), [200,290), [110,200), [20,110) and [0,20), and the last block is shorter.
    for (qsizetype end = all.size(); end > 0; end -= 90) {
        const qsizetype begin = std::max<qsizetype>(0, end - 90);
        // The second copy goes under "OR", so the back-filled file sits beside the whole-download
        // file in the same folder.
        ASSERT_TRUE(StoreHistory(QStringLiteral("OR"), all.mid(begin, end - begin)));
    }
    // The two files must match byte for byte, header area included, not just in their bars.
    EXPECT_EQ(fileBytes(PriceFileName(QStringLiteral("OR"))), whole);
    EXPECT_EQ(slotDates(PriceFileName(QStringLiteral("OR"))), expectedSlotDates(all));
    // Every block before the first shifts the file through a temporary copy, and none of those
    // copies may remain afterwards.
    EXPECT_TRUE(QDir(appFolders().data + "O").entryList({QStringLiteral("*.tmp")}).isEmpty());
}

TEST_F(PriceFileTest, NewFileFromOneReplyMatchesBarByBarMerging)
{
    // A reply stored into a new file is written whole; the file must be the one that
    // merging its bars one at a time gives: a missing weekday stays an empty slot, and
    // the later of two bars for one day wins.
    QVector<DailyBar> bars = marketBars(QStringLiteral("ORCL"), 20040101, 20040331);
    ASSERT_GT(bars.size(), 20);
    // Dropping a traded day leaves a weekday with no bar, which must become an empty slot.
    bars.removeAt(10);
    DailyBar again = bars[5];
    again.Close += 1;
    // The changed copy of bar 5 goes after the original, so in list order it is the later of the
    // two bars for that day.
    bars.insert(8, again);
    ASSERT_TRUE(StoreHistory(QStringLiteral("ORCL"), bars));
    // Stores one bar per call, so "OR" is built purely by the merge path.
    for (const DailyBar& bar : std::as_const(bars))
        ASSERT_TRUE(StoreHistory(QStringLiteral("OR"), {bar}));
    EXPECT_EQ(fileBytes(PriceFileName(QStringLiteral("ORCL"))), fileBytes(PriceFileName(QStringLiteral("OR"))));
    QVector<DailyBar> stored;
    ASSERT_TRUE(LoadBars(QStringLiteral("ORCL"), stored));
    bool foundAgain = false;
    // The file holds one bar per date, so at most one slot matches again.Date.
    for (const DailyBar& bar : std::as_const(stored))
        if (bar.Date == again.Date)
            foundAgain = bar.Close == again.Close;
    EXPECT_TRUE(foundAgain) << "the later bar for the day is kept";
}

TEST_F(PriceFileTest, ThreeDayFileMatchesItsDocumentedBytes)
{
    // Pins the clock so the run does not depend on the real date.
    m_clock.setUtc(QDateTime(QDate(2004, 3, 15), QTime(22, 0), Qt::UTC));
    const QVector<DailyBar> bars = {
        {20040311, 10.5f, 11.25f, 10.25f, 11.0f, 150000.0f, BarStatus::Empty, 0, 0},
        {20040312, 11.0f, 11.5f, 10.75f, 11.25f, 98000.0f, BarStatus::Empty, 0, 0},
        {20040315, 11.25f, 12.0f, 11.0f, 11.75f, 201000.0f, BarStatus::Empty, 0, 0},
    };
    ASSERT_TRUE(StoreHistory(QStringLiteral("XYZ"), bars));

    // A 432-byte header area that is zero except for the two fields replaced below, followed by
    // one 36-byte slot for each stored bar.
    QByteArray expected(432, '\0');
    expected.replace(100, 4, QByteArray::fromHex("7bca3101"));          // 20040315
    expected.replace(110, 8, QByteArray::fromHex("00000000a095e240"));  // 38061.0
    expected += QByteArray::fromHex(
        "77ca3101" "00002841" "00003441" "00002441" "00003041" "007c1248" "01000000" "00000000" "00000000"
        "78ca3101" "00003041" "00003841" "00002c41" "00003441" "0068bf47" "01000000" "00000000" "00000000"
        "7bca3101" "00003441" "00004041" "00003041" "00003c41" "004a4448" "01000000" "00000000" "00000000");
    const QString path = appFolders().data + "X/XYZ.std";
    // Comparing spaced hex strings makes a failure show exactly which byte differs.
    EXPECT_EQ(fileBytes(path).toHex(' '), expected.toHex(' '));
}

TEST_F(PriceFileTest, FirstQuoteMakesAOneSlotFileWithAZeroHeader)
{
    QuoteRecord quote = quoteOn(QStringLiteral("  orcl "), QDate(2004, 3, 15), 12.5f);
    ASSERT_TRUE(StoreQuoteBar(quote));
    // StoreQuoteBar takes the quote by reference and trims its ticker in place; the case is kept,
    // as the file name "orcl.std" shows.
    EXPECT_EQ(quote.Ticker, QStringLiteral("orcl"));

    const QString path = appFolders().data + "O/orcl.std";
    const QByteArray bytes = fileBytes(path);
    // 468 bytes is the 432-byte header area plus one 36-byte slot.
    ASSERT_EQ(bytes.size(), 468);
    // A file created by a quote gets an all-zero header area, while a file created by history gets
    // the header fields shown in the byte test.
    EXPECT_EQ(bytes.left(432), QByteArray(432, '\0'));
    EXPECT_EQ(CountBars(path), 1);
    EXPECT_EQ(fileSlots(path).first(), (DailyBar{20040315, 11.5f, 14.5f, 9.5f, 12.5f, 123456.0f, BarStatus::Provisional, 0, 0}));
}

TEST_F(PriceFileTest, QuotesNeverReplaceFinalBarsButHistoryReplacesQuotes)
{
    const QVector<DailyBar> march = marketBars(QStringLiteral("ORCL"), 20040301, 20040312);
    ASSERT_TRUE(StoreHistory(QStringLiteral("ORCL"), march));
    const QString path = PriceFileName(QStringLiteral("ORCL"));
    const QByteArray before = fileBytes(path);

    QuoteRecord onFinalDay = quoteOn(QStringLiteral("ORCL"), QDate(2004, 3, 12), 99.0f);
    // A quote for a day that already holds a Final bar still reports success, but the file keeps
    // every byte.
    EXPECT_TRUE(StoreQuoteBar(onFinalDay));
    EXPECT_EQ(fileBytes(path), before);

    // Monday's quote is appended, and a fresher quote replaces it.
    QuoteRecord monday = quoteOn(QStringLiteral("ORCL"), QDate(2004, 3, 15), 13.0f);
    EXPECT_TRUE(StoreQuoteBar(monday));
    monday.LastPrice = 13.5f;
    EXPECT_TRUE(StoreQuoteBar(monday));
    QVector<DailyBar> slotBars = fileSlots(path);
    ASSERT_EQ(slotBars.size(), 11);
    EXPECT_EQ(slotBars.last().Status, BarStatus::Provisional);
    EXPECT_EQ(slotBars.last().Close, 13.5f);

    // Monday's final bar then replaces the quote.
    const QVector<DailyBar> final15 = marketBars(QStringLiteral("ORCL"), 20040315, 20040315);
    ASSERT_TRUE(StoreHistory(QStringLiteral("ORCL"), final15));
    slotBars = fileSlots(path);
    ASSERT_EQ(slotBars.size(), 11);
    EXPECT_EQ(slotBars.last(), asFinal(final15).first());
    // Replacing the last slot with history leaves the header area and the first ten slots
    // unchanged.
    EXPECT_EQ(fileBytes(path).left(before.size()), before);
}

// Slots 0 to 2 are empty, and Thursday 18 March sits in slot 3, so Monday 15 March belongs exactly
// in slot 0. The quote fills that slot and the file keeps its length.
TEST_F(PriceFileTest, QuoteOnADamagedFileRewritesSlotZeroOnly)
{
    QVector<DailyBar> slotBars(5);
    slotBars[3] = barOn(20040318);
    slotBars[4] = barOn(20040319);
    const QString path = writeFile(QStringLiteral("ABC"), slotBars);
    QuoteRecord quote = quoteOn(QStringLiteral("ABC"), QDate(2004, 3, 15), 10.0f);
    const StoreResult stored = StoreQuoteBar(quote);
    ASSERT_TRUE(stored) << stored.message().toStdString();
    const QVector<DailyBar> after = fileSlots(path);
    ASSERT_EQ(after.size(), 5);
    EXPECT_EQ(after[0].Date, 20040315);
    EXPECT_EQ(after[0].Status, BarStatus::Provisional);
    EXPECT_EQ(after.mid(1), slotBars.mid(1));
}

TEST_F(PriceFileTest, NothingIsStoredWithoutBarsOrWithAnUnsafeSymbol)
{
    // An empty reply reports success and creates no file; PriceFileName returns an empty string
    // when no file exists.
    EXPECT_TRUE(StoreHistory(QStringLiteral("ORCL"), {}));
    EXPECT_EQ(PriceFileName(QStringLiteral("ORCL")), QString());

    // LastTraded is left unset, so the quote has no day to form a bar for.
    QuoteRecord neverTraded;
    neverTraded.Ticker = QStringLiteral("ORCL");
    neverTraded.LastPrice = 12.0f;
    EXPECT_TRUE(StoreQuoteBar(neverTraded)) << "a quote without a bar to give is not a failed store";
    EXPECT_EQ(PriceFileName(QStringLiteral("ORCL")), QString());
    EXPECT_TRUE(m_dialogs.messages().isEmpty());

    const QVector<DailyBar> bars = {barOn(20040315)};
    // Each symbol is refused: one would climb out of the data folder, one starts with a digit, and
    // one is too long. The message names the symbol, and no folder or file is created.
    for (const QString& symbol : {QStringLiteral("../../x"), QStringLiteral("9X"), QStringLiteral("TOOLONGSYMBOL")}) {
        SCOPED_TRACE(symbol.toStdString());
        const StoreResult history = StoreHistory(symbol, bars);
        EXPECT_EQ(history.code(), StoreCode::Refused);
        EXPECT_TRUE(history.message().contains(symbol)) << history.message().toStdString();
        QuoteRecord quote = quoteOn(symbol, QDate(2004, 3, 15), 1.0f);
        EXPECT_EQ(StoreQuoteBar(quote).code(), StoreCode::Refused);
        EXPECT_TRUE(m_dialogs.messages().isEmpty());
    }
    QDir root(m_root.path());
    // Under the test root only "Database" may exist, and the data folder must hold no file.
    EXPECT_EQ(root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Database")});
    EXPECT_TRUE(QDir(appFolders().data).entryList(QDir::Files).isEmpty());
}

TEST_F(PriceFileTest, GetFirstDateOfMissingEmptyAndStoredFiles)
{
    EXPECT_EQ(GetFirstDate(QStringLiteral("ABC")), 0);
    EXPECT_TRUE(m_dialogs.messages().isEmpty());

    // An existing file with no slots reports 0, the same as a missing file.
    const QString path = writeFile(QStringLiteral("ABC"), {});
    EXPECT_EQ(GetFirstDate(QStringLiteral("ABC")), 0);
    EXPECT_TRUE(m_dialogs.messages().isEmpty());

    writeFile(QStringLiteral("ABC"), {barOn(20040315), barOn(20040316)});
    EXPECT_EQ(GetFirstDate(QStringLiteral("ABC")), 20040315);
    EXPECT_EQ(path, PriceFileName(QStringLiteral("ABC")));
}

TEST_F(PriceFileTest, LoadBarsGivesSlotsNewestFirstKeepingEmptySlots)
{
    QVector<DailyBar> out{barOn(20040101)};
    // On NotFound, LoadBars still clears the output vector, so stale bars do not survive.
    EXPECT_EQ(LoadBars(QStringLiteral("ABC"), out).code(), StoreCode::NotFound);
    EXPECT_TRUE(out.isEmpty());

    const QVector<DailyBar> slotBars = {barOn(20040315), DailyBar(), barOn(20040317), barOn(20040318, BarStatus::Provisional)};
    const QString path = writeFile(QStringLiteral("ABC"), slotBars);
    const StoreResult load = LoadBars(QStringLiteral("ABC"), out, 4);
    EXPECT_EQ(load.code(), StoreCode::Ok);
    EXPECT_EQ(out, (QVector<DailyBar>{slotBars[3], slotBars[2], slotBars[1], slotBars[0]}));

    // A last slot cut short reads as if padded with zeros.
    ASSERT_TRUE(writeBytes(path, fileBytes(path).left(432 + 3 * 36 + 20)));
    ASSERT_EQ(LoadBars(QStringLiteral("ABC"), out).code(), StoreCode::Ok);
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0].Date, 20040318);
    EXPECT_EQ(out[0].Status, BarStatus::Empty);

    // A limit of 3 slots against a file of 4 gives TooLarge, names the file and the slot count,
    // and empties the output.
    const StoreResult tooMany = LoadBars(QStringLiteral("ABC"), out, 3);
    EXPECT_EQ(tooMany.code(), StoreCode::TooLarge);
    EXPECT_EQ(tooMany.file(), path);
    EXPECT_TRUE(tooMany.message().contains(QStringLiteral("4 slots"))) << qPrintable(tooMany.message());
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(PriceFileTest, DeleteSymbolDataForgetsTheQuoteAndTheFile)
{
    QuoteIndexScope index(appFolders().data + "Index4.dat");
    ASSERT_TRUE(index.isOpen());
    QuoteRecord quote = quoteOn(QStringLiteral("ORCL"), QDate(2004, 3, 15), 12.0f);
    ASSERT_TRUE(StoreQuote(quote, DataKind::Quote));
    // A second StoreQuote of kind History writes the history fields that the delete must reset.
    quote.HistoryCount = 41;
    quote.HistoryFirst = 20040102;
    quote.HistoryLast = 20040227;
    quote.HistoricalUpdated = 38061.5;
    ASSERT_TRUE(StoreQuote(quote, DataKind::History));
    ASSERT_TRUE(StoreHistory(QStringLiteral("ORCL"), marketBars(QStringLiteral("ORCL"), 20040101, 20040229)));
    const QString path = PriceFileName(QStringLiteral("ORCL"));
    ASSERT_FALSE(path.isEmpty());

    QStringList cancelled;
    setCancelRequestsHook([&](const QString& s) { cancelled << s; });
    // The padded symbol is trimmed, and the cancel hook receives the bare ticker.
    EXPECT_TRUE(DeleteSymbolData(QStringLiteral(" ORCL ")));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(cancelled, QStringList{QStringLiteral("ORCL")});
    QString ticker = QStringLiteral("ORCL");
    // FindQuote is given a named QString rather than a literal.
    const QuoteRecord reset = ReadQuote(FindQuote(ticker));
    EXPECT_EQ(reset.HistoryCount, 0);
    EXPECT_EQ(reset.HistoryFirst, 0);
    EXPECT_EQ(reset.HistoryLast, 0);
    EXPECT_EQ(reset.HistoricalUpdated, 0.0);
    EXPECT_EQ(reset.QuoteUpdated, 0.0);
    // The delete resets the history fields and QuoteUpdated, but the last price stays in the quote
    // index.
    EXPECT_EQ(reset.LastPrice, 12.0f);

    // Deleting again finds nothing to delete and says nothing.
    EXPECT_TRUE(DeleteSymbolData(QStringLiteral("ORCL")));
    // With no file left, the cancel hook is not called again.
    EXPECT_EQ(cancelled.size(), 1);
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
}
