#pragma once

#include "DensityGrid.h"

#include <QWidget>

class QLabel;
class SurfaceWidget;

// The sector density map: four pictures (ScatterPic0 to ScatterPic3) that draw the
// counts of a DensityGrid as heat maps on black, the totals label Label1 and the
// buttons "Clear Data" (cmdClear), "Redraw" (cmdRedraw) and "Save Data" (Command1,
// 10,000 test points on picture 0). Nothing is erased before a redraw: cells only grow
// hotter until "Clear Data" empties the counts and erases the pictures. The running count of test points is the window's
// property "testPoints".
class ScatterChart : public QWidget {
    Q_OBJECT
public:
    explicit ScatterChart(QWidget* parent = nullptr);

    DensityGrid& grid() { return m_grid; }
    void AddPoint(int tPic, int x, int y);
    void ClearAllPoints(int tPic) { m_grid.ClearAllPoints(tPic); }
    // Draws every picture's cells and recomputes Longs and Shorts.
    void RedrawPoints();
    SurfaceWidget* picture(int pic) const { return m_pictures[pic]; }
    const DensityTotals& totals() const { return m_totals; }

    // The buttons.
    void redraw();
    void clearData();
    void saveData();

private:
    DensityGrid m_grid;
    DensityTotals m_totals;
    SurfaceWidget* m_pictures[DensityGrid::kPictures] = {};
    QLabel* m_label1 = nullptr;
};
