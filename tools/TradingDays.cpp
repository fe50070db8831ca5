#include "TradingDays.h"

#include "PriceFile.h"

#include <QDir>

TradingDays::Load TradingDays::load(const QString& symbol)
{
    m_days.clear();
    m_error.clear();
    QVector<DailyBar> fileBars;
    const StoreResult result = LoadBars(symbol, fileBars);
    switch (result.code()) {
    case StoreCode::Ok:
    case StoreCode::Kept:
        if (const StoreResult checked = checkBars(result.file().isEmpty() ? PriceFileName(symbol) : result.file(), fileBars);
            !checked) {
            m_error = checked.message();
            return Load::ReadError;
        }
        assign(fileBars);
        return Load::Loaded;
    case StoreCode::NotFound:
        return Load::NoFile;
    default:
        m_error = result.code() == StoreCode::IoError
            ? QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(result.file()))
            : result.message();
        return Load::ReadError;
    }
}

void TradingDays::assign(const QVector<DailyBar>& newestFirst)
{
    m_days.clear();
    m_days.reserve(newestFirst.size());
    const qsizetype oldest = newestFirst.size() - 1;
    for (qsizetype k = 0; k < newestFirst.size(); ++k) {
        if (newestFirst[k].Close == 0 && k < oldest)
            continue;
        m_days.append(newestFirst[k]);
    }
}

bool isSkippedToolSymbol(const QString& symbol)
{
    return symbol.size() > 4 || symbol.contains(u'+');
}
