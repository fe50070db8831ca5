#include "TradingDays.h"

#include "AppFolders.h"
#include "PriceFile.h"

#include <QDir>

#include <bit>
#include <limits>

TradingDays::Load TradingDays::load(const QString& symbol)
{
    return load(symbol, appFolders().data);
}

namespace {

// A price slot's value that is not a finite number: all exponent bits set.
bool notFinite(float v)
{
    return (std::bit_cast<quint32>(v) & 0x7f800000u) == 0x7f800000u;
}

} // namespace

TradingDays::Load TradingDays::load(const QString& symbol, const QString& dataFolder)
{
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
    // and kept unless its close is empty (the oldest slot is always kept).
    const int count = m_reader.slotCount();
    DailyBar* to = room(count);
    int kept = 0;
    qint32 newer = std::numeric_limits<qint32>::max();
    qint32 checkedMonth = -1;  // yyyymm of the last date found valid, and its length
    int monthLength = 0;
    bool damaged = false;
    for (int k = count - 1; k >= 0; --k) {
        const DailyBar b = m_reader.slotAt(k);
        if (b.Date != 0 || b.Status != BarStatus::Empty) {
            const qint32 month = b.Date / 100;
            const int day = b.Date - month * 100;
            bool dated = false;
            if (month == checkedMonth) {
                dated = day >= 1 && day <= monthLength;
            } else if (isValidBarDate(b.Date)) {
                dated = true;
                checkedMonth = month;
                monthLength = 0;
                for (int last = 31; last >= 28 && monthLength == 0; --last)
                    if (isValidBarDate(month * 100 + last))
                        monthLength = last;
            }
            const auto status = qToUnderlying(b.Status);
            if (!(b.Date < newer) || !dated || status < 0 || status > qToUnderlying(BarStatus::Provisional)
                || notFinite(b.Open) || notFinite(b.High) || notFinite(b.Low) || notFinite(b.Close)
                || notFinite(b.Volume)) {
                damaged = true;
                break;
            }
            newer = b.Date;
        }
        if (b.Close != 0 || k == 0)
            to[kept++] = b;
    }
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

bool isSkippedToolSymbol(const QString& symbol)
{
    return symbol.size() > 4 || symbol.contains(u'+');
}
