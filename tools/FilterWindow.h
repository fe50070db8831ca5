#pragma once

#include "SymbolFilter.h"

#include <QWidget>

class ListRun;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RunBar;
class ToolHost;

// The symbol filter (frmFilter): every symbol of the quote index, split by four rules
// into kept and removed ones; the kept ones can be saved as a new symbol list. Loading
// and filtering run on a worker, through a quote index handle of its own; the lists
// fill in batches.
class FilterWindow : public QWidget {
    Q_OBJECT
public:
    explicit FilterWindow(ToolHost& host, QWidget* parent = nullptr);

    void UnloadMe() { close(); }
    // The rules as the check boxes and text boxes hold them.
    FilterRules rules() const;
    ListRun* listRun() const { return m_run; }

private:
    void loadAllSymbols();
    void filterNow();
    void saveNewSymbols();
    void setRunning(bool running);

    ToolHost& m_host;
    QCheckBox* m_on[4] = {};
    QLineEdit* m_value[4] = {};
    QPushButton* m_load = nullptr;
    QPushButton* m_filter = nullptr;
    QPushButton* m_save = nullptr;
    QListWidget* m_all = nullptr;
    QListWidget* m_kept = nullptr;
    QListWidget* m_removed = nullptr;
    QLabel* m_count[4] = {};  // index 1 all, 2 kept, 3 removed
    QLineEdit* m_saveName = nullptr;
    ListRun* m_run = nullptr;
    RunBar* m_runBar = nullptr;
};
