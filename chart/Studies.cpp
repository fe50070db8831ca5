/*
 * Computes technical studies over parallel day arrays and turns study choices into text and back.
 * One table of kinds holds each kind's name, title, default parameters, overlay flag and line
 * names, and every lookup goes through it. parseStudyChoice reads "name:p1,p2" into a StudyChoice,
 * while studyParamsText and studyChoiceText write one back out. computeStudy sizes the output
 * lines from the table and fills them with NaN, then calls one calculator per kind, so bars a
 * study does not reach stay NaN. StudyDays keeps its five arrays the same length by appending to
 * all of them at once.
 */
#include "Studies.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// NaN marks bars where a study has no value yet.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Upper bound on any period, used both when parsing and when computing.
constexpr int kMaxPeriod = 5000;

// defaults also sets how many parameters a kind accepts; lines names the output lines in the order
// computeStudy fills them.
struct KindInfo {
    StudyKind kind;
    const char* name;
    const char* title;
    std::vector<double> defaults;
    bool overlay;
    std::vector<const char*> lines;
};

const std::vector<KindInfo>& kinds()
{
    static const std::vector<KindInfo> table{
        {StudyKind::Sma, "sma", "Simple moving average", {21}, true, {"sma"}},
        {StudyKind::Ema, "ema", "Exponential moving average", {21}, true, {"ema"}},
        {StudyKind::Bollinger, "bollinger", "Bollinger bands", {20, 2}, true, {"middle", "upper", "lower"}},
        {StudyKind::Rsi, "rsi", "RSI", {14}, false, {"rsi"}},
        {StudyKind::Macd, "macd", "MACD", {12, 26, 9}, false, {"macd", "signal", "histogram"}},
        {StudyKind::Stoch, "stoch", "Stochastic", {14, 3, 3}, false, {"%K", "%D"}},
        {StudyKind::Atr, "atr", "Average true range", {14}, false, {"atr"}},
        {StudyKind::Obv, "obv", "On-balance volume", {}, false, {"obv"}},
    };
    return table;
}

// A kind not in the table falls back to the first entry.
const KindInfo& infoOf(StudyKind kind)
{
    for (const KindInfo& k : kinds()) {
        if (k.kind == kind)
            return k;
    }
    return kinds().front();
}

using Line = std::vector<double>;

// The simple average of n values of `src` ending at each index from first + n - 1 on;
// `src` is defined from `first` on.
void simpleAverage(const Line& src, int first, int n, Line& out)
{
    // Example: 5 values, first 0 and n 3 give NaN, NaN, then averages at indexes 2, 3 and 4; too
    // few values leave all NaN. Each average is summed afresh.
    out.assign(src.size(), kNaN);
    const int count = int(src.size());
    if (first < 0 || n < 1 || first + n > count)
        return;
    for (int i = first + n - 1; i < count; ++i) {
        double sum = 0;
        for (int k = i - n + 1; k <= i; ++k)
            sum += src[k];
        out[i] = sum / n;
    }
}

// The exponential average of n, alpha 2 / (n + 1), seeded at first + n - 1 with the
// simple average of the first n values.
void exponentialAverage(const Line& src, int first, int n, Line& out)
{
    // Example: values 1, 2, 3, 4 with first 0 and n 3 seed index 2 with 2; alpha is 0.5, so index
    // 3 gets 0.5 * 4 + 0.5 * 2 = 3.
    out.assign(src.size(), kNaN);
    const int count = int(src.size());
    if (first < 0 || n < 1 || first + n > count)
        return;
    double sum = 0;
    for (int k = first; k < first + n; ++k)
        sum += src[k];
    double ema = sum / n;
    out[first + n - 1] = ema;
    const double alpha = 2.0 / (n + 1);
    for (int i = first + n; i < count; ++i) {
        ema = alpha * src[i] + (1 - alpha) * ema;
        out[i] = ema;
    }
}

// lines[0] is the middle band, the n-close average; upper and lower sit width population
// deviations of the same n closes above and below it. An n longer than the series leaves every
// band NaN.
void bollinger(const Line& close, int n, double width, StudyLines& out)
{
    Line& middle = out.lines[0];
    simpleAverage(close, 0, n, middle);
    out.lines[1].assign(close.size(), kNaN);
    out.lines[2].assign(close.size(), kNaN);
    for (int i = n - 1; i < int(close.size()); ++i) {
        double squares = 0;
        for (int k = i - n + 1; k <= i; ++k)
            squares += (close[k] - middle[i]) * (close[k] - middle[i]);
        const double deviation = std::sqrt(squares / n);
        out.lines[1][i] = middle[i] + width * deviation;
        out.lines[2][i] = middle[i] - width * deviation;
    }
}

