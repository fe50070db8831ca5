#pragma once

#include "DailyBar.h"

// A daily bar with the given prices, final unless `status` says otherwise.
inline DailyBar makeBar(qint32 date, float open, float high, float low, float close, float volume = 0,
                        BarStatus status = BarStatus::Final)
{
    DailyBar bar;
    bar.Date = date;
    bar.Open = open;
    bar.High = high;
    bar.Low = low;
    bar.Close = close;
    bar.Volume = volume;
    bar.Status = status;
    return bar;
}
