/*
 * Routes the main window's chart controls to a chart window: each menu action, toolbar button and
 * the scroll bar resolve their target through currentChart(), which can create a chart with the
 * factory set by setChartFactory(), and then mirror that chart's settings back into the menu
 * checks, scroll bar and label. m_currentChart is a QPointer, so a closed chart reads as null and
 * is replaced. Without a factory no chart can be created and the commands that need one do
 * nothing. The WrenLines button is disabled while it works and re-enabled only by MainTimers'
 * lineWaitOver.
 */
#include "ChartCommands.h"

#include "ColorPick.h"
#include "Dialogs.h"
#include "MainControls.h"
#include "MainMDI.h"
#include "MainMenus.h"
#include "MainTimers.h"
#include "MdiWindows.h"
#include "TickerBox.h"
#include "ToolStrip.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

ChartCommands::ChartCommands(MainMDI& main, const MainControls& controls, MainTimers& timers)
    : QObject(&main), m_main(main), m_timers(timers), m_menus(*controls.menus), m_mdi(controls.mdi),
      m_toolBar(controls.toolBar), m_ticker(controls.ticker), m_maScroll(controls.maScroll),
      m_maLabel(controls.maLabel), m_wrenLinesButton(controls.wrenLinesButton)
{
    setObjectName(QStringLiteral("ChartCommands"));
    connectChartCommands();
    // Pairs with startLineWait() in wrenLines(): only the timer's signal makes the button usable
    // again.
    connect(&m_timers, &MainTimers::lineWaitOver, this, [this] { m_wrenLinesButton->setEnabled(true); });
}

void ChartCommands::connectChartCommands()
{
    const MainMenus& m = m_menus;
    // A command may have opened the chart it acts on; the controls show that chart.
    auto onChart = [this](auto call) {
        return [this, call] {
            if (ChartTarget* chart = currentChart()) {
                call(chart);
                showSettings(*chart);
            }
        };
    };
    auto onChartChecked = [this](auto call) {
        // triggered(bool) hands over the action's new checked state, which becomes the chart's
        // setting.
        return [this, call](bool checked) {
            if (ChartTarget* chart = currentChart()) {
                call(chart, checked);
                showSettings(*chart);
            }
        };
    };
    connect(m.mnuNewBarChart, &QAction::triggered, this, &ChartCommands::newBarChart);
    connect(m.mnuClearTrendLines, &QAction::triggered, this, onChart([](ChartTarget* c) { c->ClearTrendLines(); }));
    connect(m.mnuCursorTracking, &QAction::triggered, this,
            onChartChecked([](ChartTarget* c, bool on) { c->SetCursorTracking(on); }));
    connect(m.mnuShowGrid, &QAction::triggered, this, onChartChecked([](ChartTarget* c, bool on) { c->SetGrid(on); }));
    connect(m.mnuWrenBands, &QAction::triggered, this,
            onChartChecked([](ChartTarget* c, bool on) { c->SetWrenBands(on); }));
    connect(m.mnuBarChart, &QAction::triggered, this, onChart([](ChartTarget* c) { c->SetChartType(ChartType::Bars); }));
    connect(m.mnuCandle, &QAction::triggered, this, onChart([](ChartTarget* c) { c->SetChartType(ChartType::Candles); }));
    connect(m.mnuLineChart, &QAction::triggered, this, onChart([](ChartTarget* c) { c->SetChartType(ChartType::Line); }));
    connect(m.mnuDaily, &QAction::triggered, this, onChart([](ChartTarget* c) { c->SetPeriod(BarPeriod::Daily); }));
    connect(m.mnuWeekly, &QAction::triggered, this, onChart([](ChartTarget* c) { c->SetPeriod(BarPeriod::Weekly); }));
    connect(m.mnuMonthly, &QAction::triggered, this, onChart([](ChartTarget* c) { c->SetPeriod(BarPeriod::Monthly); }));
    connect(m.mnuLogScale, &QAction::triggered, this,
            onChartChecked([](ChartTarget* c, bool on) { c->SetLogScale(on); }));
    // Four copy sizes; the index picks the width and height from MainMenus.
    for (int i = 0; i < 4; ++i)
        connect(m.mnuChartCopy[i], &QAction::triggered, this, [this, i] { copyChart(i); });
    connect(m.mnuAddStudy, &QAction::triggered, this, onChart([](ChartTarget* c) { c->StudyAdd(); }));
    connect(m.mnuRemoveStudy, &QAction::triggered, this, onChart([](ChartTarget* c) { c->StudyRemove(); }));
    connect(m.mnuChartColors, &QAction::triggered, this, &ChartCommands::openColorPick);

    // Only buttons 1, 4 and 5 are chart commands here; onChart is captured by value so the
    // wrappers can be built inside the handler.
    connect(m_toolBar, &ToolStrip::buttonClicked, this, [this, onChart](int button) {
        switch (button) {
        case 1: newBarChart(); break;
        case 4: onChart([](ChartTarget* c) { c->SpacingSmaller(); })(); break;
        case 5: onChart([](ChartTarget* c) { c->SpacingBigger(); })(); break;
        default: break;  // the window, the details window and the data grid serve the others
        }
    });
    connect(m_maScroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_maLabel->setText(QString::number(value) + QStringLiteral(" day moving average"));
        // currentChart() may create a chart, so moving the bar with no chart open opens one with
        // that length.
        if (ChartTarget* chart = currentChart()) {
            chart->SetMA(value);
            showSettings(*chart);
        }
    });
    connect(m_wrenLinesButton, &QPushButton::clicked, this, &ChartCommands::wrenLines);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &ChartCommands::subWindowActivated);
}

