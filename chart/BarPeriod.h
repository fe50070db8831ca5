#pragma once

// How many trading days one bar of a chart covers. A weekly bar holds the trading days
// of one calendar week (Monday to Friday), a monthly bar those of one calendar month.
enum class BarPeriod { Daily, Weekly, Monthly };
