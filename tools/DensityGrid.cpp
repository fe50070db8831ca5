/*
 * Keeps each picture's cell counts in one flat vector, with a running maximum per picture that
 * colouring is measured against. CalcScatterColor turns a count and that maximum into a colour
 * band, and densityTotals adds up picture 2 on each side of x = 0.
 */
#include "DensityGrid.h"

#include "Format.h"

#include <algorithm>
#include <cmath>

DensityGrid::DensityGrid() : m_counts(kPictures * kSide * kSide, 0)
{
    // A fresh picture's maximum is 2, not 0, so a picture's first point gives p = round(1 / 2 *
    // 100) = 50. That is not above 50, so the cell draws blue rather than white.
    std::fill(std::begin(m_max), std::end(m_max), kInitialMax);
}

void DensityGrid::AddPoint(int pic, int x, int y)
{
    if (pic < 0 || pic >= kPictures)
        return;
    x = std::clamp(x, -kLimit, kLimit);
    y = std::clamp(y, -kLimit, kLimit);
    // Cells lie at (pic * 201 + x + 100) * 201 + y + 100. For example, picture 1 at x = 0, y = 0
    // is (301) * 201 + 100 = 60601.
    const qint32 now = ++m_counts[index(pic, x, y)];
    if (now > m_max[pic])
        m_max[pic] = now;
    if (pic == 0)
        ++m_testPoints;
}

void DensityGrid::ClearAllPoints(int pic)
{
    if (pic < 0 || pic >= kPictures)
        return;
    // A picture's cells are contiguous from index(pic, -100, -100) = pic * 201 * 201, so one fill
    // of kSide * kSide clears them. The test point count is left as it is.
    std::fill(m_counts.begin() + index(pic, -kLimit, -kLimit), m_counts.begin() + index(pic, -kLimit, -kLimit) + kSide * kSide, 0);
}

void DensityGrid::clear()
{
    for (int pic = 0; pic < kPictures; ++pic) {
        ClearAllPoints(pic);
        m_max[pic] = kInitialMax;
    }
}

void DensityGrid::addTestPoints(const std::function<double()>& uniform, int n)
{
    for (int i = 0; i < n; ++i) {
        const double rx = uniform();
        const double ry = uniform();
        // x runs 1..100 and y runs -99..100 for r in [0, 1), so the clamp in AddPoint never bites.
        AddPoint(0, int(std::floor(rx * 100 + 1)), int(std::floor(ry * 200 - 99)));
    }
}

ColorValue CalcScatterColor(int tVal, int Max)
{
    // For example, a count of 3 against a maximum of 4 gives 75, which is red. A count of 1
    // against 8 gives 12.5, which rounds to 12 (dark blue).
    const double p = Max == 0 ? 0 : roundHalfEven(double(tVal) / Max * 100);
    if (p > 95)
        return qbColor(PaletteIndex::White);
    if (p > 70)
        return rgbValue(255, 0, 0);
    if (p > 50)
        return rgbValue(155, 0, 0);
    if (p > 30)
        return rgbValue(0, 0, 255);
    if (p > 10)
        return rgbValue(0, 0, 200);
    if (p > 0)
        return rgbValue(0, 0, 160);
    // A count that is not 0 can still round to p = 0, for example 1 against 300. It takes the
    // darkest blue.
    if (tVal != 0)
        return rgbValue(0, 0, 120);
    return 0;
}

DensityTotals densityTotals(const DensityGrid& grid)
{
    DensityTotals t;
    for (int x = -DensityGrid::kLimit; x <= DensityGrid::kLimit; ++x)
        for (int y = -DensityGrid::kLimit; y <= DensityGrid::kLimit; ++y)
            (x < 0 ? t.Shorts : t.Longs) += float(grid.count(2, x, y));
    return t;
}
