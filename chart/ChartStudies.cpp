/*
 * Lays studies computed over trading days onto the chart's slots, then scales and labels them for
 * the study panes. studyDaysOf drops the empty slots and records which slot each day came from.
 * computeSlotStudy runs the study over those days and spreads each line back over the slots, with
 * NaN in the gaps. The pane scale reads the slots in view, and the label reads the slot at the
 * right edge or a few older ones.
 */
#include "ChartStudies.h"

#include "Format.h"

#include <algorithm>
#include <cmath>
#include <limits>

void studyDaysOf(const BarSeries& bars, StudyDays& days, std::vector<int>& slotOfDay)
{
    days.clear();
    slotOfDay.clear();
    // Walking from the highest index puts the days oldest first. Example: slot 0 a Friday, slot 1
    // empty and slot 2 a Wednesday give the days Wednesday and Friday, with slotOfDay {2, 0}.
    for (int i = bars.count - 1; i >= 0; --i) {
        const DailyBar& bar = bars.bars[i];
        if (bar.isEmpty())
            continue;
        days.add(bar.Date, bar.High, bar.Low, bar.Close, bar.Volume);
        slotOfDay.push_back(i);
    }
}

// Any line or slot out of range gives NaN, the same as an empty slot.
double SlotStudy::at(int line, int slot) const
{
    if (line < 0 || line >= int(lines.size()) || slot < 0 || slot >= int(lines[line].size()))
        return std::numeric_limits<double>::quiet_NaN();
    return lines[line][slot];
}

void computeSlotStudy(const StudyChoice& choice, const BarSeries& bars, SlotStudy& out)
{
    StudyDays days;
    std::vector<int> dayOfSlot;
    studyDaysOf(bars, days, dayOfSlot);
    StudyLines daily;
    computeStudy(choice, days, daily);
    out.choice = choice;
    out.lines.resize(daily.lines.size());
    for (size_t k = 0; k < daily.lines.size(); ++k) {
        // Every line gets one NaN per slot first; value d of the daily line then goes to slot
        // dayOfSlot[d], so each daily line holds one value per trading day.
        out.lines[k].assign(size_t(std::max(bars.count, 0)), std::numeric_limits<double>::quiet_NaN());
        for (size_t d = 0; d < dayOfSlot.size(); ++d)
            out.lines[k][size_t(dayOfSlot[d])] = daily.lines[k][d];
    }
}

int StudyPaneScale::y(double value) const
{
    const double span = high - low;
    // t runs from 0 at low to 1 at high and maps to bottom and top: low 0, high 100, top 10 and
    // bottom 110 put 30 at row 80. A zero span puts every value in the middle.
    const double t = span > 0 ? (value - low) / span : 0.5;
    return int(std::lround(bottom - t * (bottom - top)));
}

std::vector<double> studyLevels(StudyKind kind)
{
    switch (kind) {
    case StudyKind::Rsi: return {30, 70};
    case StudyKind::Stoch: return {20, 80};
    case StudyKind::Macd: return {0};
    default: return {};
    }
}

bool studyPaneScale(const ChartView& view, int pane, const SlotStudy& study, StudyPaneScale& scale)
{
    if (pane < 1 || pane > view.studyCount)
        return false;
    // Three pixels under the separator and above the next one.
    scale.top = view.paneEdge[pane] + 5;
    scale.bottom = view.paneEdge[pane + 1] - 3;
    // A pane too short for its margins still keeps a height of one pixel.
    if (scale.bottom <= scale.top)
        scale.bottom = scale.top + 1;
    if (study.choice.kind == StudyKind::Rsi || study.choice.kind == StudyKind::Stoch) {
        scale.low = 0;
        scale.high = 100;
        return true;
    }
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    // Only the slots from the right edge to firstHidden, both included, set the range, and NaN
    // values are skipped.
    const int from = std::max(view.newestVisible, 0);
    for (const std::vector<double>& line : study.lines) {
        const int to = std::min(view.firstHidden, int(line.size()) - 1);
        for (int i = from; i <= to; ++i) {
            const double v = line[size_t(i)];
            if (std::isnan(v))
                continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // A low above the high means no value was found.
    if (low > high)
        return false;
    // MACD's range always holds 0, so the zero level and the base of its grey strokes stay inside
    // the pane.
    if (study.choice.kind == StudyKind::Macd) {
        low = std::min(low, 0.0);
        high = std::max(high, 0.0);
    }
    // A flat study is widened by 1 each way, so a constant 5 gets a scale from 4 to 6.
    if (high == low) {
        high += 1;
        low -= 1;
    }
    scale.low = low;
    scale.high = high;
    return true;
}

bool studyLabelValue(const ChartView& view, const SlotStudy& study, double& value)
{
    if (study.lines.empty())
        return false;
    const std::vector<double>& line = study.lines.front();
    // At most twelve slots are tried: with the right edge at slot 0, slots 0 to 11.
    for (int i = std::max(view.newestVisible, 0); i < int(line.size()); ++i) {
        if (!std::isnan(line[size_t(i)])) {
            value = line[size_t(i)];
            return true;
        }
        // A holiday at the right edge passes the label on; a study not yet defined
        // there is not looked for further back.
        if (i > std::max(view.newestVisible, 0) + 10)
            break;
    }
    return false;
}

QString studyLabelText(double value)
{
    // Values of 0, and values from 1 up to under a million, keep the two-decimal pattern.
    const double size = std::abs(value);
    QString pattern = QStringLiteral("#,###,##0.00");
    if (size >= 1000000)
        pattern = QStringLiteral("#,###,###,##0");
    else if (size < 1 && size > 0)
        pattern = QStringLiteral("0.0000");
    return QLatin1Char(' ') + formatNumber(value, pattern).trimmed();
}
