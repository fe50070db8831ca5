/*
 * Opens the analysis tool windows from their menu items and sector grid requests, and answers
 * those windows' calls through the ToolHost interface. Each window kind has one QPointer member: a
 * window is made when the pointer is null and reused otherwise, and the QPointer becomes null
 * again once a window is destroyed, so the next request makes a new one. Windows get the host as
 * `*this` or a ToolHost pointer and the main window only as their Qt parent.
 */
#include "MainToolHost.h"

#include "AppFolders.h"
#include "CandleScanWindow.h"
#include "ChartGen.h"
#include "FilterWindow.h"
#include "GapScanWindow.h"
#include "MainControls.h"
#include "MainMDI.h"
#include "MainMenus.h"
#include "MiningForm.h"
#include "MiningForm5.h"
#include "ScatterChart.h"
#include "SymbolLists.h"

#include <QAction>
#include <QPushButton>

// `controls.menus` is dereferenced and kept by reference, so the menus must be built before this
// constructor and outlive it.
MainToolHost::MainToolHost(MainMDI& main, const MainControls& controls)
    : QObject(&main), m_main(main), m_menus(*controls.menus), m_lists(controls.lists),
      m_wrenLinesButton(controls.wrenLinesButton)
{
    setObjectName(QStringLiteral("MainToolHost"));
    connectTools();
    connectMiningTools();
}

void MainToolHost::connectTools()
{
    // The menu passes an empty sector, while the sector grid's requests pass the chosen one.
    connect(m_menus.mnuCandleScan, &QAction::triggered, this, [this] { openCandleScan(QString()); });
    connect(m_menus.mnuGapScan, &QAction::triggered, this, [this] { openGapScan(QString()); });
    connect(m_menus.mnuFilterSymbols, &QAction::triggered, this, &MainToolHost::openFilter);
    connect(m_lists, &SymbolLists::scanCandlesRequested, this, &MainToolHost::openCandleScan);
    connect(m_lists, &SymbolLists::scanGapsRequested, this, &MainToolHost::openGapScan);
}

void MainToolHost::openCandleScan(const QString& tSector)
{
    // Each call reloads the sector into the existing window; the static_cast holds because only
    // this method fills m_candleScan.
    if (!m_candleScan)
        m_candleScan = new CandleScanWindow(*this, &m_main);
    static_cast<CandleScanWindow*>(m_candleScan.data())->LoadSector(tSector);
}

void MainToolHost::openGapScan(const QString& tSector)
{
    if (!m_gapScan)
        m_gapScan = new GapScanWindow(*this, &m_main);
    static_cast<GapScanWindow*>(m_gapScan.data())->LoadSector(tSector);
}

void MainToolHost::openFilter()
{
    if (!m_filter)
        m_filter = new FilterWindow(*this, &m_main);
    m_filter->show();
    m_filter->raise();
}

// Windows made here are deleted when closed, which nulls their QPointer so the next trigger
// rebuilds them.
template <typename Window, typename... Args>
Window* MainToolHost::show(QPointer<Window>& window, Args... args)
{
    if (!window) {
        window = new Window(args..., &m_main);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    return window;
}

void MainToolHost::connectMiningTools()
{
    ToolHost* host = this;
    connect(m_menus.mnuBackTester, &QAction::triggered, this, [this, host] { show(m_backTester, host); });
    connect(m_menus.mnuChartGen, &QAction::triggered, this, [this, host] { show(m_chartGen, host); });
    connect(m_menus.mnuBackTester5, &QAction::triggered, this, [this, host] {
        // The density map is made before the back tester and passed to its constructor; it is
        // reused when only the back tester was closed.
        if (!m_densityMap) {
            m_densityMap = new ScatterChart(&m_main);
            m_densityMap->setAttribute(Qt::WA_DeleteOnClose);
        }
        show(m_backTester5, host, m_densityMap.data());
    });
}

void MainToolHost::chartSymbol(const QString& symbol) { m_main.chartSymbol(symbol); }

void MainToolHost::saveToolList(const QStringList& symbols, const QString& name)
{
    m_lists->SaveSymbolList(symbols, name);
}

void MainToolHost::reloadSectors() { m_lists->LoadGridSector(appFolders().lists + QStringLiteral("*.txt")); }

// Reports false and does nothing while the button is disabled, otherwise clicks it as the user
// would.
bool MainToolHost::pressWrenLines()
{
    if (!m_wrenLinesButton->isEnabled())
        return false;
    m_wrenLinesButton->click();
    return true;
}
