/*
 * Maps yyyymmdd dates onto numbered daily, weekly and monthly periods and back, and folds a
 * chart's newest-first daily slots into bars of a longer period. periodIndex is the common key:
 * aggregateBars places each day at the newest period's number minus its own, while periodsBetween
 * and addPeriods let the chart move between bar slots and dates in that same numbering.
 */
#include "BarPeriods.h"

#include "DateAxis.h"
#include "Dates.h"

#include <QDate>

#include <algorithm>

namespace {

// QDate's Julian day 0 is a Monday: whole weeks from it start on Mondays.
qint64 weekOf(const QDate& date)
{
    return date.toJulianDay() / 7;
}

// Steps back from the month's last day past any Saturday or Sunday: a month ending on a Sunday
// gives the Friday two days earlier.
QDate lastWeekdayOfMonth(int year, int month)
{
    QDate d(year, month, QDate(year, month, 1).daysInMonth());
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

// Packs the date as yyyymmdd, the form the rest of the chart code passes around.
qint32 julianOf(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

} // namespace

QString periodName(BarPeriod period)
{
    switch (period) {
    case BarPeriod::Weekly: return QStringLiteral("weekly");
    case BarPeriod::Monthly: return QStringLiteral("monthly");
    case BarPeriod::Daily: break;
    }
    return QStringLiteral("daily");
}

bool parsePeriod(const QString& text, BarPeriod& period)
{
    for (BarPeriod p : {BarPeriod::Daily, BarPeriod::Weekly, BarPeriod::Monthly}) {
        if (text.trimmed().compare(periodName(p), Qt::CaseInsensitive) == 0) {
            period = p;
            return true;
        }
    }
    return false;
}

qint64 periodIndex(BarPeriod period, qint32 date)
{
    const QDate d = dateOfJulian(date);
    if (!d.isValid())
        return 0;
    switch (period) {
    case BarPeriod::Daily: {
        // Five weekdays a week; a weekend day takes the next Monday's number.
        const int dow = d.dayOfWeek();
        // Monday to Friday give 0 to 4 and both weekend days give 5, which equals the next
        // Monday's number, (weekOf + 1) * 5; a Sunday still lies in the week of the Monday before
        // it, since weeks run Monday to Sunday.
        return weekOf(d) * 5 + std::min(dow - 1, 5);
    }
    case BarPeriod::Weekly: return weekOf(d);
    case BarPeriod::Monthly: return qint64(d.year()) * 12 + d.month() - 1;
    }
    return 0;
}

int periodsBetween(BarPeriod period, qint32 d1, qint32 d2)
{
    if (period == BarPeriod::Daily)
        return JulianWeekdayOffset(d1, d2);
    return int(periodIndex(period, d2) - periodIndex(period, d1));
}

qint32 addPeriods(BarPeriod period, qint32 date, int n)
{
    if (period == BarPeriod::Daily)
        return AddWeekdaysJulian(date, n);
    const QDate d = dateOfJulian(date);
    if (!d.isValid())
        return 0;
    if (period == BarPeriod::Weekly) {
        // The Friday of the date's Monday-to-Sunday week: a Saturday steps back one day and a
        // Sunday two, matching the week periodIndex gives them.
        const QDate friday = d.addDays(5 - d.dayOfWeek());
        return julianOf(friday.addDays(7 * qint64(n)));
    }
    const QDate month = QDate(d.year(), d.month(), 1).addMonths(n);
    return julianOf(lastWeekdayOfMonth(month.year(), month.month()));
}

void aggregateBars(const QVector<DailyBar>& days, BarPeriod period, QVector<DailyBar>& out)
{
    if (period == BarPeriod::Daily) {
        out = days;
        return;
    }
    out.clear();
    // The newest non-empty day fixes slot 0; leading empty days are skipped, and input with no
    // trading day leaves `out` empty.
    const auto first = std::find_if(days.begin(), days.end(), [](const DailyBar& d) { return !d.isEmpty(); });
    if (first == days.end())
        return;
    const qint64 newest = periodIndex(period, first->Date);
    // Oldest first, so that each bar meets its days in order.
    for (qsizetype k = days.size() - 1; k >= 0; --k) {
        const DailyBar& day = days[k];
        if (day.isEmpty())
            continue;
        const qint64 slot = newest - periodIndex(period, day.Date);
        // A day in a period newer than the first non-empty day's would get a negative slot, so it
        // is dropped.
        if (slot < 0)
            continue;
        // Slots added by the resize keep their default value; a period that no day reaches stays
        // that way, as a gap.
        if (out.size() <= slot)
            out.resize(slot + 1);
        DailyBar& bar = out[slot];
        // The period's oldest day starts the bar, so its Open is kept; a low at or below 0 is
        // stored as 0 so that the minimum below ignores it.
        if (bar.isEmpty()) {
            bar = day;
            bar.Spare1 = 0;
            bar.Spare2 = 0;
            if (bar.Low <= 0)
                bar.Low = 0;
            continue;
        }
        bar.Date = day.Date;
        bar.High = std::max(bar.High, day.High);
        if (day.Low > 0)
            bar.Low = bar.Low > 0 ? std::min(bar.Low, day.Low) : day.Low;
        bar.Close = day.Close;
        bar.Volume += day.Volume;
        bar.Status = day.Status;
    }
}