void ChartCommands::showSettings(const ChartTarget& chart) { showSettings(chart.settings()); }

void ChartCommands::showSettings(const ChartSettings& s)
{
    m_menus.mnuCursorTracking->setChecked(s.cursorTracking);
    m_menus.mnuShowGrid->setChecked(s.grid);
    m_menus.mnuWrenBands->setChecked(s.wrenBands);
    switch (s.chartType) {
    case ChartType::Bars: m_menus.mnuBarChart->setChecked(true); break;
    case ChartType::Candles: m_menus.mnuCandle->setChecked(true); break;
    case ChartType::Line: m_menus.mnuLineChart->setChecked(true); break;
    }
    switch (s.period) {
    case BarPeriod::Daily: m_menus.mnuDaily->setChecked(true); break;
    case BarPeriod::Weekly: m_menus.mnuWeekly->setChecked(true); break;
    case BarPeriod::Monthly: m_menus.mnuMonthly->setChecked(true); break;
    }
    m_menus.mnuLogScale->setChecked(s.logScale);
    if (m_maScroll->value() != s.maLength) {
        // Only shown: the chart has this length already.
        const QSignalBlocker quiet(m_maScroll);
        m_maScroll->setValue(s.maLength);
    }
    // The label reads the scroll bar rather than maLength, so a length the bar clamps to its range
    // is shown as the clamped value.
    m_maLabel->setText(QString::number(m_maScroll->value()) + QStringLiteral(" day moving average"));
}

void ChartCommands::subWindowActivated(QMdiSubWindow* window)
{
    if (const ChartTarget* chart = chartOf(window)) {
        showSettings(*chart);
        return;
    }
    // With no chart left open, the next chart command makes a new chart: show its settings.
    for (QMdiSubWindow* open : m_mdi->subWindowList())
        if (!open->isHidden() && chartOf(open))
            return;
    showSettings(ChartSettings{});
}

