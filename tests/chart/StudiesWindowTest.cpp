#include "ChartColours.h"
#include "ChartFixture.h"
#include "NetChart.h"
#include "WaveBars.h"
#include "SurfaceWidget.h"

#include <QVBoxLayout>
#include <QtTest/QTest>

#include <cmath>

namespace {

constexpr qint32 kFriday = 20040312;
const ColorValue kYellow = qbColor(PaletteIndex::Yellow);

struct Fixtures : ChartEnvironment {
};

// Where the chart now draws a (date, price) point.
QPoint pointOf(const NetChart& chart, qint32 date, float price)
{
    const ChartModel& m = chart.model();
    const int i = JulianWeekdayOffset(date, m.bars.front().Date);
    return {barX(m.view, i), priceY(m.scale, price)};
}

// Whether a yellow pixel lies within one pixel of (x, y) on what the chart shows.
bool yellowNear(const QImage& image, QPoint p)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (image.rect().contains(q) && fromRgb24(image.pixel(q) & 0xFFFFFF) == kYellow)
                return true;
        }
    }
    return false;
}

// A chart of the wave in a window of its own.
class StudiesWindow : public ChartEnvironment {
protected:
    void SetUp() override
    {
        ChartEnvironment::SetUp();
        writePriceFile(QStringLiteral("WAVE"), waveBars());
        m_host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_host.get());
        m_chart = new NetChart(m_host.get());
        layout->addWidget(m_chart);
        m_host->resize(800, 500);
        m_host->show();
        QCoreApplication::processEvents();
        m_chart->StudyAdd();
        m_chart->DrawChart(QStringLiteral("WAVE"));
    }
    void TearDown() override
    {
        m_host.reset();
        ChartEnvironment::TearDown();
    }

    const ChartModel& model() const { return m_chart->model(); }
    SurfaceWidget* pic() const { return m_chart->picChart(); }
    QImage shown() const { return pic()->surface().displayImage(); }
    // The x of the slot `slotsBack` weekdays left of the right edge.
    int slotX(int slotsBack) const { return rightSlotX(model().view) - slotsBack * model().view.barSpacing; }
    std::vector<TrendLine> lines() const
    {
        std::vector<TrendLine> out;
        model().trendLines.forEachLine([&out](const TrendLine& l) { out.push_back(l); });
        return out;
    }

    std::unique_ptr<QWidget> m_host;
    NetChart* m_chart = nullptr;
};

} // namespace

TEST_F(StudiesWindow, DraggingOnThePricePaneStoresALineThatStaysOnItsBars)
{
    // From the slot 60 weekdays back, high in the pane, to the one 30 back, lower down:
    // above the bars, where nothing else is drawn.
    const QPoint from(slotX(60) + 1, 20);
    const QPoint to(slotX(30) - 1, 40);
    QTest::mousePress(pic(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(pic(), QPoint(slotX(45), 30));
    QTest::mouseMove(pic(), to);
    // The rubber band is on the temporary layer only, with its anchor squares.
    EXPECT_TRUE(pic()->surface().hasTemporary());
    EXPECT_TRUE(yellowNear(shown(), QPoint(slotX(30), 40 + 2)));
    EXPECT_FALSE(yellowNear(pic()->surface().persistentImage(), QPoint(slotX(45), 30)));
    QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, to);

    const std::vector<TrendLine> stored = lines();
    ASSERT_EQ(stored.size(), 1u);
    const TrendLine& line = stored.front();
    EXPECT_EQ(line.kind, TrendLineKind::Plain);
    EXPECT_EQ(line.startDate, AddWeekdaysJulian(model().rightEdge, -60));
    EXPECT_EQ(line.stopDate, AddWeekdaysJulian(model().rightEdge, -30));
    EXPECT_EQ(priceY(model().scale, line.startPrice), 20);
    EXPECT_EQ(priceY(model().scale, line.stopPrice), 40);
    EXPECT_LT(line.stopPrice, line.startPrice);
    EXPECT_EQ(model().mouseMode, ChartModel::MouseMode::None);
    EXPECT_FALSE(pic()->surface().hasTemporary());

    // Drawn in yellow through both anchors and on by its own length.
    const auto checkDrawn = [&](const char* when) {
        SCOPED_TRACE(when);
        const QPoint a = pointOf(*m_chart, line.startDate, line.startPrice);
        const QPoint b = pointOf(*m_chart, line.stopDate, line.stopPrice);
        // Lines stop at the price pane's right edge.
        for (double f : {0.0, 0.25, 0.5, 0.75, 1.0, 1.5, 1.9}) {
            SCOPED_TRACE(f);
            const QPoint p = a + (b - a) * f;
            if (p.x() < model().view.plotRight - 1)
                EXPECT_TRUE(yellowNear(shown(), p));
            else
                EXPECT_FALSE(yellowNear(shown(), p + QPoint(2, 0)));
        }
        EXPECT_FALSE(yellowNear(shown(), a + (b - a) * 2.3));
        EXPECT_FALSE(yellowNear(shown(), a - (b - a) * 0.3));
    };
    checkDrawn("as drawn");
    m_chart->SpacingBigger();
    checkDrawn("zoomed in");
    for (int k = 0; k < 7; ++k)
        QTest::keyClick(pic(), Qt::Key_Left);
    checkDrawn("scrolled back");
    m_host->resize(900, 560);
    QCoreApplication::processEvents();
    checkDrawn("resized");
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(StudiesWindow, AClickOrAShortDragStoresNoLine)
{
    const int y = 30;
    QTest::mouseClick(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(slotX(40), y));
    // Thursday to Friday is 1 as yyyymmdd numbers: no line.
    QTest::mousePress(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(slotX(2), y));
    QTest::mouseMove(pic(), QPoint(slotX(1), y + 10));
    QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(slotX(1), y + 10));
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(model().trendLines.scratch().kind, TrendLineKind::Plain);  // assembled, then dropped

    // A press on the date axis drags the chart, it draws no line.
    QTest::mousePress(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(slotX(40), model().view.paneBottom + 5));
    QTest::mouseMove(pic(), QPoint(slotX(10), model().view.paneBottom + 5));
    QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(slotX(10), model().view.paneBottom + 5));
    EXPECT_TRUE(lines().empty());
}

