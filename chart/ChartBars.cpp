#include "ChartBars.h"

#include "PriceFile.h"

#include <algorithm>

bool chartBarsOf(const QString& symbol, BarPeriod period, QVector<DailyBar>& bars, QString& why)
{
    QVector<DailyBar> days;
    const BarLoad load = LoadBars(symbol, days);
    switch (load.status) {
    case BarLoad::Status::Loaded: break;
    case BarLoad::Status::NoFile: why = QStringLiteral("%1 has no price file").arg(symbol); return false;
    default: why = QStringLiteral("%1 could not be read").arg(load.path.isEmpty() ? symbol : load.path); return false;
    }
    if (std::all_of(days.begin(), days.end(), [](const DailyBar& d) { return d.isEmpty(); })) {
        why = QStringLiteral("%1 has no stored day").arg(symbol);
        return false;
    }
    aggregateBars(days, period, bars);
    return true;
}
