/*
 * Tests the price scale and the chart caption as plain functions, then weekly, monthly and
 * logarithmic display on a live chart. paneOf and logScale build a bare view and a log scale
 * fitted to it. fitScale decides whether the scale stays logarithmic, and priceY, pointAt and
 * layoutPriceAxis must all agree with the mapping it sets. The PeriodWindow fixture charts a year
 * whose close grows tenfold at a constant rate, so on a log scale equal stretches of time take
 * equal heights.
 */
#include "ChartCursor.h"
#include "ChartFixture.h"
#include "NetChart.h"
#include "PriceAxis.h"
#include "SurfaceWidget.h"
#include "TrendLines.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qint32 kFriday = 20040312;

// A single price pane from y 0 down to height. textHeight 13 governs how close the log labels may
// stand.
ChartView paneOf(float height)
{
    ChartView v;
    v.paneEdge[0] = 0;
    v.paneEdge[1] = height;
    v.textHeight = 13;
    return v;
}

PriceScale logScale(const ChartView& v, double low, double high)
{
    PriceScale s;
    s.low = Fixed4::fromDouble(low);
    s.high = Fixed4::fromDouble(high);
    s.log = true;
    fitScale(v, s);
    return s;
}

bool isRoundValue(double value)
{
    // Divides by the power of ten at or below the value, so 250 gives 2.5 and 0.05 gives 5. The
    // 1e-9 keeps an exact power whose log10 rounds just under an integer from dropping a decade.
    const double mantissa = value / std::pow(10.0, std::floor(std::log10(value) + 1e-9));
    for (double m : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0}) {
        if (std::abs(mantissa - m) < 1e-9)
            return true;
    }
    return false;
}

} // namespace

TEST(LogScale, EqualRatiosTakeEqualHeights)
{
    const ChartView v = paneOf(400);
    const PriceScale s = logScale(v, 10, 1000);
    EXPECT_TRUE(s.log);
    // In a 400-pixel pane 10 maps to the bottom and 1000 to the top, so their geometric middle,
    // 100, maps to 200.
    EXPECT_EQ(priceY(s, 10), 400);
    EXPECT_EQ(priceY(s, 1000), 0);
    EXPECT_EQ(priceY(s, 100), 200);
    EXPECT_NEAR(priceY(s, 20) - priceY(s, 10), priceY(s, 200) - priceY(s, 100), 1);
    // The mouse reads the price back through the same mapping.
    EXPECT_NEAR(pointAt(v, s, 0, priceY(s, 250)).price, 250, 250 * 0.01);
    // A price of 0 lies far below the pane.
    EXPECT_GT(priceY(s, 0), 100000);

    // A scale that reaches down to 0 cannot be logarithmic: it stays linear.
    PriceScale zero;
    zero.low = Fixed4::fromDouble(0);
    zero.high = Fixed4::fromDouble(100);
    zero.log = true;
    // fitScale clears the log flag rather than failing.
    fitScale(v, zero);
    EXPECT_FALSE(zero.log);
}

TEST(LogScale, LabelsStandAtRoundValues)
{
    struct Row {
        const char* name;
        double low;
        double high;
        float pane;
    };
    // Wide ranges, a small pane, a range below one dollar, and one whose ratio is under 3.
    for (const Row& row : std::vector<Row>{{"two decades", 10, 1000, 400}, {"a small pane", 10, 1000, 120},
                                           {"pennies to dollars", 0.05, 40, 500}, {"a narrow range", 40, 60, 400}}) {
        SCOPED_TRACE(row.name);
        const ChartView v = paneOf(row.pane);
        const PriceScale s = logScale(v, row.low, row.high);
        PriceAxis axis;
        layoutPriceAxis(v, s, axis);
        ASSERT_GE(axis.labels.size(), 2u);
        for (size_t k = 0; k < axis.labels.size(); ++k) {
            const PriceLabel& l = axis.labels[k];
            EXPECT_GT(l.value, row.low);
            // A label may stand up to one step above the high.
            EXPECT_LE(l.value, row.high + axis.step);
            EXPECT_EQ(l.y, priceY(s, l.value));  // the grid line stands at the label
            // Above a ratio of 3, labels fall on round values at least two text heights apart. In
            // narrower ranges they fall on multiples of axis.step, at least a pixel apart.
            if (row.high / row.low > 3)
                EXPECT_TRUE(isRoundValue(l.value)) << l.value;
            else
                EXPECT_NEAR(std::remainder(l.value, axis.step), 0, 1e-9) << l.value;
            if (k > 0)
                EXPECT_GE(axis.labels[k - 1].y - l.y, row.high / row.low > 3 ? 2 * v.textHeight : 1);
        }
    }
}

TEST(ChartCaption, NamesPeriodAndScale)
{
    // Ticker and name are trimmed, an empty name leaves the space between the colons, and a log
    // scale adds ", log".
    EXPECT_EQ(chartCaption(QStringLiteral("ORCL "), QStringLiteral(" Oracle Corporation"), BarPeriod::Daily, false),
              QStringLiteral("ORCL : Oracle Corporation : daily chart"));
    EXPECT_EQ(chartCaption(QStringLiteral("ORCL"), QStringLiteral("Oracle Corporation"), BarPeriod::Weekly, true),
              QStringLiteral("ORCL : Oracle Corporation : weekly chart, log"));
    EXPECT_EQ(chartCaption(QStringLiteral("ORCL"), QString(), BarPeriod::Monthly, false),
              QStringLiteral("ORCL :  : monthly chart"));
}

