#include "MoveFinder.h"

#include "AppFolders.h"

#include "Format.h"
#include "ToolText.h"

#include <algorithm>
#include <charconv>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

bool moveValue(const TradingDays& days, int i, float& value)
{
    const float c1 = days.at(i + 1).Close;
    const float c2 = days.at(i + 2).Close;
    if (c1 == 0)
        return false;
    const float move2 = (c1 - c2) / c1;
    value = (move2 + move2) / 2;
    return true;
}

namespace {

// A bound under kMoveThreshold by more than any rounding of the move value.
constexpr double kNearMove = 0.11;
// The scans below compare a rise with kNearMove times c1 in single precision only for a
// c1 above this, where the product keeps its relative precision; a smaller c1 (down to
// numbers too small to be normal) is left to addMove().
constexpr float kSmallestScannedClose = 1e-30f;

// The line of day `date` when its move value, from its c1 and rise c1 - c2, is above
// kMoveThreshold.
[[gnu::noinline]] void addMove(QStringList& lines, const QString& symbol, qint32 date, float c1, float rise)
{
    const float move2 = rise / c1;
    const float value = (move2 + move2) / 2;
    if (!(double(value) > kMoveThreshold))
        return;
    QString line;
    line.reserve(32 + symbol.size());
    char digits[12];
    const auto written = std::to_chars(digits, digits + sizeof digits, date);
    line += QLatin1String(digits, written.ptr);
    line += u' ';
    appendSingleText(line, value);
    line += u' ';
    line += symbol;
    lines << line;
}

} // namespace

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// movesOf()'s scan from day i eight days at a time, where the processor has AVX2: the
// day it leaves off at.
[[gnu::target("avx2")]] int movesWide(QStringList& lines, const QString& symbol, const float* close,
                                      const qint32* date, int i)
{
    const __m256 near = _mm256_set1_ps(float(kNearMove));
    for (; i - 7 >= 1; i -= 8) {
        const __m256 c1 = _mm256_loadu_ps(close + i - 6);
        const __m256 rise = _mm256_sub_ps(c1, _mm256_loadu_ps(close + i - 5));
        const int above = _mm256_movemask_ps(_mm256_cmp_ps(c1, _mm256_set1_ps(kSmallestScannedClose), _CMP_GT_OQ));
        const int rises = _mm256_movemask_ps(_mm256_cmp_ps(rise, _mm256_mul_ps(near, c1), _CMP_GT_OQ));
        // Lane k is day i - 7 + k.
        if (const int may = (~above | rises) & 255; may != 0) [[unlikely]] {
            for (int k = 7; k >= 0; --k)
                if ((may >> k & 1) != 0)
                    addMove(lines, symbol, date[i - 7 + k], close[i - 6 + k], close[i - 6 + k] - close[i - 5 + k]);
        }
    }
    return i;
}
#endif

// findMoves() over closes and dates newest first, 0..last, as TradingDays keeps them.
QStringList movesOf(const QString& symbol, const float* close, const qint32* date, int last)
{
    // Every day examined lies three or more before the oldest, and every kept day but
    // the oldest has a close: no day here is empty, so the scan is a straight walk.
    QStringList lines;
    int i = last - 3;
    // With c1 above 0 and the rise no more than 0.11 c1, the value is under 0.12
    // whatever the roundings: the division is left to the rare day that may move.
#if defined(__x86_64__) && defined(__GNUC__)
    if (wideVectors())
        i = movesWide(lines, symbol, close, date, i);
#endif
#if defined(__x86_64__)
    // Four days at a time, newest of them first. The bound is taken in single precision:
    // its roundings are far smaller than the gap between kNearMove and kMoveThreshold.
    const __m128 near = _mm_set1_ps(float(kNearMove));
    for (; i - 3 >= 1; i -= 4) {
        const __m128 c1 = _mm_loadu_ps(close + i - 2);
        const __m128 rise = _mm_sub_ps(c1, _mm_loadu_ps(close + i - 1));
        const int above = _mm_movemask_ps(_mm_cmpgt_ps(c1, _mm_set1_ps(kSmallestScannedClose)));
        const int rises = _mm_movemask_ps(_mm_cmpgt_ps(rise, _mm_mul_ps(near, c1)));
        // Lane k is day i - 3 + k.
        if (const int may = (~above | rises) & 15; may != 0) [[unlikely]] {
            for (int k = 3; k >= 0; --k)
                if ((may >> k & 1) != 0)
                    addMove(lines, symbol, date[i - 3 + k], close[i - 2 + k], close[i - 2 + k] - close[i - 1 + k]);
        }
    }
#endif
    for (; i >= 1; --i) {
        const float c1 = close[i + 1];
        const float c2 = close[i + 2];
        const float rise = c1 - c2;
        if (c1 > 0 && !(double(rise) > kNearMove * double(c1))) [[likely]]
            continue;
        addMove(lines, symbol, date[i], c1, rise);
    }
    return lines;
}

} // namespace

QStringList findMoves(const QString& symbol, const TradingDays& days)
{
    thread_local DayColumns columns;
    columns.assign(days.data(), days.size());
    return movesOf(symbol, columns.close.data(), columns.date.data(), columns.last());
}

QString moveLineSymbol(const QString& line)
{
    const QStringList words = line.split(u' ');
    if (words.size() != 3 || words[0].size() != 8 || words[2].isEmpty())
        return QString();
    bool dated = false;
    bool valued = false;
    words[0].toInt(&dated);
    words[1].toDouble(&valued);
    return dated && valued ? words[2] : QString();
}

MoveScan scanMoves(const QString& symbol, MoveScratch& scratch)
{
    return scanMoves(symbol, scratch, appFolders().data);
}

void scanMovesList(const QStringList& symbols, const std::function<void(int, const MoveScan&)>& each, int threads,
                   const std::atomic<bool>* stop)
{
    const QString folder = appFolders().data;
    threads = std::clamp(threads, 1, int(symbols.size()) > 0 ? int(symbols.size()) : 1);
    std::vector<MoveScratch> scratch(static_cast<size_t>(threads));
    runInListOrder<MoveScan>(
        int(symbols.size()), threads,
        [&](int thread, int i) { return scanMoves(symbols[i], scratch[size_t(thread)], folder); },
        [&](int i, MoveScan&& scan) {
            if (each)
                each(i, scan);
        },
        stop);
}

MoveScan scanMoves(const QString& symbol, MoveScratch& scratch, const QString& dataFolder)
{
    MoveScan scan;
    if (isSkippedToolSymbol(symbol))
        return scan;
    switch (scratch.reader.loadColumns(symbol, dataFolder, scratch.days, DayColumns::Close | DayColumns::Date)) {
    case TradingDays::Load::NoFile:
        scan.outcome = MoveScan::Outcome::NoData;
        scan.list2 = {QString(), noDataLine(symbol)};
        return scan;
    case TradingDays::Load::ReadError:
        scan.outcome = MoveScan::Outcome::Unreadable;
        scan.problem = notTestedLine(symbol, scratch.reader.error());
        scan.list2 = {QString(), scan.problem};
        return scan;
    case TradingDays::Load::Loaded:
        break;
    }
    scan.outcome = MoveScan::Outcome::Scanned;
    scan.lines = movesOf(symbol, scratch.days.close.data(), scratch.days.date.data(), scratch.days.last());
    return scan;
}
