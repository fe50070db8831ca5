/*
 * Tests the main window with NetChart as its chart factory: the symbol box, menus and toolbar act
 * on the active MDI chart. Menu checks follow whichever chart is activated, and a resize reloads
 * the symbol's price file. SetUp writes ten weekday bars for AAA and BBB ending on kFriday before
 * building the window. enterSymbol then types into the box, presses Return and drains the event
 * queue, so each assertion sees the finished result. Charts are reached through the MDI area's
 * sub-window list, in the order the windows were opened.
 */
#include "ChartFixture.h"
#include "ChartMainWindow.h"
#include "MainMDI.h"
#include "MainMenus.h"
#include "NetChart.h"
#include "SurfaceWidget.h"
#include "ToolStrip.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest/QTest>

namespace {

// The newest bar's date as a yyyymmdd integer, counted back from with AddWeekdaysJulian.
constexpr qint32 kFriday = 20040312;

// The main window with the chart window as its chart factory.
class ChartInMainWindow : public ChartEnvironment {
protected:
    void SetUp() override
    {
        ChartEnvironment::SetUp();
        for (const char* symbol : {"AAA", "BBB"}) {
            std::vector<DailyBar> bars;
            // k runs from 9 down to 0, so the ten bars are written oldest first, each k weekdays
            // before kFriday, all with the same values.
            for (int k = 9; k >= 0; --k)
                bars.push_back(makeBar(AddWeekdaysJulian(kFriday, -k), 10, 12, 9, 11, 100));
            writePriceFile(QString::fromLatin1(symbol), bars);
        }
        m_window = mainWindowWithCharts();
        // The symbol box is found by object name. The ASSERT ends SetUp early if it is missing.
        m_ticker = m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"));
        ASSERT_NE(m_ticker, nullptr);
    }
    void TearDown() override
    {
        // The window and its charts are destroyed here, before the fixture object ends.
        m_window.reset();
    }

    void enterSymbol(const QString& text)
    {
        m_ticker->setText(text);
        QTest::keyClick(m_ticker, Qt::Key_Return);
        // Return may queue work, such as opening the chart window, so events are processed before
        // the caller checks charts().
        QCoreApplication::processEvents();
    }
    QList<QMdiSubWindow*> charts() const { return m_window->mdiArea()->subWindowList(); }
    // Assumes index k exists; the cast gives null if that window holds something other than a
    // NetChart.
    NetChart* chartAt(int k) const { return qobject_cast<NetChart*>(charts().at(k)->widget()); }
    NetChart* active() const
    {
        // There is no current sub-window before any chart opens, so this returns null then.
        QMdiSubWindow* w = m_window->mdiArea()->currentSubWindow();
        return w ? qobject_cast<NetChart*>(w->widget()) : nullptr;
    }

    std::unique_ptr<MainMDI> m_window;
    QLineEdit* m_ticker = nullptr;
};

} // namespace

TEST_F(ChartInMainWindow, EnterChartsTheSymbolInANewChartWhenThereIsNone)
{
    ASSERT_TRUE(charts().isEmpty());
    // The spaces and lower case are expected to be trimmed and upper-cased into AAA.
    enterSymbol(QStringLiteral(" aaa "));
    ASSERT_EQ(charts().size(), 1);
    QMdiSubWindow* window = charts().front();
    EXPECT_EQ(window->property("tag").toString(), QStringLiteral("NetChart"));
    NetChart* chart = chartAt(0);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Ticker(), QStringLiteral("AAA"));
    // A new chart starts with one study, the volume pane, and the ten bars of the file.
    EXPECT_EQ(chart->model().view.studyCount, 1);  // the volume pane comes with a new chart
    EXPECT_EQ(chart->model().bars.size(), 10);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("none : No name found : daily chart"));

    // Enter again acts on that chart, back at today's offset.
    QTest::keyClick(chart->picChart(), Qt::Key_Left);
    // Left scrolls one day back. Entering a symbol on the same chart must reset the offset to 0
    // rather than open a second window.
    ASSERT_EQ(chart->model().view.dayOffset, -1);
    m_window->mdiArea()->setActiveSubWindow(window);
    enterSymbol(QStringLiteral("bbb"));
    EXPECT_EQ(charts().size(), 1);
    EXPECT_EQ(chart->Ticker(), QStringLiteral("BBB"));
    EXPECT_EQ(chart->model().view.dayOffset, 0);
}

