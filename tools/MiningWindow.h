#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class ToolHost;

// What the list-wide tool windows share: Combo1 with the list files of the lists
// folder (kept in step with it by ListChoices), List1 with the chosen list's symbols (selecting one tests it), Text1 (Enter
// appends its trimmed text to List1) and Command2 ("Trade List"), which tests every
// symbol from the selected one to the end, starting again from the first when the
// last is selected, letting pending events run after each.
class MiningWindow : public QWidget {
    Q_OBJECT
public:
    QComboBox* combo1() const { return m_combo1; }
    QListWidget* list1() const { return m_list1; }
    // Fills Combo1 from the lists folder, selects the first list and loads it.
    void loadListNames();
    // Loads the list file `name` of the lists folder into List1.
    void loadList(const QString& name);
    // "Trade List".
    void runList();

protected:
    MiningWindow(ToolHost* host, QWidget* parent);
    // Tests one symbol (a selection in List1).
    virtual void testSymbol(const QString& symbol) = 0;
    // Before and after a run over the list.
    virtual void beginRun() {}
    virtual void endRun() {}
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

private:
    bool m_running = false;
};
