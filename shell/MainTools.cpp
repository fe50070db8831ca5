// The main window's analysis tool windows: the menus and sector grid entries that
// open them, and what they ask of the main window (ToolHost).
#include "MainMDI.h"

#include "AppFolders.h"
#include "CandleScanWindow.h"
#include "FilterWindow.h"
#include "GapScanWindow.h"
#include "SymbolLists.h"
#include "TickerBox.h"

#include <QAction>
#include <QPushButton>

// Same wiring as MainToolHost::connectTools, but the windows are made with MainMDI itself as their
// host.
void MainMDI::connectTools()
{
    connect(m_menus.mnuCandleScan, &QAction::triggered, this, [this] { openCandleScan(QString()); });
    connect(m_menus.mnuGapScan, &QAction::triggered, this, [this] { openGapScan(QString()); });
    connect(m_menus.mnuFilterSymbols, &QAction::triggered, this, &MainMDI::openFilter);
    connect(m_lists, &SymbolLists::scanCandlesRequested, this, &MainMDI::openCandleScan);
    connect(m_lists, &SymbolLists::scanGapsRequested, this, &MainMDI::openGapScan);
}

void MainMDI::openCandleScan(const QString& tSector)
{
    // Reused until the window is destroyed and m_candleScan turns null; the static_cast relies on
    // only this method filling it.
    if (!m_candleScan)
        m_candleScan = new CandleScanWindow(*this, this);
    static_cast<CandleScanWindow*>(m_candleScan.data())->LoadSector(tSector);
}

void MainMDI::openGapScan(const QString& tSector)
{
    if (!m_gapScan)
        m_gapScan = new GapScanWindow(*this, this);
    static_cast<GapScanWindow*>(m_gapScan.data())->LoadSector(tSector);
}

void MainMDI::openFilter()
{
    if (!m_filter)
        m_filter = new FilterWindow(*this, this);
    m_filter->show();
    m_filter->raise();
}

// Surrounding spaces are removed before the symbol goes into the ticker box and CrMticker runs.
void MainMDI::chartSymbol(const QString& symbol)
{
    m_ticker->setText(symbol.trimmed());
    CrMticker();
}

// Forwards to SaveSymbolList with the symbols and name unchanged.
void MainMDI::saveSymbolList(const QStringList& symbols, const QString& name) { SaveSymbolList(symbols, name); }

void MainMDI::reloadSectors() { m_lists->LoadGridSector(appFolders().lists + QStringLiteral("*.txt")); }

// Returns false without clicking when the button is disabled, so callers can tell the request was
// refused.
bool MainMDI::pressWrenLines()
{
    if (!m_wrenLinesButton->isEnabled())
        return false;
    m_wrenLinesButton->click();
    return true;
}
