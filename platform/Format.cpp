/*
 * Implements formatNumber. The pattern's ";"-separated sections are split by splitUnquoted, and
 * one is chosen by the value's sign and whether it is zero. formatSection tokenizes that section
 * into digit placeholders, a decimal point, commas and literal text. decimalDigits rounds the
 * value on its 15-significant-digit decimal form, and formatSection then places the integer digits
 * right to left and the fraction digits left to right.
 */
#include "Format.h"

#include "QuotedText.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

struct NumberToken {
    // Only the first "." becomes Point; any later dot is a literal.
    enum Kind { Zero, Hash, Point, Comma, Literal } kind;
    QString text;
    bool isDigit() const { return kind == Zero || kind == Hash; }
};

QList<NumberToken> tokenizeNumber(const QString& section)
{
    QList<NumberToken> tokens;
    bool seenPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'\\') {
            // A trailing backslash with nothing after it adds nothing.
            if (i + 1 < section.size())
                tokens.append(NumberToken{NumberToken::Literal, QString(section[++i])});
        } else if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            const qsizetype stop = end < 0 ? section.size() : end;
            tokens.append(NumberToken{NumberToken::Literal, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'0') {
            tokens.append(NumberToken{NumberToken::Zero, {}});
        } else if (c == u'#') {
            tokens.append(NumberToken{NumberToken::Hash, {}});
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            tokens.append(NumberToken{NumberToken::Point, {}});
        } else if (c == u',') {
            tokens.append(NumberToken{NumberToken::Comma, {}});
        } else {
            tokens.append(NumberToken{NumberToken::Literal, QString(c)});
        }
    }
    return tokens;
}

