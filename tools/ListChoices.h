#pragma once

#include <QObject>

class QComboBox;
class QFileSystemWatcher;

// Keeps a tool window's combo box of list file names in step with the lists folder: the
// names are read again when the folder changes (a list saved, renamed or deleted, by
// this program or another) and whenever the window becomes active. The chosen name
// stays chosen, even when its file has gone, so that the symbols shown keep their name.
// Nothing is loaded: refreshing the names never changes the symbols on show.
class ListChoices : public QObject {
    Q_OBJECT
public:
    explicit ListChoices(QComboBox* combo);

    // Reads the names again.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* m_combo;
    QFileSystemWatcher* m_watcher;
};
