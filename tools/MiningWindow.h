#pragma once

#include "ListRun.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RunBar;
class ToolHost;

// What the list-wide tool windows share: Combo1 with the list files of the lists
// folder (kept in step with it by ListChoices), List1 with the chosen list's symbols (selecting one tests it), Text1 (Enter
// appends its trimmed text to List1) and Command2 ("Trade List"), which tests every
// symbol from the selected one to the end, starting again from the first when the
// last is selected. The run goes on a worker (ListRun) with copies of the symbols and
// the settings; its results come back in batches, List1 following the symbol last
// tested, and the run bar shows how far it is and stops it.
class MiningWindow : public QWidget {
    Q_OBJECT
public:
    QComboBox* combo1() const { return m_combo1; }
    QListWidget* list1() const { return m_list1; }
    ListRun* listRun() const { return m_run; }
    // Fills Combo1 from the lists folder, selects the first list and loads it.
    void loadListNames();
    // Loads the list file `name` of the lists folder into List1.
    void loadList(const QString& name);
    // "Trade List": starts the run; finished() of listRun() follows.
    void runList();

protected:
    MiningWindow(ToolHost* host, QWidget* parent);
    // Tests one symbol (a selection in List1) on the window thread.
    virtual void testSymbol(const QString& symbol) = 0;
    // The work of a run over `symbols`, made on the window thread with copies of the
    // settings it needs; it delivers its results through the context.
    virtual ListRun::Work listWork(const QStringList& symbols) = 0;
    // Before and after a run over the list.
    virtual void beginRun() {}
    virtual void endRun(bool stopped) { (void)stopped; }
    // Moves List1's selection, without testing, to the `index`-th symbol of the run.
    void markTested(int index);
    // A fixed-pitch list.
    static QListWidget* fixedList(const char* name, QWidget* parent);
    // A fixed-pitch caption over such a list, lined up with its columns.
    static QLabel* fixedHeader(const char* text, QWidget* parent);
    // Makes `list` at least wide enough for lines of `line`'s length without scrolling
    // sideways, with room for its vertical scroll bar.
    static void fitLines(QListWidget* list, const QString& line);

    ToolHost* m_host = nullptr;
    QComboBox* m_combo1 = nullptr;
    QListWidget* m_list1 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QPushButton* m_command2 = nullptr;
    RunBar* m_runBar = nullptr;

private:
    ListRun* m_run = nullptr;
    QStringList m_runSymbols;
    int m_runStart = 0;
};
