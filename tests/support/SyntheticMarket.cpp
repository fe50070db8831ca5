/*
 * Builds the made-up market on disk. write lays out one weekday calendar shared by every symbol.
 * For each symbol it fills one reused byte buffer with bars from a random walk seeded by that
 * symbol, writes the buffer as the symbol's price file, and stores a quote built from the last
 * traded bar through StoreQuote. It ends by writing the list file. The first failure stops the run
 * and returns its reason through fail.
 */
#include "SyntheticMarket.h"

#include "AppFolders.h"
#include "DailyBar.h"
#include "Dates.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "QuoteRecord.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Stores the text only when the caller asked for it, and always returns false so callers can write
// `return fail(...)`.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString SyntheticMarket::symbol(int i)
{
    QString s(4, u'A');
    // Example: symbol(27) puts 'B' first, then rest 1 gives 'B' in the last place and 'A' in the
    // two before it, making "BAAB". Names are distinct only for i below 26^4.
    s[0] = QChar(u'A' + i % 26);
    int rest = i / 26;
    for (int k = 3; k >= 1; --k, rest /= 26)
        s[k] = QChar(u'A' + rest % 26);
    return s;
}

QStringList SyntheticMarket::symbolList() const
{
    QStringList list;
    list.reserve(symbols);
    for (int i = 0; i < symbols; ++i)
        list << symbol(i);
    return list;
}

qint64 SyntheticMarket::fileBytes() const { return qint64(symbols) * (kHeaderAreaSize + qint64(days) * kDailyBarSize); }

bool SyntheticMarket::write(QString* error) const
{
    // The weekday of every slot, oldest first, the same for every symbol.
    std::vector<qint32> dates(size_t(std::max(days, 0)));
    // `newest` is read as yyyymmdd. Walking backwards skips Saturdays and Sundays, so the last
    // slot is `newest`, or the Friday before it when `newest` falls on a weekend.
    QDate day(newest / 10000, newest / 100 % 100, newest % 100);
    for (int k = days - 1; k >= 0; --k) {
        while (day.dayOfWeek() > 5)
            day = day.addDays(-1);
        dates[size_t(k)] = day.year() * 10000 + day.month() * 100 + day.day();
        day = day.addDays(-1);
    }
    const DateSerial traded = JulianToDate(newest) + 0.6;
    // Every slot is encoded again for each symbol, so no bars carry over from the previous symbol.
    QByteArray bytes(kHeaderAreaSize + qsizetype(days) * kDailyBarSize, '\0');
    QStringList names;
    for (int i = 0; i < symbols; ++i) {
        const QString name = symbol(i);
        names << name;
        // Seeding per symbol makes the same arguments give the same files while each symbol gets
        // its own walk.
        std::mt19937 random(seed * 7919u + quint32(i));
        std::normal_distribution<float> step(0.0f, 0.02f);
        std::uniform_int_distribution<int> jump(0, 199);
        float close = 10.0f + float(i % 90);
        DailyBar last;
        char* out = bytes.data() + kHeaderAreaSize;
        for (int k = 0; k < days; ++k, out += kDailyBarSize) {
            DailyBar b;
            // Slots 17, 57, 97 and so on, but never the first or last slot, keep a
            // default-constructed bar as the market holiday, and the walk does not advance on
            // them.
            if (k == 0 || k == days - 1 || k % 40 != 17) {
                const float open = close * (1 + step(random));
                const int j = jump(random);
                // About one draw in 200 adds a 20% jump and another one in 200 a 15% drop.
                close = open * (1 + step(random) + (j == 0 ? 0.2f : j == 1 ? -0.15f : 0.0f));
                // Resetting a close below 2 to 20 keeps the walk away from zero and negative
                // prices.
                if (close < 2)
                    close = 20;
                b.Date = dates[size_t(k)];
                b.Open = open;
                b.Close = close;
                b.High = std::max(open, close) * (1 + std::abs(step(random)) / 2);
                b.Low = std::min(open, close) * (1 - std::abs(step(random)) / 2);
                b.Volume = 20000.0f + 1e6f * std::abs(step(random)) * 20;
                b.Status = BarStatus::Final;
                last = b;
            }
            encodeBar(b, out);
        }
        QString path;
        if (const StoreResult made = MakePriceFileName(name, path); !made)
            return fail(error, made.message());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return fail(error, path + QStringLiteral(": ") + file.errorString());
        file.close();

        // Today's quote around the last close: some open beyond yesterday's range.
        QuoteRecord q;
        EmptyQuote(q);
        q.Ticker = name;
        const float base = last.Close;
        // The quote draws continue on the same engine after the walk, so they too depend only on
        // the seed and the symbol.
        const float shift = float(int(random() % 9) - 4) / 100.0f;  // -4 % .. +4 %
        q.Open = base * (1 + shift);
        q.LastPrice = base * (1 + shift + float(int(random() % 7) - 3) / 100.0f);
        q.High = std::max(q.Open, q.LastPrice) * (1 + float(random() % 3) / 100.0f);
        q.Low = std::min(q.Open, q.LastPrice) * (1 - float(random() % 3) / 100.0f);
        q.ECN = q.LastPrice * (1 + float(int(random() % 5) - 2) / 100.0f);
        q.AvgVolume = 40000.0f + float(random() % 200000);
        q.Volume = q.AvgVolume;
        q.LastTraded = traded;
        if (const StoreResult stored = StoreQuote(q, DataKind::Details); !stored)
            return fail(error, stored.message());
    }
    // The lists folder is created when missing. The names are joined with CRLF, with no line break
    // after the last one.
    if (!QDir().mkpath(appFolders().lists))
        return fail(error, appFolders().lists + QStringLiteral(": cannot be made"));
    QFile list(appFolders().lists + listName + QStringLiteral(".txt"));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || list.write(names.join(QStringLiteral("\r\n")).toLatin1()) < 0)
        return fail(error, list.fileName() + QStringLiteral(": ") + list.errorString());
    return true;
}
