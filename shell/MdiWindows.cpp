/*
 * Places new MDI child windows and keeps a live list of open windows at the end of the Window
 * menu. placeChildWindow counts the visible children to choose the cascade step for
 * childWindowRect. WindowList rebuilds its entries each time the menu is about to show, first the
 * MDI children, then the owner's top-level tool windows, and each entry brings up its window only
 * if it still exists.
 */
#include "MdiWindows.h"

#include "MdiArrange.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace {

// A caption for the list: "&1 caption" for the first nine entries.
QString entryText(int n, const QString& caption)
{
    QString text = caption.isEmpty() ? QStringLiteral("(untitled)") : caption;
    // Doubling "&" keeps a title's ampersand from becoming a mnemonic; from the tenth entry on no
    // number is added.
    text.replace(u'&', QStringLiteral("&&"));
    return n <= 9 ? QStringLiteral("&%1 %2").arg(n).arg(text) : text;
}

} // namespace

QSize childOuterSize(QMdiSubWindow* window, const QSize& contentSize)
{
    // Polishing first makes the margins reflect the style's frame.
    window->ensurePolished();
    const QMargins m = window->contentsMargins();
    return contentSize + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void placeChildWindow(QMdiArea* area, QMdiSubWindow* window, const QSize& outer)
{
    if (QWidget* main = area->window(); main && !main->windowIcon().isNull())
        window->setWindowIcon(main->windowIcon());
    int open = 0;
    // Only visible, non-minimised others count, so a new window cascades after those actually on
    // screen.
    for (QMdiSubWindow* other : area->subWindowList())
        open += other != window && other->isVisible() && !other->isMinimized();
    const QSize size = outer.expandedTo(window->minimumSizeHint());
    // Before the main window is first shown its area has no size yet: nothing to hold to.
    const QRect room = area->isVisible() ? area->viewport()->rect() : QRect(QPoint(0, 0), size * 2);
    window->setGeometry(childWindowRect(room, size, open));
    window->show();
}

WindowList::WindowList(QMenu* menu, QMdiArea* area, QWidget* owner)
    : QObject(menu), m_menu(menu), m_area(area), m_owner(owner)
{
    setObjectName(QStringLiteral("WindowList"));
    connect(menu, &QMenu::aboutToShow, this, &WindowList::refresh);
}

void WindowList::refresh()
{
    // Entries are deleted and remade on each opening; the separator is made once and kept.
    for (QAction* entry : m_entries)
        delete entry;
    m_entries.clear();
    if (!m_separator)
        m_separator = m_menu->addSeparator();

    const auto add = [this](QWidget* window, bool active, auto bringUp) {
        QAction* entry = m_menu->addAction(entryText(int(m_entries.size()) + 1, window->windowTitle()));
        // Named by the 0-based count before appending, while its caption uses the 1-based number.
        entry->setObjectName(QStringLiteral("mnuWindowList_%1").arg(m_entries.size()));
        entry->setCheckable(true);
        entry->setChecked(active);
        // A QPointer capture makes the entry do nothing if its window was destroyed while the menu
        // was open.
        connect(entry, &QAction::triggered, this, [window = QPointer<QWidget>(window), bringUp] {
            if (window)
                bringUp(window.data());
        });
        m_entries.append(entry);
    };
    for (QMdiSubWindow* child : m_area->subWindowList(QMdiArea::CreationOrder)) {
        // Hidden windows are skipped unless minimised, so minimised children stay listed.
        if (!child->isVisible() && !child->isMinimized())
            continue;
        add(child, child == m_area->activeSubWindow(), [area = QPointer<QMdiArea>(m_area)](QWidget* w) {
            auto* sub = static_cast<QMdiSubWindow*>(w);
            if (sub->isMinimized())
                sub->showNormal();
            if (area)
                area->setActiveSubWindow(sub);
            sub->raise();
        });
    }
    for (QWidget* tool : m_owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only direct children that are visible, titled top-level windows and not menus are
        // listed, never checked.
        if (!tool->isWindow() || !tool->isVisible() || qobject_cast<QMenu*>(tool) || tool->windowTitle().isEmpty())
            continue;
        add(tool, false, [](QWidget* w) {
            if (w->isMinimized())
                w->showNormal();
            w->raise();
            w->activateWindow();
        });
    }
    m_separator->setVisible(!m_entries.isEmpty());
}
