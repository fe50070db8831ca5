#pragma once

#include "BarPeriods.h"
#include "DailyBar.h"

#include <QString>
#include <QVector>

// The bars a chart of `symbol` in `period` holds, newest first with empty slots kept,
// read without any question to the user: for the command line. False, with the reason,
// when the symbol has no price file, the file cannot be read or holds no trading day.
bool chartBarsOf(const QString& symbol, BarPeriod period, QVector<DailyBar>& bars, QString& why);