TEST_F(StudiesWindow, AutoLinesAreLabelledAndTheTableHoldsAThousand)
{
    m_chart->DrawAutoLine(120, 0, true);
    m_chart->DrawAutoLine(120, 0, false);
    const std::vector<TrendLine> found = lines();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].kind, TrendLineKind::LabelBelow);
    EXPECT_EQ(found[1].kind, TrendLineKind::LabelAbove);
    EXPECT_EQ(found[0].stopDate, kFriday);  // the right edge is today, Monday
    EXPECT_FALSE(pic()->surface().hasTemporary());  // the candidates are gone
    for (const TrendLine& line : found) {
        SCOPED_TRACE(int(line.kind));
        const QPoint start = pointOf(*m_chart, line.startDate, line.startPrice);
        const ChartBox box = labelBox(line.kind, start);
        int filled = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x)
                filled += pic()->surface().point(x, y) == chartColours().bandInnerColour;
        }
        EXPECT_GT(filled * 2, (box.right - box.left) * (box.bottom - box.top));
    }

    m_host->resize(200, 150);  // small redraws while the table fills
    QCoreApplication::processEvents();
    while (model().trendLines.count() < TrendLineTable::kSlots)
        m_chart->DrawAutoLine(7, 0, false);
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
    m_chart->DrawAutoLine(7, 0, false);
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("no more lines")});
    m_chart->ClearTrendLines();
    EXPECT_EQ(model().trendLines.count(), 0);
}

TEST_F(StudiesWindow, MovingAverageAndBands)
{
    // The average of the last 21 opens stands on the newest bar, half a slot right of it.
    const ChartModel& m = model();
    double sum = 0;
    int n = 0;
    for (int i = 0; n < 21; ++i) {
        if (m.bars[i].Open > 0) {
            sum += m.bars[i].Open;
            ++n;
        }
    }
    const int x = barX(m.view, 0) + 2;
    const int y = priceY(m.scale, sum / 21);
    const ColorValue expected = m.bars[0].Open > sum / 21 ? chartColours().maColourAbove : chartColours().maColourBelow;
    EXPECT_EQ(pic()->surface().point(x, y), expected);

    // The bands on the strip left of the price labels (right of the newest bar).
    m_chart->SetGrid(false);
    const int bandX = m.view.plotRight - 1;
    const int above = priceY(m.scale, 1.03 * m.quote.ECN);
    const int below = priceY(m.scale, 0.97 * m.quote.ECN);
    EXPECT_EQ(pic()->surface().point(bandX, above), chartColours().chartBackColour);
    m_chart->SetWrenBands(true);
    EXPECT_EQ(pic()->surface().point(bandX, above), chartColours().bandInnerColour);
    EXPECT_EQ(pic()->surface().point(bandX, below), chartColours().bandInnerColour);
    m_chart->SetWrenBands(false);
    EXPECT_EQ(pic()->surface().point(bandX, below), chartColours().chartBackColour);
}
