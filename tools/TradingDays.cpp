#include "TradingDays.h"

#include "AppFolders.h"
#include "PriceFile.h"

#include <QDir>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

TradingDays::Load TradingDays::load(const QString& symbol)
{
    return load(symbol, appFolders().data);
}

namespace {

// The little-endian field of type T at byte `offset` of a slot.
template <typename T>
T field(const char* slot, size_t offset)
{
    return qFromLittleEndian<T>(slot + offset);
}

// The dates the load takes as valid without the calendar: days 1 to `days` of the
// month yyyymm00 `base` (those up to a date found valid in it), and every day of the
// month before it, `previous` (`base` itself when it has none), which has
// `previousDays` days.
struct KnownMonth {
    qint32 base = 0;
    quint32 days = 0;
    qint32 previous = 0;
    quint32 previousDays = 0;
};

constexpr qint32 kFirstMonth = 10000100;  // the earliest month of a valid date, yyyymm00

// The month yyyymm00 before `base`; `base` itself before January of the year 1000.
qint32 monthBefore(qint32 base)
{
    if (base / 100 % 100 != 1)
        return base - 100;
    return base > kFirstMonth ? base - 10000 + 1100 : base;
}

// The number of days of the month yyyymm00 `base` (one with a valid date).
quint32 monthLength(qint32 base)
{
    static constexpr quint8 kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int month = base / 100 % 100;
    if (month != 2)
        return kLength[month - 1];
    const int year = base / 10000;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
}

// The known month `base` with its days up to `days`, and the month before it.
[[gnu::always_inline]] inline KnownMonth knownMonth(qint32 base, quint32 days)
{
    const qint32 previous = monthBefore(base);
    return {base, days, previous, monthLength(previous)};
}

// The known month of `date` when it is a valid day (its days up to `date`); `days` 0
// when it is not.
[[gnu::noinline, gnu::cold]] KnownMonth monthOf(qint32 date)
{
    if (!isValidBarDate(date))
        return {};
    const qint32 base = date / 100 * 100;
    return knownMonth(base, quint32(date - base));
}

// A price is not a finite number when its exponent bits are all set: adding the lowest
// exponent bit to the masked bits then carries into the top bit.
constexpr quint32 kExponent = 0x7f800000u;
constexpr quint32 kExponentLow = 0x00800000u;
constexpr quint32 kCarry = 0x80000000u;

// True when no 32-bit word of `bytes` bytes from `p` (a whole number of words, stored
// little-endian) has its float exponent bits all set. Eight words at a time, unaligned;
// on x86-64 in the widest registers the processor has.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
bool noWordNotFinite(const char* p, qsizetype bytes)
{
    quint32 any = 0;
    qsizetype i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        using Words = quint32 __attribute__((vector_size(32)));
        constexpr qsizetype kStep = 4 * sizeof(Words);
        Words a = {}, b = {}, c = {}, d = {};
        Words w;
        for (; i + kStep <= bytes; i += kStep) {
            std::memcpy(&w, p + i, sizeof w);
            a |= (w & kExponent) + kExponentLow;
            std::memcpy(&w, p + i + 32, sizeof w);
            b |= (w & kExponent) + kExponentLow;
            std::memcpy(&w, p + i + 64, sizeof w);
            c |= (w & kExponent) + kExponentLow;
            std::memcpy(&w, p + i + 96, sizeof w);
            d |= (w & kExponent) + kExponentLow;
        }
        const Words all = a | b | c | d;
        for (int k = 0; k < 8; ++k)
            any |= all[k];
    }
    for (; i + 4 <= bytes; i += 4)
        any |= (qFromLittleEndian<quint32>(p + i) & kExponent) + kExponentLow;
    return (any & kCarry) == 0;
}

// Where checkSlots() puts the slots it keeps: nowhere, ...
struct NoCopy {
    static constexpr bool kCopies = false;
    void put(int, const char*) const {}
#if defined(__x86_64__)
    void put4(int, const char*, __m128, __m128, __m128, __m128, __m128) const {}
#endif
};

