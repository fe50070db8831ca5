/*
 * Checks the study engine in four ways: small series worked by hand, day by day for each kind;
 * text specs read with defaults or refused with an error; slot studies that step over empty
 * holiday slots; and the printing of values. A long real history is then compared with a separate
 * long-double reference. Helpers build StudyDays with dates counting up from 20040301, and
 * expectLine treats an expected NaN as a day that the line must leave undefined. The reference
 * functions take a start index, so a series derived from another begins only where its input is
 * defined.
 */
#include "BarPeriods.h"
#include "ChartFixture.h"
#include "ChartStudies.h"
#include "ChartTestBars.h"
#include "Studies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Marks a warm-up day where a line has no value; the engine must give NaN there too, not zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Day {
    double high;
    double low;
    double close;
    double volume;
};

// Dates are plain integer steps from 20040301, so they stay real March dates for up to 31 days;
// the tables here use at most six.
StudyDays daysOf(const std::vector<Day>& list)
{
    StudyDays days;
    qint32 date = 20040301;
    for (const Day& d : list)
        days.add(date++, d.high, d.low, d.close, d.volume);
    return days;
}

// Each close c becomes a day with high c + 1, low c - 1 and volume 1000, which suits studies that
// read closes only.
StudyDays closesOf(const std::vector<double>& closes)
{
    std::vector<Day> list;
    for (double c : closes)
        list.push_back({c + 1, c - 1, c, 1000});
    return daysOf(list);
}

// A spec that fails to parse is a non-fatal failure naming the text, and the default StudyChoice
// comes back.
StudyChoice choice(const char* text)
{
    StudyChoice s;
    EXPECT_TRUE(parseStudyChoice(QString::fromLatin1(text), s)) << text;
    return s;
}

// ASSERT_EQ on the size returns from this helper only, so the caller goes on to the next line;
// each day must be NaN where expected is NaN, else within 1e-4.
void expectLine(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << what << " day " << i << " is " << actual[i];
        else
            EXPECT_NEAR(actual[i], expected[i], 1e-4) << what << " day " << i;
    }
}

// High, low, close, volume. True ranges are 2, 3 (12 - 9), 1 and 3 (13 - 10); two-day raw %K is 75
// ((11 - 8) / 4), 33.33 and 100.
const std::vector<Day> kFourDays{{10, 8, 9, 100}, {12, 9, 11, 200}, {11, 10, 10, 300}, {13, 11, 13, 400}};

} // namespace

// Small series worked by hand; each row gives every line of the study, day by day.
TEST(StudyEngine, SmallSeriesMatchHandComputation)
{
    // Lets fractions such as 34 / 3 be written exactly as multiples of a third.
    const double third = 1.0 / 3;
    struct Row {
        const char* name;
        const char* choice;
        StudyDays days;
        std::vector<std::vector<double>> lines;
    };
    // Each row lists the lines in the engine's order, NaN through the warm-up; sma:3 of 2, 4, 6,
    // 8, 20 gives 4, 6 and (6 + 8 + 20) / 3, and rsi:2 starts at 100 * 0.5 / (0.5 + 0.25) = 200 /
    // 3.
    const std::vector<Row> rows{
        {"sma of three", "sma:3", closesOf({2, 4, 6, 8, 20}), {{kNaN, kNaN, 4, 6, 34 * third}}},
        // Seeded with the mean of the first three, then alpha 2 / (3 + 1) = 0.5.
        {"ema seeded with the sma", "ema:3", closesOf({2, 4, 6, 8, 20}), {{kNaN, kNaN, 4, 6, 13}}},
        // Population deviation of 2, 4, 6 is sqrt(8 / 3).
        {"bollinger 3, 2",
         "bollinger:3,2",
         closesOf({2, 4, 6, 12}),
         {{kNaN, kNaN, 4, 22 * third}, {kNaN, kNaN, 4 + 2 * std::sqrt(8 * third), 22 * third + 2 * std::sqrt(104.0 / 9)},
          {kNaN, kNaN, 4 - 2 * std::sqrt(8 * third), 22 * third - 2 * std::sqrt(104.0 / 9)}}},
        // Changes +1, -0.5, +1.5, 0: first averages 0.5 / 0.25, then Wilder's smoothing.
        {"rsi of two", "rsi:2", closesOf({10, 11, 10.5, 12, 12}), {{kNaN, kNaN, 200 * third, 800.0 / 9, 800.0 / 9}}},
        {"rsi without a loss is 100", "rsi:2", closesOf({10, 11, 12, 13}), {{kNaN, kNaN, 100, 100}}},
        // EMA 2 and EMA 3 of 1 3 2 6 4 8, their difference from day 2, its EMA 2 seeded
        // on day 3 with the mean of the first two differences.
        {"macd 2, 3, 2",
         "macd:2,3,2",
         closesOf({1, 3, 2, 6, 4, 8}),
         {{kNaN, kNaN, 0, 2 * third, 2.0 / 9, 20.0 / 27},
          {kNaN, kNaN, kNaN, third, 7.0 / 27, 47.0 / 81},
          {kNaN, kNaN, kNaN, third, 2.0 / 9 - 7.0 / 27, 20.0 / 27 - 47.0 / 81}}},
        // Raw %K 75, 33.33, 100; %K the mean of two; %D of one is %K.
        {"stochastic 2, 2, 1",
         "stoch:2,2,1",
         daysOf(kFourDays),
         {{kNaN, kNaN, (75 + 100 * third) / 2, (100 * third + 100) / 2},
          {kNaN, kNaN, (75 + 100 * third) / 2, (100 * third + 100) / 2}}},
        {"stochastic of a flat range is 50",
         "stoch:2,1,1",
         daysOf({{10, 10, 10, 0}, {10, 10, 10, 0}}),
         {{kNaN, 50}, {kNaN, 50}}},
        // True ranges 2, 3, 1, 3: first ATR the mean of two, then Wilder's smoothing.
        {"atr of two", "atr:2", daysOf(kFourDays), {{kNaN, 2.5, 1.75, 2.375}}},
        {"obv", "obv", daysOf({{0, 0, 10, 100}, {0, 0, 11, 200}, {0, 0, 11, 300}, {0, 0, 9, 400}}), {{0, 200, 200, -200}}},
        {"too few days define nothing", "rsi:14", closesOf({1, 2, 3}), {{kNaN, kNaN, kNaN}}},
    };
    // A fresh StudyLines for each row; the line count is asserted before any day is compared, and
    // QStringList::value gives an empty name if the kind has fewer names than lines.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StudyLines out;
        computeStudy(choice(row.choice), row.days, out);
        ASSERT_EQ(out.lines.size(), row.lines.size());
        for (size_t k = 0; k < row.lines.size(); ++k)
            expectLine(out.lines[k], row.lines[k], studyLineNames(choice(row.choice).kind).value(int(k)).toLatin1().constData());
    }
}

