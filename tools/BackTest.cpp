#include "BackTest.h"

#include "AppFolders.h"

#include "Dates.h"
#include "Format.h"
#include "ToolText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

const char* const kTradesHeader = "   Date     Buy    Sell   %Gain  Stop  Hit";
const char* const kTotalsHeader = " Symbol   %Gain    Avg%  Trades Stopped";
const char* const kPositionsHeader = " Action   Symbol   Date     Bought   Sold   %Chnge   Stop Loss";

namespace {

using namespace BackTestRule;

// The change from `from` to `to` in percent; 0 when they are equal.
float changePct(float from, float to)
{
    return to == from ? 0.0f : (to - from) / from * 100.0f;
}

// std::max and std::min of two values, taken by value so that they can stay in registers.
double larger(double a, double b) { return a < b ? b : a; }
constexpr double kInfinity = std::numeric_limits<double>::infinity();
float smaller(float a, float b) { return b < a ? b : a; }
constexpr float kNoLow = std::numeric_limits<float>::infinity();  // what smaller() passes over

// Appends columnText(text, width) to `row`.
void appendColumn(QString& row, const QString& text, int width)
{
    const qsizetype pad = text.size() >= width ? 1 : width - text.size();
    for (qsizetype k = 0; k < pad; ++k)
        row += u' ';
    row += text;
}

QString buyDayText(qint32 julian)
{
    return formatDate(QDate(julian / 10000, julian / 100 % 100, julian % 100), QStringLiteral("   mmmdd/yy"));
}

float round2(double value) { return float(roundHalfEven(value, 2)); }

} // namespace

int wholeNumberOf(const QString& text)
{
    const double v = roundHalfEven(textValue(text));
    return int(std::clamp(v, double(std::numeric_limits<int>::min() / 2), double(std::numeric_limits<int>::max() / 2)));
}

namespace {

// tradePoint() with today's date serial, JulianToDate(today), taken once per run.
TradePoint tradePointFrom(qint32 buyDay, float gain, DateSerial today)
{
    TradePoint p;
    p.x = -WeekdaysBetween(JulianToDate(buyDay), today);
    p.y = int(std::clamp(std::floor(double(gain)), -25.0, 25.0));
    return p;
}

} // namespace

TradePoint tradePoint(qint32 buyDay, float gain, qint32 today)
{
    return tradePointFrom(buyDay, gain, JulianToDate(today));
}

namespace {

// Bit d of `words` for day d: the highest day at or below `from` whose bit is set, or -1.
int highestSetAtOrBelow(const quint64* words, int from)
{
    int w = from >> 6;
    quint64 bits = words[w] & (~quint64(0) >> (63 - (from & 63)));
    while (bits == 0) {
        if (--w < 0)
            return -1;
        bits = words[w];
    }
    return w * 64 + 63 - std::countl_zero(bits);
}

#if defined(__x86_64__) && defined(__GNUC__)
// markBreakouts() eight days at a time, where the processor has AVX2.
[[gnu::target("avx2")]] int markBreakoutsWide(const float* high, const float* open, int count, quint64* breakouts,
                                             quint64* opensAbove)
{
    const __m256d factor = _mm256_set1_pd(kBreakoutFactor);
    int d = 0;
    for (; d + 8 <= count; d += 8) {
        const __m256 highest = _mm256_max_ps(_mm256_max_ps(_mm256_loadu_ps(high + d + 1), _mm256_loadu_ps(high + d + 2)),
                                             _mm256_max_ps(_mm256_loadu_ps(high + d + 3), _mm256_loadu_ps(high + d + 4)));
        const __m256 h = _mm256_loadu_ps(high + d);
        const __m256 o = _mm256_loadu_ps(open + d);
        const __m256d levelLow = _mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(highest)), factor);
        const __m256d levelHigh = _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(highest, 1)), factor);
        const __m256d outLow = _mm256_cmp_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(h)), levelLow, _CMP_GE_OQ);
        const __m256d outHigh = _mm256_cmp_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(h, 1)), levelHigh, _CMP_GE_OQ);
        const __m256d aboveLow = _mm256_and_pd(
            outLow, _mm256_cmp_pd(levelLow, _mm256_cvtps_pd(_mm256_castps256_ps128(o)), _CMP_LT_OQ));
        const __m256d aboveHigh = _mm256_and_pd(
            outHigh, _mm256_cmp_pd(levelHigh, _mm256_cvtps_pd(_mm256_extractf128_ps(o, 1)), _CMP_LT_OQ));
        const quint64 out = quint64(_mm256_movemask_pd(outLow) | _mm256_movemask_pd(outHigh) << 4);
        const quint64 above = quint64(_mm256_movemask_pd(aboveLow) | _mm256_movemask_pd(aboveHigh) << 4);
        breakouts[d >> 6] |= out << (d & 63);
        opensAbove[d >> 6] |= above << (d & 63);
    }
    return d;
}
#endif

