/*
 * Ties two DrawnGrids to the list files on disk: the sector grid lists the files of the lists
 * folder, and the symbol grid shows the symbols of the list named by m_loaded. A QuoteBoard fills
 * column 1 of the symbol grid on each quotesTimer tick. Every change to the symbol grid is written
 * back to m_loaded's file at once. Operations that change files reload the sector grid afterwards
 * and reselect m_loaded there. Problems are shown in a message box titled "Symbol Lists";
 * fillAtStart loads the sectors, then the first list, and only then starts the timer.
 */
#include "SymbolLists.h"

#include "AppFolders.h"
#include "Dialogs.h"
#include "DrawnGrid.h"
#include "ListFile.h"
#include "QuoteIndex.h"
#include "SectorFiles.h"
#include "SymbolGrids.h"

#include <QTimer>

namespace {

const QString kTitle = QStringLiteral("Symbol Lists");

// Empty messages are ignored, so an Outcome returned without a message stays silent.
void tell(const QString& message)
{
    if (!message.isEmpty())
        dialogs().message(message, kTitle, MessageIcon::Exclamation);
}

} // namespace

// The board looks prices up through LastPriceText and repaints only the price cell, column 1, of a
// changed row.
SymbolLists::SymbolLists(DrawnGrid* sectorGrid, DrawnGrid* symbolGrid, const ListMenus& menus, QTimer* quotesTimer,
                         QObject* parent)
    : QObject(parent), m_sectorGrid(sectorGrid), m_symbolGrid(symbolGrid), m_menus(menus), m_quotesTimer(quotesTimer),
      m_board([](const QString& symbol) { return LastPriceText(symbol); },
              [this](int row) { m_symbolGrid->PaintCell(row, 1); }),
      m_popup([](QMenu*, const QPoint&) {})
{
    m_symbolGrid->data().EditCol = 0;
    if (m_quotesTimer)
        connect(m_quotesTimer, &QTimer::timeout, this, &SymbolLists::quotesTick);
    connectSectorGrid();
    connectSymbolGrid();
    connectMenus();
}

SymbolLists::~SymbolLists() = default;

// A new board replaces the old one, so any state the old board held starts afresh; its repaint
// callback is the same as the constructor's.
void SymbolLists::setPriceLookup(QuoteBoard::PriceLookup lookup)
{
    m_board = QuoteBoard(std::move(lookup), [this](int row) { m_symbolGrid->PaintCell(row, 1); });
}

QString SymbolLists::folder() const
{
    return appFolders().lists;
}

// An empty lists folder setting does nothing. The list in row 0 of the sector grid is loaded, and
// the timer starts only if that load succeeds.
void SymbolLists::fillAtStart()
{
    if (folder().isEmpty())
        return;
    LoadGridSector(folder() + QStringLiteral("*.txt"));
    const QString first = m_sectorGrid->data().Rows > 0 ? CellTextTrimmed(m_sectorGrid->data(), 0, 0) : QString();
    if (!first.isEmpty() && LoadGridTickers(SectorFiles::filePath(folder(), first)))
        startQuoteBoard();
}

// AttachGrid scrolls back to the top-left corner. selectSector then moves the current row to the
// loaded list; if there is no match, the row stays where filling left it.
void SymbolLists::LoadGridSector(const QString& tPath)
{
    m_sectorGrid->AttachGrid();
    GridData& grid = m_sectorGrid->data();
    grid.Setup = sectorGridColumns(m_sectorGrid->zeroWidth());
    FillSectorGrid(grid, SectorFiles::list(tPath));
    selectSector(m_loaded);
    m_sectorGrid->RefreshGrid();
}

// Picks the first row whose trimmed name equals the name exactly; with no match, CurRow is left
// unchanged.
void SymbolLists::selectSector(const QString& name)
{
    GridData& grid = m_sectorGrid->data();
    for (int r = 0; r < grid.Rows; ++r)
        if (CellTextTrimmed(grid, 0, r) == name) {
            grid.CurRow = r;
            break;
        }
}

// Refuses any path outside the lists folder. On a read failure, the grid and m_loaded keep the
// previous list. On success, the board's cursor goes back to row 0, so prices restart from the
// first symbol.
bool SymbolLists::LoadGridTickers(const QString& path)
{
    const QString name = SectorFiles::nameOfPath(folder(), path);
    if (name.isEmpty()) {
        tell(QStringLiteral("\"%1\" is not a symbol list of the lists folder.").arg(path));
        return false;
    }
    QVector<ListEntry> entries;
    if (const StoreResult read = readListFile(path, entries); !read) {
        tell(QStringLiteral("The symbol list \"%1\" cannot be read.\r\n%2").arg(name, read.message()));
        return false;
    }
    m_symbolGrid->AttachGrid();
    GridData& grid = m_symbolGrid->data();
    grid.Setup = symbolGridColumns(m_symbolGrid->zeroWidth());
    FillSymbolGrid(grid, entries);
    m_loaded = name;
    m_board.setCursor(0);
    m_symbolGrid->RefreshGrid();
    return true;
}

// Clearing m_loaded makes InsGridTicker and DelGridTicker beep instead of saving to a file.
void SymbolLists::showEmptySymbolGrid()
{
    m_symbolGrid->AttachGrid();
    GridData& grid = m_symbolGrid->data();
    grid.Setup = symbolGridColumns(m_symbolGrid->zeroWidth());
    FillSymbolGrid(grid, {});
    m_loaded.clear();
    m_board.setCursor(0);
    m_symbolGrid->RefreshGrid();
}