QMdiSubWindow* ChartCommands::createChart()
{
    // Both a missing factory and a factory that returns no window give nullptr.
    if (!m_chartFactory)
        return nullptr;
    QMdiSubWindow* window = m_chartFactory(m_mdi);
    if (!window)
        return nullptr;
    // A tag the factory already set is kept; only untagged windows get the chart tag.
    if (!window->property(kTagProperty).isValid())
        window->setProperty(kTagProperty, QString::fromLatin1(kChartTag));
    placeChildWindow(m_mdi, window, window->size());
    m_currentChart = window;
    if (ChartTarget* chart = chartOf(window))
        chart->setChartHost(this);
    return window;
}

ChartTarget* ChartCommands::currentChart()
{
    // The active chart wins; a non-chart active child falls back to the remembered chart; with no
    // active child at all a new chart is made even if the remembered one is still open.
    QMdiSubWindow* active = m_mdi->currentSubWindow();
    if (chartOf(active)) {
        m_currentChart = active;
        if (active->isMinimized())
            active->showNormal();
    } else if (!active || !chartOf(m_currentChart.data())) {
        // No child, or the remembered chart has been closed meanwhile: make a new one.
        createChart();
    }
    return chartOf(m_currentChart.data());
}

void ChartCommands::newBarChart()
{
    // A maximised child is restored before the new chart is created and placed.
    if (QMdiSubWindow* active = m_mdi->currentSubWindow(); active && active->isMaximized())
        active->showNormal();
    if (ChartTarget* chart = chartOf(createChart()))
        chart->DrawChart(m_ticker->text().trimmed());
}

void ChartCommands::copyChart(int item)
{
    QMdiSubWindow* active = m_mdi->currentSubWindow();
    ChartTarget* chart = chartOf(active);
    // Only the active child counts here; unlike currentChart(), no chart is created.
    if (!chart) {
        dialogs().message(QStringLiteral("no form"));
        return;
    }
    // A minimised chart is skipped without a message; a maximised one is restored before copying.
    if (active->isMinimized())
        return;
    if (active->isMaximized())
        active->showNormal();
    chart->CopyChart(MainMenus::copyWidth(item), MainMenus::copyHeight(item));
}

void ChartCommands::redrawCharts()
{
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (ChartTarget* chart = chartOf(window))
            chart->ChartRedraw();
}

void ChartCommands::openColorPick()
{
    // One colour window at a time: WA_DeleteOnClose deletes it on close, the QPointer then reads
    // null, and the next call builds a new one.
    if (!m_colorPick) {
        auto* pick = new ColorPick([this] { redrawCharts(); }, &m_main);
        pick->setAttribute(Qt::WA_DeleteOnClose);
        m_colorPick = pick;
    }
    m_colorPick->show();
    m_colorPick->raise();
    m_colorPick->activateWindow();
}

void ChartCommands::popupChartMenu(const QPoint& globalPos) { m_main.execPopup(m_menus.mnuChart, globalPos); }

void ChartCommands::showSymbol(const QString& symbol) { m_ticker->setText(symbol); }

void ChartCommands::typeIntoSymbolBox(const QString& text)
{
    m_ticker->setFocus();
    // Empty text only moves the focus and leaves the box as it is.
    if (text.isEmpty())
        return;
    m_ticker->setText(text);
    // Cursor at the end with no selection, so the next keystroke appends; e.g. "I" leaves the
    // cursor at 1.
    m_ticker->deselect();
    m_ticker->setCursorPosition(int(text.size()));
}

void ChartCommands::wrenLines()
{
    // The button is disabled first and the wait is started even when no chart is found, so it
    // always comes back through lineWaitOver.
    m_wrenLinesButton->setEnabled(false);
    if (ChartTarget* chart = currentChart()) {
        // Existing lines are cleared, then two automatic lines are drawn with the same arguments,
        // one with true and one with false.
        chart->ClearTrendLines();
        chart->DrawAutoLine(120, 0, true);
        chart->DrawAutoLine(120, 0, false);
        showSettings(*chart);
    }
    m_timers.startLineWait();
}