// The breakouts among days 0..count-1 whose highs and opens are finite numbers: bit d of
// `breakouts` when day d's high is not under the four highs before it raised by 0.2 %,
// and of `opensAbove` when its open also lies above the highest of them. The highs of
// days count..count+3 are read too (zero past the oldest day). The largest of the raised
// highs is the raised largest, since raising by a factor above 1 keeps the order.
void markBreakouts(const float* high, const float* open, int count, quint64* breakouts, quint64* opensAbove)
{
    static_assert(kLookBack == 4);
    const int words = (count + 63) / 64;
    std::fill_n(breakouts, words, 0);
    std::fill_n(opensAbove, words, 0);
    int d = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (wideVectors())
        d = markBreakoutsWide(high, open, count, breakouts, opensAbove);
#endif
#if defined(__x86_64__)
    const __m128d factor = _mm_set1_pd(kBreakoutFactor);
    for (; d + 4 <= count; d += 4) {
        const __m128 highest = _mm_max_ps(_mm_max_ps(_mm_loadu_ps(high + d + 1), _mm_loadu_ps(high + d + 2)),
                                          _mm_max_ps(_mm_loadu_ps(high + d + 3), _mm_loadu_ps(high + d + 4)));
        const __m128 h = _mm_loadu_ps(high + d);
        const __m128 o = _mm_loadu_ps(open + d);
        const __m128d levelLow = _mm_mul_pd(_mm_cvtps_pd(highest), factor);
        const __m128d levelHigh = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(highest, highest)), factor);
        const __m128d outLow = _mm_cmpge_pd(_mm_cvtps_pd(h), levelLow);
        const __m128d outHigh = _mm_cmpge_pd(_mm_cvtps_pd(_mm_movehl_ps(h, h)), levelHigh);
        const __m128d aboveLow = _mm_and_pd(outLow, _mm_cmplt_pd(levelLow, _mm_cvtps_pd(o)));
        const __m128d aboveHigh = _mm_and_pd(outHigh, _mm_cmplt_pd(levelHigh, _mm_cvtps_pd(_mm_movehl_ps(o, o))));
        const quint64 out = quint64(_mm_movemask_pd(outLow) | _mm_movemask_pd(outHigh) << 2);
        const quint64 above = quint64(_mm_movemask_pd(aboveLow) | _mm_movemask_pd(aboveHigh) << 2);
        breakouts[d >> 6] |= out << (d & 63);
        opensAbove[d >> 6] |= above << (d & 63);
    }
#endif
    for (; d < count; ++d) {
        const float highest = std::max(std::max(high[d + 1], high[d + 2]), std::max(high[d + 3], high[d + 4]));
        const double level = kBreakoutFactor * double(highest);
        const bool out = double(high[d]) >= level;
        breakouts[d >> 6] |= quint64(out) << (d & 63);
        opensAbove[d >> 6] |= quint64(out && level < double(open[d])) << (d & 63);
    }
}

