#pragma once

#include "ChartTarget.h"
#include "DataKind.h"
#include "MainMenus.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QScrollBar;
class ChartCommands;
class DataCommands;
class MainTimers;
class MainToolHost;
class PortfolioPanel;
class QuickViewPanel;
class StatusStrip;
class SymbolLists;
class SymbolPicture;
class TickerBox;
class ToolStrip;

// The main window: a multiple-document window whose children are the chart, details
// and data grid windows, with the menus, the drawn toolbar, the symbol box `mTicker`,
// the QuickView and portfolio panels and the status strip. It lays them out, owns the
// program's lifetime and glues together the parts that serve its commands:
//   ChartCommands  the Chart menu and the chart controls, the "current chart"; what a
//                  chart window sees of the main window (ChartHost)
//   DataCommands   CSV export and import, Delete Data, the data grid and info grid
//   MainToolHost   the analysis tool windows and what they ask (ToolHost)
//   MainTimers     the window's timers
//   SymbolLists    the QuickView panel's sector and symbol grids and the quote board
// Itself it serves the symbol box and the Ticker menu, the View, Window, Links and
// Help menus, going on and off line, and the shut-down.
//
// Parts that other modules provide connect to its signals: the downloader to
// downloaderTick, updateTick, updateTickerRequested, goneOffLine and
// closingConnections; the details window and the data grid to newData.
class MainMDI : public QMainWindow {
    Q_OBJECT
public:
    explicit MainMDI(QWidget* parent = nullptr);
    ~MainMDI() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    const MainMenus& menus() const { return m_menus; }
    void setChartFactory(ChartFactory factory);

    // Stops downloading after a connection failure and tells the user why.
    void Go_OffLine(const QString& tMsg);
    // Stops downloading because the data cannot be stored (a full disk, a read-only
    // folder): off line as after a failed connection, with `reason` in one message.
    void pauseDownloads(const QString& reason);
    // New data arrived for a symbol (1 quote, 2 history, 4 details): every open chart
    // of the symbol loads it again (quote and history); newData is emitted for the
    // windows that show the symbol otherwise.
    void BroadCastNewData(const QString& tTicker, DataKind tRequestType);
    // As if Enter had been pressed in `mTicker`.
    void CrMticker();
    // Puts the symbol into `mTicker` and opens its chart, as if typed there with Enter.
    void chartSymbol(const QString& symbol);

    // The symbol lists (see SymbolLists): the sector grid, the symbol grid with the
    // quote board, and the list files behind them.
    SymbolLists* symbolLists() const { return m_lists; }
    StatusStrip* statusStrip() const { return m_status; }
    // Column 0 of the symbol grid's rows, the symbols UpdateTimer walks.
    QStringList symbolGridRows() const;

    // The chart that chart commands act on (ChartCommands::currentChart).
    ChartTarget* currentChart();
    // Prepares the Ticker menu for the symbol box's text. An empty text or "EMPTY"
    // (any case) beeps and gives false; otherwise the menu is titled with the symbol,
    // its first three items are disabled and the result is true.
    bool prepareTickerMenu(const QString& text);
    // The first activation's work: on line, QuickView panel shown, window laid out,
    // the moving average set to 21. Runs once; later calls do nothing.
    void firstActivation();
    // One tick of the New York clock.
    void showNewYorkTime();
    // Redraws every open chart window (after a change of the chart colours).
    void redrawCharts();

signals:
    // A symbol got new data: the details window and the data grid refresh when they show it.
    void newData(const QString& tTicker, DataKind tRequestType);
    // The update planner should look at this symbol.
    void updateTickerRequested(const QString& tTicker);
    // Ticks of the downloader pump (dNetTimer) and the automatic update (UpdateTimer).
    void downloaderTick();
    void updateTick();
    // Going off line: the request table is emptied and the connections are closed.
    void goneOffLine();
    // Shutting down: the connections are closed.
    void closingConnections();
    // The shut-down has finished: the quote index is closed and the program may end.
    void shutDownFinished();

public:
    // Shows a pop-up menu; a test overrides it to look at the prepared menu instead.
    virtual void execPopup(QMenu* menu, const QPoint& globalPos);

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void connectCommands();
    void connectLists();
    void symbolChosen(const QString& symbol, bool runPlanner, bool clicked);
    void layoutWindow();
    void setToolBoxVisible(bool visible);
    void setPortfolioVisible(bool visible);
    void setOnline(bool online);
    void tickerRightClicked(const QPoint& globalPos);
    void tickerEntered(const QString& symbol);
    void askUpdateInterval();
    void tileWindows(bool sideBySide);
    void arrangeIcons();
    void openTickerPage(int action);
    void shutDown();

    MainMenus m_menus;
    QMdiArea* m_mdi = nullptr;
    ToolStrip* m_toolBar = nullptr;
    TickerBox* m_ticker = nullptr;
    SymbolPicture* m_symbolPicture = nullptr;
    QScrollBar* m_maScroll = nullptr;
    QLabel* m_maLabel = nullptr;
    QCheckBox* m_autoWrenLines = nullptr;
    QPushButton* m_wrenLinesButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QuickViewPanel* m_toolBox = nullptr;
    PortfolioPanel* m_portfolio = nullptr;
    StatusStrip* m_status = nullptr;
    SymbolLists* m_lists = nullptr;

    MainTimers* m_timers = nullptr;
    ChartCommands* m_charts = nullptr;
    DataCommands* m_data = nullptr;
    MainToolHost* m_tools = nullptr;

    bool m_activated = false;
    bool m_shuttingDown = false;
    bool m_shutDownDone = false;
};