// Writes the grid's lines through writeListFile, not SectorFiles::save, so even a grid with no
// rows is written.
bool SymbolLists::SaveGridTicker(const QString& tFile)
{
    const QString name = tFile.trimmed();
    if (const QString why = SectorFiles::checkName(name); !why.isEmpty()) {
        tell(why);
        return false;
    }
    if (const StoreResult written = writeListFile(SectorFiles::filePath(folder(), name), SymbolGridLines(m_symbolGrid->data()));
        !written) {
        tell(QStringLiteral("The symbol list \"%1\" cannot be saved.\r\n%2").arg(name, written.message()));
        return false;
    }
    return true;
}

void SymbolLists::SaveSymbolList(const QStringList& tList, const QString& txtSaveName)
{
    QString message;
    const SectorFiles::Outcome done = SectorFiles::save(folder(), txtSaveName, tList, &message);
    tell(message);
    // Any outcome but Done stops here, including Unchanged for an empty list or an empty name.
    if (done != SectorFiles::Outcome::Done)
        return;
    // The symbol grid must not write its old entries over the list just saved.
    if (txtSaveName.trimmed() == m_loaded)
        LoadGridTickers(SectorFiles::filePath(folder(), m_loaded));
    LoadGridSector(folder() + QStringLiteral("*.txt"));
}

// The sector grid is reloaded whatever the outcome, including when the sector already existed.
void SymbolLists::CreateSector(const QString& tSectorName)
{
    if (tSectorName.trimmed().isEmpty())
        return;
    QString message;
    SectorFiles::create(folder(), tSectorName, &message);
    tell(message);
    LoadGridSector(folder() + QStringLiteral("*.txt"));
}

// m_loaded is cleared on Done, and on Unchanged when the file was already gone. It is kept when
// the name was refused or the removal failed, so the symbol grid keeps showing that list.
void SymbolLists::SymbolListDelete(const QString& name)
{
    if (name.trimmed().isEmpty())
        return;
    QString message;
    const SectorFiles::Outcome done = SectorFiles::remove(folder(), name.trimmed(), &message);
    tell(message);
    const bool wasLoaded = name.trimmed() == m_loaded;
    if (wasLoaded && done != SectorFiles::Outcome::Refused && done != SectorFiles::Outcome::Failed)
        m_loaded.clear();
    LoadGridSector(folder() + QStringLiteral("*.txt"));
    if (wasLoaded && m_loaded.isEmpty()) {
        // The grid showed the deleted list: show the first list left, or none.
        const GridData& sectors = m_sectorGrid->data();
        if (sectors.Rows == 0
            || !LoadGridTickers(SectorFiles::filePath(folder(), CellTextTrimmed(sectors, 0, sectors.CurRow))))
            showEmptySymbolGrid();
    }
}

// With no list loaded there is nowhere to save, so the grid only beeps. Each insertion is saved to
// the file at once.
void SymbolLists::InsGridTicker(const QString& text)
{
    if (m_loaded.isEmpty()) {
        dialogs().beep();
        return;
    }
    InsertSymbolRow(m_symbolGrid->data(), text);
    RedimGridTickers();
    m_symbolGrid->RefreshGrid();
    SaveGridTicker(m_loaded);
}

// Also beeps when DeleteSymbolRow returns false and nothing was removed.
void SymbolLists::DelGridTicker()
{
    if (m_loaded.isEmpty() || !DeleteSymbolRow(m_symbolGrid->data())) {
        dialogs().beep();
        return;
    }
    RedimGridTickers();
    m_symbolGrid->RefreshGrid();
    SaveGridTicker(m_loaded);
}

void SymbolLists::RedimGridTickers()
{
    m_symbolGrid->RedimGrid();
}

QString SymbolLists::currentSector() const
{
    const GridData& grid = m_sectorGrid->data();
    return CellTextTrimmed(grid, 0, grid.CurRow);
}

// Gives the untrimmed column 0 texts; the result is empty when the grid has no columns.
QStringList SymbolLists::symbolRows() const
{
    const GridData& grid = m_symbolGrid->data();
    QStringList rows;
    rows.reserve(grid.Rows);
    for (int r = 0; r < grid.Rows && grid.Cols > 0; ++r)
        rows << grid.Cell(0, r).Text;
    return rows;
}

// Once stopQuoteBoard has run, m_boardStopped stays true and nothing here restarts the timer. The
// isActive check stops a running timer from being restarted, which would reset its countdown.
void SymbolLists::startQuoteBoard()
{
    if (m_quotesTimer && !m_boardStopped && !m_quotesTimer->isActive())
        m_quotesTimer->start();
}

void SymbolLists::stopQuoteBoard()
{
    m_boardStopped = true;
    if (m_quotesTimer)
        m_quotesTimer->stop();
}

void SymbolLists::colourQuote(const QString& tTicker)
{
    if (m_board.colourQuote(m_symbolGrid->data(), tTicker))
        startQuoteBoard();
}

// m_ticking makes a tick that starts while another is running return at once. While the board
// reports it is running, the interval is set to kInterval; a false result does not stop the timer.
void SymbolLists::quotesTick()
{
    if (m_ticking)
        return;
    m_ticking = true;
    const bool running = m_board.tick(m_symbolGrid->data());
    if (running && m_quotesTimer)
        m_quotesTimer->setInterval(QuoteBoard::kInterval);
    m_ticking = false;
}

// Both grids drop any open edit, and nothing typed is stored.
void SymbolLists::leaveEditMode()
{
    m_sectorGrid->cancelEdit();
    m_symbolGrid->cancelEdit();
}
