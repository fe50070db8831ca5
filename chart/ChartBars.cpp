/*
 * Loads a symbol's daily slots and aggregates them into the requested period for command-line use,
 * turning a missing file, a read error or a file of only empty slots into false with a message in
 * `why`.
 */
#include "ChartBars.h"

#include "PriceFile.h"

#include <algorithm>

bool chartBarsOf(const QString& symbol, BarPeriod period, QVector<DailyBar>& bars, QString& why)
{
    QVector<DailyBar> days;
    if (const StoreResult load = LoadBars(symbol, days); !load) {
        why = load.code() == StoreCode::NotFound ? QStringLiteral("%1 has no price file").arg(symbol) : load.message();
        return false;
    }
    if (std::all_of(days.begin(), days.end(), [](const DailyBar& d) { return d.isEmpty(); })) {
        why = QStringLiteral("%1 has no stored day").arg(symbol);
        return false;
    }
    aggregateBars(days, period, bars);
    return true;
}
