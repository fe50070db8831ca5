#include "TradingDays.h"

#include "PriceFile.h"

#include <QDir>

TradingDays::Load TradingDays::load(const QString& symbol)
{
    m_days.clear();
    m_error.clear();
    QVector<DailyBar> fileBars;
    const BarLoad result = LoadBars(symbol, fileBars);
    switch (result.status) {
    case BarLoad::Status::Loaded:
        assign(fileBars);
        return Load::Loaded;
    case BarLoad::Status::ReadError:
        m_error = QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(result.path));
        return Load::ReadError;
    case BarLoad::Status::NoFile:
    case BarLoad::Status::TooManySlots:
        break;
    }
    return Load::NoFile;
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
