/*
 * Computes the labels of the chart's date axis: it converts stored dates to QDate, steps by
 * weekdays, and walks the bar slots outward from the slot that rightSlotX gives. Daily charts walk
 * weekday by weekday through a DateWalk, whose Monday flag is shared by both directions of the
 * walk. Weekly and monthly charts step whole periods with addPeriods. dateMarkText turns the
 * resulting marks into text.
 */
#include "DateAxis.h"

#include "BarPeriods.h"
#include "Dates.h"
#include "Format.h"

#include <QDateTime>

QDate dateOfJulian(qint32 j)
{
    return j == 0 ? QDate() : fromDateSerial(JulianToDate(j)).date();
}

bool isFirstTradingDay(const QDate& date)
{
    const int dow = date.dayOfWeek();
    if (date.day() == 1)
        return dow <= 5;
    // A Monday on the 2nd or 3rd follows a 1st that fell on a Sunday or a Saturday.
    return dow == 1 && (date.day() == 2 || date.day() == 3);
}

QDate nextWeekday(const QDate& date)
{
    const int dow = date.dayOfWeek();
    // Friday and Saturday both skip ahead to Monday.
    return date.addDays(dow == 5 ? 3 : dow == 6 ? 2 : 1);
}

QDate previousWeekday(const QDate& date)
{
    const int dow = date.dayOfWeek();
    // Monday and Sunday both go back to Friday.
    return date.addDays(dow == 1 ? -3 : dow == 7 ? -2 : -1);
}

namespace {

class DateWalk {
public:
    DateWalk(const ChartView& view, std::vector<DateMark>& marks) : m_view(view), m_marks(marks) {}

    // Visits one slot; `repeat` is set for the right-edge slot on the second walk,
    // whose marks are already listed.
    void visit(int x, const QDate& date, bool repeat)
    {
        if (isFirstTradingDay(date) && !repeat)
            m_marks.push_back({DateMark::Kind::Month, x, date});
        bool dayNumber = false;
        // m_mondayFlag toggles on each Monday and carries over from the rightward walk into the
        // leftward one, so every second Monday is numbered; a spacing below 4 keeps the flag
        // cleared and numbers no Monday.
        if (date.dayOfWeek() == 1) {
            if (m_view.barSpacing < 4) {
                m_mondayFlag = false;
            } else if (!m_mondayFlag) {
                dayNumber = true;
                m_mondayFlag = true;
            } else {
                m_mondayFlag = false;
            }
        }
        if (m_view.barSpacing > 17)
            dayNumber = true;
        if (dayNumber && !repeat)
            m_marks.push_back({DateMark::Kind::Day, x, date});
    }

private:
    const ChartView& m_view;
    std::vector<DateMark>& m_marks;
    bool m_mondayFlag = false;
};

} // namespace

namespace {

// Weekly and monthly slots: a month mark on the week whose Friday opens a month, or on
// each January (every month when there is room for its name). No day numbers.
void layoutPeriodAxis(const ChartView& view, qint32 rightEdge, std::vector<DateMark>& marks)
{
    const int startX = rightSlotX(view);
    const auto visit = [&](int x, int n) {
        const QDate d = dateOfJulian(addPeriods(view.period, rightEdge, n));
        const QDate before = dateOfJulian(addPeriods(view.period, rightEdge, n - 1));
        if (!d.isValid() || !before.isValid())
            return;
        // A week is marked when its month differs from the week before; a month is marked when it
        // is January, or at any spacing above 17.
        const bool mark = view.period == BarPeriod::Weekly ? d.month() != before.month()
                                                             : d.month() == 1 || view.barSpacing > 17;
        if (mark)
            marks.push_back({DateMark::Kind::Month, x, d});
    };
    int n = 0;
    for (int x = startX; x < view.width; x += view.barSpacing)
        visit(x, n++);
    // The leftward loop starts one slot left at period -1, so the right-edge slot is visited once.
    n = -1;
    for (int x = startX - view.barSpacing; x > -30; x -= view.barSpacing)
        visit(x, n--);
}

} // namespace

void layoutDateAxis(const ChartView& view, qint32 rightEdge, std::vector<DateMark>& marks)
{
    marks.clear();
    const QDate edge = dateOfJulian(rightEdge);
    // A spacing below 1 would never advance x; marks is left empty.
    if (!edge.isValid() || view.barSpacing < 1)
        return;
    if (view.period != BarPeriod::Daily) {
        layoutPeriodAxis(view, rightEdge, marks);
        return;
    }
    DateWalk walk(view, marks);
    const int startX = rightSlotX(view);

    QDate d = edge;
    for (int x = startX; x < view.width; x += view.barSpacing) {
        walk.visit(x, d, false);
        d = nextWeekday(d);
    }
    d = edge;
    // The leftward walk revisits the edge slot with repeat set, so its marks are not listed twice,
    // but the Monday flag still moves.
    for (int x = startX; x > -30; x -= view.barSpacing) {
        walk.visit(x, d, x == startX);
        d = previousWeekday(d);
    }
}

QString dateMarkText(const DateMark& mark)
{
    if (mark.kind == DateMark::Kind::Day)
        return QString::number(mark.date.day());
    const QDateTime when(mark.date, QTime(0, 0));
    QString text = formatDateTime(when, QStringLiteral("mmm"));
    // Only January carries a two-digit year.
    if (mark.date.month() == 1)
        text += QLatin1Char(' ') + formatDateTime(when, QStringLiteral("yy"));
    return text;
}
