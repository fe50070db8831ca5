/*
 * Tests the reader that turns text into a date, a time of day, or both. readMoment returns a
 * TextMoment whose hasDate and hasTime flags are set independently. readDate and readTime each ask
 * for one part. monthOfName and fullYearOfTwoDigits give the month numbers and the century rule
 * the reader's forms rely on. One table covers compact and dashed year-first dates,
 * month/day/year, day-name-year, 12- and 24-hour times, a date followed by a time, and text that
 * is none of these.
 */
#include "DateText.h"

#include <gtest/gtest.h>

namespace {

// Every form the CSV import, the market-data files and the services' replies bring,
// read by the one reader.
TEST(DateText, Moments)
{
    struct Row {
        const char* text;
        QDate date;   // invalid: no date
        QTime time;   // invalid: no time
    };
    // Surrounding spaces are accepted, even a long run after the text, but a stray character,
    // quotes, slashes in a year-first date, a three-digit year, a one-digit year or a three-digit
    // field makes the whole text unread. So " 2004-3-5 " reads as 5 March while "3/15/204" and
    // "003/15/2004" give nothing.
    const Row rows[] = {
        // yyyymmdd and yyyy-mm-dd
        {"20040315", QDate(2004, 3, 15), QTime()},
        {"2004-03-15", QDate(2004, 3, 15), QTime()},
        {" 2004-03-05 ", QDate(2004, 3, 5), QTime()},
        {" 2004-3-5 ", QDate(2004, 3, 5), QTime()},
        {"2004-02-29", QDate(2004, 2, 29), QTime()},
        {"2004-02-30", QDate(), QTime()},
        {"2004-13-12", QDate(), QTime()},
        {"2004315", QDate(), QTime()},
        {"0999-01-01", QDate(), QTime()},
        {"09990101", QDate(), QTime()},
        {"2004/03/15", QDate(), QTime()},
        {"2004/03/15x", QDate(), QTime()},
        // month/day/year, two-digit years 00-29 in this century, 30-99 in the last
        {"10/1/2007", QDate(2007, 10, 1), QTime()},
        {"3/15/2004", QDate(2004, 3, 15), QTime()},
        {"12/1/2007", QDate(2007, 12, 1), QTime()},
        {"3/5/2004", QDate(2004, 3, 5), QTime()},
        {"03/15/04", QDate(2004, 3, 15), QTime()},
        {"3/15/04", QDate(2004, 3, 15), QTime()},
        {"1/31/07", QDate(2007, 1, 31), QTime()},
        {"3/15/95", QDate(1995, 3, 15), QTime()},
        {"12/31/99", QDate(1999, 12, 31), QTime()},
        {"01/02/29", QDate(2029, 1, 2), QTime()},
        {"01/02/30", QDate(1930, 1, 2), QTime()},
        {"2/30/2007", QDate(), QTime()},
        {"13/1/2007", QDate(), QTime()},
        {"13/01/04", QDate(), QTime()},
        {"13/1/2004", QDate(), QTime()},
        {"3/15/204", QDate(), QTime()},
        {"10/1/207", QDate(), QTime()},
        {"3/15/4", QDate(), QTime()},
        {"003/15/2004", QDate(), QTime()},
        // day-month-year with the month's name: three letters or more, any case
        {"1-Oct-07", QDate(2007, 10, 1), QTime()},
        {"15-Mar-04", QDate(2004, 3, 15), QTime()},
        {"19-Sep-03", QDate(2003, 9, 19), QTime()},
        {"19-Sept-03", QDate(2003, 9, 19), QTime()},
        {"19-September-2003", QDate(2003, 9, 19), QTime()},
        {"5-Mar-99", QDate(1999, 3, 5), QTime()},
        {"5-mar-1999", QDate(1999, 3, 5), QTime()},
        {"5-mar-2004", QDate(2004, 3, 5), QTime()},
        {"1-oct-2007", QDate(2007, 10, 1), QTime()},
        {"5-JUNE-04", QDate(2004, 6, 5), QTime()},
        {"15-Foo-04", QDate(), QTime()},
        {"1-Foo-07", QDate(), QTime()},
        {"1-Oc-07", QDate(), QTime()},
        {"1-Octobers-07", QDate(), QTime()},
        {"123-Oct-07", QDate(), QTime()},
        {"1-Oct-007", QDate(), QTime()},
        // times
        {"4:00pm", QDate(), QTime(16, 0)},
        {"4:00 PM", QDate(), QTime(16, 0)},
        {"12:00am", QDate(), QTime(0, 0)},
        {"12:30pm", QDate(), QTime(12, 30)},
        {"16:05:09", QDate(), QTime(16, 5, 9)},
        {"13:00pm", QDate(), QTime()},
        {"0:30am", QDate(), QTime()},
        {"25:00", QDate(), QTime()},
        {"4:0pm", QDate(), QTime()},
        {"4:00xm", QDate(), QTime()},
        // a date and a time
        {"10/1/2007 4:00pm", QDate(2007, 10, 1), QTime(16, 0)},
        {"2004-03-15 16:00:00", QDate(2004, 3, 15), QTime(16, 0)},
        {"2004-03-15\t 09:30", QDate(2004, 3, 15), QTime(9, 30)},
        {"2004-03-15 noon", QDate(), QTime()},
        // nothing of the kind
        {"N/A", QDate(), QTime()},
        {"", QDate(), QTime()},
        {"yesterday", QDate(), QTime()},
        {"abc", QDate(), QTime()},
        {"29.76", QDate(), QTime()},
        {"57584400", QDate(), QTime()},
        {"Date", QDate(), QTime()},
        {"\"2004-03-15\"", QDate(), QTime()},
        {"1-Oct-07                                  ", QDate(2007, 10, 1), QTime()},
        {"10/1/2007 4:00pm                                   x", QDate(), QTime()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // The rows are plain ASCII, so reading them as Latin-1 gives the intended text.
        const TextMoment m = readMoment(QString::fromLatin1(r.text));
        EXPECT_EQ(m.hasDate, r.date.isValid());
        EXPECT_EQ(m.hasTime, r.time.isValid());
        // A moment counts as valid when either part was found, so "4:00pm" is valid with no date,
        // and "2004-03-15 noon" is invalid as a whole rather than a date alone.
        EXPECT_EQ(m.isValid(), r.date.isValid() || r.time.isValid());
        // Each value is compared only where that part is expected, because an absent part's value
        // is not pinned down.
        if (r.date.isValid())
            EXPECT_EQ(m.date, r.date);
        if (r.time.isValid())
            EXPECT_EQ(m.time, r.time);
    }
}

TEST(DateText, DateAndTimeAlone)
{
    QDate d;
    QTime t;
    // readDate finds the date in a text that also carries a time, while readTime refuses that text
    // and accepts a time with nothing but spaces around it.
    EXPECT_TRUE(readDate(u"10/1/2007 4:00pm", d));
    EXPECT_EQ(d, QDate(2007, 10, 1));
    EXPECT_FALSE(readTime(u"10/1/2007 4:00pm", t)) << "a time of day alone is asked for";
    EXPECT_FALSE(readDate(u"4:00pm", d));
    EXPECT_TRUE(readTime(u" 4:00pm ", t));
    EXPECT_EQ(t, QTime(16, 0));
}

TEST(DateText, MonthNamesAndTwoDigitYears)
{
    struct Row {
        const char* name;
        int month;
    };
    // A name matches when it has at least three letters and is a prefix of the full month name in
    // any case. "Sept" and "Septe" give 9, "Ja" is too short, "Juli" and "Mayo" leave the name,
    // "Decembers" runs past it, and a name that does not match gives 0.
    const Row rows[] = {{"Jan", 1},  {"january", 1}, {"FEB", 2},       {"Sep", 9},  {"Sept", 9},
                        {"Septe", 9}, {"Dec", 12},   {"December", 12}, {"Ja", 0},   {"Juli", 0},
                        {"", 0},      {"Mayo", 0},   {"Decembers", 0}, {"Jun", 6},  {"Jul", 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(monthOfName(QString::fromLatin1(r.name)), r.month);
    }
    // The century pivot sits at 30: 0 to 29 land in 2000 to 2029, and 30 to 99 land in 1930 to
    // 1999.
    EXPECT_EQ(fullYearOfTwoDigits(0), 2000);
    EXPECT_EQ(fullYearOfTwoDigits(29), 2029);
    EXPECT_EQ(fullYearOfTwoDigits(30), 1930);
    EXPECT_EQ(fullYearOfTwoDigits(99), 1999);
}

} // namespace
