/*
 * Builds the setting the price file tests run in, plus the helpers they write and read files with.
 * The fixture's members point the program's folders, dialogs and clock at test ones before SetUp
 * runs, and its destructor clears the price files' hooks. writeFile and the readers share one
 * layout: a 432-byte area of zeros, then kDailyBarSize-byte slots from slot 0 on. FailingWrites
 * installs a price file opener whose FailAfterWrites files all draw on one shared budget of good
 * writes.
 */
#include "PriceTestSupport.h"

#include "AppFolders.h"
#include "PriceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>

void PriceFileTest::SetUp()
{
    // m_folders was built from m_root's path before this runs, so the data folder created here
    // lies inside the temporary root.
    ASSERT_TRUE(m_root.isValid());
    ASSERT_TRUE(QDir().mkpath(appFolders().data));
}

PriceFileTest::~PriceFileTest()
{
    // Both hooks are cleared here, before the scope members are destroyed.
    setCancelRequestsHook(nullptr);
    setPriceFileOpener(nullptr);
}

QString PriceFileTest::pathOf(const QString& symbol) const
{
    // The symbol is used untrimmed and only the folder letter is upper-cased, so "msft" gives data
    // + "M/msft.std".
    return appFolders().data + symbol.at(0).toUpper() + u'/' + symbol + QStringLiteral(".std");
}

QString PriceFileTest::writeFile(const QString& symbol, const QVector<DailyBar>& slotBars) const
{
    QByteArray bytes(432, '\0');
    for (const DailyBar& bar : slotBars)
        bytes += bar.isEmpty() ? QByteArray(kDailyBarSize, '\0') : encodeBar(bar);
    const QString path = pathOf(symbol);
    // The letter folder is created first. A failed write is reported as a test failure, but the
    // path is still returned.
    QDir().mkpath(QFileInfo(path).path());
    if (!writeBytes(path, bytes))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

DailyBar barOn(qint32 date, BarStatus status)
{
    // Prices come from the date's last four digits. For 20040315 the base is 3.15, so Open is
    // 3.15, High 4.65, Low 1.90 and Close 3.65, and Volume is 315 * 1000 from the last three
    // digits.
    const float base = float(date % 10000) / 100.0f;
    DailyBar bar;
    bar.Date = date;
    bar.Open = base;
    bar.High = base + 1.5f;
    bar.Low = base - 1.25f;
    bar.Close = base + 0.5f;
    bar.Volume = float(date % 1000) * 1000.0f;
    bar.Status = status;
    return bar;
}

QVector<DailyBar> marketBars(const QString& symbol, qint32 from, qint32 to)
{
    QVector<DailyBar> bars;
    // The folder comes from a build-time macro; a file that cannot be opened fails the test and
    // gives no bars.
    QFile file(QStringLiteral(TARNBECK_DATA_DIR "/market/") + symbol + QStringLiteral(".csv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return bars;
    }
    QTextStream in(&file);
    in.readLine();  // Date,Open,High,Low,Close,Volume,Adj Close
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(u',');
        // Rows with fewer than six cells are skipped.
        if (cells.size() < 6)
            continue;
        // "2004-03-15" becomes 20040315 once the dashes are dropped; a cell that toInt cannot read
        // gives 0.
        const qint32 date = QString(cells[0]).remove(u'-').toInt();
        if (date < from || date > to)
            continue;
        DailyBar bar;
        bar.Date = date;
        bar.Open = cells[1].toFloat();
        bar.High = cells[2].toFloat();
        bar.Low = cells[3].toFloat();
        bar.Close = cells[4].toFloat();
        bar.Volume = cells[5].toFloat();
        bars.append(bar);
    }
    return bars;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVector<DailyBar> fileSlots(const QString& path)
{
    const QByteArray bytes = fileBytes(path);
    QVector<DailyBar> slotBars;
    // Slots start after the 432-byte area, and the bytes of a last slot cut short are left out.
    for (qsizetype at = 432; at + kDailyBarSize <= bytes.size(); at += kDailyBarSize)
        slotBars.append(decodeBar(bytes.constData() + at));
    return slotBars;
}

QVector<qint32> slotDates(const QString& path)
{
    QVector<qint32> dates;
    for (const DailyBar& bar : fileSlots(path))
        dates.append(bar.Date);
    return dates;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool FailAfterWrites::writeAt(qint64 offset, const QByteArray& data)
{
    // Every write asked for is counted, the failing ones too.
    ++m_budget->attempted;
    if (m_budget->goodWrites <= 0) {
        // Once the budget is spent, each write fails with the no-space error and nothing reaches
        // the file.
        setSystemError(ENOSPC);
        return false;
    }
    --m_budget->goodWrites;
    return RecordFile::writeAt(offset, data);
}

// Every file the opener hands out shares this budget, so writes to all price files opened in the
// scope draw on one count. The lambda holds its own reference to the budget.
FailingWrites::FailingWrites(int goodWrites) : m_budget(std::make_shared<FailAfterWrites::Budget>())
{
    m_budget->goodWrites = goodWrites;
    auto budget = m_budget;
    setPriceFileOpener([budget] { return std::make_unique<FailAfterWrites>(budget); });
}

FailingWrites::~FailingWrites() { setPriceFileOpener(nullptr); }
