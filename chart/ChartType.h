#pragma once

// How a chart draws its prices; the values are the menu's SetChartType arguments.
enum class ChartType {
    Bars = 0,
    Candles = 1,
    Line = 2,  // the closes joined
};
