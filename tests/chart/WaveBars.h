#pragma once

#include "Dates.h"
#include "TestBars.h"

#include <cmath>
#include <vector>

// 300 weekdays up to Friday 12 March 2004: a gentle wave around 50, rising slowly, with
// a holiday every 23rd slot.
inline std::vector<DailyBar> waveBars()
{
    std::vector<DailyBar> bars;
    for (int k = 299; k >= 0; --k) {
        if (k % 23 == 11)
            continue;
        const float mid = 50 + 3 * std::sin(k / 9.0f) - 0.01f * k;
        bars.push_back(makeBar(AddWeekdaysJulian(20040312, -k), mid - 0.2f, mid + 0.6f, mid - 0.6f, mid + 0.2f,
                               1000 + k));
    }
    return bars;
}

