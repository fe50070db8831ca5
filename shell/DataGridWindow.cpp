/*
 * Shows a symbol's daily bars in a DrawnGrid, takes cell edits into a working copy and writes them
 * back on request. LoadGridDaily reads the bars into m_loaded, copies them to m_bars and fills the
 * grid's column setup and cells. The grid's edit check routes each typed value through takeEdit
 * into m_bars, and each committed edit sets m_changed. SaveGrid hands both copies to saveGridBars
 * and then makes the file's content the new baseline; closeEvent asks before edits are discarded.
 */
#include "DataGridWindow.h"

#include "DailyGrid.h"
#include "Dialogs.h"
#include "DrawnGrid.h"
#include "Palette.h"
#include "PriceFile.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace {

// Used as a column alignment in place of GridAlign::Right for columns flagged as centred.
constexpr qint32 kCentred = 5;  // keypad code: middle of the cell
const ColorValue kDarkBlue = rgbValue(0, 0, 50);

// The one question every "save before closing" asks, given the words naming what is saved.
Answer askSave(const QString& what)
{
    // For example "Daily Data" asks "Do you want to save Daily Data" in a box titled "Save Daily
    // Data".
    return dialogs().ask(QStringLiteral("Do you want to save ") + what, QStringLiteral("Save ") + what,
                         MessageButtons::YesNoCancel);
}

} // namespace

DataGridWindow::DataGridWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gfrmGrid"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid = new DrawnGrid({QStringLiteral("GridBox1"), QStringLiteral("VScroll1"), QStringLiteral("HScroll1"),
                            QStringLiteral("DragBox1"), QStringLiteral("tbEditBox")},
                           this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    resize(560, 400);
    // A false result from the check refuses the typed value and leaves the cell unchanged.
    m_grid->setEditCheck([this](int col, int row, const QString& typed) { return takeEdit(col, row, typed); });
    connect(m_grid, &DrawnGrid::editCommitted, this, [this](const QString&, const QString&) { m_changed = true; });
}

void DataGridWindow::LoadGridDaily(QString& tTicker)
{
    m_ticker = tTicker.trimmed().toUpper();
    m_grid->AttachGrid();
    m_loaded.clear();
    if (!m_ticker.isEmpty()) {
        setWindowTitle(m_ticker + QStringLiteral(" : Daily Data"));
        // A failed read leaves an empty grid and empties the caller's variable, which is how
        // callers learn that no price file exists.
        if (!LoadBars(m_ticker, m_loaded)) {
            m_loaded.clear();
            tTicker.clear();
        }
    }
    // m_bars starts as an exact copy, so rows the user never edits stay identical to what was
    // read.
    m_bars = m_loaded;

    GridData& g = m_grid->data();
    // Column widths are counted in zero widths; for example 10 zeros at 7 pixels each give a
    // 70-pixel column.
    const int zero = m_grid->zeroWidth();
    g.Setup.clear();
    for (int col = 0; col < kDailyGridColumns; ++col) {
        const DailyGridColumn& c = dailyGridColumn(col);
        g.Setup.append({QString::fromLatin1(c.title), QString::fromLatin1(c.format),
                        static_cast<qint16>(c.widthInZeros * zero), c.centred ? kCentred : GridAlign::Right,
                        qbColor(PaletteIndex::LightGrey)});
    }
    g.Cols = kDailyGridColumns;
    // The row count is the bar count, so an empty or missing file allocates a grid with zero rows.
    g.Rows = qint32(m_loaded.size());
    ::AllocateGrid(g);
    const ColorValue grey = qbColor(PaletteIndex::LightGrey);
    const ColorValue cyan = qbColor(PaletteIndex::Aqua);
    for (int row = 0; row < g.Rows; ++row) {
        const QStringList texts = dailyGridRow(m_loaded[row]);
        // Text alternates between black and dark blue by row, and columns flagged cyan get an aqua
        // background instead of grey.
        const ColorValue fore = row % 2 == 0 ? qbColor(PaletteIndex::Black) : kDarkBlue;
        for (int col = 0; col < kDailyGridColumns; ++col) {
            GridCell& cell = g.Cell(col, row);
            cell.Text = texts[col];
            cell.BackColor = dailyGridColumn(col).cyan ? cyan : grey;
            cell.ForeColor = fore;
        }
    }
    // A fresh load, including a reload after new data, clears the changed mark.
    m_changed = false;
    show();
    m_grid->RefreshGrid();
}

bool DataGridWindow::takeEdit(int col, int row, const QString& typed)
{
    // Rows outside m_bars are refused without a message.
    if (row < 0 || row >= m_bars.size())
        return false;
    // The row's date is passed so that applyGridEdit can judge the value against it; an empty
    // problem text means the edit was taken into m_bars.
    const QString problem = applyGridEdit(m_bars[row], col, typed, gridRowDate(m_bars, row));
    if (problem.isEmpty())
        return true;
    // The row is shown 1-based, together with the column title; for example "ABC, row 3, <title>:
    // <problem>."
    dialogs().message(QStringLiteral("%1, row %2, %3: %4.")
                          .arg(m_ticker)
                          .arg(row + 1)
                          .arg(QString::fromLatin1(dailyGridColumn(col).title), problem),
                      QStringLiteral("Daily Data"), MessageIcon::Exclamation);
    return false;
}

bool DataGridWindow::SaveGrid()
{
    // An open cell edit is cancelled first, so its uncommitted text is never saved.
    if (m_grid->isEditing())
        m_grid->cancelEdit();
    if (const StoreResult saved = saveGridBars(m_ticker, m_loaded, m_bars); !saved) {
        dialogs().message(saved.message(), QStringLiteral("Save Daily Data"), MessageIcon::Exclamation);
        return false;
    }
    // What the file now holds is what a later save is checked against; the saved
    // rows stand in when it cannot be read back.
    QVector<DailyBar> now;
    // The new baseline is what the file now reads back, and the next save is checked against it.
    m_loaded = LoadBars(m_ticker, now) ? now : m_bars;
    m_bars = m_loaded;
    return true;
}

void DataGridWindow::reloadFor(const QString& tTicker)
{
    // Pending edits, an empty ticker, or another symbol all leave the window as it is.
    if (m_changed || m_ticker.isEmpty() || tTicker.trimmed().compare(m_ticker, Qt::CaseInsensitive) != 0)
        return;
    // A copy is passed because LoadGridDaily may clear its argument, which must not empty
    // m_ticker's source.
    QString ticker = m_ticker;
    LoadGridDaily(ticker);
}

void DataGridWindow::closeEvent(QCloseEvent* event)
{
    if (!m_changed) {
        event->accept();
        return;
    }
    m_changed = false;
    switch (askSave(QStringLiteral("Daily Data"))) {
    case Answer::Yes:
        if (!SaveGrid()) {
            m_changed = true;  // the edits are still unsaved: the next close asks again
            event->ignore();
            return;
        }
        event->accept();
        return;
    case Answer::No:
        event->accept();
        return;
    // Cancel, or any other answer, keeps the window open.
    default:
        event->ignore();
        return;
    }
}
