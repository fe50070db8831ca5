// The main window's symbol lists: the grids of the QuickView panel, their menus, and
// what choosing a symbol in them does.
#include "MainMDI.h"

#include "ChartCommands.h"
#include "ChartTarget.h"
#include "MainTimers.h"
#include "DrawnGrid.h"
#include "Panels.h"
#include "SymbolLists.h"
#include "TickerBox.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>

// Copies only the menus SymbolLists uses, including Ticker items 0 to 3. This must run after
// m_timers exists, because the quotes timer is handed over. It sets m_lists before the constructor
// bundles it.
void MainMDI::connectLists()
{
    ListMenus menus;
    menus.mnuSector = m_menus.mnuSector;
    menus.mnuSectorInsert = m_menus.mnuSectorInsert;
    menus.mnuSectorDelete = m_menus.mnuSectorDelete;
    menus.mnuSectorRename = m_menus.mnuSectorRename;
    menus.mnuScanCandles = m_menus.mnuScanCandles;
    menus.mnuScanGaps = m_menus.mnuScanGaps;
    menus.mnuTicker = m_menus.mnuTicker;
    for (int i = 0; i < 4; ++i)
        menus.mnuTickerActions[i] = m_menus.mnuTickerActions[i];

    m_lists = new SymbolLists(m_toolBox->sectorGrid(), m_toolBox->symbolGrid(), menus, m_timers->quotesTimer(), this);
    // Popups go through execPopup, so an override of it also sees the lists' menus.
    m_lists->setPopup([this](QMenu* menu, const QPoint& pos) { execPopup(menu, pos); });
    connect(m_lists, &SymbolLists::symbolChosen, this, &MainMDI::symbolChosen);
    // New data colours the symbol's rows on the quote board.
    connect(this, &MainMDI::newData, m_lists, [this](const QString& tTicker, DataKind) { m_lists->colourQuote(tTicker); });
    connect(m_ticker, &TickerBox::focusGained, m_lists, &SymbolLists::leaveEditMode);
}

// The planner is asked before the box and chart change. Only a click resets the chart offset and
// can draw Wren lines, and only when the box is ticked and the button is enabled.
void MainMDI::symbolChosen(const QString& symbol, bool runPlanner, bool clicked)
{
    if (runPlanner)
        emit updateTickerRequested(symbol);
    m_ticker->setText(symbol);
    if (ChartTarget* chart = m_charts->currentChart()) {
        if (clicked)
            chart->ResetOffset(false);
        chart->DrawChart(symbol);
    }
    if (clicked && m_autoWrenLines->isChecked() && m_wrenLinesButton->isEnabled())
        m_charts->wrenLines();
}

QStringList MainMDI::symbolGridRows() const { return m_lists->symbolRows(); }