TEST(StudyEngine, SpecsReadWithDefaultsAndRefuseNonsense)
{
    struct Row {
        const char* text;
        const char* read;  // nullptr: refused
    };
    // Missing parameters take defaults (rsi becomes rsi:14, macd:5 becomes macd:5,26,9), spaces
    // and case are tolerated, and refusals cover an unknown kind, a zero or fractional period,
    // extra or non-numeric parameters, a negative multiplier, a period of 5001 and any parameter
    // on obv.
    const std::vector<Row> rows{
        {"rsi", "rsi:14"},
        {" MACD : 5 ", "macd:5,26,9"},
        {"macd:5,10,3", "macd:5,10,3"},
        {"bollinger:20,2.5", "bollinger:20,2.5"},
        {"bollinger", "bollinger:20,2"},
        {"stoch", "stoch:14,3,3"},
        {"obv", "obv"},
        {"ema:50", "ema:50"},
        {"foo:3", nullptr},
        {"rsi:0", nullptr},
        {"rsi:14,2", nullptr},
        {"sma:x", nullptr},
        {"sma:2.5", nullptr},
        {"bollinger:20,-1", nullptr},
        {"atr:5001", nullptr},
        {"obv:3", nullptr},
    };
    // An accepted spec must print back as its canonical text; a refused one must leave a non-empty
    // error.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        StudyChoice s;
        QString error;
        const bool ok = parseStudyChoice(QString::fromLatin1(row.text), s, &error);
        EXPECT_EQ(ok, row.read != nullptr);
        if (ok)
            EXPECT_EQ(studyChoiceText(s), QString::fromLatin1(row.read));
        else
            EXPECT_FALSE(error.isEmpty());
    }
}

