/*
 * Finds the chart behind an MDI child window, accepting only windows tagged as charts, checking
 * the sub-window first and then its widget.
 */
#include "ChartTarget.h"

#include <QMdiSubWindow>

ChartTarget* chartOf(QMdiSubWindow* window)
{
    if (!window || window->property(kTagProperty).toString() != QLatin1String(kChartTag))
        return nullptr;
    if (auto* chart = dynamic_cast<ChartTarget*>(window))
        return chart;
    return dynamic_cast<ChartTarget*>(window->widget());
}
