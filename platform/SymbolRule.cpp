/*
 * Checks a symbol against the program's one rule and returns the first broken rule in words, or an
 * empty string when every check passes. Checks run in order: length, then each character, then
 * "..", then the first character.
 */
#include "SymbolRule.h"

QString checkSymbol(const QString& symbol)
{
    const QString s = symbol.trimmed();
    if (s.isEmpty())
        return QStringLiteral("the symbol is empty");
    if (s.size() > kMaxSymbolLength)
        return QStringLiteral("a symbol has at most %1 characters").arg(kMaxSymbolLength);
    for (const QChar c : s) {
        // Only printable ASCII from "!" to "~" passes, so a space, any control character and
        // anything beyond ASCII are refused here.
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return QStringLiteral("a symbol holds only printable characters, without blanks");
        if (c == u'/' || c == u'\\')
            return QStringLiteral("a symbol may not contain '/' or '\\'");
    }
    if (s.contains(QStringLiteral("..")))
        return QStringLiteral("a symbol may not contain \"..\"");
    const char16_t first = s.at(0).toUpper().unicode();
    if (first < 65 || first > 95)
        return QStringLiteral("a symbol starts with a letter or one of [ ] ^ _");
    return {};
}
