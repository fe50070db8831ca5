#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

// Message boxes, questions, input boxes and the beep. Windows and logic talk to the
// user only through dialogs(), so tests read every message and script every answer.
enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message with an OK button.
    virtual void message(const QString& text, const QString& title = QString(),
                         MessageIcon icon = MessageIcon::None) = 0;
    // A question; returns the button pressed (closing the box counts as Cancel, or No
    // for a Yes/No box).
    virtual Answer ask(const QString& text, const QString& title, MessageButtons buttons,
                       MessageIcon icon = MessageIcon::Question) = 0;
    // An input box; returns the text typed, or an empty text when cancelled.
    virtual QString input(const QString& prompt, const QString& title,
                          const QString& defaultText = QString()) = 0;
    // A list to pick one of `items` from, `defaultIndex` selected at first; returns the
    // index picked, or -1 when cancelled.
    virtual int choose(const QString& prompt, const QString& title, const QStringList& items,
                       int defaultIndex = 0)
    {
        (void)prompt, (void)title, (void)items;
        return defaultIndex;
    }
    virtual void beep() = 0;
};

// Records every call and answers from queues. An empty answer queue gives the first
// button's answer (Ok or Yes) and an input queue gives the default text.
class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { Message, Ask, Input, Choose, Beep };
    struct Entry {
        Kind kind;
        QString text;
        QString title;
        MessageIcon icon = MessageIcon::None;
    };

    void message(const QString& text, const QString& title, MessageIcon icon) override;
    Answer ask(const QString& text, const QString& title, MessageButtons buttons,
               MessageIcon icon) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    // Answers the queued index (-1 cancels), else the default index.
    int choose(const QString& prompt, const QString& title, const QStringList& items, int defaultIndex) override;
    void beep() override;

    void queueAnswer(Answer a) { m_answers.enqueue(a); }
    void queueInput(const QString& text) { m_inputs.enqueue(text); }
    void queueChoice(int index) { m_choices.enqueue(index); }

    const QList<Entry>& entries() const { return m_entries; }
    // The texts of the message boxes shown so far (Kind::Message only).
    QStringList messages() const;
    int beeps() const;
    void clear() { m_entries.clear(); m_answers.clear(); m_inputs.clear(); m_choices.clear(); }

private:
    QList<Entry> m_entries;
    QQueue<Answer> m_answers;
    QQueue<QString> m_inputs;
    QQueue<int> m_choices;
};

// Swallows everything: for command-line programs and benchmarks. A question nobody
// sees is answered as if the box were closed (No, or Cancel), so that nothing is done
// on a question nobody answered; a box with only OK gives OK.
class SilentDialogs final : public Dialogs {
public:
    void message(const QString&, const QString&, MessageIcon) override {}
    Answer ask(const QString&, const QString&, MessageButtons buttons, MessageIcon) override
    {
        switch (buttons) {
        case MessageButtons::Ok:
            return Answer::Ok;
        case MessageButtons::YesNo:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    }
    QString input(const QString&, const QString&, const QString& defaultText) override { return defaultText; }
    void beep() override {}
};

// The dialogs in use; SilentDialogs until setDialogs() installs the real or a scripted one.
Dialogs& dialogs();
// Installs `d` (not owned); nullptr restores the silent dialogs.
void setDialogs(Dialogs* d);
