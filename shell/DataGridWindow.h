#pragma once

#include "DailyBar.h"

#include <QVector>
#include <QWidget>

class DrawnGrid;

// gfrmGrid, the data grid: every slot of a symbol's price file, newest first, in a
// drawn grid (GridBox1, VScroll1, HScroll1, DragBox1, tbEditBox). Space edits a cell in
// place; Enter takes the typed value into the row's bar at full precision (the cell
// shows it formatted) and marks the window as changed, or refuses a value that would
// damage the file with a message, leaving the cell as it was. Closing a changed window
// asks "Do you want to save Daily Data" (Yes saves, No discards, Cancel stays).
class DataGridWindow : public QWidget {
    Q_OBJECT
public:
    explicit DataGridWindow(QWidget* parent = nullptr);

    // Fills the window with the symbol's price file and shows it. A symbol without a
    // price file gives an empty grid and empties the caller's variable.
    void LoadGridDaily(QString& tTicker);
    // Writes the bars back to the price file, only while the file still holds what the
    // grid was loaded from; otherwise the user is told why and nothing is written. Bars
    // the user did not edit are written back bit for bit. True when saved.
    bool SaveGrid();
    // Loads the symbol again after new data arrived for it, unless edits are pending
    // (they stay; a save then refuses because the file changed).
    void reloadFor(const QString& tTicker);

    const QString& ticker() const { return m_ticker; }
    bool isChanged() const { return m_changed; }
    DrawnGrid* grid() const { return m_grid; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_ticker;
    bool takeEdit(int col, int row, const QString& typed);

    QVector<DailyBar> m_loaded;  // newest first, as read from the file
    QVector<DailyBar> m_bars;    // m_loaded with the user's edits
    DrawnGrid* m_grid = nullptr;
    bool m_changed = false;
};
