#include "TradingDays.h"

#include "AppFolders.h"
#include "ListPool.h"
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

#if defined(__x86_64__)
// Four slots as the check reads them: the 144 bytes from the oldest, nine times four
// words (word 9j + f is field f of slot j, slot 3 the newest), and their dates and
// closes, oldest first.
struct Block {
    __m128i words[9];
    __m128i dates;
    __m128 closes;
};

using Lanes = qint32 __attribute__((vector_size(16)));

// Lane j of the j-th of `a`, `b`, `c` and `d`: blends only, no lane moves.
[[gnu::always_inline]] inline __m128i diagonal(__m128i a, __m128i b, __m128i c, __m128i d)
{
    const Lanes ab = __builtin_shufflevector(Lanes(a), Lanes(b), 0, 5, 2, 3);
    const Lanes cd = __builtin_shufflevector(Lanes(c), Lanes(d), 0, 1, 2, 7);
    return __m128i(__builtin_shufflevector(ab, cd, 0, 1, 6, 7));
}

// The lanes of `v` in the order `i`, `j`, `k`, `l`.
template <int I, int J, int K, int L>
[[gnu::always_inline]] inline __m128 lanes(__m128i v)
{
    return __m128(__builtin_shufflevector(Lanes(v), Lanes(v), I, J, K, L));
}
#endif