// One symbol's run of the rule: the days, the parameters and what has been recorded.
class RuleRun {
public:
    RuleRun(const QString& symbol, const DayColumns& days, const BackTestParams& params, qint32 today,
            SymbolTestResult& r)
        : m_symbol(symbol), m_open(days.open.data()), m_high(days.high.data()), m_low(days.low.data()),
          m_close(days.close.data()), m_date(days.date.data()), m_size(days.size), m_last(days.last()),
          m_finite(days.pricesFinite), m_params(params), m_today(JulianToDate(today)), m_r(r)
    {
    }

    // Replays the rule from the oldest day the under count can look back from to day 0.
    void run()
    {
        int i = m_last - m_params.bars;
        // Past the oldest day every bar is all zero: each step there skips five days.
        if (i >= m_last + 2)
            i -= (i - m_last + 3) / 5 * 5;
        // From the oldest day on, a bar's close may be empty: the steps as written.
        for (; i >= 0 && i >= m_last; --i) {
            if (close(i) == 0 && --i < 0)
                return;
            if (brokeOut(i))
                i = signal(i);
        }
        if (i < 0)
            return;
        // Newer days all have a close, and most do not break out or open under the
        // highs.
        if (m_finite)
            walkMarked(i);
        else
            walk(i);
    }

private:
    // Walks the days from i, finite prices marked beforehand: from a breakout that opens
    // under the highs the rule passes over three days, and it trades at the first one it
    // looks at that opens above them.
    void walkMarked(int i)
    {
        thread_local std::vector<quint64> breakouts;
        thread_local std::vector<quint64> opensAbove;
        const size_t words = size_t(i) / 64 + 1;
        if (breakouts.size() < words) {
            breakouts.resize(words);
            opensAbove.resize(words);
        }
        const quint64* const out = breakouts.data();
        const quint64* const above = opensAbove.data();
        markBreakouts(m_high, m_open, i + 1, breakouts.data(), opensAbove.data());
#if defined(__x86_64__) && defined(__GNUC__)
        if (wideVectors() && m_params.bars >= 0 && m_params.bars <= kMaxSettledBars) {
            thread_local std::vector<quint64> enters;
            thread_local std::vector<Settled> settled;
            if (enters.size() < words)
                enters.resize(words);
            if (settled.size() < words * 64)
                settled.resize(words * 64);
            settleWide(i, breakouts.data(), above, enters.data(), settled.data());
            walkSettled(i, out, enters.data(), settled.data());
            return;
        }
#endif
        while (i >= 0) {
            const int d = highestSetAtOrBelow(out, i);
            if (d < 0)
                return;
            if ((above[d >> 6] >> (d & 63) & 1) != 0)
                i = trade(d) - 1;
            else
                i = d - 1 - kSkipAfterSignal;
        }
    }

    // The longest under-count window settleWide() takes.
    static constexpr int kMaxSettledBars = 256;