// |value| scaled by 10^-exponentShift and rounded to `decimals` decimals, halves away
// from zero, on its 15-significant-digit decimal form. `intDigits` has no leading
// zeros (empty for 0); `fracDigits` has exactly `decimals` digits.
void decimalDigits(double value, int exponentShift, int decimals, QString& intDigits,
                   QString& fracDigits)
{
    intDigits.clear();
    fracDigits = QString(decimals, u'0');
    value = std::fabs(value);
    if (value == 0)
        return;
    // For example, 1234.56 gives "1.23456000000000e+03": digits "123456000000000" and exponent 3,
    // or 0 after a 3-place exponentShift, which divides by 1000.
    const QString e = QString::number(value, 'e', 14); // d.ddddddddddddddde+XX
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(1) + e.mid(2, ePos - 2);
    const int exponent = e.mid(ePos + 1).toInt() - exponentShift;
    int pointPos = exponent + 1; // digits before the decimal point
    // For example, 0.005 has exponent -3, so pointPos is -2: two zeros are prepended and pointPos
    // becomes 0.
    if (pointPos <= 0) {
        digits.prepend(QString(-pointPos, u'0'));
        pointPos = 0;
    } else if (pointPos > digits.size()) {
        digits.append(QString(pointPos - digits.size(), u'0'));
    }
    QString all = digits.left(pointPos + decimals);
    if (all.size() < pointPos + decimals)
        all.append(QString(pointPos + decimals - all.size(), u'0'));
    // For example, 1.005 with 2 decimals: all is "100" and the next digit is '5', so it rounds to
    // "101", which gives "1.01".
    const bool roundUp = pointPos + decimals < digits.size() && digits[pointPos + decimals] >= u'5';
    if (roundUp) {
        qsizetype i = all.size() - 1;
        for (; i >= 0; --i) {
            if (all[i] == u'9') {
                all[i] = u'0';
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        // The carry ran past every digit. For example, 9.996 with 2 decimals turns "999" into
        // "000", which becomes "1000" with pointPos 2, giving "10" and "00".
        if (i < 0) {
            all.prepend(u'1');
            ++pointPos;
        }
    }
    intDigits = all.left(pointPos);
    fracDigits = all.mid(pointPos);
    // Leading zeros are stripped, so a value below 1, such as 0.5, gives empty intDigits.
    qsizetype lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == u'0')
        ++lead;
    intDigits = intDigits.mid(lead);
}

// Formats |value| with one section; `negative` puts "-" in front unless it rounds to 0.
QString formatSection(double value, const QString& section, bool negative)
{
    QList<NumberToken> tokens = tokenizeNumber(section);
    qsizetype pointAt = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == NumberToken::Point)
            pointAt = i;
    const qsizetype intEnd = pointAt < 0 ? tokens.size() : pointAt;

    int intPlaceholders = 0, fracPlaceholders = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (tokens[i].isDigit())
            (i < intEnd ? intPlaceholders : fracPlaceholders) += 1;
    // With no placeholders, only the literal text is shown, with Point and Comma tokens written
    // back as "." and ",".
    if (intPlaceholders + fracPlaceholders == 0) {
        QString literal;
        for (const NumberToken& t : tokens)
            literal += t.kind == NumberToken::Literal ? t.text : t.kind == NumberToken::Point ? QStringLiteral(".") : QStringLiteral(",");
        return literal;
    }

    // Integer part: grouping commas stand between placeholders; commas after the last
    // integer placeholder scale by 1000 each.
    qsizetype firstDigit = -1, lastDigit = -1, firstZero = -1;
    for (qsizetype i = 0; i < intEnd; ++i) {
        if (!tokens[i].isDigit())
            continue;
        if (firstDigit < 0)
            firstDigit = i;
        lastDigit = i;
        if (firstZero < 0 && tokens[i].kind == NumberToken::Zero)
            firstZero = i;
    }
    bool grouping = false;
    int scaleCommas = 0;
    for (qsizetype i = 0; i < intEnd; ++i) {
        if (tokens[i].kind != NumberToken::Comma)
            continue;
        // A comma strictly between the first and last integer placeholders turns on grouping, as
        // in "#,###.00". Each comma after the last one divides by 1000, so "0,," divides by a
        // million. Comma tokens in the integer part are never copied themselves.
        if (firstDigit >= 0 && i > firstDigit && i < lastDigit)
            grouping = true;
        else if (lastDigit >= 0 && i > lastDigit)
            ++scaleCommas;
    }
    int minInt = 0;
    // Counts placeholders from the first '0' onward. For example, "#00.0" gives minInt 2, so 3.24
    // shows as "03.2".
    if (firstZero >= 0)
        for (qsizetype i = firstZero; i < intEnd; ++i)
            minInt += tokens[i].isDigit() ? 1 : 0;
    // A pattern such as ".00" gets a Hash before the point, so integer digits still have a place;
    // pointAt moves right by one.
    if (intPlaceholders == 0) {
        tokens.insert(intEnd, NumberToken{NumberToken::Hash, {}});
        firstDigit = intEnd;
        ++pointAt;
    }

    QString intDigits, fracDigits;
    decimalDigits(value, 3 * scaleCommas, fracPlaceholders, intDigits, fracDigits);
    if (intDigits.size() < minInt)
        intDigits.prepend(QString(minInt - intDigits.size(), u'0'));

    // Integer placeholders take digits from the right; the leftmost takes the rest.
    QString intText;
    qsizetype used = 0; // digits placed so far, counted from the right
    const qsizetype intStop = pointAt < 0 ? tokens.size() : pointAt;
    auto placeDigit = [&](QChar d) {
        // When grouping, a comma goes before every third digit from the right: 1234567 becomes
        // "1,234,567".
        if (grouping && used > 0 && used % 3 == 0)
            intText.prepend(u',');
        intText.prepend(d);
        ++used;
    };
    for (qsizetype i = intStop - 1; i >= 0; --i) {
        const NumberToken& t = tokens[i];
        if (t.kind == NumberToken::Literal) {
            intText.prepend(t.text);
        } else if (t.isDigit()) {
            // The leftmost placeholder takes all remaining digits, so 12345 under "##" shows
            // "12345". Placeholders with no digit left show nothing, which is how 0 under "##"
            // gives "".
            if (i == firstDigit) {
                while (used < intDigits.size())
                    placeDigit(intDigits[intDigits.size() - 1 - used]);
            } else if (used < intDigits.size()) {
                placeDigit(intDigits[intDigits.size() - 1 - used]);
            }
        }
    }

    QString fracText;
    if (pointAt >= 0) {
        fracText = QStringLiteral(".");
        qsizetype lastSignificant = fracDigits.size() - 1;
        while (lastSignificant >= 0 && fracDigits[lastSignificant] == u'0')
            --lastSignificant;
        int j = 0;
        for (qsizetype i = pointAt + 1; i < tokens.size(); ++i) {
            const NumberToken& t = tokens[i];
            if (t.kind == NumberToken::Literal)
                fracText += t.text;
            else if (t.kind == NumberToken::Comma)
                fracText += u',';
            else if (t.isDigit()) {
                // A '#' shows its digit only up to the last non-zero fraction digit; a '0' always
                // shows it. For example, "0.0#" shows 2.5 as "2.5" and 2.57 as "2.57".
                if (t.kind == NumberToken::Zero || j <= lastSignificant)
                    fracText += fracDigits[j];
                ++j;
            }
        }
    }

    const auto nonZero = [](QChar c) { return c != u'0'; };
    // Tested on the rounded digits, so -0.001 with "0.00" gives "0.00" with no sign.
    const bool zero = std::none_of(intDigits.begin(), intDigits.end(), nonZero)
        && std::none_of(fracDigits.begin(), fracDigits.end(), nonZero);
    return (negative && !zero ? QStringLiteral("-") : QString()) + intText + fracText;
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    // NaN and the infinities give an empty text.
    if (!std::isfinite(value))
        return {};
    if (pattern.isEmpty())
        return doubleText(value);
    const QStringList sections = splitUnquoted(pattern, u';', QuoteRule::Pattern);
    // The negative section shows the magnitude without a sign. An empty second section falls back
    // to the first section, which adds the sign.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(value, sections[1], false);
    // Used only for an exact 0, not for a value that merely rounds to zero.
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(value, sections[2], false);
    return formatSection(value, sections[0], value < 0);
}
