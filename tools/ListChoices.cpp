/*
 * Watches the lists folder and the combo's top-level window; a folder change or a window
 * activation calls refresh(), which rebuilds the items only when the names differ from those
 * shown, with the combo's signals blocked so that no selection change is reported.
 */
#include "ListChoices.h"

#include "AppFolders.h"
#include "ToolLists.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemWatcher>
#include <QSignalBlocker>

ListChoices::ListChoices(QComboBox* combo) : QObject(combo), m_combo(combo), m_watcher(new QFileSystemWatcher(this))
{
    setObjectName(QStringLiteral("ListChoices"));
    // A missing folder cannot be watched; refresh() adds it once it exists.
    if (QDir(appFolders().lists).exists())
        m_watcher->addPath(appFolders().lists);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &ListChoices::refresh);
    // The filter sits on the top-level window so that each activation of it is seen.
    combo->window()->installEventFilter(this);
}

void ListChoices::refresh()
{
    // A folder made after the window opened is watched from now on.
    if (m_watcher->directories().isEmpty() && QDir(appFolders().lists).exists())
        m_watcher->addPath(appFolders().lists);
    QStringList names = listFileNames(appFolders().lists);
    const QString chosen = m_combo->currentText();
    if (!chosen.isEmpty() && !names.contains(chosen))
        names.append(chosen);
    QStringList shown;
    for (int i = 0; i < m_combo->count(); ++i)
        shown << m_combo->itemText(i);
    // Same names in the same order: nothing is rebuilt, and the current index stays as it is.
    if (names == shown)
        return;
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_combo->addItems(names);
    m_combo->setCurrentIndex(chosen.isEmpty() ? -1 : int(names.indexOf(chosen)));
}

bool ListChoices::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        refresh();
    return QObject::eventFilter(watched, event);
}