    // What settleWide() worked out for a day that enters: its stop and under count.
    struct Settled {
        float stop;
        int under;
    };

#if defined(__x86_64__) && defined(__GNUC__)
    // Decides beforehand, for every breakout at or below day i that opens above the
    // highs, what trade() will do with it, so that the walk takes no branch the data
    // decides but at a trade: its bit in `enters` is set when trade() enters, and it is
    // taken out of `breakouts` when trade() passes over it, as the walk then looks at
    // the day after it just as after a day that does not break out.
    //
    // The days are taken four at a time, their stops side by side, so that no step
    // waits on the one before it. `settled` (indexed by day) gets the stop and under
    // count of every day settled, for the walk to enter with.
    [[gnu::target("avx2,popcnt")]] void settleWide(int i, quint64* breakouts, const quint64* opensAbove,
                                                   quint64* enters, Settled* settled) const
    {
        static_assert(kLookBack == 4);
        const int words = i / 64 + 1;
        thread_local std::vector<qint32> days;
        thread_local std::vector<float> stops;
        if (days.size() < size_t(words) * 64 + 4) {
            days.resize(size_t(words) * 64 + 4);
            stops.resize(days.size());
        }
        int n = 0;
        for (int w = 0; w < words; ++w) {
            quint64 bits = opensAbove[w];
            if (w == words - 1)
                bits &= ~quint64(0) >> (63 - (i & 63));
            for (; bits != 0; bits &= bits - 1)
                days[size_t(n++)] = w * 64 + std::countr_zero(bits);
        }
        if (n == 0) {
            std::fill_n(enters, words, 0);
            return;
        }
        // A last group of fewer than four is filled up with its first day.
        for (int k = n; k % 4 != 0; ++k)
            days[size_t(k)] = days[size_t(n / 4 * 4)];

        // stopOf() for four days at once: lane j for day days[g + j]. Lows of 0 stand
        // aside; smaller(stop, x) is _mm_min_ps(x, stop) lane by lane.
        const __m256d divisor = _mm256_set1_pd(kStopDivisor);
        const __m128 noLow = _mm_set1_ps(kNoLow);
        for (int g = 0; g < n; g += 4) {
            const qint32* d = days.data() + g;
            __m128 low1 = _mm_loadu_ps(m_low + d[0] + 1);
            __m128 low2 = _mm_loadu_ps(m_low + d[1] + 1);
            __m128 low3 = _mm_loadu_ps(m_low + d[2] + 1);
            __m128 low4 = _mm_loadu_ps(m_low + d[3] + 1);
            _MM_TRANSPOSE4_PS(low1, low2, low3, low4);  // lowK: the lows K days before
            __m128 stop = _mm_setr_ps(m_close[d[0] + kLookBack], m_close[d[1] + kLookBack],
                                      m_close[d[2] + kLookBack], m_close[d[3] + kLookBack]);
            for (const __m128 lows : {low1, low2, low3, low4}) {
                const __m128 lowered = _mm256_cvtpd_ps(_mm256_div_pd(_mm256_cvtps_pd(lows), divisor));
                stop = _mm_min_ps(_mm_blendv_ps(lowered, noLow, _mm_cmpeq_ps(lows, _mm_setzero_ps())), stop);
            }
            _mm_storeu_ps(stops.data() + g, stop);
        }

        const int enough = std::max(m_params.barsOver, 0);
        const int window = m_params.bars + 1;  // the days of an under count
        const unsigned tail = window % 8 == 0 ? 0xffu : (1u << (window % 8)) - 1;  // lanes of the last eight
        std::fill_n(enters, words, 0);
        for (int k = 0; k < n; ++k) {
            const int d = days[size_t(k)];
            const float stop = stops[size_t(k)];
            int under;
            // Every day of the window known: the lows are counted eight at a time,
            // without a stop at `enough`. The loads reach at most seven days past the
            // window, into the zero days after the oldest.
            if (d + 5 + m_params.bars <= m_last) {
                const __m256 level = _mm256_set1_ps(stop);
                const float* lows = m_low + d + 5;
                const int last = (window - 1) / 8 * 8;
                int count = std::popcount(
                    unsigned(_mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(lows + last), level, _CMP_LT_OQ))) & tail);
                for (int from = 0; from < last; from += 8)
                    count += std::popcount(
                        unsigned(_mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(lows + from), level, _CMP_LT_OQ))));
                under = std::min(count, enough);
            } else {
                under = underCount(d, stop, enough);
            }
            const bool takes = m_open[d] > 0 && m_params.barsUnder < under && under < m_params.barsOver;
            enters[d >> 6] |= quint64(takes) << (d & 63);
            settled[d] = {stop, under};
        }
        for (int w = 0; w < words; ++w)
            breakouts[w] &= ~(opensAbove[w] & ~enters[w]);
    }