TEST_F(ChartInMainWindow, MenusAndToolbarActOnTheCurrentChart)
{
    enterSymbol(QStringLiteral("AAA"));
    NetChart* chart = chartAt(0);
    const MainMenus& m = m_window->menus();

    m.mnuCandle->trigger();
    EXPECT_EQ(chart->model().view.chartType, ChartType::Candles);
    m.mnuLineChart->trigger();
    EXPECT_EQ(chart->model().view.chartType, ChartType::Line);
    m.mnuBarChart->trigger();
    EXPECT_EQ(chart->model().view.chartType, ChartType::Bars);

    m.mnuWeekly->trigger();
    EXPECT_EQ(chart->model().view.period, BarPeriod::Weekly);
    m.mnuLogScale->trigger();
    EXPECT_TRUE(chart->model().logScale);
    // The window title records the period and the log scale, so both show here.
    EXPECT_TRUE(chart->windowTitle().endsWith(QStringLiteral(" : weekly chart, log")));
    m.mnuMonthly->trigger();
    EXPECT_EQ(chart->model().view.period, BarPeriod::Monthly);
    // Daily resets the period and the second log-scale trigger turns it back off.
    m.mnuDaily->trigger();
    m.mnuLogScale->trigger();
    EXPECT_EQ(chart->model().view.period, BarPeriod::Daily);
    EXPECT_FALSE(chart->model().logScale);

    // The grid starts shown; each trigger flips it.
    m.mnuShowGrid->trigger();
    EXPECT_FALSE(chart->model().showGrid);
    m.mnuShowGrid->trigger();
    EXPECT_TRUE(chart->model().showGrid);

    m.mnuAddStudy->trigger();
    EXPECT_EQ(chart->model().view.studyCount, 2);
    // Two removals take the count from 2 to 0.
    m.mnuRemoveStudy->trigger();
    m.mnuRemoveStudy->trigger();
    EXPECT_EQ(chart->model().view.studyCount, 0);

    auto* toolBar = m_window->findChild<ToolStrip*>(QStringLiteral("mToolBar"));
    ASSERT_NE(toolBar, nullptr);
    // Button 5 is zoom in and button 4 zoom out. The test expects 8 after two zoom-ins and 5 after
    // one zoom-out.
    emit toolBar->buttonClicked(5);  // "Zoom In"
    emit toolBar->buttonClicked(5);
    EXPECT_EQ(chart->model().view.barSpacing, 8);
    emit toolBar->buttonClicked(4);  // "Zoom out"
    EXPECT_EQ(chart->model().view.barSpacing, 5);
    EXPECT_EQ(charts().size(), 1);
}

TEST_F(ChartInMainWindow, NewBarChartOpensAnotherChartOfTheCurrentSymbol)
{
    enterSymbol(QStringLiteral("AAA"));
    // The new chart copies the current symbol and is expected to become the active window.
    m_window->menus().mnuNewBarChart->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(charts().size(), 2);
    NetChart* second = chartAt(1);
    EXPECT_EQ(second->Ticker(), QStringLiteral("AAA"));
    EXPECT_EQ(second->model().view.studyCount, 1);
    EXPECT_EQ(active(), second);
}

TEST_F(ChartInMainWindow, ActivatingAChartPutsItsSymbolInTheSymbolBox)
{
    enterSymbol(QStringLiteral("AAA"));
    m_window->menus().mnuNewBarChart->trigger();
    enterSymbol(QStringLiteral("BBB"));
    ASSERT_EQ(charts().size(), 2);
    ASSERT_EQ(chartAt(1)->Ticker(), QStringLiteral("BBB"));

    // Activating a chart writes its symbol into the box.
    m_window->mdiArea()->setActiveSubWindow(charts().at(0));
    EXPECT_EQ(m_ticker->text(), QStringLiteral("AAA"));
    m_window->mdiArea()->setActiveSubWindow(charts().at(1));
    EXPECT_EQ(m_ticker->text(), QStringLiteral("BBB"));

    // A key typed on the chart starts a new symbol in the box, ready to type on.
    QTest::keyClick(chartAt(1)->picChart(), Qt::Key_M);
    // The typed key replaces the box's text as a new symbol, kept in lower case, with the caret
    // after it and no selection, so typing can continue.
    EXPECT_EQ(m_ticker->text(), QStringLiteral("m"));
    EXPECT_EQ(m_ticker->cursorPosition(), 1);
    EXPECT_FALSE(m_ticker->hasSelectedText());
    // Enter on the chart hands the box the focus and leaves its text.
    chartAt(1)->picChart()->setFocus();
    QTest::keyClick(chartAt(1)->picChart(), Qt::Key_Return);
    EXPECT_EQ(m_ticker->text(), QStringLiteral("m"));
    EXPECT_EQ(QApplication::focusWidget(), m_ticker);
}