// Wilder's smoothing: the first n changes are averaged for the first value at index n, then each
// new change weighs 1/n. Closes 10, 11, 10 with n 2 give gain 0.5 and loss 0.5, so RSI 50 at index
// 2; with no loss at all it is 100.
void rsi(const Line& close, int n, Line& out)
{
    const int count = int(close.size());
    out.assign(count, kNaN);
    if (count < n + 1)
        return;
    double gain = 0;
    double loss = 0;
    for (int i = 1; i <= n; ++i) {
        const double change = close[i] - close[i - 1];
        gain += std::max(change, 0.0);
        loss += std::max(-change, 0.0);
    }
    gain /= n;
    loss /= n;
    for (int i = n;;) {
        out[i] = loss == 0 ? 100.0 : 100.0 - 100.0 / (1.0 + gain / loss);
        if (++i >= count)
            break;
        const double change = close[i] - close[i - 1];
        gain = (gain * (n - 1) + std::max(change, 0.0)) / n;
        loss = (loss * (n - 1) + std::max(-change, 0.0)) / n;
    }
}

void macd(const Line& close, int fast, int slow, int signal, StudyLines& out)
{
    Line fastLine;
    Line slowLine;
    exponentialAverage(close, 0, fast, fastLine);
    exponentialAverage(close, 0, slow, slowLine);
    const int count = int(close.size());
    Line& line = out.lines[0];
    line.assign(count, kNaN);
    // The MACD line starts where both averages exist; the signal line is an average of it from
    // there, and the histogram exists only where the signal does. With 12, 26, 9 the line starts
    // at 25 and the signal at 33.
    const int first = std::max(fast, slow) - 1;
    for (int i = first; i < count; ++i)
        line[i] = fastLine[i] - slowLine[i];
    exponentialAverage(line, first, signal, out.lines[1]);
    out.lines[2].assign(count, kNaN);
    for (int i = 0; i < count; ++i) {
        if (!std::isnan(out.lines[1][i]))
            out.lines[2][i] = line[i] - out.lines[1][i];
    }
}

void stochastic(const StudyDays& days, int n, int k, int d, StudyLines& out)
{
    const int count = days.count();
    Line raw(count, kNaN);
    // Raw %K places the close in the range of the last n highs and lows, 0 to 100, with 50 for a
    // flat range; %K averages it over k bars from n - 1, %D averages %K over d bars from n + k -
    // 2.
    for (int i = n - 1; i < count; ++i) {
        double lowest = days.low[i];
        double highest = days.high[i];
        for (int j = i - n + 1; j < i; ++j) {
            lowest = std::min(lowest, days.low[j]);
            highest = std::max(highest, days.high[j]);
        }
        const double range = highest - lowest;
        raw[i] = range == 0 ? 50.0 : 100.0 * (days.close[i] - lowest) / range;
    }
    simpleAverage(raw, n - 1, k, out.lines[0]);
    simpleAverage(out.lines[0], n - 1 + k - 1, d, out.lines[1]);
}

void averageTrueRange(const StudyDays& days, int n, Line& out)
{
    const int count = days.count();
    out.assign(count, kNaN);
    if (count < n)
        return;
    // True range is high minus low, widened by any gap to the previous close; the first bar has
    // only high minus low.
    const auto trueRange = [&days](int i) {
        const double range = days.high[i] - days.low[i];
        if (i == 0)
            return range;
        const double previous = days.close[i - 1];
        return std::max({range, std::abs(days.high[i] - previous), std::abs(days.low[i] - previous)});
    };
    // Seeded at n - 1 with the mean of the first n true ranges, then smoothed with weight 1/n per
    // bar.
    double atr = 0;
    for (int i = 0; i < n; ++i)
        atr += trueRange(i);
    atr /= n;
    out[n - 1] = atr;
    for (int i = n; i < count; ++i) {
        atr = (atr * (n - 1) + trueRange(i)) / n;
        out[i] = atr;
    }
}

void onBalanceVolume(const StudyDays& days, Line& out)
{
    const int count = days.count();
    out.assign(count, kNaN);
    // Running total from 0 at the first bar: volume is added on an up close, taken away on a down
    // close, and an unchanged close leaves it as it is.
    double obv = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (days.close[i] > days.close[i - 1])
                obv += days.volume[i];
            else if (days.close[i] < days.close[i - 1])
                obv -= days.volume[i];
        }
        out[i] = obv;
    }
}

} // namespace

QString studyName(StudyKind kind) { return QString::fromLatin1(infoOf(kind).name); }

QString studyTitle(StudyKind kind) { return QString::fromLatin1(infoOf(kind).title); }

const std::vector<StudyKind>& studyKinds()
{
    // Kinds in table order, built once on first use.
    static const std::vector<StudyKind> list = [] {
        std::vector<StudyKind> out;
        for (const KindInfo& k : kinds())
            out.push_back(k.kind);
        return out;
    }();
    return list;
}

StudyChoice defaultStudy(StudyKind kind) { return StudyChoice{kind, infoOf(kind).defaults}; }

bool isOverlay(StudyKind kind) { return infoOf(kind).overlay; }

QStringList studyLineNames(StudyKind kind)
{
    QStringList names;
    for (const char* name : infoOf(kind).lines)
        names << QString::fromLatin1(name);
    return names;
}