// ... as bars ...
struct BarCopy {
    static constexpr bool kCopies = true;
    DailyBar* to;
    void put(int at, const char* slot) const
    {
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(static_cast<void*>(to + at), slot, kDailyBarSize);
        else
            to[at] = decodeBar(slot);
    }
#if defined(__x86_64__)
    // The four slots from `newest` back, as put() puts them one by one.
    void put4(int at, const char* newest, __m128, __m128, __m128, __m128, __m128) const
    {
        for (int j = 0; j < 4; ++j)
            put(at + j, newest - qsizetype(j) * kDailyBarSize);
    }
#endif
};

// ... or into the columns `Columns` (DayColumns::Column bits).
template <unsigned Columns>
struct ColumnCopy {
    static constexpr bool kCopies = true;
    float* open;
    float* high;
    float* low;
    float* close;
    qint32* date;
    void put(int at, const char* slot) const
    {
        if constexpr ((Columns & DayColumns::Open) != 0)
            open[at] = field<float>(slot, offsetof(DailyBar, Open));
        if constexpr ((Columns & DayColumns::High) != 0)
            high[at] = field<float>(slot, offsetof(DailyBar, High));
        if constexpr ((Columns & DayColumns::Low) != 0)
            low[at] = field<float>(slot, offsetof(DailyBar, Low));
        if constexpr ((Columns & DayColumns::Close) != 0)
            close[at] = field<float>(slot, offsetof(DailyBar, Close));
        if constexpr ((Columns & DayColumns::Date) != 0)
            date[at] = field<qint32>(slot, offsetof(DailyBar, Date));
    }
#if defined(__x86_64__)
    // Four days at once, lane j day at + j.
    void put4(int at, const char*, __m128 dates, __m128 opens, __m128 highs, __m128 lows, __m128 closes) const
    {
        if constexpr ((Columns & DayColumns::Open) != 0)
            _mm_storeu_ps(open + at, opens);
        if constexpr ((Columns & DayColumns::High) != 0)
            _mm_storeu_ps(high + at, highs);
        if constexpr ((Columns & DayColumns::Low) != 0)
            _mm_storeu_ps(low + at, lows);
        if constexpr ((Columns & DayColumns::Close) != 0)
            _mm_storeu_ps(close + at, closes);
        if constexpr ((Columns & DayColumns::Date) != 0)
            _mm_storeu_ps(reinterpret_cast<float*>(date + at), dates);
    }
#endif
};

