#pragma once

#include "GapRules.h"
#include "QuoteRecord.h"

#include <QWidget>

class ListRun;
class QAction;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class RunBar;
class SectorListBox;
class ToolHost;

// The gap scanner (frmGapScan): lists the symbols whose quote lies beyond the high or
// low of a reference day by more than the mode's threshold, and saves them as a list.
// "Scan List" runs the gap tests on a worker, through a quote index handle of its own,
// and the window lists the gaps in batches.
class GapScanWindow : public QWidget {
    Q_OBJECT
public:
    explicit GapScanWindow(ToolHost& host, QWidget* parent = nullptr);

    // Shows the window; a non-empty `tSector` (a list file name) is chosen and loaded.
    void LoadSector(const QString& tSector);
    void UnloadMe() { close(); }

    GapMode mode() const;
    const QuoteRecord& quote() const { return m_quote; }
    ListRun* listRun() const { return m_run; }
    // How long Command4 leaves each symbol's chart on show before charting the next;
    // one second unless changed. The window stays free meanwhile.
    void setChartPauseMs(int ms) { m_chartPauseMs = ms; }

protected:
    // Shows the mnuGaps pop-up; a test overrides it to look instead.
    virtual void execPopup(QMenu* menu, const QPoint& globalPos);

private:
    struct Batch;
    void scanList();
    void showBatch(const Batch& batch);
    // The gap test of the held quote (Command1); results go to the lists.
    void testQuote();
    void loadQuote(const QString& symbol);
    void chartClicked(const QString& line);
    void saveGaps();
    void chartEverySymbol();
    void chartNext();

    ToolHost& m_host;
    QuoteRecord m_quote;
    int m_chartPauseMs = 1000;
    QStringList m_chartQueue;
    QTimer* m_chartTimer = nullptr;

    QComboBox* m_combo = nullptr;
    QListWidget* m_list1 = nullptr;
    QRadioButton* m_modes[3] = {};
    QPushButton* m_scan = nullptr;
    QPushButton* m_call = nullptr;
    QPushButton* m_chartAll = nullptr;
    QListWidget* m_gapUp = nullptr;
    QListWidget* m_gapDown = nullptr;
    QListWidget* m_allGaps = nullptr;
    QLineEdit* m_textUp = nullptr;
    QLineEdit* m_textDown = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_saveGaps = nullptr;
    SectorListBox* m_sectors = nullptr;
    ListRun* m_run = nullptr;
    RunBar* m_runBar = nullptr;
};
