#pragma once

#include <QList>
#include <QObject>
#include <QSize>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWidget;

// The main window's child windows: where a new one opens, and the Window menu's list
// of the open windows.

// The outer size of `window` that gives its contents `contentSize`: the contents plus
// the frame and title bar.
QSize childOuterSize(QMdiSubWindow* window, const QSize& contentSize);

// Shows `window`, a new child of `area`, at the outer size `outer` as far as the visible
// area allows, cascaded after the children already open and wholly inside the area,
// with the program's icon (the main window's) in its title bar.
void placeChildWindow(QMdiArea* area, QMdiSubWindow* window, const QSize& outer);

// The list of open windows at the end of the Window menu, rebuilt each time the menu
// opens: the child windows in the order they were opened, the active one checked, then
// the visible tool windows of `owner`. Choosing an entry brings its window to the front
// (restored when minimised). Entries are named "mnuWindowList_0", "mnuWindowList_1"...
class WindowList : public QObject {
    Q_OBJECT
public:
    WindowList(QMenu* menu, QMdiArea* area, QWidget* owner);

    void refresh();
    const QList<QAction*>& entries() const { return m_entries; }

private:
    QMenu* m_menu;
    QMdiArea* m_area;
    QWidget* m_owner;
    QAction* m_separator = nullptr;
    QList<QAction*> m_entries;
};
