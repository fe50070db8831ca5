/*
 * Reads dates and times from text by trying fixed shapes in turn. readMoment trims the text and
 * tries a whole date, then a whole time, then a date, a blank and a time. The digit and year
 * helpers return -1 or 0 for a field out of shape, and makeDate and QTime::isValid reject those
 * values, so one bad field fails the whole text. readDate and readTime only filter readMoment's
 * result.
 */
#include "DateText.h"

namespace {

// The most a date or moment text may hold; a longer field is no date.
constexpr qsizetype kLongestMoment = 40;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// QChar::isSpace also takes tabs and Unicode spaces as blanks.
bool isBlank(QChar c) { return c.isSpace(); }

QStringView trimmed(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// The value of `minDigits` to `maxDigits` decimal digits; -1 for anything else.
int digitsValue(QStringView s, int minDigits, int maxDigits)
{
    // With minDigits of at least 1 an empty field gives -1; at most eight digits are read, which
    // fits an int.
    if (s.size() < minDigits || s.size() > maxDigits)
        return -1;
    int v = 0;
    for (QChar c : s) {
        if (!isDigit(c))
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// A year of two or four digits; 0 for anything else.
int yearOf(QStringView s)
{
    if (s.size() == 2) {
        const int yy = digitsValue(s, 2, 2);
        // "04" gives 2004 and "75" gives 1975.
        return yy < 0 ? 0 : fullYearOfTwoDigits(yy);
    }
    const int y = digitsValue(s, 4, 4);
    // Four digits below 1000, such as "0999", give 0, which makeDate rejects.
    return y >= 1000 ? y : 0;
}

// Splits `s` at `sep` into exactly three parts; false for any other count.
bool threeParts(QStringView s, QChar sep, QStringView parts[3])
{
    const qsizetype a = s.indexOf(sep);
    if (a < 0)
        return false;
    const qsizetype b = s.indexOf(sep, a + 1);
    // A third separator, as in "1/2/3/4", rejects the text.
    if (b < 0 || s.indexOf(sep, b + 1) >= 0)
        return false;
    parts[0] = s.left(a);
    parts[1] = s.mid(a + 1, b - a - 1);
    parts[2] = s.mid(b + 1);
    return true;
}

bool makeDate(int y, int m, int d, QDate& out)
{
    // The 0 and -1 that helpers return for bad fields end here; QDate::isValid rejects days such
    // as February 30.
    if (y <= 0 || m <= 0 || d <= 0 || !QDate::isValid(y, m, d))
        return false;
    out = QDate(y, m, d);
    return true;
}

bool readDateOnly(QStringView s, QDate& out)
{
    if (const int v = digitsValue(s, 8, 8); v >= 0)
        return v / 10000 >= 1000 && makeDate(v / 10000, v / 100 % 100, v % 100, out);
    QStringView p[3];
    if (threeParts(s, u'-', p)) {
        // A four-character first part selects year-month-day; otherwise the middle part must be a
        // month name, so "15-03-04" fails because monthOfName("03") is 0.
        if (p[0].size() == 4)
            return makeDate(yearOf(p[0]), digitsValue(p[1], 1, 2), digitsValue(p[2], 1, 2), out);
        return makeDate(yearOf(p[2]), monthOfName(p[1]), digitsValue(p[0], 1, 2), out);
    }
    if (threeParts(s, u'/', p))
        return makeDate(yearOf(p[2]), digitsValue(p[0], 1, 2), digitsValue(p[1], 1, 2), out);
    return false;
}

bool readTimeOnly(QStringView s, QTime& out)
{
    const qsizetype colon = s.indexOf(u':');
    // No colon, or a colon in first place, is no time.
    if (colon < 1)
        return false;
    int h = digitsValue(s.left(colon), 1, 2);
    QStringView rest = s.mid(colon + 1);
    // Minutes must have exactly two digits, so "4:5pm" fails.
    const int m = digitsValue(rest.left(2), 2, 2);
    rest = rest.mid(2);
    int sec = 0;
    if (rest.startsWith(u':')) {
        sec = digitsValue(rest.mid(1, 2), 2, 2);
        rest = rest.mid(3);
    }
    rest = trimmed(rest);
    if (h < 0 || m < 0 || sec < 0)
        return false;
    if (!rest.isEmpty()) {
        // The suffix must be two letters ending in m or M, after optional blanks: "pm", "PM" and
        // "Pm" all pass.
        if (rest.size() != 2 || (rest[1] != u'm' && rest[1] != u'M'))
            return false;
        const QChar half = rest[0].toLower();
        if ((half != u'a' && half != u'p') || h < 1 || h > 12)
            return false;
        // 12am gives 0, 12pm gives 12 and 4pm gives 16.
        h = h % 12 + (half == u'p' ? 12 : 0);
    }
    // Rejects an hour of 24 or more and minutes or seconds of 60 or more.
    if (!QTime::isValid(h, m, sec))
        return false;
    out = QTime(h, m, sec);
    return true;
}

} // namespace

int fullYearOfTwoDigits(int yy) { return yy < 30 ? 2000 + yy : 1900 + yy; }

int monthOfName(QStringView name)
{
    static const char16_t* const kMonths[] = {u"january", u"february", u"march",     u"april",
                                              u"may",     u"june",     u"july",      u"august",
                                              u"september", u"october", u"november", u"december"};
    if (name.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QStringView full(kMonths[m]);
        // The first month whose name starts with the text wins: "mar" gives 3 and "may" gives 5; a
        // text longer than the full name fails.
        if (name.size() <= full.size() && full.startsWith(name, Qt::CaseInsensitive))
            return m + 1;
    }
    return 0;
}

TextMoment readMoment(QStringView text)
{
    TextMoment moment;
    const QStringView s = trimmed(text);
    // Text over 40 characters is not parsed at all.
    if (s.isEmpty() || s.size() > kLongestMoment)
        return moment;
    if (readDateOnly(s, moment.date)) {
        moment.hasDate = true;
        return moment;
    }
    if (readTimeOnly(s, moment.time)) {
        moment.hasTime = true;
        return moment;
    }
    qsizetype gap = 0;
    while (gap < s.size() && !isBlank(s[gap]))
        ++gap;
    // A date and a time need a blank between them; the time part is trimmed, so several blanks are
    // accepted.
    if (gap < s.size() && readDateOnly(s.left(gap), moment.date)
        && readTimeOnly(trimmed(s.mid(gap)), moment.time)) {
        moment.hasDate = true;
        moment.hasTime = true;
        return moment;
    }
    // A fresh moment is returned because moment.date may already hold the date part when the time
    // part failed.
    return TextMoment();
}

bool readDate(QStringView text, QDate& out)
{
    const TextMoment moment = readMoment(text);
    if (!moment.hasDate)
        return false;
    out = moment.date;
    return true;
}

bool readTime(QStringView text, QTime& out)
{
    const TextMoment moment = readMoment(text);
    // A text with a date and a time is not a time.
    if (!moment.hasTime || moment.hasDate)
        return false;
    out = moment.time;
    return true;
}
