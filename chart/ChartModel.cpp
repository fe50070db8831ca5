#include "ChartModel.h"


void layoutChart(ChartModel& model, int surfaceHeight, qint32 today)
{
    ChartView& view = model.view;
    clampOffset(view);
    view.rightMargin = rightMarginOf(view);
    if (surfaceHeight < ChartView::kMinRedrawHeight)
        view.height = ChartView::kMinRedrawHeight;
    model.rightEdge = rightEdgeDate(today, view.dayOffset);
    CalcHighAndLow(view, model.scale, model.volume, model.series(), model.quote.ECN, model.rightEdge);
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