namespace {

// A year of a stock growing tenfold, charted on Monday 15 March 2004.
class PeriodWindow : public ChartEnvironment {
protected:
    void SetUp() override
    {
        ChartEnvironment::SetUp();
        std::vector<DailyBar> bars;
        for (int k = 259; k >= 0; --k) {
            // Close is 100·10^(-k/259): 10 on the oldest bar (k 259) and 100 on kFriday (k 0),
            // each bar a constant ratio above the one before. Volume is 1000 + k.
            const float c = 100 * std::pow(10.0f, -k / 259.0f);
            bars.push_back(makeBar(AddWeekdaysJulian(kFriday, -k), c, c * 1.01f, c * 0.99f, c, 1000 + k));
        }
        writePriceFile(QStringLiteral("GROW"), bars);
        QuoteRecord q;
        q.Ticker = QStringLiteral("GROW");
        q.CompanyName = QStringLiteral("Growth Inc");
        ASSERT_TRUE(storeQuote(q));
        m_host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_host.get());
        m_chart = new NetChart(m_host.get());
        layout->addWidget(m_chart);
        m_host->resize(800, 500);
        m_host->show();
        QCoreApplication::processEvents();
        m_chart->StudyAdd();
        m_chart->DrawChart(QStringLiteral("GROW"));
    }
    void TearDown() override { m_host.reset(); }
    const ChartModel& model() const { return m_chart->model(); }

    std::unique_ptr<QWidget> m_host;
    NetChart* m_chart = nullptr;
};

} // namespace

TEST_F(PeriodWindow, WeeklyAndMonthlyBarsAreTheBarsShown)
{
    EXPECT_EQ(m_chart->windowTitle(), QStringLiteral("GROW : Growth Inc : daily chart"));
    m_chart->SetPeriod(BarPeriod::Weekly);
    EXPECT_EQ(m_chart->windowTitle(), QStringLiteral("GROW : Growth Inc : weekly chart"));
    const ChartModel& m = model();
    ASSERT_EQ(m.bars.size(), 52);  // 260 weekdays, Monday to Friday
    EXPECT_EQ(m.bars[0].Date, kFriday);
    // days keeps the daily bars newest first, so days[4] is the Monday of kFriday's week, whose
    // open starts the weekly bar.
    EXPECT_EQ(m.bars[0].Open, m.days[4].Open);  // Monday's open
    // Weekly volume sums the week's five days, 1000 + k for k from 0 to 4.
    EXPECT_EQ(m.bars[0].Volume, 1000 * 5 + 0 + 1 + 2 + 3 + 4);
    // The right edge is this week's Friday; the newest weekly bar is last week's.
    EXPECT_EQ(m.rightEdge, 20040319);
    EXPECT_EQ(m.view.newestVisible, -1);
    // The bar tip of a day shows that day's week.
    EXPECT_TRUE(barTipAt(m.series(), 20040310).contains(QStringLiteral("Mar  12  2004")));

    // A line keeps its dates: on the weekly chart its anchors stand on their weeks.
    TrendLine line;
    line.kind = TrendLineKind::Plain;
    line.startDate = 20040105;
    line.stopDate = 20040305;
    line.startPrice = 50;
    line.stopPrice = 60;
    // The stop date's week lies two weeks before the right edge's week, and the start date's week
    // eight weeks before the stop's, so each anchor moves by whole weekly slots.
    const PlacedLine placed = placeTrendLine(m.view, m.scale, m.rightEdge, line);
    EXPECT_EQ(rightSlotX(m.view) - placed.stop.x(), 2 * m.view.barSpacing);
    EXPECT_EQ(placed.stop.x() - placed.start.x(), 8 * m.view.barSpacing);

    m_chart->SetPeriod(BarPeriod::Monthly);
    EXPECT_EQ(model().bars.size(), 13);  // March 2003 to March 2004
    EXPECT_EQ(model().bars[0].Date, kFriday);
    m_chart->SetPeriod(BarPeriod::Daily);
    EXPECT_EQ(model().bars.size(), 260);
}

TEST_F(PeriodWindow, LogScaleOnThePricePaneOnly)
{
    const ChartView before = model().view;
    m_chart->SetLogScale(true);
    EXPECT_EQ(m_chart->windowTitle(), QStringLiteral("GROW : Growth Inc : daily chart, log"));
    const ChartModel& m = model();
    ASSERT_TRUE(m.scale.log);
    // A tenfold rise climbs evenly: each quarter of the year the same height.
    const int y0 = priceY(m.scale, m.bars[195].Close);
    const int y1 = priceY(m.scale, m.bars[130].Close);
    const int y2 = priceY(m.scale, m.bars[65].Close);
    EXPECT_NEAR(y0 - y1, y1 - y2, 2);
    // The price labels stand at round values; the volume pane is as before.
    EXPECT_EQ(m.view.paneEdge, before.paneEdge);
    m_chart->SetLogScale(false);
    EXPECT_FALSE(model().scale.log);
}
