/*
 * Holds the per-mode gap rules and the gap test. A test checks that a quote is consistent and
 * dated today, then takes the reference day's high and low from the symbol's price file through
 * referenceRange. It then measures the quote's low and high (or its extended-hours price) against
 * that range with the mode's threshold. scanGaps runs the test over a list, either one symbol at a
 * time through the index, or with the quotes read first and the tests spread over threads, the
 * results still gathered in list order.
 */
#include "GapRules.h"

#include "AppFolders.h"
#include "Format.h"
#include "ListPool.h"
#include "PriceFile.h"
#include "PriceReader.h"
#include "QuoteIndex.h"
#include "QuoteRecord.h"

#include <algorithm>
#include <cmath>
#include <vector>

GapModeRule gapModeRule(GapMode mode)
{
    switch (mode) {
    case GapMode::PreMarket:
        return {-1, 0.008, true, QStringLiteral("GapsPreM")};
    case GapMode::AfterMarket:
        return {0, 0.008, true, QStringLiteral("GapsAH")};
    case GapMode::Today:
        break;
    }
    // Today leaves the switch and ends here, as does any value outside the three named ones.
    return {-1, 0.005, false, QStringLiteral("GapsToday")};
}

bool parseGapMode(const QString& text, GapMode& mode)
{
    if (text == QLatin1String("pre"))
        mode = GapMode::PreMarket;
    else if (text == QLatin1String("after"))
        mode = GapMode::AfterMarket;
    else if (text == QLatin1String("today"))
        mode = GapMode::Today;
    else
        return false;
    return true;
}

bool referenceRange(const QString& symbol, qint32 referenceDay, double& high, double& low)
{
    return referenceRange(symbol, referenceDay, high, low, appFolders().data);
}

bool referenceRange(const QString& symbol, qint32 referenceDay, double& high, double& low, const QString& dataFolder)
{
    // Zeroed first, so every false return leaves high and low at 0.
    high = low = 0;
    PriceSlotFile file;
    if (!file.open(PriceReader(dataFolder).pathOf(symbol)))
        return false;
    const int slotCount = file.slotCount();
    if (slotCount < 1)
        return false;
    // The anchor is slot 0's date, or worked out from slot 1 or 2 when slot 0 is empty.
    DailyBar head[3];
    const int headCount = std::min(3, slotCount);
    file.slotRun(0, headCount, head);
    qint32 firstDate = 0;
    for (int slot = 0; slot < headCount && firstDate == 0; ++slot)
        if (const qint32 date = head[slot].Date; date != 0)
            firstDate = slot == 0 ? date : AddWeekdaysJulian(date, -slot);
    if (firstDate == 0 || referenceDay <= firstDate)
        return false;
    // The reference slot, the one before it and the last slot: in a file kept up to date
    // they lie together at its end, and one read takes them.
    const int slot = JulianWeekdayOffset(firstDate, referenceDay);
    const int last = slotCount - 1;
    constexpr int kTogether = 8;
    DailyBar run[kTogether];
    const int from = std::min(slot - 1, last);
    const int to = std::max(slot, last);
    // For example, with 100 slots and the reference in slot 98, from = 97 and to = 99. The span is
    // 2, under 8, so one slotRun fills run[0..2]; a wider span reads each slot on its own.
    const bool together = to - from < kTogether;
    if (together)
        file.slotRun(from, to - from + 1, run);
    const auto slotBar = [&](int k) { return together ? run[k - from] : file.slot(k); };
    if (referenceDay > slotBar(last).Date)
        return false;
    DailyBar bar = slotBar(slot);
    // A bar with no close falls back to the slot before it.
    if (bar.Close == 0)
        bar = slotBar(slot - 1);
    if (bar.Date == 0)
        return false;
    high = bar.High;
    low = bar.Low;
    return true;
}

QList<GapHit> gapTest(const QuoteRecord& q, GapMode mode, DateSerial today)
{
    return gapTest(q, mode, today, appFolders().data);
}