#endif

    // The walk over breakouts settled by settleWide(): a trade at each day whose bit in
    // `enters` is set, three days passed over after every other.
    void walkSettled(int i, const quint64* breakouts, const quint64* enters, const Settled* settled)
    {
        while (i >= 0) {
            const int d = highestSetAtOrBelow(breakouts, i);
            if (d < 0)
                return;
            if ((enters[d >> 6] >> (d & 63) & 1) != 0) [[unlikely]] {
                i = enter(d, m_open[d], settled[d].stop, settled[d].under) - 1;
            } else {
                i = d - 1 - kSkipAfterSignal;
            }
        }
    }

    // The same walk for any prices: day by day without a branch per day, following the
    // steps the rule takes over them, up to the next breakout that opens above the highs.
    void walk(int i)
    {
        static_assert(kLookBack == 4);
        while (i >= 0) {
            double n1 = kBreakoutFactor * double(high(i + 1));
            double n2 = kBreakoutFactor * double(high(i + 2));
            double n3 = kBreakoutFactor * double(high(i + 3));
            double n4 = kBreakoutFactor * double(high(i + 4));
            int next = i;  // the day the rule looks at next
            int d = i;
            for (; d >= 0; --d) {
                const double h = m_high[d];
                // The highest of the four raised highs that are numbers: the day breaks out
                // unless it lies under it. The level the open must clear is the same unless
                // n1 is not a number, which makes the level none.
                const double highest = larger(larger(larger(larger(-kInfinity, n1), n2), n3), n4);
                const int brokeOut = int(!(h < highest));
                const int looked = int(d == next);
                const int opensAbove = int(n1 == n1) & int(highest < double(m_open[d]));
                if (__builtin_expect(looked & brokeOut & opensAbove, 0))
                    break;
                // A breakout that opens under the highs passes over three days.
                const int after = d - 1 - kSkipAfterSignal * brokeOut;
                next += (after - next) & -looked;
                n4 = n3;
                n3 = n2;
                n2 = n1;
                n1 = kBreakoutFactor * h;
            }
            if (d < 0)
                return;
            i = trade(d) - 1;
        }
    }

    // Day d's prices and date; zero outside 0..last.
    bool inside(int d) const { return d >= 0 && d < m_size; }
    float open(int d) const { return inside(d) ? m_open[d] : 0.0f; }
    float high(int d) const { return inside(d) ? m_high[d] : 0.0f; }
    float low(int d) const { return inside(d) ? m_low[d] : 0.0f; }
    float close(int d) const { return inside(d) ? m_close[d] : 0.0f; }

    // Breakout: the day's high clears each of the four highs before it by 0.2 %.
    bool brokeOut(int i) const
    {
        const double h = high(i);
        return !(h < kBreakoutFactor * double(high(i + 1))) && !(h < kBreakoutFactor * double(high(i + 2)))
               && !(h < kBreakoutFactor * double(high(i + 3))) && !(h < kBreakoutFactor * double(high(i + 4)));
    }

    // Days from i + 5 to i + 5 + bars whose low lies below `stop`, counted only as far as
    // `enough`: a count that reaches it is as good as any larger one.
    int underCount(int i, float stop, int enough) const
    {
        const qint64 first = qint64(i) + 5;
        const qint64 lastDay = first + m_params.bars;
        if (lastDay < first)
            return 0;
        int under = 0;
        const qint64 known = std::min<qint64>(lastDay, m_last);
        qint64 d = first;
#if defined(__x86_64__)
        // Eight days at a time: a count past `enough` is cut back to it below.
        const __m128 level = _mm_set1_ps(stop);
        for (; d + 7 <= known && under < enough; d += 8) {
            // Set bits of a four-bit mask.
            static constexpr quint8 kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
            under += kBits[_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(m_low + d), level))]
                     + kBits[_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(m_low + d + 4), level))];
        }
