/*
 * Back-tests symbols on the sentiment rule and sums the results. testSentimentDays starts at day
 * daysBack and works back through a symbol's newest-first bars, cutting them into five legs where
 * the opens cross their five-day average; testSentimentFile loads the bars first. SentimentTester
 * folds each Counted result into long and short sums and counts, adds its points to a density map
 * and turns the sums into the Bulls, Bears and Sentiment texts. testSymbols does this on several
 * threads while adding results in list order, lending the tester's own TradingDays buffer to
 * thread 0. SaveTotals stores the figures as one bar of a symbol named after the list.
 */
#include "Sentiment.h"

#include "AppFolders.h"

#include "Dates.h"
#include "DensityGrid.h"
#include "Dialogs.h"
#include "Format.h"
#include "PriceFile.h"
#include "QuoteRecord.h"
#include "ToolText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kAverageDays = 5;
constexpr float kMinLatestClose = 1.25f;
constexpr float kMinLatestVolume = 20000.0f;
constexpr float kVolumeDropLimit = -40.0f;
constexpr float kVolumeChangeCap = 1000.0f;

// A figure as the 16-bit whole number the density map takes: rounded, halves to even,
// and held to the map's range first so that a wild value cannot overflow.
int wholePoint(double v)
{
    // NaN passes through clamp unchanged, so it is mapped to 0 first.
    if (std::isnan(v))
        return 0;
    // Halves go to even: 2.5 gives 2 and 3.5 gives 4, while 12345.6 is held to 1000.
    return int(roundHalfEven(std::clamp(v, -1000.0, 1000.0)));
}

// Fills `leg` from its start and end. False when its start day's open is 0.
bool fillLeg(Leg& leg, const TradingDays& days, int start, int end, bool isLong)
{
    leg.start = start;
    leg.end = end;
    leg.isLong = isLong;
    // Days count back, so start is the larger index: start 7 and end 3 give 5 days.
    leg.days = start - end + 1;
    leg.startDate = days.at(start).Date;
    leg.endDate = days.at(end).Date;
    leg.entry = days.at(start).Open;
    leg.exit = days.at(end).Open;
    // The check comes after the dates are stored, so the caller's message can name the start date.
    if (leg.entry == 0)
        return false;
    leg.pct = (leg.exit - leg.entry) / leg.entry * 100.0f;
    // A short leg gains when the price falls: entry 10 and exit 9 give -10 %, stored as 10.
    if (!isLong)
        leg.pct = -leg.pct;
    return true;
}

} // namespace

float MovingAverage5(const TradingDays& days, int d)
{
    float sum = 0;
    // Reads days d to d + 4; the callers keep d + 4 at or before the oldest bar.
    for (int k = 0; k < kAverageDays; ++k)
        sum += days.at(d + k).Open;
    return sum / kAverageDays;
}

int CalcMaCross(const TradingDays& days, int oldest, int tA, int MA, bool tLong)
{
    // The average of day k reaches back to day k + MA - 1; a day past the oldest bar is no day.
    for (int k = tA + 1; k + MA - 1 <= oldest; ++k) {
        const float average = MovingAverage5(days, k);
        const float open = days.at(k).Open;
        // For a long leg, the search stops at the first day whose average is above its open; the
        // leg starts one day later in time, at index k - 1.
        if (tLong ? average > open : average < open)
            return k - 1;
    }
    // -1 when no crossing lies within the bars.
    return -1;
}

