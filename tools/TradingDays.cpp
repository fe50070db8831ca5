#include "TradingDays.h"

#include "AppFolders.h"
#include "PriceFile.h"

#include <QDir>

TradingDays::Load TradingDays::load(const QString& symbol)
{
    return load(symbol, appFolders().data);
}

TradingDays::Load TradingDays::load(const QString& symbol, const QString& dataFolder)
{
    m_days.clear();
    m_error.clear();
    if (m_reader.dataFolder() != dataFolder)
        m_reader.setDataFolder(dataFolder);
    const StoreResult result = m_reader.load(symbol, m_fileBars);
    switch (result.code()) {
    case StoreCode::Ok:
    case StoreCode::Kept:
        if (const StoreResult checked = checkBars(m_reader.path(), m_fileBars); !checked) {
            m_error = checked.message();
            return Load::ReadError;
        }
        assign(m_fileBars);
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
    const qsizetype count = newestFirst.size();
    m_days.resize(count);  // keeps the capacity from file to file
    DailyBar* to = m_days.data();
    qsizetype kept = 0;
    const qsizetype oldest = count - 1;
    for (qsizetype k = 0; k < count; ++k) {
        if (newestFirst[k].Close == 0 && k < oldest)
            continue;
        to[kept++] = newestFirst[k];
    }
    m_days.resize(kept);
}

bool isSkippedToolSymbol(const QString& symbol)
{
    return symbol.size() > 4 || symbol.contains(u'+');
}
