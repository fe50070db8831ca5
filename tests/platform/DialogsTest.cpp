/*
 * Tests ScriptedDialogs installed as dialogs() for the life of a DialogsScope. Queued answers and
 * inputs are handed out in order. Once the queue is empty, ask returns Yes and input returns its
 * default.
 */
#include "Dialogs.h"
#include "ScopedGlobals.h"

#include <gtest/gtest.h>

TEST(ScriptedDialogs, RecordsMessagesAndAnswersFromTheScript)
{
    ScriptedDialogs d;
    DialogsScope scope(d);
    d.queueAnswer(Answer::No);
    d.queueInput(QStringLiteral("12"));

    dialogs().message(QStringLiteral("hello"), QStringLiteral("T"), MessageIcon::Exclamation);
    EXPECT_EQ(dialogs().ask(QStringLiteral("sure?"), QString(), MessageButtons::YesNo), Answer::No);
    EXPECT_EQ(dialogs().ask(QStringLiteral("again?"), QString(), MessageButtons::YesNo), Answer::Yes);
    EXPECT_EQ(dialogs().input(QStringLiteral("n"), QString(), QStringLiteral("60")), QStringLiteral("12"));
    EXPECT_EQ(dialogs().input(QStringLiteral("n"), QString(), QStringLiteral("60")), QStringLiteral("60"));
    dialogs().beep();

    EXPECT_EQ(d.messages(), QStringList{QStringLiteral("hello")});
    // Six entries means every call is logged: the message, both asks, both inputs and the beep.
    // Only the message shows in messages().
    EXPECT_EQ(d.entries().size(), 6);
    EXPECT_EQ(d.entries().front().icon, MessageIcon::Exclamation);
    EXPECT_EQ(d.beeps(), 1);
}