TEST_F(ChartInMainWindow, CursorTrackingTakesOneClickOnEachChart)
{
    enterSymbol(QStringLiteral("AAA"));
    m_window->menus().mnuNewBarChart->trigger();
    enterSymbol(QStringLiteral("BBB"));
    ASSERT_EQ(charts().size(), 2);
    // One action serves every chart. Its check must show the active chart's tracking, so one
    // trigger always turns the state the right way.
    QAction* tracking = m_window->menus().mnuCursorTracking;

    m_window->mdiArea()->setActiveSubWindow(charts().at(0));
    tracking->trigger();
    EXPECT_TRUE(chartAt(0)->model().view.cursorTracking);

    // The other chart does not track: its menu check shows so, and one click turns it on.
    m_window->mdiArea()->setActiveSubWindow(charts().at(1));
    // The second chart has not tracked yet, so the check clears on activation and one trigger
    // turns tracking on.
    EXPECT_FALSE(tracking->isChecked());
    tracking->trigger();
    EXPECT_TRUE(chartAt(1)->model().view.cursorTracking);

    // And one click turns the first chart's tracking off again.
    m_window->mdiArea()->setActiveSubWindow(charts().at(0));
    // Switching back restores the check from the first chart, so one trigger turns its tracking
    // off and leaves the other on.
    EXPECT_TRUE(tracking->isChecked());
    tracking->trigger();
    EXPECT_FALSE(chartAt(0)->model().view.cursorTracking);
    EXPECT_TRUE(chartAt(1)->model().view.cursorTracking);
}

TEST_F(ChartInMainWindow, PeriodAndLogScaleChecksFollowTheActiveChart)
{
    enterSymbol(QStringLiteral("AAA"));
    m_window->menus().mnuNewBarChart->trigger();
    enterSymbol(QStringLiteral("BBB"));
    ASSERT_EQ(charts().size(), 2);
    const MainMenus& m = m_window->menus();
    m_window->mdiArea()->setActiveSubWindow(charts().at(0));
    m.mnuWeekly->trigger();
    m.mnuLogScale->trigger();
    m_window->mdiArea()->setActiveSubWindow(charts().at(1));
    m.mnuMonthly->trigger();
    ASSERT_EQ(chartAt(0)->model().view.period, BarPeriod::Weekly);
    ASSERT_TRUE(chartAt(0)->model().logScale);
    ASSERT_EQ(chartAt(1)->model().view.period, BarPeriod::Monthly);
    ASSERT_FALSE(chartAt(1)->model().logScale);

    // One row per activation: the chart to activate, the period item that must be the only one
    // checked, and the expected log-scale check.
    struct Row {
        int chart;
        QAction* period;
        bool log;
    };
    // Back and forth, so that each check is seen set and cleared by an activation.
    for (const Row& row : {Row{0, m.mnuWeekly, true}, Row{1, m.mnuMonthly, false}, Row{0, m.mnuWeekly, true}}) {
        // The rows go 0, 1, 0, so each check is seen both set and cleared by an activation.
        SCOPED_TRACE(chartAt(row.chart)->Ticker().toStdString());
        m_window->mdiArea()->setActiveSubWindow(charts().at(row.chart));
        for (QAction* item : {m.mnuDaily, m.mnuWeekly, m.mnuMonthly})
            EXPECT_EQ(item->isChecked(), item == row.period) << item->objectName().toStdString();
        EXPECT_EQ(m.mnuLogScale->isChecked(), row.log);
    }

    // One click on a check acts on the active chart alone.
    m.mnuLogScale->trigger();
    // Chart 0 is still active from the last row, so only its log scale is turned off.
    EXPECT_FALSE(chartAt(0)->model().logScale);
    m_window->mdiArea()->setActiveSubWindow(charts().at(1));
    m.mnuDaily->trigger();
    EXPECT_EQ(chartAt(1)->model().view.period, BarPeriod::Daily);
    EXPECT_EQ(chartAt(0)->model().view.period, BarPeriod::Weekly);
    m.mnuLogScale->trigger();
    EXPECT_TRUE(chartAt(1)->model().logScale);
    EXPECT_FALSE(chartAt(0)->model().logScale);
}

TEST_F(ChartInMainWindow, ResizingLoadsTheSymbolAgainButMinimisingDoesNot)
{
    enterSymbol(QStringLiteral("AAA"));
    QMdiSubWindow* window = charts().front();
    NetChart* chart = chartAt(0);
    ASSERT_EQ(chart->model().bars.size(), 10);

    // Today's bar arrives in the file.
    std::vector<DailyBar> bars;
    // The rewritten file has eleven bars ending on the fixture's Monday, one more than the chart
    // loaded.
    for (int k = 10; k >= 0; --k)
        bars.push_back(makeBar(AddWeekdaysJulian(20040315, -k), 10, 12, 9, 11, 100));
    writePriceFile(QStringLiteral("AAA"), bars);

    // Minimising and restoring must not reread the file, so the chart keeps ten bars.
    window->showMinimized();
    QCoreApplication::processEvents();
    window->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(chart->model().bars.size(), 10);

    // A real resize rereads the file, bringing in the eleventh bar. The view's width then matches
    // the drawing surface, and the chart date moves to the new bar.
    window->resize(window->width() + 40, window->height() + 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(chart->model().bars.size(), 11);
    EXPECT_EQ(chart->model().view.width, chart->picChart()->width());
    EXPECT_EQ(chart->ChartDate(), 20040315);
}
