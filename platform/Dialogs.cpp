/*
 * ScriptedDialogs records every call as an Entry and answers from separate queues, first in first
 * out, falling back to defaults when a queue is empty. One file-level pointer selects the Dialogs
 * that dialogs() returns.
 */
#include "Dialogs.h"

#include <QStringList>

void ScriptedDialogs::message(const QString& text, const QString& title, MessageIcon icon)
{
    m_entries.append({Kind::Message, text, title, icon});
}

Answer ScriptedDialogs::ask(const QString& text, const QString& title, MessageButtons buttons,
                            MessageIcon icon)
{
    m_entries.append({Kind::Ask, text, title, icon});
    // A queued answer is returned whatever the buttons are, even one no button offers.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    // With an empty queue: Yes for Yes/No boxes, Retry for Retry/Cancel, and Ok for Ok and
    // Ok/Cancel.
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return Answer::Yes;
    case MessageButtons::RetryCancel:
        return Answer::Retry;
    default:
        return Answer::Ok;
    }
}

QString ScriptedDialogs::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    m_entries.append({Kind::Input, prompt, title, MessageIcon::None});
    return m_inputs.isEmpty() ? defaultText : m_inputs.dequeue();
}

int ScriptedDialogs::choose(const QString& prompt, const QString& title, const QStringList& items, int defaultIndex)
{
    m_entries.append({Kind::Choose, prompt, title, MessageIcon::None});
    const int index = m_choices.isEmpty() ? defaultIndex : m_choices.dequeue();
    // An index outside the items, including a queued -1, gives -1; an empty item list always gives
    // -1.
    return index >= 0 && index < items.size() ? index : -1;
}

void ScriptedDialogs::beep() { m_entries.append({Kind::Beep, QString(), QString(), MessageIcon::None}); }

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        if (e.kind == Kind::Message)
            out << e.text;
    return out;
}

int ScriptedDialogs::beeps() const
{
    int n = 0;
    // Each Beep entry adds 1.
    for (const Entry& e : m_entries)
        n += e.kind == Kind::Beep;
    return n;
}

namespace {
// The default object lives for the whole program, so dialogs() never dereferences null.
SilentDialogs g_silent;
Dialogs* g_dialogs = &g_silent;
}

Dialogs& dialogs() { return *g_dialogs; }

void setDialogs(Dialogs* d) { g_dialogs = d ? d : &g_silent; }