SentimentResult testSentimentDays(const QString& symbol, const TradingDays& days, int daysBack)
{
    using Outcome = SentimentResult::Outcome;
    SentimentResult r;
    // These checks look at the latest bar, day 0, whatever daysBack is.
    if (symbol.size() > 4 || days.at(0).Close < kMinLatestClose || days.at(0).Volume < kMinLatestVolume) {
        r.outcome = Outcome::NotWorthy;
        r.list2 = {QString(), QStringLiteral(" *** Data not worthy ") + symbol + QStringLiteral("***")};
        return r;
    }
    // A negative daysBack counts as the latest day.
    const int first = std::max(daysBack, 0);
    const int oldest = days.last();
    // With the oldest bar at index 100, day 96 is accepted; day 97 is too short, because its
    // average would need day 101.
    if (first + kAverageDays - 1 > oldest) {
        // The day asked for, or the days its average needs, lie before the first bar.
        r.outcome = Outcome::ShortHistory;
        r.list2 = {QString(), QStringLiteral(" *** %1: no history %2 days back***").arg(symbol).arg(first)};
        return r;
    }
    // Marks r as ZeroOpen, with a line naming the leg's start date or the text used for a 0 date,
    // and returns r for the caller to pass on.
    const auto zeroOpen = [&r, &symbol](const Leg& leg) {
        r.outcome = Outcome::ZeroOpen;
        r.list2 = {QString(), QStringLiteral(" *** %1 left out: no open on the day a leg starts (%2) ***")
                                  .arg(symbol, leg.startDate ? QString::number(leg.startDate)
                                                             : QStringLiteral("before its first bar"))};
        return r;
    };

    const int p = first;
    // The current leg is long when day p's open stands above its average.
    bool isLong = MovingAverage5(days, p) < days.at(p).Open;
    Leg& current = r.legs[4];
    // The search begins at p + 1, so a found start is at least p and the current leg spans at
    // least one day.
    const int currentStart = CalcMaCross(days, oldest, p, kAverageDays, isLong);
    if (currentStart < 0) {
        r.outcome = Outcome::NoLegs;
        return r;
    }
    if (!fillLeg(current, days, currentStart, p, isLong))
        return zeroOpen(current);
    isLong = !isLong;
    // Builds legs 3 down to 0, each ending where the next newer leg starts and running the
    // opposite way; a leg without a crossing leaves the symbol out as NoLegs.
    for (int n = 3; n >= 0; --n) {
        const int end = r.legs[n + 1].start;
        const int start = CalcMaCross(days, oldest, end, kAverageDays, isLong);
        if (start <= 0) {
            r.outcome = Outcome::NoLegs;
            return r;
        }
        if (!fillLeg(r.legs[n], days, start, end, isLong))
            return zeroOpen(r.legs[n]);
        isLong = !isLong;
    }

    const int s = r.legs[3].start;
    const float before = days.at(s + 1).Volume;
    // The change is day s + 2's volume minus day s + 1's, over day s + 1's. For example, 400
    // against 1000 gives -60 %, which is past the -40 % limit. A zero volume on day s + 1 gives 0
    // instead of dividing.
    r.volumeChange = before == 0 ? 0.0f : (days.at(s + 2).Volume - before) / before * 100.0f;
    if (r.volumeChange < kVolumeDropLimit) {
        r.outcome = Outcome::VolumeDrop;
        return r;
    }

    if (current.days >= 0) {
        // x is the leg's length, negative for a short leg, and y is its gain in whole percent: a
        // 3-day short leg gaining 4.6 % gives (-3, 5).
        r.points << DensityPoint{2, current.isLong ? current.days : -current.days, wholePoint(current.pct)};
        // A one-day current leg started on the tested day, and its date becomes the figures' date;
        // an invalid date asks for a beep instead.
        if (current.days == 1) {
            if (isValidBarDate(current.startDate))
                r.dataDate = current.startDate;
            else
                r.beep = true;
        }
    }
    // A volume change of 1000 % or more puts leg -3's length on x instead; 250.4 % gives x 250.
    const int x3 = r.volumeChange < kVolumeChangeCap ? wholePoint(r.volumeChange) : r.legs[0].days;
    r.points << DensityPoint{3, x3, wholePoint(r.legs[3].pct)};
    r.outcome = Outcome::Counted;
    return r;
}

void SentimentTester::reset()
{
    m_sumLong = m_sumShort = 0;
    // Counts start at 1, so the averages in ShowTotals never divide by zero.
    m_nLong = m_nShort = 1;
    m_dataDate = 0;
    m_longCount = 0;
    m_counted = 0;
    m_withHistory = 0;
    ShowTotals();
}

SentimentResult testSentimentFile(const QString& symbol, int daysBack, TradingDays& scratch,
                                  const QString& dataFolder)
{
    SentimentResult r;
    switch (scratch.load(symbol, dataFolder)) {
    case TradingDays::Load::NoFile:
        r.list2 = {QString(), noDataLine(symbol)};
        return r;
    case TradingDays::Load::ReadError:
        r.outcome = SentimentResult::Outcome::Unreadable;
        r.list2 = {QString(), notTestedLine(symbol, scratch.error())};
        return r;
    case TradingDays::Load::Loaded:
        break;
    }
    return testSentimentDays(symbol, scratch, daysBack);
}

SentimentResult SentimentTester::testSymbol(const QString& symbol, int daysBack, DensityGrid* map)
{
    SentimentResult r = testSentimentFile(symbol, daysBack, m_days, appFolders().data);
    using Outcome = SentimentResult::Outcome;
    // Only outcomes reached after every leg was found count as having history.
    if (r.outcome == Outcome::Counted || r.outcome == Outcome::VolumeDrop || r.outcome == Outcome::ZeroOpen)
        ++m_withHistory;
    add(r, map);
    return r;
}

