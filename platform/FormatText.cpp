/*
 * Turns a value and a display pattern into text, and reads numbers back out of loose text.
 * formatString sends a pattern holding @, &, !, < or > outside quotes to formatText, which places
 * the text's characters into placeholders. Any other pattern makes it read the text as a number,
 * commas dropped, and pass it to formatNumber, returning the text unchanged when it is not a
 * finite number. singleText and doubleText write floats and doubles in the G form with 7 and 15
 * significant digits, and appendSingleText writes singleText's text through to_chars where it can.
 * textValue reads decimal, hex and octal text, and the roundHalfEven pair sends ties to the even
 * neighbour.
 */
#include "Format.h"

#include "QuotedText.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// A pattern for text has a placeholder or a case or direction mark outside quotes.
bool isTextPattern(const QString& pattern)
{
    return indexOfUnquoted(pattern, u"@&!<>", QuoteRule::Pattern) >= 0;
}

// One piece of a parsed text pattern: a placeholder that prints a blank when no character falls to
// it (Char), one that prints nothing then (Optional), or fixed text.
struct TextToken {
    enum Kind { Char, Optional, Literal } kind; // Char "@", Optional "&"
    QString text;
};

QString shortText(double value, int digits)
{
    // Zero of either sign is written as "0".
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'G', digits);
}

// Whole-number value of the digits from `i` in base `base`, read as a 16-bit signed
// value up to 0xFFFF and as a 32-bit signed value above; false beyond 32 bits.
bool radixValue(const QString& s, qsizetype i, int base, double& out)
{
    std::uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].toLower().unicode();
        // Any character that is not a digit of the base maps to a value of at least the base,
        // which ends the number: "&H1G" stops at G and gives 1.
        const int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : 99;
        if (d >= base)
            break;
        v = v * base + d;
        // Checked after each digit, so v stays within 32 bits before the next multiply and the
        // 64-bit value cannot overflow.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    // "FFFF" is 65535, which as a 16-bit value becomes -1; "10000" is 65536, above 0xFFFF, so it
    // stays 65536; "FFFFFFFF" gives -1 as a 32-bit value.
    if (v <= 0xFFFF)
        out = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    else
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
}

} // namespace

QString formatText(const QString& text, const QString& pattern)
{
    QList<TextToken> tokens;
    bool leftToRight = false;
    int caseMode = 0; // -1 lower, 1 upper
    int placeholders = 0;
    // A backslash takes the next character literally, and a trailing one is dropped. A double
    // quote takes everything up to the next quote, or to the end when unclosed. "!" and the case
    // marks only set flags, and every other character is a literal.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\') {
            if (i + 1 < pattern.size())
                tokens.append(TextToken{TextToken::Literal, QString(pattern[++i])});
        } else if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            tokens.append(TextToken{TextToken::Literal, pattern.mid(i + 1, stop - i - 1)});
            // i lands on the closing quote, or at the end, and the loop's ++i steps past it.
            i = stop;
        } else if (c == u'@' || c == u'&') {
            tokens.append(TextToken{c == u'@' ? TextToken::Char : TextToken::Optional, {}});
            ++placeholders;
        } else if (c == u'!') {
            leftToRight = true;
        } else if (c == u'<') {
            caseMode = -1;
        } else if (c == u'>') {
            caseMode = 1;
        } else {
            tokens.append(TextToken{TextToken::Literal, QString(c)});
        }
    }
    // The case applies to the whole text before placing, and the last "<" or ">" in the pattern
    // wins.
    const QString t = caseMode < 0 ? text.toLower() : caseMode > 0 ? text.toUpper() : text;

    QString out;
    // With no placeholder, the pattern's literals come first and the whole text follows them.
    if (placeholders == 0) {
        for (const TextToken& tok : tokens)
            out += tok.text;
        return out + t;
    }
    // Character k of the text goes to placeholder k + shift.
    const qsizetype shift = leftToRight ? 0 : placeholders - t.size();
    int p = 0;
    for (const TextToken& tok : tokens) {
        if (tok.kind == TextToken::Literal) {
            out += tok.text;
            continue;
        }
        // A text longer than the placeholders makes shift negative, and its extra leading
        // characters go out whole before the first placeholder: "@@" with "abc" has shift -1,
        // writes "a", then "b" and "c".
        if (!leftToRight && p == 0 && shift < 0)
            out += t.left(-shift);
        const qsizetype k = p - shift;
        if (k >= 0 && k < t.size())
            out += t[k];
        else if (tok.kind == TextToken::Char)
            out += u' ';
        // Left to right, the characters beyond the placeholders follow the last one, so no
        // character is lost in either direction.
        if (leftToRight && p == placeholders - 1 && t.size() > placeholders)
            out += t.mid(placeholders);
        ++p;
    }
    return out;
}