#endif
        for (; d <= known && under < enough; ++d)
            under += int(m_low[d] < stop);
        under = std::min(under, enough);
        // Past the oldest day a low reads as 0.
        if (0.0f < stop && under < enough) {
            const qint64 beyond = lastDay - std::max<qint64>(first, qint64(m_last) + 1) + 1;
            if (beyond > 0)
                under = int(std::min<qint64>(qint64(under) + beyond, qint64(enough)));
        }
        return under;
    }

    // The rule on day i, a breakout: the day before the one to look at next.
    int signal(int i)
    {
        if (!openClears(i))
            return i - kSkipAfterSignal;
        return trade(i);
    }

    // Whether day i opens above the four highs before it, raised by 0.2 %.
    bool openClears(int i) const
    {
        const double level = std::max(std::max(std::max(kBreakoutFactor * double(high(i + 1)),
                                                        kBreakoutFactor * double(high(i + 2))),
                                               kBreakoutFactor * double(high(i + 3))),
                                      kBreakoutFactor * double(high(i + 4)));
        return level < double(open(i));
    }

    // The stop of a trade bought on day i: the lowest of the four lows before the day
    // that are not 0, each lowered by 0.5 %, and the close four days before; a low of 0
    // stands aside as an infinite one would.
    float stopOf(int i) const
    {
        static_assert(kLookBack == 4);
#if defined(__x86_64__)
        // The four divisions side by side. smaller(a, b) is _mm_min_ss(b, a), not a
        // number included.
        if (i >= 0 && i + kLookBack < m_size + DayColumns::kPad) {
            const __m128 lows = _mm_loadu_ps(m_low + i + 1);
            const __m128d factor = _mm_set1_pd(kStopDivisor);
            const __m128 lowered = _mm_movelh_ps(_mm_cvtpd_ps(_mm_div_pd(_mm_cvtps_pd(lows), factor)),
                                                 _mm_cvtpd_ps(_mm_div_pd(_mm_cvtps_pd(_mm_movehl_ps(lows, lows)), factor)));
            const __m128 zero = _mm_cmpeq_ps(lows, _mm_setzero_ps());
            const __m128 q = _mm_or_ps(_mm_andnot_ps(zero, lowered), _mm_and_ps(zero, _mm_set1_ps(kNoLow)));
            __m128 stop = _mm_set_ss(m_close[i + kLookBack]);
            stop = _mm_min_ss(q, stop);
            stop = _mm_min_ss(_mm_shuffle_ps(q, q, 1), stop);
            stop = _mm_min_ss(_mm_shuffle_ps(q, q, 2), stop);
            stop = _mm_min_ss(_mm_shuffle_ps(q, q, 3), stop);
            return _mm_cvtss_f32(stop);
        }
#endif
        const auto lowered = [](float low) { return low != 0 ? float(double(low) / kStopDivisor) : kNoLow; };
        return smaller(smaller(smaller(smaller(close(i + kLookBack), lowered(low(i + 1))), lowered(low(i + 2))),
                               lowered(low(i + 3))),
                       lowered(low(i + 4)));
    }

    // The rule on day i, a breakout whose open clears the highs: the day before the one
    // to look at next. Most such days do not trade, for their under count: what comes
    // after it is left to enter().
    int trade(int i)
    {
        const float buy = open(i);
        if (!(buy > 0))
            return i;  // no percentage can be taken from a zero open
        const float stop = stopOf(i);
        // The count decides nothing once it reaches barsOver.
        const int under = underCount(i, stop, std::max(m_params.barsOver, 0));
        if (!(m_params.barsUnder < under && under < m_params.barsOver))
            return i;
        return enter(i, buy, stop, under);
    }

    // The rest of trade() for a day whose under count lies between the bounds.
    [[gnu::noinline]] int enter(int i, float buy, float stop, int under)
    {
        const qint32 date = inside(i) ? m_date[i] : 0;
        const int exitDay = i - m_params.holdDays;
        if (exitDay == 0) {
            m_r.positions << QStringLiteral(" Sold   ") + columnText(m_symbol, 6) + buyDayText(date)
                                 + columnText(pctText(buy), 8) + columnText(pctText(open(0)), 8)
                                 + columnText(pctText(changePct(buy, open(0))), 8);
            return i - kSkipAfterSignal;
        }
        if (exitDay < 0) {
            m_r.positions << QStringLiteral(" Bought ") + columnText(m_symbol, 6) + buyDayText(date)
                                 + columnText(pctText(buy), 8) + QString(8, u' ')
                                 + columnText(pctText(changePct(buy, close(0))), 8);
            return i - 1;
        }
        const float sell = close(exitDay);
        if (sell == 0)
            return i;
        float gain = changePct(buy, sell);
        bool stopped = false;
        for (int k = 0; k <= m_params.holdDays; ++k) {
            const float dayLow = low(i - k);
            if (dayLow != 0 && dayLow < stop) {
                stopped = true;
                gain = changePct(buy, stop);
                break;
            }
        }
        gain -= kTradeCost;

        // Only a trade that follows a winner is recorded.
        if (gain < kWinnerGain) {
            if (!m_lastWasWinner)
                return i;
            m_lastWasWinner = false;
        } else if (!m_lastWasWinner) {
            m_lastWasWinner = true;
            return i;
        }

        if (stopped)
            ++m_stops;
        m_total += gain;
        // The rows are built in place; they read as columnText() and rightAligned() put them.
        const QString dateText = QString::number(date);
        const QString gainText = pctText(gain);
        QString row;
        row.reserve(64);
        row += dateText;
        row += QLatin1String("   ");
        appendPctColumn(row, buy, 7);
        appendPctColumn(row, sell, 7);
        appendColumn(row, gainText, 7);
        appendPctColumn(row, stop, 7);
        if (stopped)
            row += QLatin1String("  Yes");
        row += u' ';
        row += QString::number(under);
        m_r.list2 << row;
        QString trade;
        trade.reserve(dateText.size() + 12 + gainText.size() + m_symbol.size());
        trade += dateText;
        trade += QLatin1String("  ");
        trade.append(QString(std::max(7 - int(gainText.size()), 0), u' '));
        trade += gainText;
        trade += QLatin1String("   ");
        trade += m_symbol;
        m_r.trades << trade;
        m_r.plot << tradePointFrom(date, gain, m_today);
        return i - kSkipAfterSignal;
    }

