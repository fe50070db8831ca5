#pragma once

#include "ChartTarget.h"

#include <QObject>
#include <QPointer>

class MainMDI;
class MainTimers;
class QLabel;
class QMdiArea;
class QPushButton;
class QScrollBar;
class TickerBox;
class ToolStrip;
struct MainControls;
struct MainMenus;

// The main window's chart commands: the Chart menu, File > New > Bar Chart, the
// toolbar's chart buttons, the moving-average scroll bar and the WrenLines button all
// act on the "current chart" kept here. The Chart menu's checks and the moving-average
// scroll bar and label show the settings of the active chart: of the chart a command
// has just acted on, and of a chart window as it is activated. It is also what a chart
// window sees of the main window (ChartHost).
class ChartCommands final : public QObject, public ChartHost {
    Q_OBJECT
public:
    ChartCommands(MainMDI& main, const MainControls& controls, MainTimers& timers);

    void setChartFactory(ChartFactory factory) { m_chartFactory = std::move(factory); }

    // The chart that chart commands act on, chosen afresh: the active child when it
    // is a chart (restored when minimised), else the current chart while it is still
    // open, else a new chart from the factory. nullptr without a factory.
    ChartTarget* currentChart();
    // File > New > Bar Chart: a new chart of the symbol box's symbol.
    void newBarChart();
    // Redraws every open chart window (after a change of the chart colours).
    void redrawCharts();
    // The WrenLines button: the current chart's trend lines replaced by one automatic
    // resistance and one support line; the button rests for a moment.
    void wrenLines();

    // ChartHost
    void popupChartMenu(const QPoint& globalPos) override;
    void showSymbol(const QString& symbol) override;
    void typeIntoSymbolBox(const QString& text) override;

private:
    void connectChartCommands();
    // The menu checks, the scroll bar and its label show the chart's settings.
    void showSettings(const ChartTarget& chart);
    void showSettings(const ChartSettings& settings);
    void subWindowActivated(QMdiSubWindow* window);
    void copyChart(int item);
    void openColorPick();
    QMdiSubWindow* createChart();

    MainMDI& m_main;
    MainTimers& m_timers;
    const MainMenus& m_menus;
    QMdiArea* m_mdi = nullptr;
    ToolStrip* m_toolBar = nullptr;
    TickerBox* m_ticker = nullptr;
    QScrollBar* m_maScroll = nullptr;
    QLabel* m_maLabel = nullptr;
    QPushButton* m_wrenLinesButton = nullptr;

    QPointer<QWidget> m_colorPick;
    ChartFactory m_chartFactory;
    QPointer<QMdiSubWindow> m_currentChart;
};
