/*
 * Checks a chart loaded with a long real price history. It checks that every weekday from the
 * oldest bar to the newest gets a slot, and that each chart style, at each bar spacing and scroll
 * position, draws its bars where the model places them. The fixture pins the clock, writes the
 * bars as a price file, opens a chart with one study and draws the symbol. Each test then reads
 * the chart's model and samples pixels from its drawing surface.
 */
#include "ChartColours.h"
#include "ChartFixture.h"
#include "NetChart.h"
#include "SurfaceWidget.h"

#include <algorithm>

namespace {

// Twenty years of one stock's daily bars, holidays and all, charted the day after its
// last bar.
class MarketDataChart : public ChartEnvironment {
protected:
    void SetUp() override
    {
        ChartEnvironment::SetUp();
        // A fixed clock makes the chart's notion of today, and so its right edge, independent of
        // the day the test runs.
        m_clock.setUtc(QDateTime(QDate(2015, 1, 2), QTime(18, 0), Qt::UTC));
        m_bars = marketBars(QStringLiteral("ORCL.csv"));
        // The history must be long enough to scroll back by the largest offset tried below, 5000
        // weekdays.
        ASSERT_GT(m_bars.size(), 5000u);
        writePriceFile(QStringLiteral("ORCL"), m_bars);

        m_chart = std::make_unique<NetChart>();
        m_chart->resize(1200, 800);
        m_chart->show();
        QCoreApplication::processEvents();
        m_chart->StudyAdd();
        m_chart->DrawChart(QStringLiteral("ORCL"));
    }
    void TearDown() override
    {
        m_chart.reset();
    }

    // Reads one pixel of the chart's drawing surface, in the chart's own coordinates.
    ColorValue pixel(int x, int y) const { return m_chart->picChart()->surface().point(x, y); }

    std::vector<DailyBar> m_bars;
    std::unique_ptr<NetChart> m_chart;
};

} // namespace

TEST_F(MarketDataChart, LoadsEveryWeekdaySlot)
{
    const ChartModel& m = m_chart->model();
    // 1995-01-03 to 2014-12-31 spans 5217 weekdays; the holidays are empty slots.
    EXPECT_EQ(m.bars.size(), 5217);
    EXPECT_EQ(m.bars.front().Date, 20141231);
    EXPECT_EQ(m.bars.back().Date, 19950103);
    // The non-empty slots number exactly as many as the bars read, so no two bars fell into the
    // same slot.
    EXPECT_EQ(std::count_if(m.bars.begin(), m.bars.end(), [](const DailyBar& b) { return !b.isEmpty(); }),
              qsizetype(m_bars.size()));
    // Slots run newest first, so the oldest bar sits at the last index, and counting SlotOffset
    // weekdays towards the newest from there reaches the holiday.
    EXPECT_TRUE(m.bars[m.bars.size() - 1 - SlotOffset(19950103, 19950529)].isEmpty());  // Memorial Day
}

TEST_F(MarketDataChart, EveryStyleAtEveryZoomStepScrolledBackYears)
{
    // The chart changes spacing only one zoom step at a time, so each value is reached by stepping
    // bigger or smaller until it matches; the ASSERT below catches a value no step lands on.
    const int spacings[] = {1, 2, 3, 4, 5, 8, 12, 18, 27, 40};
    // In weekdays: no scroll, about a year, about ten years and nearly the whole history.
    const int offsets[] = {0, -260, -2600, -5000};
    for (const ChartType type : {ChartType::Bars, ChartType::Candles, ChartType::Line}) {
        m_chart->SetChartType(type);
        for (int spacing : spacings) {
            while (m_chart->model().view.barSpacing < spacing)
                m_chart->SpacingBigger();
            while (m_chart->model().view.barSpacing > spacing)
                m_chart->SpacingSmaller();
            for (int offset : offsets) {
                SCOPED_TRACE(testing::Message() << "type " << qToUnderlying(type) << " spacing " << spacing << " offset " << offset);
                m_chart->scrollTo(offset);

                const ChartModel& m = m_chart->model();
                const ChartView& v = m.view;
                const BarSeries bars = m.series();
                ASSERT_EQ(v.barSpacing, spacing);
                // The newest bar drawn sets the chart's date.
                int newestDrawn = std::max(v.newestVisible, 0);
                while (newestDrawn < bars.count && bars.at(newestDrawn).isEmpty())
                    ++newestDrawn;
                ASSERT_LT(newestDrawn, bars.count);
                EXPECT_EQ(m_chart->ChartDate(), bars.at(newestDrawn).Date);

                // Every visible bar but the newest stands at its slot, between its high and low.
                int probed = 0;
                // Only slots older than the newest drawn bar and before firstHidden are probed; x
                // < 2 skips bars at the very left edge.
                for (int i = newestDrawn + 1; i < v.firstHidden && i < bars.count; ++i) {
                    const DailyBar& b = bars.at(i);
                    const int x = barX(v, i);
                    if (b.isEmpty() || x < 2)
                        continue;
                    const int yHigh = priceY(m.scale, b.High);
                    const int yLow = priceY(m.scale, b.Low);
                    // A line passes through each close, while bars and candles cover the middle of
                    // their high-low range.
                    const int y = type == ChartType::Line ? priceY(m.scale, b.Close) : (yHigh + yLow) / 2;
                    const ColorValue c = pixel(x, y);
                    // Only candles may show red; any colour outside this set counts as nothing
                    // drawn at that point.
                    const bool drawn = c == ChartColour::kWhite || c == ChartColour::kLightGrey
                        || (type == ChartType::Candles && c == ChartColour::kRed);
                    EXPECT_TRUE(drawn) << "bar " << i << " at " << x << "," << y << " colour " << std::hex << c;
                    // The first miss ends the scan, so each setting reports at most one failure,
                    // and 40 hits are taken as enough.
                    if (!drawn || ++probed >= 40)
                        break;
                }
                EXPECT_GT(probed, 0);
            }
        }
    }
}
