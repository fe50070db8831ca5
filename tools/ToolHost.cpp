/*
 * Presses the main window's cmdWrenLines control by finding it by object name, first as a button
 * and then as an action, and returns false when neither exists and is enabled.
 */
#include "ToolHost.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

bool clickWrenLinesByName(QWidget* mainWindow)
{
    if (!mainWindow)
        return false;
    const QString name = QStringLiteral("cmdWrenLines");
    if (auto* button = mainWindow->findChild<QAbstractButton*>(name); button && button->isEnabled()) {
        button->click();
        return true;
    }
    if (auto* action = mainWindow->findChild<QAction*>(name); action && action->isEnabled()) {
        action->trigger();
        return true;
    }
    return false;
}
