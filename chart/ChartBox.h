#pragma once

// A box on the chart surface in pixels; `right` and `bottom` lie just outside it, as in
// the surface's rectangle routines.
struct ChartBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const ChartBox&, const ChartBox&) = default;
};
