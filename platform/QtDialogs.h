#pragma once

#include "Dialogs.h"

class QWidget;

// Shows real Qt message boxes and input boxes, parented to `parent` when given. On a
// platform without a screen ("offscreen", "minimal") nobody could see or answer a box:
// there a message is not shown, a question takes its default answer (No, Cancel) and
// an input box its default text, so the program never waits for a click that cannot come.
// Only the window thread shows anything: a message or a beep asked for on a worker
// thread (a store routine's complaint during a tool's run) is shown by the window thread
// when it next gets to its event loop, and a question asked there takes its default.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, const QString& title, MessageIcon icon) override;
    Answer ask(const QString& text, const QString& title, MessageButtons buttons,
               MessageIcon icon) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    int choose(const QString& prompt, const QString& title, const QStringList& items, int defaultIndex) override;
    void beep() override;

private:
    static bool headless();
    // True on any thread but the application's.
    static bool offWindowThread();

    QWidget* m_parent;
};
