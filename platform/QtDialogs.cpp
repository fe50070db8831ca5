/*
 * Shows message boxes and input dialogs over m_parent, guarding against a platform without a
 * screen (offscreen or minimal) and a call from a thread other than the application's. message and
 * beep are queued to the application's thread when called elsewhere. ask and input return a
 * default answer instead of showing anything, and choose returns -1 off the application's thread.
 * A blank title is replaced by a fixed one.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

namespace {

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    // None, and any value not listed, shows no icon.
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Tarnbeck") : title;
}

} // namespace

bool QtDialogs::headless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

bool QtDialogs::offWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application object, every call counts as off the window thread.
    return !app || QThread::currentThread() != app->thread();
}

void QtDialogs::message(const QString& text, const QString& title, MessageIcon icon)
{
    if (headless())
        return;
    if (offWindowThread()) {
        // The queued call runs message again on the application's thread, where it shows the box.
        // The lambda holds this, so this QtDialogs must still exist when the call runs.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [this, text, title, icon] { message(text, title, icon); }, Qt::QueuedConnection);
        return;
    }
    QMessageBox box(toQt(icon), titleOr(title), text, QMessageBox::Ok, m_parent);
    box.exec();
}

Answer QtDialogs::ask(const QString& text, const QString& title, MessageButtons buttons, MessageIcon icon)
{
    if (headless() || offWindowThread()) {
        // The answer given without a box: Ok for an Ok-only box, No for yes/no, and Cancel for the
        // rest.
        switch (buttons) {
        case MessageButtons::Ok: return Answer::Ok;
        case MessageButtons::YesNo: return Answer::No;
        default: return Answer::Cancel;
        }
    }
    QMessageBox::StandardButtons qtButtons;
    switch (buttons) {
    case MessageButtons::Ok: qtButtons = QMessageBox::Ok; break;
    case MessageButtons::OkCancel: qtButtons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MessageButtons::YesNo: qtButtons = QMessageBox::Yes | QMessageBox::No; break;
    case MessageButtons::YesNoCancel: qtButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MessageButtons::RetryCancel: qtButtons = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    QMessageBox box(toQt(icon), titleOr(title), text, qtButtons, m_parent);
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    // Cancel, or a box closed without one of the listed buttons, ends here: No for yes/no, Cancel
    // otherwise.
    default: return buttons == MessageButtons::YesNo ? Answer::No : Answer::Cancel;
    }
}

QString QtDialogs::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    if (headless() || offWindowThread())
        return defaultText;
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, titleOr(title), prompt, QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog gives a null string, not the default text.
    return ok ? text : QString();
}

int QtDialogs::choose(const QString& prompt, const QString& title, const QStringList& items, int defaultIndex)
{
    if (offWindowThread())
        return -1;
    bool ok = false;
    const QString item = QInputDialog::getItem(m_parent, titleOr(title), prompt, items, defaultIndex, false, &ok);
    // The chosen item is found again by its text, so with duplicate items the index of the first
    // match is returned.
    return ok ? int(items.indexOf(item)) : -1;
}

void QtDialogs::beep()
{
    if (!offWindowThread()) {
        QApplication::beep();
        return;
    }
    // From another thread the beep is queued on the application; with no application, nothing
    // sounds.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}