// Holidays are empty slots: a study reads the trading days either side of one as
// neighbours, and the empty slot itself has no value.
TEST(StudyEngine, EmptySlotsAreSkippedNotReadAsZeros)
{
    TestBars bars;
    // Bars are added newest first and Thursday 11 March is left out, so slot 0 is Friday, slot 1
    // the empty Thursday, slot 2 Wednesday and slot 3 Tuesday, the oldest.
    bars.add(20040312, 0, 15, 13, 14).add(20040310, 0, 13, 11, 12).add(20040309, 0, 11, 9, 10);
    ASSERT_TRUE(bars.days[1].isEmpty());
    SlotStudy study;
    // sma:2 at slot 2 averages 12 and 10 into 11; slot 3 has no earlier trading day, so it stays
    // NaN.
    computeSlotStudy(choice("sma:2"), bars.series(), study);
    ASSERT_EQ(study.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(study.at(0, 0), 13);  // 14 and 12, across the holiday
    EXPECT_TRUE(std::isnan(study.at(0, 1)));
    EXPECT_DOUBLE_EQ(study.at(0, 2), 11);
    EXPECT_TRUE(std::isnan(study.at(0, 3)));
}

TEST(StudyEngine, ValuesPrintWithUpToSixDecimals)
{
    struct Row {
        double value;
        const char* text;
    };
    // Up to six decimals with trailing zeros dropped: 66.66666666 rounds to 66.666667, 1e-9 prints
    // as 0, and 1234567.125 keeps its three decimals.
    for (const Row& row : std::vector<Row>{{52.3, "52.3"}, {0.00123449, "0.001234"}, {-3, "-3"}, {1e-9, "0"},
                                           {1234567.125, "1234567.125"}, {66.66666666, "66.666667"}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(studyValueText(row.value), QString::fromLatin1(row.text));
    }
}

// ---------------------------------------------------------------------------------
// One real history against a reference written apart from the engine: prefix sums,
// deviations from E[x^2] - E[x]^2, smoothing in the "avg += (x - avg) / N" form,
// EMAs from their weights, all in long double.

namespace {

using LD = long double;

// Days before `from` enter the prefix sums as 0, which also keeps NaN warm-up values out of them,
// and no output is written before from + n - 1, so no window reaches those days; with from 13 and
// n 3 the first value is on day 15.
std::vector<LD> refSma(const std::vector<LD>& x, size_t from, size_t n)
{
    std::vector<LD> prefix(x.size() + 1, 0), out(x.size(), NAN);
    for (size_t i = 0; i < x.size(); ++i)
        prefix[i + 1] = prefix[i] + (i >= from ? x[i] : 0);
    for (size_t i = from + n - 1; i < x.size(); ++i)
        out[i] = (prefix[i + 1] - prefix[i + 1 - n]) / n;
    return out;
}

// Seeds with the SMA of the first n values from `from`, then weights each new value by 2 / (n +
// 1), e.g. 2 / 21 for ema:20. Needs at least from + n values, since the seed is read at index from
// + n - 1.
std::vector<LD> refEma(const std::vector<LD>& x, size_t from, size_t n)
{
    std::vector<LD> out(x.size(), NAN);
    const LD a = LD(2) / (n + 1);
    const std::vector<LD> seed = refSma(x, from, n);
    LD prev = seed[from + n - 1];
    out[from + n - 1] = prev;
    for (size_t i = from + n; i < x.size(); ++i)
        out[i] = prev = prev + a * (x[i] - prev);
    return out;
}

// Same seed as refEma, then a weight of 1 / n for each new value; with n 14 the first value is at
// from + 13.
std::vector<LD> refWilder(const std::vector<LD>& x, size_t from, size_t n)
{
    std::vector<LD> out(x.size(), NAN);
    LD avg = refSma(x, from, n)[from + n - 1];
    out[from + n - 1] = avg;
    for (size_t i = from + n; i < x.size(); ++i)
        out[i] = avg = avg + (x[i] - avg) / n;
    return out;
}

} // namespace

// Gives the test ChartEnvironment, whose marketBars loads the stored history.
class StudyEngineMarket : public ChartEnvironment {};

TEST_F(StudyEngineMarket, RealHistoryMatchesReference)
{
    const std::vector<DailyBar> bars = ChartEnvironment::marketBars(QStringLiteral("ORCL.csv"));
    // More than 5000 bars lets every checked line reach the 4900 defined days required below.
    ASSERT_GT(bars.size(), 5000u);
    StudyDays days;
    // Long-double copies in the same order as the days handed to the engine, so index i is the
    // same day in both.
    std::vector<LD> c, h, l, v;
    for (const DailyBar& b : bars) {
        days.add(b.Date, b.High, b.Low, b.Close, b.Volume);
        c.push_back(b.Close);
        h.push_back(b.High);
        l.push_back(b.Low);
        v.push_back(b.Volume);
    }
    const size_t n = c.size();

    // A reference NaN requires an engine NaN; otherwise the tolerance is 1e-6 relative, or
    // absolute for values below 1. A failed ASSERT returns from this lambda only, so later studies
    // are still checked, and the defined count stops a line that is NaN on both sides from
    // passing.
    const auto check = [&](const char* choiceText, const std::vector<std::vector<LD>>& reference) {
        SCOPED_TRACE(choiceText);
        StudyLines out;
        computeStudy(choice(choiceText), days, out);
        ASSERT_EQ(out.lines.size(), reference.size());
        for (size_t k = 0; k < reference.size(); ++k) {
            int defined = 0;
            for (size_t i = 0; i < n; ++i) {
                const LD want = reference[k][i];
                if (std::isnan(double(want))) {
                    ASSERT_TRUE(std::isnan(out.lines[k][i])) << "line " << k << " day " << i;
                    continue;
                }
                ++defined;
                ASSERT_NEAR(out.lines[k][i], double(want), 1e-6 * std::max<double>(1, std::abs(double(want))))
                    << "line " << k << " day " << i;
            }
            EXPECT_GT(defined, 4900) << "line " << k;
        }
    };

    check("sma:50", {refSma(c, 0, 50)});
    check("ema:20", {refEma(c, 0, 20)});
    {
        // Population deviation as sqrt(E[x^2] - E[x]^2), clamped at 0 so rounding cannot give the
        // square root a negative; day 19 is the first with 20 closes.
        const std::vector<LD> mid = refSma(c, 0, 20);
        std::vector<LD> squares(n);
        std::transform(c.begin(), c.end(), squares.begin(), [](LD x) { return x * x; });
        const std::vector<LD> meanSquare = refSma(squares, 0, 20);
        std::vector<LD> up(n, NAN), down(n, NAN);
        for (size_t i = 19; i < n; ++i) {
            const LD sd = std::sqrt(std::max<LD>(0, meanSquare[i] - mid[i] * mid[i]));
            up[i] = mid[i] + 2 * sd;
            down[i] = mid[i] - 2 * sd;
        }
        check("bollinger:20,2", {mid, up, down});
    }
    {
        // Day 0 has no change and stays 0 in both, so Wilder averaging starts at day 1 and first
        // defines day 14; a zero loss average reads as 100, as in the hand-worked row.
        std::vector<LD> gains(n, 0), losses(n, 0);
        for (size_t i = 1; i < n; ++i) {
            gains[i] = std::max<LD>(0, c[i] - c[i - 1]);
            losses[i] = std::max<LD>(0, c[i - 1] - c[i]);
        }
        const std::vector<LD> g = refWilder(gains, 1, 14), lo = refWilder(losses, 1, 14);
        std::vector<LD> rsi(n, NAN);
        for (size_t i = 14; i < n; ++i)
            rsi[i] = lo[i] == 0 ? 100 : 100 * g[i] / (g[i] + lo[i]);
        check("rsi:14", {rsi});
    }
    {
        // The 26-day EMA first defines day 25, so the MACD line starts there; its 9-day signal,
        // seeded from day 25, starts at day 33, and so does the histogram.
        const std::vector<LD> fast = refEma(c, 0, 12), slow = refEma(c, 0, 26);
        std::vector<LD> line(n, NAN);
        for (size_t i = 25; i < n; ++i)
            line[i] = fast[i] - slow[i];
        const std::vector<LD> signal = refEma(line, 25, 9);
        std::vector<LD> hist(n, NAN);
        for (size_t i = 33; i < n; ++i)
            hist[i] = line[i] - signal[i];
        check("macd:12,26,9", {line, signal, hist});
    }
    {
        // Raw %K over the 14 days i - 13 to i, 50 on a flat range; %K, the 3-day mean from day 13,
        // first defines day 15, and %D, the 3-day mean of %K from day 15, first defines day 17.
        std::vector<LD> raw(n, NAN);
        for (size_t i = 13; i < n; ++i) {
            const LD lowest = *std::min_element(l.begin() + long(i) - 13, l.begin() + long(i) + 1);
            const LD highest = *std::max_element(h.begin() + long(i) - 13, h.begin() + long(i) + 1);
            raw[i] = highest == lowest ? 50 : 100 * (c[i] - lowest) / (highest - lowest);
        }
        const std::vector<LD> k = refSma(raw, 13, 3);
        check("stoch:14,3,3", {k, refSma(k, 15, 3)});
    }
    {
        // Day 0 has no earlier close, so its true range is high - low only; the ATR first defines
        // day 13.
        std::vector<LD> tr(n);
        tr[0] = h[0] - l[0];
        for (size_t i = 1; i < n; ++i)
            tr[i] = std::max({h[i] - l[i], std::abs(h[i] - c[i - 1]), std::abs(l[i] - c[i - 1])});
        check("atr:14", {refWilder(tr, 0, 14)});
    }
    {
        // Starts at 0, adds the day's volume on a higher close, subtracts it on a lower one and
        // adds nothing when the close is unchanged.
        std::vector<LD> obv(n, 0);
        for (size_t i = 1; i < n; ++i)
            obv[i] = obv[i - 1] + (c[i] > c[i - 1] ? v[i] : c[i] < c[i - 1] ? -v[i] : 0);
        check("obv", {obv});
    }
}
