#pragma once

#include "Palette.h"

#include <QVector>

#include <functional>

// The counts behind the sector density map: four pictures, each a grid of whole-number
// cells for x and y from -100 to 100. A point falls on a cell and raises its count; the
// hotter a cell's count against the picture's largest count, the hotter its colour.
class DensityGrid {
public:
    static constexpr int kPictures = 4;
    static constexpr int kLimit = 100;  // x and y run from -kLimit to kLimit
    static constexpr int kSide = 2 * kLimit + 1;
    static constexpr int kInitialMax = 2;

    DensityGrid();

    // Counts a point on picture `pic` (0-3); x and y are first clamped to -100..100.
    // The picture's maximum follows the largest count. Points on picture 0 also raise
    // the count of test points. A picture outside 0-3 counts nothing.
    void AddPoint(int pic, int x, int y);
    // Sets every count of picture `pic` to 0 (its maximum stays).
    void ClearAllPoints(int pic);
    // Every picture emptied and its maximum set back to 2 ("Clear Data").
    void clear();

    int count(int pic, int x, int y) const { return m_counts[index(pic, x, y)]; }
    int maximum(int pic) const { return m_max[pic]; }
    int testPoints() const { return m_testPoints; }

    // 10,000 test points on picture 0 ("Save Data"): x = whole part of (r * 100 + 1),
    // y = whole part of (r * 200 - 99), each r drawn from `uniform`, in [0, 1).
    void addTestPoints(const std::function<double()>& uniform, int n = 10000);

private:
    static int index(int pic, int x, int y) { return (pic * kSide + (x + kLimit)) * kSide + (y + kLimit); }

    QVector<qint32> m_counts;
    qint32 m_max[kPictures];
    int m_testPoints = 0;
};

// The colour of a cell with count `tVal` on a picture whose maximum is `Max`:
// p = round(tVal / Max * 100), halves to even; white above 95, then red (above 70),
// dark red (50), blue (30), dark blues (10, 0), the darkest blue for any other count
// that is not 0, and 0 (not drawn) for an empty cell.
ColorValue CalcScatterColor(int tVal, int Max);

// What a redraw adds up from picture 2: Shorts and Longs start at 1 and take the
// counts left of x = 0 and from x = 0 on.
struct DensityTotals {
    float Longs = 1;
    float Shorts = 1;
};
DensityTotals densityTotals(const DensityGrid& grid);