// Where checkSlots() puts the slots it keeps: nowhere, ...
struct NoCopy {
    static constexpr bool kCopies = false;
    void put(int, const char*) const {}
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
    void put4(int at, const char* newest, const Block&) const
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
    // Four days at once, newest first from day `at`.
    [[gnu::always_inline]] void put4(int at, const char*, const Block& b) const
    {
        const __m128i* const w = b.words;
        // Opens are words 28, 1, 10, 19 of the diagonal (slots 3, 0, 1, 2), highs 20, 29,
        // 2, 11 and lows 12, 21, 30, 3.
        if constexpr ((Columns & DayColumns::Open) != 0)
            _mm_storeu_ps(open + at, lanes<0, 3, 2, 1>(diagonal(w[7], w[0], w[2], w[4])));
        if constexpr ((Columns & DayColumns::High) != 0)
            _mm_storeu_ps(high + at, lanes<1, 0, 3, 2>(diagonal(w[5], w[7], w[0], w[2])));
        if constexpr ((Columns & DayColumns::Low) != 0)
            _mm_storeu_ps(low + at, lanes<2, 1, 0, 3>(diagonal(w[3], w[5], w[7], w[0])));
        if constexpr ((Columns & DayColumns::Close) != 0)
            _mm_storeu_ps(close + at, lanes<3, 2, 1, 0>(_mm_castps_si128(b.closes)));
        if constexpr ((Columns & DayColumns::Date) != 0)
            _mm_storeu_ps(reinterpret_cast<float*>(date + at), lanes<3, 2, 1, 0>(b.dates));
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
template <typename Sink>
[[gnu::always_inline]] inline int checkSlotsIn(const char* const slot0, const int count, const Sink sink)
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
            const quint64 fields = ((field<quint64>(slot, offsetof(DailyBar, Open)) & kExponents) + kCarry)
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
    // Four slots at a time, as the loop below takes them one by one. Usual slots, all in
    // the known month or the one before, older than the last date and each other, with
    // a stored status, a close and finite prices, are put four at once; a block that
    // also has empty slots or slots without a close is put slot by slot; any other goes
    // through take(). The blocks start on a 16-byte boundary when the slots are 4-byte
    // aligned; the newest slots before the first block are taken one by one.
    if constexpr (std::endian::native == std::endian::little) {
        const int phase = int((0u - (quintptr(slot0) >> 2)) & 3u);  // a block's oldest slot, mod 4
        for (; k >= 3 && ((k - 3 - phase) & 3) != 0; --k)
            if (!take(slot0 + qsizetype(k) * kDailyBarSize))
                return -1;
        const __m128i sign = _mm_set1_epi32(qint32(0x80000000u));
        const __m128i statuses = _mm_set1_epi32(qint32(BarStatus::Provisional) ^ qint32(0x80000000u));
        // The known month as lane tests: (date - first) ^ sign < days ^ sign, unsigned
        // comparisons as signed ones with the top bit flipped.
        __m128i monthFirst, monthDays, previousFirst, previousDays;
        const auto setMonths = [&] {
            monthFirst = _mm_set1_epi32(qint32(quint32(known.base) + 1u + 0x80000000u));
            monthDays = _mm_set1_epi32(qint32(known.days ^ 0x80000000u));
            previousFirst = _mm_set1_epi32(qint32(quint32(known.previous) + 1u + 0x80000000u));
            previousDays = _mm_set1_epi32(qint32(known.previousDays ^ 0x80000000u));
        };
        setMonths();
        // The last date in lane 3.
        __m128i newerLane = _mm_slli_si128(_mm_cvtsi32_si128(newer), 12);
        for (; k >= 3; k -= 4) {
            const char* const oldest = slot0 + qsizetype(k - 3) * kDailyBarSize;
            const auto* const from = reinterpret_cast<const __m128i*>(oldest);
            Block b{{_mm_loadu_si128(from), _mm_loadu_si128(from + 1), _mm_loadu_si128(from + 2),
                     _mm_loadu_si128(from + 3), _mm_loadu_si128(from + 4), _mm_loadu_si128(from + 5),
                     _mm_loadu_si128(from + 6), _mm_loadu_si128(from + 7), _mm_loadu_si128(from + 8)},
                    {},
                    {}};
            const __m128i* const w = b.words;
            b.dates = diagonal(w[0], w[2], w[4], w[6]);
            b.closes = _mm_castsi128_ps(diagonal(w[1], w[3], w[5], w[7]));
            // Statuses of slots 2, 3, 0 and 1.
            const __m128i stats = diagonal(w[6], w[8], w[1], w[3]);
            // A sum of finite numbers is finite or overflows; one with a price that is not
            // is not. The dates, statuses and zero spare fields are finite numbers too.
            const __m128 sum = _mm_add_ps(
                _mm_add_ps(_mm_add_ps(_mm_castsi128_ps(w[0]), _mm_castsi128_ps(w[1])),
                           _mm_add_ps(_mm_castsi128_ps(w[2]), _mm_castsi128_ps(w[3]))),
                _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_castsi128_ps(w[4]), _mm_castsi128_ps(w[5])),
                                      _mm_add_ps(_mm_castsi128_ps(w[6]), _mm_castsi128_ps(w[7]))),
                           _mm_castsi128_ps(w[8])));
            const __m128 difference = _mm_sub_ps(sum, sum);  // 0, or NaN when not finite
            const __m128i finite = _mm_castps_si128(_mm_cmpord_ps(difference, difference));
            const __m128i date = b.dates;
            const __m128i inMonth = _mm_cmplt_epi32(_mm_sub_epi32(date, monthFirst), monthDays);
            const __m128i inPrevious = _mm_cmplt_epi32(_mm_sub_epi32(date, previousFirst), previousDays);
            // Each date under the one after it (the newest under the last date).
            const __m128i after = _mm_or_si128(_mm_srli_si128(date, 4), newerLane);
            const __m128i ordered = _mm_cmplt_epi32(date, after);
            const __m128i notStored = _mm_cmpgt_epi32(_mm_xor_si128(stats, sign), statuses);
            const __m128i noClose = _mm_castps_si128(_mm_cmpeq_ps(b.closes, _mm_setzero_ps()));  // 0 and -0
            const __m128i good = _mm_andnot_si128(_mm_or_si128(notStored, noClose),
                                                  _mm_and_si128(_mm_and_si128(ordered, finite),
                                                                _mm_or_si128(inMonth, inPrevious)));
            if (_mm_movemask_ps(_mm_castsi128_ps(good)) != 15) [[unlikely]] {
                newer = _mm_cvtsi128_si32(_mm_srli_si128(newerLane, 12));
                // Empty slots and slots without a close among usual ones, as take() would
                // take them: an empty slot is passed over, and a slot without a close is
                // put where the next one will be.
                const int lastDate = newer;
                int empty = 0;
                bool ordered = true;
                for (int j = 3; j >= 0; --j) {
                    const char* const slot = oldest + qsizetype(j) * kDailyBarSize;
                    const qint32 d = field<qint32>(slot, offsetof(DailyBar, Date));
                    const bool e = (d | field<qint32>(slot, offsetof(DailyBar, Status))) == 0;
                    empty |= int(e) << j;
                    ordered &= e || d < newer;
                    newer = e ? newer : d;
                }
                const int usual = _mm_movemask_ps(
                    _mm_castsi128_ps(_mm_andnot_si128(notStored, _mm_and_si128(finite, _mm_or_si128(inMonth, inPrevious)))));
                if (ordered && (usual | empty) == 15 && _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(notStored, finite))) == 15) {
                    if constexpr (Compact) {
                        const int closed = _mm_movemask_ps(_mm_castsi128_ps(noClose)) ^ 15;
                        for (int j = 3; j >= 0; --j) {
                            sink.put(kept, oldest + qsizetype(j) * kDailyBarSize);
                            kept += (closed >> j) & 1;
                        }
                    }
                    // The oldest date in the month before: that month is the known one now.
                    if (quint32(newer) - quint32(known.base) - 1u >= known.days
                        && quint32(newer) - quint32(known.previous) - 1u < known.previousDays) {
                        known = knownMonth(known.previous, quint32(newer - known.previous));
                        setMonths();
                    }
                    newerLane = _mm_slli_si128(_mm_cvtsi32_si128(newer), 12);
                    continue;
                }
                newer = lastDate;
                for (int j = 3; j >= 0; --j)
                    if (!take(oldest + qsizetype(j) * kDailyBarSize))
                        return -1;
                setMonths();
                newerLane = _mm_slli_si128(_mm_cvtsi32_si128(newer), 12);
                continue;
            }
            if constexpr (Compact) {
                sink.put4(kept, oldest + 3 * kDailyBarSize, b);
                kept += 4;
            }
            newerLane = _mm_slli_si128(date, 12);
            // The oldest of the four in the month before: that month is the known one now.
            if ((_mm_movemask_ps(_mm_castsi128_ps(inMonth)) & 1) == 0) {
                known = knownMonth(known.previous, quint32(_mm_cvtsi128_si32(date) - known.previous));
                setMonths();
            }
        }
        newer = _mm_cvtsi128_si32(_mm_srli_si128(newerLane, 12));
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

// checkSlotsIn() for the processor at hand: on x86-64 with AVX2 when it has it.
#if defined(__x86_64__) && defined(__GNUC__)
template <typename Sink>
__attribute__((target("avx2"))) int checkSlotsAvx2(const char* const slot0, const int count, const Sink sink)
{
    return checkSlotsIn(slot0, count, sink);
}
#endif

template <typename Sink>
int checkSlots(const char* const slot0, const int count, const Sink sink)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (wideVectors())
        return checkSlotsAvx2(slot0, count, sink);
#endif
    return checkSlotsIn(slot0, count, sink);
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
