/*
 * Gives each benchmark program a throwaway data root and fills it with one large made-up symbol.
 * BenchDataRoot points the program's folders at a temporary directory and may pin the clock.
 * writeBigSymbol writes into whichever folders are installed, so a BenchDataRoot must exist and
 * its quote index be open before it is called. dataReady lets a benchmark skip itself when that
 * setup failed.
 */
#include "BenchData.h"

#include "DailyBar.h"
#include "Dates.h"
#include "PriceFile.h"
#include "QuoteIndex.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>

// Zero-pads to five digits: 7 gives "S00007"; numbers above 99999 just grow longer.
QString benchSymbol(int i) { return QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')); }

// m_dir is declared before m_folders, so the temporary folder already exists when its path is read
// here.
BenchDataRoot::BenchDataRoot(const QDateTime& now) : m_folders(foldersUnder(m_dir.path() + QLatin1Char('/')))
{
    if (now.isValid()) {
        m_clock.setUtc(now.toUTC());
        setClock(&m_clock);
        m_clockSet = true;
    }
    QDir().mkpath(m_folders.lists);
    QDir().mkpath(m_folders.data);
    setAppFolders(m_folders);
}

BenchDataRoot::~BenchDataRoot()
{
    CloseQuoteIndex();
    // The clock is put back only when the constructor installed it.
    if (m_clockSet)
        setClock(nullptr);
}

bool BenchDataRoot::openQuoteIndex() { return openQuoteIndexAt(m_folders.data + QStringLiteral("Index4.dat")).ok(); }

bool writeBigSymbol()
{
    constexpr int kSlots = 6000;
    constexpr qint32 kNewest = 20141231;
    // The zero-filled header area comes first, and each encoded bar is appended after it.
    QByteArray bytes(kHeaderAreaSize, '\0');
    // Starting 5999 weekdays back puts slot k at first plus k weekdays, so the last slot falls on
    // kNewest.
    const qint32 first = AddWeekdaysJulian(kNewest, -(kSlots - 1));
    double price = 20;
    unsigned seed = 12345;
    for (int k = 0; k < kSlots; ++k) {
        seed = seed * 1103515245u + 12345u;
        // This is the linear congruential generator's bits 16 to 30 scaled to 0..1, so each step
        // lies between -2% and +2%.
        const double step = (double(seed >> 16 & 0x7FFF) / 0x7FFF - 0.5) * 0.04;
        const double open = price;
        price = std::max(1.0, price * (1 + step));
        DailyBar bar;
        // When k % 40 == 17 the bar stays default-constructed, which makes it the holiday slot.
        if (k % 40 != 17) {
            bar.Date = AddWeekdaysJulian(first, k);
            bar.Open = float(open);
            bar.Close = float(price);
            bar.High = float(std::max(open, price) * 1.01);
            bar.Low = float(std::min(open, price) * 0.99);
            bar.Volume = float(1e6 + (seed & 0xFFFFF) * 10);
            bar.Status = BarStatus::Final;
        }
        bytes += encodeBar(bar);
    }
    QString path;
    if (!MakePriceFileName(QStringLiteral("BIG"), path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();

    QuoteRecord q;
    q.Ticker = QStringLiteral("BIG");
    q.CompanyName = QStringLiteral("Big Company");
    q.LastPrice = q.ECN = float(price);
    q.Bid = float(price * 0.999);
    q.Ask = float(price * 1.001);
    return bool(StoreQuote(q, DataKind::Quote));
}

bool dataReady(benchmark::State& state, bool ready)
{
    if (!ready)
        state.SkipWithError("no data root");
    return ready;
}
