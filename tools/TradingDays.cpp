#include "TradingDays.h"

#include "AppFolders.h"
#include "PriceFile.h"

#include <QDir>
#include <QtEndian>

#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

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
// month yyyymm00 `base` (those up to a date found valid in it), and days 1 to 28 of
// the month before it, `previous` (`base` itself when it has none).
struct KnownMonth {
    qint32 base = 0;
    quint32 days = 0;
    qint32 previous = 0;
};

constexpr qint32 kFirstMonth = 10000100;  // the earliest month of a valid date, yyyymm00

// The month yyyymm00 before `base`; `base` itself before January of the year 1000.
qint32 monthBefore(qint32 base)
{
    if (base / 100 % 100 != 1)
        return base - 100;
    return base > kFirstMonth ? base - 10000 + 1100 : base;
}

// The known month of `date` when it is a valid day (its days up to `date`); `days` 0
// when it is not.
[[gnu::noinline, gnu::cold]] KnownMonth monthOf(qint32 date)
{
    if (!isValidBarDate(date))
        return {};
    const qint32 base = date / 100 * 100;
    return {base, quint32(date - base), monthBefore(base)};
}

} // namespace

TradingDays::Load TradingDays::load(const QString& symbol, const QString& dataFolder)
{
    m_olderSlot = -1;
    m_size = 0;
    m_error.clear();
    if (m_reader.dataFolder() != dataFolder)
        m_reader.setDataFolder(dataFolder);
    const StoreResult result = m_reader.read(symbol);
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

    // One pass, newest slot first: each slot is checked by the rules of checkBars()
    // and kept unless its close is empty (the oldest slot is always kept). The checks of
    // a slot are folded into one test: a sound file takes no branch but the loop's own,
    // and a date is taken apart only when its month changes.
    const int count = m_reader.slotCount();
    DailyBar* const to = room(count);
    const char* const slot0 = count > 0 ? m_reader.slotBytes(0) : nullptr;
    int kept = 0;
    qint32 newer = std::numeric_limits<qint32>::max();
    // Before the first date only the first days of the first month a date may have.
    KnownMonth known{0, 0, kFirstMonth};
    bool damaged = false;
    for (int k = count - 1; k >= 0; --k) {
        const char* const slot = slot0 + qsizetype(k) * kDailyBarSize;
        const qint32 date = field<qint32>(slot, offsetof(DailyBar, Date));
        const qint32 status = field<qint32>(slot, offsetof(DailyBar, Status));
        if (date != 0 || status != qToUnderlying(BarStatus::Empty)) {
            // A date older than a valid one of its month is valid, and so is a day up to
            // the 28th of the month before; the order is checked below.
            if (quint32(date) - quint32(known.base) - 1u >= known.days) {
                if (quint32(date) - quint32(known.previous) - 1u < 28u) {
                    known = {known.previous, quint32(date - known.previous), monthBefore(known.previous)};
                } else {
                    known = monthOf(date);
                    if (known.days == 0) {
                        damaged = true;
                        break;
                    }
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
            if (bad) {
                damaged = true;
                break;
            }
            newer = date;
        }
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(static_cast<void*>(to + kept), slot, kDailyBarSize);
        else
            to[kept] = decodeBar(slot);
        // A close of 0 (or -0) leaves the slot to be overwritten by the next one.
        kept += int((field<quint32>(slot, offsetof(DailyBar, Close)) & 0x7fffffffu) != 0);
    }
    // The oldest slot is kept even when its close is empty.
    if (!damaged && count > 0 && (field<quint32>(slot0, offsetof(DailyBar, Close)) & 0x7fffffffu) == 0)
        ++kept;
    if (damaged) {
        // checkBars() words the fault, from the same slots.
        static_cast<void>(m_reader.load(symbol, m_fileBars));
        m_error = checkBars(m_reader.path(), m_fileBars).message();
        m_fileBars.clear();
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 changed while it was read").arg(QDir::toNativeSeparators(m_reader.path()));
        return Load::ReadError;
    }
    m_size = kept;
    return Load::Loaded;
}

DailyBar* TradingDays::room(int count)
{
    if (m_days.size() < size_t(count))
        m_days.resize(size_t(count));
    return m_days.data();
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

namespace {

// The last day of the month of the valid date `date`, as yyyymmdd.
qint32 monthEnd(qint32 date)
{
    static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return date - date % 100 + kLength[month - 1] + (month == 2 && leap ? 1 : 0);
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

// True when each of the `count` slots from `slot0` passes the rules load() checks them
// by (checkBars()'s): every slot but an empty one holds a real date after the dates of
// the slots before it, a stored status and prices that are finite numbers. In file
// order over the bytes, nothing copied.
bool soundSlots(const char* slot0, int count)
{
    // Every word of every slot finite (the usual file: dates, statuses and the zeros of
    // the spare fields are) leaves only the dates and statuses to look at.
    const bool allFinite = noWordNotFinite(slot0, qsizetype(count) * kDailyBarSize);
    quint32 prices = 0;
    qint32 older = std::numeric_limits<qint32>::min();        // the date of the last bar passed
    qint32 olderMonthEnd = std::numeric_limits<qint32>::min();  // the last day of its month
    constexpr auto kStatusOffset = offsetof(DailyBar, Status);
    constexpr auto kLastStatus = quint32(qToUnderlying(BarStatus::Provisional));
    for (int k = 0; k < count; ++k) {
        const char* p = slot0 + qsizetype(k) * kDailyBarSize;
        const qint32 date = qFromLittleEndian<qint32>(p);
        const qint32 status = qFromLittleEndian<qint32>(p + kStatusOffset);
        if (allFinite && k + 1 < count) {
            // Two bars of the month just passed, the later after the earlier, both with a
            // stored status, pass at once: the usual pair, tested without a branch each.
            const qint32 date2 = qFromLittleEndian<qint32>(p + kDailyBarSize);
            const qint32 status2 = qFromLittleEndian<qint32>(p + kDailyBarSize + kStatusOffset);
            if ((date > older) & (date2 > date) & (date2 <= olderMonthEnd) & (quint32(status) <= kLastStatus)
                & (quint32(status2) <= kLastStatus)) {
                older = date2;
                ++k;
                continue;
            }
        }
        if (date == 0 && status == qToUnderlying(BarStatus::Empty))
            continue;
        // A later day of the month just passed needs no calendar.
        if (!(date > older && date <= olderMonthEnd)) {
            if (!(date > older) || !isValidBarDate(date))
                return false;
            olderMonthEnd = monthEnd(date);
        }
        if (quint32(status) > kLastStatus)
            return false;
        if (!allFinite)
            for (size_t field = offsetof(DailyBar, Open); field <= offsetof(DailyBar, Volume); field += sizeof(float))
                prices |= (qFromLittleEndian<quint32>(p + field) & kExponent) + kExponentLow;
        older = date;
    }
    return (prices & kCarry) == 0;
}

} // namespace

TradingDays::Load TradingDays::loadNewest(const QString& symbol, const QString& dataFolder, int days)
{
    m_olderSlot = -1;
    m_size = 0;
    m_error.clear();
    if (m_reader.dataFolder() != dataFolder)
        m_reader.setDataFolder(dataFolder);
    const StoreResult result = m_reader.read(symbol);
    const int count = m_reader.slotCount();
    if ((result.code() != StoreCode::Ok && result.code() != StoreCode::Kept)
        || (count > 0 && !soundSlots(m_reader.slotBytes(), count))) {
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
