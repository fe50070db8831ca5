#include "ChartModel.h"

#include "Dialogs.h"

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
    StoreResult load = LoadBars(symbol, bars, ChartModel::kMaxBars);
    if (load.code() == StoreCode::TooLarge) {
        const QString text = symbol + QStringLiteral(".std file is corupt\r\nDelete this file");
        if (dialogs().ask(text, QString(), MessageButtons::OkCancel, MessageIcon::Exclamation) == Answer::Ok) {
            if (const StoreResult deleted = DeleteSymbolData(symbol); !deleted)
                dialogs().message(deleted.message(), QString(), MessageIcon::Exclamation);
        }
    }
    return load;
}
