/*
 * Tests chart studies driven from the main window. The fixture writes a price file for `WAVE`,
 * builds the main window with chart support, types `WAVE` into the `mTicker` box and presses
 * Return, then takes the `NetChart` from the first MDI subwindow. One test checks that the
 * `cmdWrenLines` button replaces the trend lines with a support and resistance pair and gives the
 * same pair on a repeat run. The other checks the cap on the study count, the moving-average
 * scroll bar, and the drawing of the Wren bands.
 */
#include "ChartColours.h"
#include "ChartFixture.h"
#include "ChartMainWindow.h"
#include "MainMDI.h"
#include "NetChart.h"
#include "SurfaceWidget.h"
#include "WaveBars.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>

namespace {

// The main window with the chart window as its chart factory.
class StudiesInMainWindow : public ChartEnvironment {
protected:
    void SetUp() override
    {
        ChartEnvironment::SetUp();
        writePriceFile(QStringLiteral("WAVE"), waveBars());
        m_window = mainWindowWithCharts();
        auto* ticker = m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"));
        ticker->setText(QStringLiteral("WAVE"));
        QTest::keyClick(ticker, Qt::Key_Return);
        // Lets the Return key be handled and the chart subwindow open before the subwindow list is
        // read.
        QCoreApplication::processEvents();
        m_chart = qobject_cast<NetChart*>(m_window->mdiArea()->subWindowList().value(0)->widget());
    }
    void TearDown() override
    {
        // The window is destroyed before the base environment is torn down, while everything it
        // uses still exists.
        m_window.reset();
        ChartEnvironment::TearDown();
    }
    template <typename T>
    T* child(const char* name) const
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }
    std::vector<TrendLine> lines() const
    {
        std::vector<TrendLine> out;
        // Copies the lines out through `forEachLine` so a test can count and index them.
        m_chart->model().trendLines.forEachLine([&out](const TrendLine& l) { out.push_back(l); });
        return out;
    }

    std::unique_ptr<MainMDI> m_window;
    NetChart* m_chart = nullptr;
};

} // namespace

TEST_F(StudiesInMainWindow, WrenLinesLeavesALabelledSupportAndResistanceLine)
{
    ASSERT_NE(m_chart, nullptr);
    // A line found before goes: the command clears the table first.
    m_chart->DrawAutoLine(10, 0, false);
    ASSERT_EQ(lines().size(), 1u);

    auto* button = child<QPushButton>("cmdWrenLines");
    button->click();
    const std::vector<TrendLine> first = lines();
    ASSERT_EQ(first.size(), 2u);
    // The first line is the support line with its label below, the second the resistance line with
    // its label above, and support lies under resistance.
    EXPECT_EQ(first[0].kind, TrendLineKind::LabelBelow);
    EXPECT_EQ(first[1].kind, TrendLineKind::LabelAbove);
    EXPECT_LT(first[0].stopPrice, first[1].stopPrice);  // support under resistance
    // The button is disabled while the command runs and enabled again once the lines are drawn.
    // `QTRY_VERIFY_WITH_TIMEOUT` keeps processing events for up to five seconds waiting for that.
    EXPECT_FALSE(button->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 5000);

    // The same bars give the same lines again.
    button->click();
    const std::vector<TrendLine> second = lines();
    ASSERT_EQ(second.size(), 2u);
    // Start date, start price, stop price and label value must match exactly, so the calculation
    // depends only on the bars.
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(second[k].startDate, first[k].startDate);
        EXPECT_EQ(second[k].startPrice, first[k].startPrice);
        EXPECT_EQ(second[k].stopPrice, first[k].stopPrice);
        EXPECT_EQ(second[k].labelValue, first[k].labelValue);
    }
    // The clear menu must empty the table, including the lines the command drew.
    m_window->menus().mnuClearTrendLines->trigger();
    EXPECT_TRUE(lines().empty());
}

TEST_F(StudiesInMainWindow, StudyMenusScrollBarAndBands)
{
    ASSERT_NE(m_chart, nullptr);
    const MainMenus& m = m_window->menus();
    // Adds studies until there are seven. None of these additions may show a message.
    while (m_chart->model().view.studyCount < 7)
        m.mnuAddStudy->trigger();
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
    // An eighth addition leaves the count at seven and shows only the text `too many studies`.
    m.mnuAddStudy->trigger();
    EXPECT_EQ(m_chart->model().view.studyCount, 7);
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("too many studies")});
    m.mnuRemoveStudy->trigger();
    EXPECT_EQ(m_chart->model().view.studyCount, 6);

    // Setting the scroll bar to 50 sets the model's moving-average length and the label text to
    // match.
    child<QScrollBar>("HScroll1")->setValue(50);
    EXPECT_EQ(child<QLabel>("lblMa")->text(), QStringLiteral("50 day moving average"));
    EXPECT_EQ(m_chart->model().maLength, 50);

    m.mnuShowGrid->trigger();
    m.mnuWrenBands->trigger();
    EXPECT_TRUE(m.mnuWrenBands->isChecked());
    EXPECT_TRUE(m_chart->model().view.wrenBands);
    const ChartModel& model = m_chart->model();
    // The row of pixels at 1.03 times `model.quote.ECN` on the chart's price scale. The pixel just
    // inside `plotRight` on that row must have the inner band colour, so turning the bands on
    // really draws them.
    const int y = priceY(model.scale, 1.03 * model.quote.ECN);
    EXPECT_EQ(m_chart->picChart()->surface().point(model.view.plotRight - 1, y), chartColours().bandInnerColour);
    m.mnuWrenBands->trigger();
    EXPECT_FALSE(m_chart->model().view.wrenBands);
}