void SentimentTester::testSymbols(const QStringList& symbols, int daysBack, DensityGrid* map, int threads,
                                  const std::function<void(int, const SentimentResult&)>& each,
                                  const std::atomic<bool>* stop)
{
    const QString folder = appFolders().data;
    // Threads are held between 1 and the number of symbols, and an empty list still gets one.
    threads = std::clamp(threads, 1, int(symbols.size()) > 0 ? int(symbols.size()) : 1);
    std::vector<TradingDays> scratch(static_cast<size_t>(threads));
    // The tester's own buffer serves thread 0 and is moved back afterwards, keeping its storage
    // for the next call.
    scratch[0] = std::move(m_days);
    runInListOrder<SentimentResult>(
        int(symbols.size()), threads,
        [&](int thread, int i) { return testSentimentFile(symbols[i], daysBack, scratch[size_t(thread)], folder); },
        [&](int i, SentimentResult&& r) {
            using Outcome = SentimentResult::Outcome;
            // Results reach this callback in list order on the calling thread, so m_withHistory,
            // the sums and the map change on that thread only.
            if (r.outcome == Outcome::Counted || r.outcome == Outcome::VolumeDrop || r.outcome == Outcome::ZeroOpen)
                ++m_withHistory;
            add(r, map);
            if (each)
                each(i, r);
        },
        stop);
    m_days = std::move(scratch[0]);
}

void SentimentTester::add(const SentimentResult& r, DensityGrid* map)
{
    // Only Counted results change the sums, the date or the map.
    if (r.outcome != SentimentResult::Outcome::Counted)
        return;
    if (map)
        for (const DensityPoint& point : r.points)
            map->AddPoint(point.pic, point.x, point.y);
    // A later symbol's date replaces an earlier one, so the last counted one-day leg sets the
    // date.
    if (r.dataDate)
        m_dataDate = r.dataDate;
    if (r.beep && !m_quiet)
        dialogs().beep();
    const Leg& current = r.legs[4];
    if (current.isLong) {
        m_sumLong += current.pct;
        ++m_nLong;
    } else {
        m_sumShort += current.pct;
        ++m_nShort;
    }
    // LongCount copies the long count, including its starting 1: after two long results it is 3.
    m_longCount = m_nLong;
    ++m_counted;
    ShowTotals();
}

void SentimentTester::ShowTotals()
{
    // Each side's average gain, rounded to cents, is weighted by that side's share of both counts.
    // For example, m_nLong 3 averaging 2.00 and m_nShort 1 averaging 4.00 give Bulls 1.50 and
    // Bears 1.00. Sentiment is taken from the two texts, so it matches what they show: 0.50.
    const int total = m_nLong + m_nShort;
    const double avgLong = roundHalfEven(double(m_sumLong) / m_nLong, 2);
    const double avgShort = roundHalfEven(double(m_sumShort) / m_nShort, 2);
    m_bulls = pctText(double(m_nLong) / total * avgLong);
    m_bears = pctText(double(m_nShort) / total * avgShort);
    m_sentiment = pctText(textValue(m_bulls) - textValue(m_bears));
}

QString SentimentTester::totalsSymbol(const QString& listFile)
{
    QString name = listFile.trimmed();
    // Only a final ".txt", in any case, is cut: "Tech.TXT" becomes "Tech" before normalising.
    if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        name.chop(4);
    return normalisedTicker(name);
}

SentimentTester::Save SentimentTester::SaveTotals(const QString& listFile, QString* message)
{
    // A Sentiment of 0.50 is stored as 100.5.
    const float value = float(textValue(m_bulls) - textValue(m_bears) + 100);
    // No Counted one-day current leg has set a date since the last reset, so there is no day to
    // store under.
    if (m_dataDate == 0)
        return Save::NoDate;
    const QString symbol = totalsSymbol(listFile);
    if (const QString why = checkSymbol(symbol); !why.isEmpty()) {
        if (message)
            *message = QStringLiteral("The list \"%1\" cannot name the sentiment symbol (%2); nothing was stored.")
                           .arg(listFile, why);
        return Save::BadName;
    }
    QuoteRecord quote;
    quote.Ticker = symbol;
    quote.LastTraded = JulianToDate(m_dataDate);
    quote.Open = quote.High = quote.Low = quote.LastPrice = value;
    quote.Volume = float(m_longCount);
    if (const StoreResult stored = StoreQuoteBar(quote); !stored) {
        if (message)
            *message = QStringLiteral("The sentiment bar of %1 could not be stored. %2").arg(symbol, stored.message());
        return Save::Failed;
    }
    return Save::Stored;
}
