/*
 * Table-driven checks of splitUnquoted and indexOfUnquoted under the two quote rules. Under
 * QuoteRule::Pattern, quotes and backslash escapes stay in the returned sections. A backslash
 * outside quotes hides the next character from splitting, and a backslash inside quotes is an
 * ordinary character. Under QuoteRule::Csv, quotes are removed, a doubled quote inside quotes
 * yields one quote, and a backslash is an ordinary character. Under both rules an unclosed quote
 * runs to the end of the text.
 */
#include "QuotedText.h"

#include <gtest/gtest.h>

namespace {

TEST(QuotedText, SplitsAtSeparatorsOutsideQuotes)
{
    // Each case carries a name so SCOPED_TRACE can tell a failing row apart. In the rows below,
    // empty text still yields one empty field, and n separators give n + 1 fields, as ";;" and
    // "a,," show.
    const struct {
        const char* name;
        const char* text;
        char separator;
        QuoteRule rule;
        QStringList fields;
    } cases[] = {
        {"pattern sections", "0.00;(0.00);\"zero\"", ';', QuoteRule::Pattern, {"0.00", "(0.00)", "\"zero\""}},
        {"pattern: quoted separator", "\"a;b\";c", ';', QuoteRule::Pattern, {"\"a;b\"", "c"}},
        {"pattern: escaped separator", "0\\;0;-0", ';', QuoteRule::Pattern, {"0\\;0", "-0"}},
        {"pattern: escaped quote opens nothing", "\\\";x", ';', QuoteRule::Pattern, {"\\\"", "x"}},
        {"pattern: backslash inside quotes escapes nothing", "\"\\\";x", ';', QuoteRule::Pattern, {"\"\\\"", "x"}},
        {"pattern: backslash at the end", "0;0\\", ';', QuoteRule::Pattern, {"0", "0\\"}},
        {"pattern: unclosed quote runs to the end", "0;\"a;b", ';', QuoteRule::Pattern, {"0", "\"a;b"}},
        {"pattern: empty sections", ";;", ';', QuoteRule::Pattern, {"", "", ""}},
        {"empty text", "", ',', QuoteRule::Csv, {""}},
        {"csv fields", "MSFT,Microsoft,NASDAQ", ',', QuoteRule::Csv, {"MSFT", "Microsoft", "NASDAQ"}},
        {"csv: quoted comma", "A,\"Agilent, Inc.\",NYSE", ',', QuoteRule::Csv, {"A", "Agilent, Inc.", "NYSE"}},
        {"csv: doubled quote", "\"say \"\"hi\"\"\",x", ',', QuoteRule::Csv, {"say \"hi\"", "x"}},
        {"csv: empty quotes", "\"\",a", ',', QuoteRule::Csv, {"", "a"}},
        {"csv: quotes in the middle of a field", "ab\"c,d\"e,f", ',', QuoteRule::Csv, {"abc,de", "f"}},
        {"csv: quote closed at the end of a field", "\"a\"\"\",b", ',', QuoteRule::Csv, {"a\"", "b"}},
        {"csv: backslash is a character", "a\\,b", ',', QuoteRule::Csv, {"a\\", "b"}},
        {"csv: unclosed quote runs to the end", "a,\"b,c", ',', QuoteRule::Csv, {"a", "b,c"}},
        {"csv: empty fields", "a,,", ',', QuoteRule::Csv, {"a", "", ""}},
    };
    // Under Csv a quote toggles quoting wherever it appears. So ab"c,d"e is one field, abc,de, and
    // a trailing "" after a closing quote becomes one literal quote, as "a""" gives a".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // fromLatin1 maps each byte of the C strings to one character, so the expected fields
        // compare one to one with what the splitter returns.
        EXPECT_EQ(splitUnquoted(QString::fromLatin1(c.text), QChar::fromLatin1(c.separator), c.rule), c.fields);
    }
}

TEST(QuotedText, FindsCharactersOutsideQuotes)
{
    // Each case gives the text, the rule, the position to start from, and the index expected for
    // the first character of "@&!<>" that is outside quotes and not escaped, or -1 for none. For
    // example, "@x@" searched from 1 skips index 0 and gives 2. Under Csv a backslash escapes
    // nothing, so "\@" finds the @ at 1.
    const struct {
        const char* name;
        const char* text;
        QuoteRule rule;
        qsizetype from;
        qsizetype at;
    } cases[] = {
        {"plain", "ab@", QuoteRule::Pattern, 0, 2},
        {"any of the characters", "x>@", QuoteRule::Pattern, 0, 1},
        {"quoted", "\"@\"", QuoteRule::Pattern, 0, -1},
        {"after a quoted one", "\"@\"&", QuoteRule::Pattern, 0, 3},
        {"escaped", "\\@", QuoteRule::Pattern, 0, -1},
        {"escape under the csv rule", "\\@", QuoteRule::Csv, 0, 1},
        {"from a later position", "@x@", QuoteRule::Pattern, 1, 2},
        {"none", "0.00", QuoteRule::Pattern, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(indexOfUnquoted(QString::fromLatin1(c.text), u"@&!<>", c.rule, c.from), c.at);
    }
}

} // namespace