// Checks the `count` slots from `slot0` (file order) by the rules of checkBars(), newest
// slot first: every slot but an empty one holds a real date before the dates of the
// slots after it, a stored status and prices that are finite numbers. Returns -1 at the
// first slot that breaks a rule. A sink that copies gets the slots newest first (room
// for `count`), those whose close is empty but the oldest dropped, and the number kept
// is returned; with NoCopy, 0 for a sound file.
//
// The checks of a slot are folded into one test: a sound file takes no branch but the
// loop's own, and a date is taken apart only when its month changes.
//
// With `AllFinite`, no word of the slots has its float exponent bits all set, which
// noWordNotFinite() has found: the prices need no check of their own.
template <bool AllFinite, typename Sink>
int checkSlotsAs(const char* const slot0, const int count, const Sink sink)
{
    constexpr bool Compact = Sink::kCopies;
    int kept = 0;
    qint32 newer = std::numeric_limits<qint32>::max();
    // Before the first date only the days of the first month a date may have.
    KnownMonth known{0, 0, kFirstMonth, 31};
    // One slot: false when it breaks a rule.
    const auto take = [&](const char* const slot) __attribute__((always_inline)) {
        const qint32 date = field<qint32>(slot, offsetof(DailyBar, Date));
        const qint32 status = field<qint32>(slot, offsetof(DailyBar, Status));
        if (date != 0 || status != qToUnderlying(BarStatus::Empty)) {
            // A date older than a valid one of its month is valid, and so is any day of
            // the month before; the order is checked below.
            if (quint32(date) - quint32(known.base) - 1u >= known.days) {
                if (quint32(date) - quint32(known.previous) - 1u < known.previousDays) {
                    known = knownMonth(known.previous, quint32(date - known.previous));
                } else {
                    known = monthOf(date);
                    if (known.days == 0)
                        return false;
                }
            }
            // Open, High, Low, Close and Volume, two to a word: a field whose exponent
            // bits are all set carries into its lane's top bit.
            constexpr quint64 kExponents = 0x7f8000007f800000ull;
            constexpr quint64 kCarry = 0x0080000000800000ull;
            const quint64 fields = AllFinite ? 0 : ((field<quint64>(slot, offsetof(DailyBar, Open)) & kExponents) + kCarry)
                                   | ((field<quint64>(slot, offsetof(DailyBar, Low)) & kExponents) + kCarry)
                                   | ((field<quint32>(slot, offsetof(DailyBar, Volume)) & 0x7f800000u) + 0x00800000u);
            const bool bad = (fields & 0x8000000080000000ull) != 0 || date >= newer
                             || quint32(status) > quint32(BarStatus::Provisional);
            if (bad)
                return false;
            newer = date;
        }
        if constexpr (Compact) {
            sink.put(kept, slot);
            // A close of 0 (or -0) leaves the slot to be overwritten by the next one.
            kept += int((field<quint32>(slot, offsetof(DailyBar, Close)) & 0x7fffffffu) != 0);
        }
        return true;
    };
    int k = count - 1;
#if defined(__x86_64__)
    // Four usual slots at a time, as the loop below takes them one by one: all in the
    // known month or the one before, older than the last date and each other, with a
    // stored status and a close. Any other block goes through take() slot by slot.
    if constexpr (AllFinite && std::endian::native == std::endian::little) {
        const __m128i sign = _mm_set1_epi32(qint32(0x80000000u));
        const __m128i statuses = _mm_set1_epi32(qint32(BarStatus::Provisional) ^ qint32(0x80000000u));
        for (; k >= 3; k -= 4) {
            const char* const newest = slot0 + qsizetype(k) * kDailyBarSize;
            __m128 dates = _mm_loadu_ps(reinterpret_cast<const float*>(newest));
            __m128 opens = _mm_loadu_ps(reinterpret_cast<const float*>(newest - kDailyBarSize));
            __m128 highs = _mm_loadu_ps(reinterpret_cast<const float*>(newest - 2 * kDailyBarSize));
            __m128 lows = _mm_loadu_ps(reinterpret_cast<const float*>(newest - 3 * kDailyBarSize));
            _MM_TRANSPOSE4_PS(dates, opens, highs, lows);
            __m128 closes = _mm_loadu_ps(reinterpret_cast<const float*>(newest + 16));
            __m128 volumes = _mm_loadu_ps(reinterpret_cast<const float*>(newest - kDailyBarSize + 16));
            __m128 stats = _mm_loadu_ps(reinterpret_cast<const float*>(newest - 2 * kDailyBarSize + 16));
            __m128 spares = _mm_loadu_ps(reinterpret_cast<const float*>(newest - 3 * kDailyBarSize + 16));
            _MM_TRANSPOSE4_PS(closes, volumes, stats, spares);
            const __m128i date = _mm_castps_si128(dates);
            // Unsigned comparisons as signed ones with the top bit flipped.
            const auto below = [&](__m128i a, __m128i b) {
                return _mm_cmplt_epi32(_mm_xor_si128(a, sign), _mm_xor_si128(b, sign));
            };
            const __m128i one = _mm_set1_epi32(1);
            const __m128i inMonth = below(_mm_sub_epi32(_mm_sub_epi32(date, _mm_set1_epi32(known.base)), one),
                                          _mm_set1_epi32(qint32(known.days)));
            const __m128i inPrevious =
                below(_mm_sub_epi32(_mm_sub_epi32(date, _mm_set1_epi32(known.previous)), one),
                      _mm_set1_epi32(qint32(known.previousDays)));
            // Each date under the one before it (the newest under the last date).
            const __m128i before = _mm_or_si128(_mm_slli_si128(date, 4), _mm_cvtsi32_si128(newer));
            const __m128i ordered = _mm_cmplt_epi32(date, before);
            const __m128i stored =
                _mm_cmpgt_epi32(_mm_xor_si128(_mm_castps_si128(stats), sign), statuses);  // set when not stored
            const __m128i closed = _mm_cmpeq_epi32(
                _mm_and_si128(_mm_castps_si128(closes), _mm_set1_epi32(0x7fffffff)), _mm_setzero_si128());
            const __m128i good = _mm_andnot_si128(_mm_or_si128(stored, closed),
                                                  _mm_and_si128(ordered, _mm_or_si128(inMonth, inPrevious)));
            if (_mm_movemask_ps(_mm_castsi128_ps(good)) != 15) [[unlikely]] {
                for (int j = 0; j < 4; ++j)
                    if (!take(newest - qsizetype(j) * kDailyBarSize))
                        return -1;
                continue;
            }
            sink.put4(kept, newest, dates, opens, highs, lows, closes);
            kept += 4;
            newer = _mm_cvtsi128_si32(_mm_shuffle_epi32(date, 3));
            // The oldest of the four in the month before: that month is the known one now.
            if (_mm_movemask_ps(_mm_castsi128_ps(inMonth)) != 15)
                known = knownMonth(known.previous, quint32(newer - known.previous));
        }
    }
#endif
    for (; k >= 0; --k)
        if (!take(slot0 + qsizetype(k) * kDailyBarSize))
            return -1;
    // The oldest slot is kept even when its close is empty.
    if (Compact && count > 0 && (field<quint32>(slot0, offsetof(DailyBar, Close)) & 0x7fffffffu) == 0)
        ++kept;
    return kept;
}

