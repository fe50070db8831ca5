#pragma once

#include "MainMDI.h"
#include "NetChart.h"

#include <QCoreApplication>

#include <memory>

// The main window, 1000 x 700, activated and shown, with the chart window as its chart
// factory. The first activation sets the moving average on the current chart, which
// would open a chart; the factory comes after it.
inline std::unique_ptr<MainMDI> mainWindowWithCharts()
{
    auto window = std::make_unique<MainMDI>();
    window->resize(1000, 700);
    window->firstActivation();
    window->show();
    QCoreApplication::processEvents();
    window->setChartFactory(netChartFactory());
    return window;
}
