/*
 * Builds the sector density map window and feeds it points. The constructor lays out four
 * SurfaceWidget pictures in a two-column grid, each with its user scale from kScales, and adds
 * captions, the totals label and three buttons wired to redraw, clearData and saveData. Points go
 * into the DensityGrid through AddPoint. RedrawPoints paints each cell whose colour is not 0 over
 * what the picture already shows, then recomputes the totals that redraw writes into Label1.
 * clearData empties the grid and erases the pictures before redrawing, and saveData adds random
 * test points, with the window property testPoints following the grid's count.
 */
#include "ScatterChart.h"

#include "Format.h"
#include "SurfaceWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <random>

namespace {

// x from left to right and y from top to bottom of each picture.
struct Scale {
    double left, right, top, bottom;
};
// One scale per picture, in picture order; picture 0 runs from 18 on the left to 1.5 on the right,
// so its x axis is reversed.
constexpr Scale kScales[DensityGrid::kPictures] = {
    {18, 1.5, 60, -30}, {-18, 18, 60, -30}, {-18, 18, 60, -30}, {-100, 100, 60, -30}};

} // namespace

ScatterChart::ScatterChart(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName("ScatterChart");
    setWindowTitle(QStringLiteral("Sector Strength ....Density Map"));
    auto* grid = new QGridLayout(this);
    for (int pic = 0; pic < DensityGrid::kPictures; ++pic) {
        auto* picture = new SurfaceWidget(this);
        picture->setObjectName(QStringLiteral("ScatterPic%1").arg(pic));
        picture->setMinimumSize(240, 160);
        picture->resize(240, 160);
        DrawingSurface& s = picture->surface();
        s.resize(240, 160);
        s.setBackColor(0);
        const Scale& sc = kScales[pic];
        // Width and height are passed as differences and keep their signs: picture 0 gets -16.5
        // across, and every picture gets -90 down.
        s.setUserScale(sc.left, sc.top, sc.right - sc.left, sc.bottom - sc.top);
        s.cls();
        m_pictures[pic] = picture;
        // Each picture takes an even row with its caption in the row below, two pictures to a row
        // pair: picture 2 goes to row 2, column 0, and its caption to row 3, which leaves rows 4
        // and 5 for the legends and controls.
        grid->addWidget(picture, pic / 2 * 2, pic % 2);
        grid->addWidget(new QLabel(QStringLiteral("-18 days"), this), pic / 2 * 2 + 1, pic % 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Shorts +       50%       Longs +"), this), 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("Shorts -      -20%       Longs -"), this), 4, 1);
    m_label1 = new QLabel(this);
    m_label1->setObjectName("Label1");
    grid->addWidget(m_label1, 5, 0);
    auto* buttons = new QHBoxLayout;
    // Creates a named button in the bottom row and connects its click to a member slot of this
    // window.
    const auto button = [this, buttons](const char* name, const QString& text, void (ScatterChart::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button("cmdClear", QStringLiteral("Clear Data"), &ScatterChart::clearData);
    button("cmdRedraw", QStringLiteral("Redraw"), &ScatterChart::redraw);
    button("Command1", QStringLiteral("Save Data"), &ScatterChart::saveData);
    grid->addLayout(buttons, 5, 1);
    // Starts testPoints at 0, so the property exists before any point is added.
    setProperty("testPoints", 0);
}

void ScatterChart::AddPoint(int tPic, int x, int y)
{
    m_grid.AddPoint(tPic, x, y);
    // Only a point on picture 0 refreshes testPoints from the grid's count.
    if (tPic == 0)
        setProperty("testPoints", m_grid.testPoints());
}

void ScatterChart::RedrawPoints()
{
    for (int x = -DensityGrid::kLimit; x <= DensityGrid::kLimit; ++x) {
        for (int y = -DensityGrid::kLimit; y <= DensityGrid::kLimit; ++y) {
            for (int pic = 0; pic < DensityGrid::kPictures; ++pic) {
                const ColorValue colour = CalcScatterColor(m_grid.count(pic, x, y), m_grid.maximum(pic));
                // A cell whose colour comes out 0, the background colour, is skipped. Each drawn
                // cell is a box 0.8 units wide centred on its whole-number x and y, which leaves a
                // gap between neighbours.
                if (colour != 0)
                    m_pictures[pic]->surface().fillBox(x - 0.4, y - 0.4, x + 0.4, y + 0.4, colour);
            }
        }
    }
    // Totals are recomputed from the grid's counts after painting, so redraw reads them fresh.
    m_totals = densityTotals(m_grid);
}

void ScatterChart::redraw()
{
    RedrawPoints();
    // Each figure ends in CR LF, so Longs and Shorts stand on two lines of the label.
    const QString longs = QStringLiteral("Longs ") + singleText(m_totals.Longs) + QStringLiteral("\r\n");
    m_label1->setText(longs + QStringLiteral("Shorts ") + singleText(m_totals.Shorts) + QStringLiteral("\r\n"));
}

void ScatterChart::clearData()
{
    m_grid.clear();
    // The pictures are erased and refreshed here because RedrawPoints paints over whatever is
    // already there and never erases.
    for (SurfaceWidget* picture : m_pictures) {
        picture->surface().cls();
        picture->surface().refresh();
    }
    redraw();
}

void ScatterChart::saveData()
{
    // A single generator, seeded once per program run and shared by every window's saveData.
    static std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    m_grid.addTestPoints([&] { return uniform(random); });
    setProperty("testPoints", m_grid.testPoints());
}