QString formatString(const QString& text, const QString& pattern)
{
    if (pattern.isEmpty())
        return text;
    if (isTextPattern(pattern))
        return formatText(text, pattern);
    // Blanks around the text and commas anywhere are removed, so "1,234 " reads as 1234; the C
    // locale fixes "." as the decimal mark.
    QString plain = text.trimmed();
    plain.remove(u',');
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok && std::isfinite(value) ? formatNumber(value, pattern) : text;
}

QString singleText(float value)
{
    return shortText(static_cast<double>(value), 7);
}

void appendSingleText(QString& to, float value)
{
    // The plain form as printf's %.7G writes it, which is singleText's but for a value
    // that lies halfway between two texts of seven digits: to_chars rounds it to even,
    // singleText away from zero. Such a value has eight significant digits, the last a
    // 5; it is left to singleText, with the exponent form, zero and what is not a number.
    if (value == 0 || !std::isfinite(value)) {
        to += singleText(value);
        return;
    }
    // The 7-digit text is what gets written. The 9-digit form only serves to count significant
    // digits and find the last one.
    char digits[32];
    char nine[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                       std::chars_format::general, 7);
    const auto precise = std::to_chars(nine, nine + sizeof nine, static_cast<double>(value),
                                       std::chars_format::general, 9);
    int significant = 0;
    char last = 0;
    // Only mantissa digits up to the 'e' count, skipping the sign, the point and leading zeros.
    // The general format drops trailing zeros, so eight counted digits ending in 5 mean the eighth
    // digit is 5 with a zero after it.
    for (const char* p = nine; p < precise.ptr && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9' || (significant == 0 && *p == '0'))
            continue;
        ++significant;
        last = *p;
    }
    if (written.ec != std::errc() || precise.ec != std::errc() || (significant == 8 && last == '5')
        || std::find(digits, written.ptr, 'e') != written.ptr) {
        to += singleText(value);
        return;
    }
    to += QLatin1String(digits, written.ptr);
}

QString doubleText(double value)
{
    return shortText(value, 15);
}

double textValue(const QString& text)
{
    QString s;
    s.reserve(text.size());
    // Blanks, tabs and newlines are dropped anywhere, so "1 234" reads as 1234.
    for (const QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c;

    // The prefixes &H and &O read hex and octal. Any other letter after "&", or a value beyond 32
    // bits, gives 0.
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar r = s[1].toUpper();
        double v = 0;
        if (r == u'H')
            return radixValue(s, 2, 16, v) ? v : 0;
        if (r == u'O')
            return radixValue(s, 2, 8, v) ? v : 0;
        return 0;
    }

    std::string n;
    qsizetype i = 0;
    // A leading "+" is dropped because from_chars accepts no plus sign; a "-" is kept.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        n += s[i++] == u'-' ? "-" : "";
    int mantissaDigits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= u'0' && s[i] <= u'9') {
            n += char(s[i].unicode());
            ++mantissaDigits;
        } else if (s[i] == u'.' && !point) {
            n += '.';
            point = true;
        } else {
            break;
        }
    }
    // With no mantissa digit the value is 0, so "." or "-" alone reads as 0.
    if (mantissaDigits == 0)
        return 0;
    // D works as an exponent letter like E and is rewritten as "e". An exponent with no digits is
    // left off, so "12e" reads as 12.
    if (i < s.size() && QStringLiteral("eEdD").contains(s[i])) {
        qsizetype j = i + 1;
        std::string e = "e";
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            e += char(s[j++].unicode());
        const qsizetype digitsStart = j;
        while (j < s.size() && s[j] >= u'0' && s[j] <= u'9')
            e += char(s[j++].unicode());
        if (j > digitsStart)
            n += e;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
    // A failed or infinite read gives 0, as "1e400" does.
    if (ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    // A tie is a fractional part of exactly 0.5 and goes to the even integer: 2.5 gives 2, 3.5
    // gives 4, and -2.5 (floor -3, odd) gives -2.
    const double f = std::floor(value);
    const double diff = value - f;
    if (diff > 0.5)
        return f + 1;
    if (diff < 0.5)
        return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

double roundHalfEven(double value, int decimals)
{
    if (decimals >= 0) {
        // The value is scaled to the wanted digit, rounded and scaled back: 1.25 at one decimal
        // becomes 12.5, then 12, then 1.2; 250 at -2 decimals becomes 2.5, then 2, then 200.
        const double scale = std::pow(10.0, decimals);
        return roundHalfEven(value * scale) / scale;
    }
    const double scale = std::pow(10.0, -decimals);
    return roundHalfEven(value / scale) * scale;
}
