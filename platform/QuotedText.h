#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Text in which double quotes group characters: a separator between quotes does not
// separate. A quote that is never closed runs to the end of the text.

// The two ways the program writes quoted text.
enum class QuoteRule {
    // Format patterns: outside quotes a backslash takes the next character as it is.
    // Fields keep their quotes and backslashes, for the pattern reader to see.
    Pattern,
    // CSV lines: "" inside quotes stands for one quote; there is no escape character.
    // Fields lose their quotes.
    Csv,
};

// The position of the first character at or after `from` that is one of `chars` and
// stands outside quotes (and, under the pattern rule, is not escaped); -1 when there is
// none.
qsizetype indexOfUnquoted(QStringView text, QStringView chars, QuoteRule rule, qsizetype from = 0);

// The fields of `text` between the `separator`s that stand outside quotes: one field
// more than there are such separators, so an empty text is one empty field.
QStringList splitUnquoted(const QString& text, QChar separator, QuoteRule rule);