public:
    float m_total = 0;
    int m_stops = 0;

private:
    const QString& m_symbol;
    // The days' columns, newest first, 0..m_last, followed by zero days.
    const float* m_open;
    const float* m_high;
    const float* m_low;
    const float* m_close;
    const qint32* m_date;
    int m_size;
    int m_last;
    bool m_finite;  // every open and high is a finite number
    const BackTestParams& m_params;
    DateSerial m_today;  // JulianToDate() of today
    SymbolTestResult& m_r;
    bool m_lastWasWinner = false;
};

// Tests the days of one symbol held as columns.
SymbolTestResult testDayColumns(const QString& symbol, const DayColumns& days, const BackTestParams& params,
                                qint32 today)
{
    SymbolTestResult r;
    if (days.size == 0 || days.close[0] < kMinLatestClose || days.latestVolume < kMinLatestVolume)
        return r;

    RuleRun run(symbol, days, params, today, r);
    run.run();
    const float total = run.m_total;
    const int stops = run.m_stops;

    if (r.list2.isEmpty()) {
        r.outcome = SymbolTestResult::Outcome::NoTrades;
        r.list2 = {QString(), QStringLiteral(" *** No Trades ***")};
        return r;
    }
    const int n = int(r.list2.size());
    r.outcome = SymbolTestResult::Outcome::Traded;
    r.total = total;
    r.average = round2(double(total) / n);
    r.tradeCount = n;
    r.stopCount = stops;
    r.list2 << QStringLiteral("%1 trades. Stopped out %2 times.").arg(n).arg(stops)
            << pctText(r.average) + QStringLiteral(" Percent average per trade")
            << QStringLiteral("Percent change total = ") + singleText(total);
    r.list3Row = columnText(symbol, 6) + columnText(pctText(total), 9) + columnText(pctText(r.average), 7)
                 + columnText(QString::number(n), 7) + QStringLiteral("     ") + QString::number(stops);
    return r;
}

} // namespace

SymbolTestResult testTradingDays(const QString& symbol, const TradingDays& days, const BackTestParams& params,
                                 qint32 today)
{
    thread_local DayColumns columns;
    columns.assign(days.data(), days.size());
    return testDayColumns(symbol, columns, params, today);
}

void BackTester::reset()
{
    *this = BackTester();
}

