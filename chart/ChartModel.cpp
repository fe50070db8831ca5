#include "ChartModel.h"


#include <cmath>

namespace {

// Turns the head room of the layout pass (10 % of the range above, 5 % below) into the
// same shares of the log range. False when the prices do not allow a log scale.
bool logHeadRoom(PriceScale& scale)
{
    const double range = (scale.high.toDouble() - scale.low.toDouble()) / 1.15;
    const double high = scale.high.toDouble() - 0.1 * range;
    const double low = scale.low.toDouble() + 0.05 * range;
    if (!(low > 0) || !(high > low))
        return false;
    const double logRange = std::log(high / low);
    scale.high = Fixed4::fromDouble(high * std::exp(0.1 * logRange));
    scale.low = Fixed4::fromDouble(low * std::exp(-0.05 * logRange));
    return scale.low.units > 0;
}

} // namespace

void layoutChart(ChartModel& model, int surfaceHeight, qint32 today)
{
    ChartView& view = model.view;
    clampOffset(view);
    view.rightMargin = rightMarginOf(view);
    if (surfaceHeight < ChartView::kMinRedrawHeight)
        view.height = ChartView::kMinRedrawHeight;
    model.rightEdge = rightEdgeDate(today, view.dayOffset, view.period);
    CalcHighAndLow(view, model.scale, model.volume, model.series(), model.quote.ECN, model.rightEdge);
    model.scale.log = model.logScale && logHeadRoom(model.scale);
    fitScale(view, model.scale);
}

StoreResult loadChartBars(const QString& symbol, QVector<DailyBar>& bars)
{
    StoreResult load = LoadBars(symbol, bars);
    // A file the program grew past the cap is its own data: the newest slots are shown.
    if (load && bars.size() > ChartModel::kMaxBars)
        bars.resize(ChartModel::kMaxBars);
    return load;
}