bool parseStudyChoice(const QString& text, StudyChoice& choice, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    // The name is the text before any colon, trimmed and case-insensitive, so "RSI : 9" reads as
    // rsi with 9.
    const QString name = (colon < 0 ? trimmed : trimmed.left(colon)).trimmed().toLower();
    const KindInfo* info = nullptr;
    for (const KindInfo& k : kinds()) {
        if (name == QLatin1String(k.name))
            info = &k;
    }
    if (!info)
        return fail(QStringLiteral("unknown study \"%1\" (sma, ema, bollinger, rsi, macd, stoch, atr, obv)").arg(name));

    // Starting from the defaults means given parameters replace only the leading ones: "macd:5"
    // gives 5, 26, 9.
    StudyChoice out{info->kind, info->defaults};
    if (colon >= 0) {
        const QStringList parts = trimmed.mid(colon + 1).split(QLatin1Char(','));
        // More comma parts than the kind has defaults is an error.
        if (parts.size() > qsizetype(info->defaults.size()))
            return fail(QStringLiteral("%1 takes %2 parameter(s)").arg(name).arg(info->defaults.size()));
        for (qsizetype p = 0; p < parts.size(); ++p) {
            const QString part = parts[p].trimmed();
            // Nothing after the colon, as in "sma:", keeps the defaults; an empty part among
            // several fails as a bad period.
            if (part.isEmpty() && parts.size() == 1)
                break;
            bool ok = false;
            // Only Bollinger's second parameter is a width, a real number above 0 and up to 100;
            // every other part is a whole period from 1 to kMaxPeriod.
            const bool isWidth = info->kind == StudyKind::Bollinger && p == 1;
            if (isWidth) {
                const double width = part.toDouble(&ok);
                if (!ok || !(width > 0) || width > 100)
                    return fail(QStringLiteral("bad width \"%1\": a number above 0").arg(part));
                out.params[p] = width;
            } else {
                const int period = part.toInt(&ok);
                if (!ok || period < 1 || period > kMaxPeriod)
                    return fail(QStringLiteral("bad period \"%1\": a whole number from 1 to %2").arg(part).arg(kMaxPeriod));
                out.params[p] = period;
            }
        }
    }
    choice = out;
    return true;
}

QString studyParamsText(const StudyChoice& choice)
{
    QStringList parts;
    // Up to 10 significant digits, so {20, 2} prints as "20,2".
    for (double p : choice.params)
        parts << QString::number(p, 'g', 10);
    return parts.join(QLatin1Char(','));
}

QString studyChoiceText(const StudyChoice& choice)
{
    const QString params = studyParamsText(choice);
    // A kind with no parameters prints as its bare name, with no colon.
    return params.isEmpty() ? studyName(choice.kind) : studyName(choice.kind) + QLatin1Char(':') + params;
}

void StudyDays::clear()
{
    dates.clear();
    high.clear();
    low.clear();
    close.clear();
    volume.clear();
}

void StudyDays::add(qint32 date, double h, double l, double c, double v)
{
    dates.push_back(date);
    high.push_back(h);
    low.push_back(l);
    close.push_back(c);
    volume.push_back(v);
}

void computeStudy(const StudyChoice& choice, const StudyDays& days, StudyLines& out)
{
    const int lineCount = int(infoOf(choice.kind).lines.size());
    out.lines.resize(lineCount);
    for (Line& line : out.lines)
        line.assign(days.count(), kNaN);
    // A missing parameter takes the kind's default, or 1 beyond the defaults; periods are
    // truncated and clamped to 1..kMaxPeriod, so no calculator gets a period below 1.
    const auto param = [&choice](size_t k) {
        const double fallback = k < infoOf(choice.kind).defaults.size() ? infoOf(choice.kind).defaults[k] : 1;
        return k < choice.params.size() ? choice.params[k] : fallback;
    };
    const auto period = [&param](size_t k) { return std::clamp(int(param(k)), 1, kMaxPeriod); };

    switch (choice.kind) {
    case StudyKind::Sma: simpleAverage(days.close, 0, period(0), out.lines[0]); break;
    case StudyKind::Ema: exponentialAverage(days.close, 0, period(0), out.lines[0]); break;
    case StudyKind::Bollinger: bollinger(days.close, period(0), param(1), out); break;
    case StudyKind::Rsi: rsi(days.close, period(0), out.lines[0]); break;
    case StudyKind::Macd: macd(days.close, period(0), period(1), period(2), out); break;
    case StudyKind::Stoch: stochastic(days, period(0), period(1), period(2), out); break;
    case StudyKind::Atr: averageTrueRange(days, period(0), out.lines[0]); break;
    case StudyKind::Obv: onBalanceVolume(days, out.lines[0]); break;
    }
}

QString studyValueText(double value)
{
    // Six decimals, then trailing zeros and a bare dot are dropped: 1.5 gives "1.5" and 2 gives
    // "2". A tiny negative that rounds to "-0" shows as "0".
    QString text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}