SymbolTestResult testSymbolFile(const QString& symbol, SymbolTestScratch& scratch, const QString& dataFolder,
                                const BackTestParams& params, qint32 today)
{
    SymbolTestResult r;
    if (isSkippedToolSymbol(symbol))
        return r;
    switch (scratch.reader.loadColumns(symbol, dataFolder, scratch.days)) {
    case TradingDays::Load::NoFile:
        r.outcome = SymbolTestResult::Outcome::NoData;
        r.list2 = {QString(), noDataLine(symbol)};
        return r;
    case TradingDays::Load::ReadError:
        r.outcome = SymbolTestResult::Outcome::Unreadable;
        r.problem = notTestedLine(symbol, scratch.reader.error());
        r.list2 = {QString(), r.problem};
        return r;
    case TradingDays::Load::Loaded:
        break;
    }
    return testDayColumns(symbol, scratch.days, params, today);
}

SymbolTestResult BackTester::testSymbol(const QString& symbol, const BackTestParams& params, qint32 today)
{
    SymbolTestResult r = testSymbolFile(symbol, m_days, appFolders().data, params, today);
    add(r);  // nothing is added for a skipped symbol or one without a file
    return r;
}

void BackTester::testSymbols(const QStringList& symbols, const BackTestParams& params, qint32 today, int threads,
                             const std::function<void(int, const SymbolTestResult&)>& each,
                             const std::atomic<bool>* stop)
{
    const QString folder = appFolders().data;
    threads = std::clamp(threads, 1, int(symbols.size()) > 0 ? int(symbols.size()) : 1);
    std::vector<SymbolTestScratch> scratch(static_cast<size_t>(threads));
    scratch[0] = std::move(m_days);
    // One row at a time into a sorted list costs the square of the trades over a whole
    // market; the rows are sorted in at the end instead, to the same list.
    RowSorter pending;
    QString last;  // the trade row added last
    m_pendingTrades = &pending;
    runInListOrder<SymbolTestResult>(
        int(symbols.size()), threads,
        [&](int thread, int i) { return testSymbolFile(symbols[i], scratch[size_t(thread)], folder, params, today); },
        [&](int i, SymbolTestResult&& r) {
            add(r);
            if (!r.trades.isEmpty())
                last = r.trades.last();
            if (each)
                each(i, r);
        },
        stop);
    m_pendingTrades = nullptr;
    m_days = std::move(scratch[0]);
    if (!last.isNull()) {
        // Equal rows are the same text, so a sort gives what inserting each after its
        // equals gave; the last row added lies after all its equals.
        pending.sortInto(m_list5);
        m_lastTradeRow = int(std::upper_bound(m_list5.begin(), m_list5.end(), last) - m_list5.begin()) - 1;
    }
}

void BackTester::add(const SymbolTestResult& r)
{
    if (!r.problem.isEmpty())
        m_problems << r.problem;
    m_list4 << r.positions;
    if (m_pendingTrades) {
        m_pendingTrades->add(r.trades);
    } else {
        for (const QString& row : r.trades) {
            const auto at = std::upper_bound(m_list5.begin(), m_list5.end(), row);
            m_lastTradeRow = int(at - m_list5.begin());
            m_list5.insert(at, row);
        }
    }
    m_plot << r.plot;
    if (r.outcome != SymbolTestResult::Outcome::Traded)
        return;
    m_list3 << r.list3Row;
    const float sumGain = m_totalGain + r.total;
    m_sumAvg = round2(double(m_sumAvg) + r.average);
    m_totalTrades += r.tradeCount;
    m_totalStops += r.stopCount;
    m_overall = round2(double(sumGain) / m_totalTrades);
    m_totalGain = round2(sumGain);
    m_text2Stale = true;
}

const QString& BackTester::text2() const
{
    if (m_text2Stale) {
        m_text2 = columnText(singleText(m_totalGain), 7) + columnText(singleText(m_sumAvg), 7)
                  + columnText(QString::number(m_totalTrades), 7) + columnText(QString::number(m_totalStops), 7)
                  + columnText(singleText(m_overall), 7) + QStringLiteral(" avg %gain overall");
        m_text2Stale = false;
    }
    return m_text2;
}
