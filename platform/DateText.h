#pragma once

#include <QDate>
#include <QStringView>
#include <QTime>

// Dates and times written as text: the one reader of them, for CSV files, market-data
// files and the services' replies alike.
//
// Dates:
//   yyyymmdd            "20040315"
//   yyyy-mm-dd          "2004-03-15", "2004-3-5"
//   month/day/year      "3/15/2004", "03/15/04"
//   day-month-year      "15-Mar-04", "1-Sept-2007", "5-march-1999": the month's English
//                       name or its first three letters or more, in any case
// A two-digit year 00-29 is 2000-2029 and 30-99 is 1930-1999; a four-digit year runs
// from 1000 to 9999. Month and day have one or two digits.
// Times: "4:00pm", "4:00 PM", "12:00am", "16:00", "16:05:09".
// A date followed by blanks and a time ("10/1/2007 4:00pm", "2004-03-15 16:00:00") is a
// moment with both. Blanks around the text are ignored; anything else is not read.

struct TextMoment {
    bool hasDate = false;
    bool hasTime = false;
    QDate date;   // valid when hasDate
    QTime time;   // valid when hasTime
    bool isValid() const { return hasDate || hasTime; }
};
TextMoment readMoment(QStringView text);

// The date of a text that holds a date, with or without a time; false for anything else.
bool readDate(QStringView text, QDate& out);
// The time of a text that holds only a time of day; false for anything else.
bool readTime(QStringView text, QTime& out);

// The year a two-digit year stands for: 00-29 -> 2000-2029, 30-99 -> 1930-1999.
int fullYearOfTwoDigits(int yy);
// 1-12 for a month's English name, its abbreviation or any start of the name of three
// letters or more ("Sep", "Sept", "September"), any case; 0 for anything else.
int monthOfName(QStringView name);