QList<GapHit> gapTest(const QuoteRecord& q, GapMode mode, DateSerial today, const QString& dataFolder)
{
    QList<GapHit> hits;
    // The last price and the open must lie within the day's low and high, and the last price must
    // be at least 5.
    if (q.LastPrice > q.High || q.Open > q.High || q.LastPrice < q.Low || q.Open < q.Low || q.LastPrice < 5)
        return hits;
    // A quote from an earlier day says nothing about a gap today (tested first: it
    // needs no file).
    if (std::floor(q.LastTraded) != std::floor(today))
        return hits;
    const GapModeRule rule = gapModeRule(mode);
    DateSerial day = std::floor(today);
    // The reference is the weekday before today for PreMarket and Today, and today itself for
    // AfterMarket.
    const qint32 referenceDay = DateToJulian(AddWeekdays(day, rule.referenceWeekdays));
    double refHigh = 0;
    double refLow = 0;
    if (!referenceRange(q.Ticker, referenceDay, refHigh, refLow, dataFolder) || refHigh <= 0 || refLow <= 0)
        return hits;
    // Extended-hours modes test the one ECN price against both edges of the range.
    const double quoteLow = rule.extendedHours ? q.ECN : q.Low;
    const double quoteHigh = rule.extendedHours ? q.ECN : q.High;
    const QString symbol = q.Ticker.trimmed();
    // For example, with refHigh 50 and threshold 0.008, quoteLow must exceed 50.4. A quoteLow of
    // 51 gives a size of (51 - 50) / 50 * 100 = 2.0.
    if (quoteLow > refHigh * (1 + rule.threshold) && quoteLow != 0)
        hits.append({true, (quoteLow - refHigh) / refHigh * 100, symbol});
    if (quoteHigh < refLow * (1 - rule.threshold) && quoteHigh != 0)
        hits.append({false, (refLow - quoteHigh) / refLow * 100, symbol});
    return hits;
}

QString gapLine(const GapHit& hit) { return formatNumber(hit.size, QStringLiteral("00.0 ")) + hit.symbol; }

void addGaps(GapScanResult& result, const QList<GapHit>& hits)
{
    // Each hit adds one formatted line to its side and its bare symbol to all.
    for (const GapHit& hit : hits) {
        (hit.up ? result.up : result.down) << gapLine(hit);
        result.all << hit.symbol;
    }
}

GapScanResult scanGaps(QuoteIndex& index, const QStringList& symbols, GapMode mode, DateSerial today,
                       const std::function<void()>& afterEach)
{
    GapScanResult result;
    for (QString symbol : symbols) {
        const qint32 n = index.find(symbol);
        // find gives 0 for a symbol the index lacks; such a symbol is skipped without calling
        // afterEach.
        if (n == 0)
            continue;
        addGaps(result, gapTest(index.read(n), mode, today));
        if (afterEach)
            afterEach();
    }
    return result;
}

GapScanResult scanGaps(QuoteIndex& index, const QStringList& symbols, GapMode mode, DateSerial today, int threads,
                       const std::function<void(int, const QuoteRecord&, const QList<GapHit>&)>& each,
                       const std::atomic<bool>* stop)
{
    // The folder is read once, here, so the tests on the pool only use the overload that takes it.
    const QString folder = appFolders().data;
    const ListQuotes listed = readListQuotes(index, symbols);
    const std::vector<QuoteRecord>& quotes = listed.records;
    GapScanResult result;
    // complete holds only when the count runInListOrder returns equals the number of quotes read.
    result.complete = int(quotes.size()) == runInListOrder<QList<GapHit>>(
        int(quotes.size()), threads,
        [&](int, int i) { return gapTest(quotes[size_t(i)], mode, today, folder); },
        [&](int i, QList<GapHit>&& hits) {
            addGaps(result, hits);
            if (each)
                each(listed.places[size_t(i)], quotes[size_t(i)], hits);
        },
        stop);
    return result;
}
