/*
 * Builds the fixtures the mining tests share: hand-made price series on weekdays, and price files
 * and list files written under a temporary data root. MiningTest also swaps in its own app
 * folders, dialogs and clock for each test and puts them back in its destructor. A Series appends
 * bars oldest first. writeSymbol passes them to writeSlots, which writes them as raw encoded slots
 * after the header area. storedBars reads them back through LoadBars and reverses them to oldest
 * first.
 */
#include "MiningTestSupport.h"

#include "PriceFile.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>


// Packs a date as yyyymmdd, for example 5 January 2004 becomes 20040105.
qint32 julianOf(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

Series& Series::day(float open, float high, float low, float close, float volume)
{
    // The first bar of every series falls on Monday 5 January 2004.
    QDate date(2004, 1, 5);
    if (!m_bars.isEmpty()) {
        const qint32 j = m_bars.last().Date;
        // Unpacks the previous yyyymmdd date, moves on a day and skips Saturday and Sunday
        // (dayOfWeek 6 and 7), so Friday 9 January is followed by Monday 12 January.
        date = QDate(j / 10000, j / 100 % 100, j % 100).addDays(1);
        while (date.dayOfWeek() > 5)
            date = date.addDays(1);
    }
    m_bars.append(DailyBar{julianOf(date), open, high, low, close, volume, BarStatus::Final, 0, 0});
    return *this;
}

Series& Series::flat(int n, float price, float volume)
{
    for (int i = 0; i < n; ++i)
        day(price, price, price, price, volume);
    return *this;
}

Series twoBreakouts(float b2Low, float x2Low)
{
    Series s;
    s.flat(5, 10)
        .day(10.1f, 11.0f, 10.05f, 10.6f)  // B1
        .day(10.6f, 10.9f, 10.5f, 10.9f)   // X1: +7.17 % after costs, a winner; no breakout
        .flat(5, 10.9f)
        .day(11.0f, 11.2f, b2Low, 11.1f)   // B2
        .day(10.5f, 10.6f, x2Low, 10.0f)   // X2
        .flat(1, 10);
    return s;
}

Series fallsAndRises()
{
    Series s;
    for (int cycle = 0; cycle < 6; ++cycle) {
        for (int d = 0; d < 6; ++d)
            s.day(100 - 2 * d, 101, 89, 100 - 2 * d);
        for (int d = 0; d < 12; ++d)
            s.day(90 + d, 102, 89, 90 + d);
    }
    return s;
}

Series jumpToday()
{
    Series s = fallsAndRises();
    for (int d = 0; d < 6; ++d)
        s.day(100 - 2 * d, 101, 89, 100 - 2 * d);
    s.day(100, 101, 99, 100);
    return s;
}

TradingDays Series::days() const
{
    QVector<DailyBar> newestFirst(m_bars.rbegin(), m_bars.rend());
    TradingDays d;
    d.assign(newestFirst);
    return d;
}

// m_oldFolders is copied before setAppFolders runs, so the destructor can restore the folders the
// process had before the test.
MiningTest::MiningTest() : m_oldFolders(appFolders())
{
    const AppFolders folders = foldersUnder(m_root.path());
    setAppFolders(folders);
    QDir().mkpath(folders.data);
    QDir().mkpath(folders.lists);
    setDialogs(&m_dialogs);
    setClock(&m_clock);
}

MiningTest::~MiningTest()
{
    // Undoes the constructor's settings in reverse order.
    setClock(nullptr);
    setDialogs(nullptr);
    setAppFolders(m_oldFolders);
}

void MiningTest::writeSymbol(const QString& symbol, const Series& s)
{
    writeSlots(symbol, s.oldestFirst());
}

void MiningTest::writeSlots(const QString& symbol, const QVector<DailyBar>& oldestFirst, int cutBytes)
{
    QString path;
    ASSERT_TRUE(MakePriceFileName(symbol, path));
    // The file starts with kHeaderAreaSize zero bytes, followed by one encoded bar per slot,
    // oldest first.
    QByteArray bytes(kHeaderAreaSize, '\0');
    for (const DailyBar& b : oldestFirst)
        bytes += encodeBar(b);
    // chop removes cutBytes bytes from the end so that a test can leave a partial last slot; with
    // the default of 0 the bytes are unchanged.
    bytes.chop(cutBytes);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

void MiningTest::writeList(const QString& name, const QStringList& lines)
{
    QString error;
    EXPECT_TRUE(TextFile::writeLines(appFolders().lists + name + QStringLiteral(".txt"), lines, &error))
        << error.toStdString();
}

QVector<DailyBar> MiningTest::storedBars(const QString& symbol) const
{
    QVector<DailyBar> newestFirst;
    EXPECT_TRUE(LoadBars(symbol, newestFirst)) << symbol.toStdString();
    // LoadBars fills the vector newest first; reversing it puts slot 0 first.
    return QVector<DailyBar>(newestFirst.rbegin(), newestFirst.rend());
}