// checkSlotsAs() after one pass over every word of the slots: the prices of a usual file
// are checked in it at once (its dates, statuses and zero spare fields are finite too).
template <typename Sink>
int checkSlots(const char* const slot0, const int count, const Sink sink)
{
    return noWordNotFinite(slot0, qsizetype(count) * kDailyBarSize) ? checkSlotsAs<true>(slot0, count, sink)
                                                                     : checkSlotsAs<false>(slot0, count, sink);
}

} // namespace

TradingDays::Load TradingDays::load(const QString& symbol, const QString& dataFolder)
{
    return loadInto(symbol, dataFolder, [this](const char* slotBytes, int count) {
        const int kept = checkSlots(slotBytes, count, BarCopy{room(count)});
        if (kept >= 0)
            m_size = kept;
        return kept;
    });
}

TradingDays::Load TradingDays::loadColumns(const QString& symbol, const QString& dataFolder, DayColumns& columns,
                                           unsigned which)
{
    // The column sets the tools ask for; any other takes every column.
    if (which != (DayColumns::Close | DayColumns::Date))
        which = DayColumns::All;
    columns.setSize(which, 0);
    columns.latestVolume = 0;
    columns.pricesFinite = true;
    return loadInto(symbol, dataFolder, [&](const char* slotBytes, int count) {
        columns.reserve(which, count);
        const auto copy = [&]<unsigned Columns>() {
            return checkSlots(slotBytes, count,
                              ColumnCopy<Columns>{columns.open.data(), columns.high.data(), columns.low.data(),
                                                  columns.close.data(), columns.date.data()});
        };
        const int kept = which == DayColumns::All ? copy.template operator()<DayColumns::All>()
                                                  : copy.template operator()<DayColumns::Close | DayColumns::Date>();
        if (kept > 0) {
            columns.setSize(which, kept);
            // The newest kept slot is the file's newest with a close (or its only one).
            int newest = count - 1;
            while (newest > 0 && (field<quint32>(slotBytes + qsizetype(newest) * kDailyBarSize, offsetof(DailyBar, Close))
                                  & 0x7fffffffu) == 0)
                --newest;
            columns.latestVolume = field<float>(slotBytes + qsizetype(newest) * kDailyBarSize, offsetof(DailyBar, Volume));
        }
        return kept;
    });
}

