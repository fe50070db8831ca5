#include "MiningTestSupport.h"

#include "PriceFile.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>

#include <random>

qint32 julianOf(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

Series& Series::day(float open, float high, float low, float close, float volume)
{
    QDate date(2004, 1, 5);
    if (!m_bars.isEmpty()) {
        const qint32 j = m_bars.last().Date;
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
    setClock(nullptr);
    setDialogs(nullptr);
    setAppFolders(m_oldFolders);
}

void MiningTest::writeSymbol(const QString& symbol, const Series& s)
{
    QString path;
    ASSERT_TRUE(MakePriceFileName(symbol, path));
    QByteArray bytes(kHeaderAreaSize, '\0');
    for (const DailyBar& b : s.oldestFirst())
        bytes += encodeBar(b);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QStringList MiningTest::writeMarket(int count, int days)
{
    QVector<qint32> dates;
    for (QDate d(2004, 3, 12); dates.size() < days; d = d.addDays(-1))
        if (d.dayOfWeek() <= 5)
            dates.prepend(julianOf(d));
    std::mt19937 random(7);
    std::normal_distribution<double> step(0.0, 0.03);
    std::uniform_int_distribution<int> holiday(0, 49);
    QStringList symbols;
    for (int s = 0; s < count; ++s) {
        const QString symbol = QChar(u'A' + s / 1000) + QStringLiteral("%1").arg(s % 1000, 3, 10, QLatin1Char('0'));
        QByteArray bytes(kHeaderAreaSize, '\0');
        double close = 20;
        for (int k = 0; k < days; ++k) {
            if (k > 0 && k < days - 1 && holiday(random) == 0) {
                bytes += encodeBar(DailyBar{});
                continue;
            }
            const double open = close * (1 + step(random));
            close = open * (1 + step(random));
            const double high = std::max(open, close) * (1 + std::abs(step(random)) / 2);
            const double low = std::min(open, close) * (1 - std::abs(step(random)) / 2);
            bytes += encodeBar(DailyBar{dates[k], float(open), float(high), float(low), float(close),
                                        float(1e6 * (1 + std::abs(step(random)) * 20)), BarStatus::Final, 0, 0});
            if (close < 5)
                close = 20;
        }
        QString path;
        EXPECT_TRUE(MakePriceFileName(symbol, path)) << symbol.toStdString();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size()) << symbol.toStdString();
        symbols << symbol;
    }
    return symbols;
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
    return QVector<DailyBar>(newestFirst.rbegin(), newestFirst.rend());
}