template <typename Keep>
TradingDays::Load TradingDays::loadInto(const QString& symbol, const QString& dataFolder, Keep keep)
{
    const StoreResult result = readFile(symbol, dataFolder);
    switch (result.code()) {
    case StoreCode::Ok:
    case StoreCode::Kept:
        break;
    case StoreCode::NotFound:
        return Load::NoFile;
    default:
        m_error = result.code() == StoreCode::IoError
            ? QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(result.file()))
            : result.message();
        return Load::ReadError;
    }

    const int count = m_reader.slotCount();
    if (count > 0 && keep(m_reader.slotBytes(), count) < 0) {
        // checkBars() words the fault, from the same slots.
        static_cast<void>(m_reader.load(symbol, m_fileBars));
        m_error = checkBars(m_reader.path(), m_fileBars).message();
        m_fileBars.clear();
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 changed while it was read").arg(QDir::toNativeSeparators(m_reader.path()));
        return Load::ReadError;
    }
    return Load::Loaded;
}

StoreResult TradingDays::readFile(const QString& symbol, const QString& dataFolder)
{
    m_olderSlot = -1;
    m_size = 0;
    m_error.clear();
    if (m_reader.dataFolder() != dataFolder)
        m_reader.setDataFolder(dataFolder);
    return m_reader.read(symbol);
}

DailyBar* TradingDays::room(int count)
{
    if (m_days.size() < size_t(count))
        m_days.resize(size_t(count));
    return m_days.data();
}

void DayColumns::reserve(unsigned columns, int count)
{
    const size_t room = size_t(count) + kPad;
    for (const auto& [bit, column] : {std::pair{Open, &open}, {High, &high}, {Low, &low}, {Close, &close}})
        if ((columns & bit) != 0 && column->size() < room)
            column->resize(room);
    if ((columns & Date) != 0 && date.size() < room)
        date.resize(room);
}

void DayColumns::setSize(unsigned columns, int count)
{
    reserve(columns, count);
    size = count;
    for (const auto& [bit, column] : {std::pair{Open, &open}, {High, &high}, {Low, &low}, {Close, &close}})
        if ((columns & bit) != 0)
            std::fill_n(column->begin() + count, kPad, 0.0f);
    if ((columns & Date) != 0)
        std::fill_n(date.begin() + count, kPad, 0);
}

void DayColumns::assign(const DailyBar* days, int count)
{
    reserve(All, count);
    pricesFinite = true;
    for (int d = 0; d < count; ++d) {
        open[size_t(d)] = days[d].Open;
        high[size_t(d)] = days[d].High;
        low[size_t(d)] = days[d].Low;
        close[size_t(d)] = days[d].Close;
        date[size_t(d)] = days[d].Date;
        pricesFinite = pricesFinite && std::isfinite(days[d].Open) && std::isfinite(days[d].High);
    }
    latestVolume = count > 0 ? days[0].Volume : 0;
    setSize(All, count);
}

void TradingDays::assign(const QVector<DailyBar>& newestFirst)
{
    m_olderSlot = -1;
    const int count = int(newestFirst.size());
    DailyBar* to = room(count);
    int kept = 0;
    const int oldest = count - 1;
    for (int k = 0; k < count; ++k) {
        if (newestFirst[k].Close == 0 && k < oldest)
            continue;
        to[kept++] = newestFirst[k];
    }
    m_size = kept;
}

TradingDays::Load TradingDays::loadNewest(const QString& symbol, const QString& dataFolder, int days)
{
    const StoreResult result = readFile(symbol, dataFolder);
    const int count = m_reader.slotCount();
    if ((result.code() != StoreCode::Ok && result.code() != StoreCode::Kept)
        || (count > 0 && checkSlots(m_reader.slotBytes(), count, NoCopy{}) < 0)) {
        // A file that cannot be used is rare: load() reads it again and words why.
        return load(symbol, dataFolder);
    }
    room(count);
    m_olderSlot = count - 1;
    keepNewest(days);
    return Load::Loaded;
}

void TradingDays::keepNewest(int days)
{
    DailyBar* to = m_days.data();
    for (; m_size < days && m_olderSlot >= 0; --m_olderSlot) {
        const DailyBar b = m_reader.slotAt(m_olderSlot);
        if (b.Close != 0 || m_olderSlot == 0)
            to[m_size++] = b;
    }
}

bool isSkippedToolSymbol(const QString& symbol)
{
    return symbol.size() > 4 || symbol.contains(u'+');
}
