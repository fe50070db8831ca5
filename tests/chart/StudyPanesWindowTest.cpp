/*
 * Drives a chart window over a steadily rising history to check how studies are drawn and edited.
 * The fixture writes the price file, shows the chart in an 800 by 600 host, adds the volume pane,
 * then draws, so a study added later takes pane 2 while overlays go on the price pane. Tests queue
 * scripted dialog answers before the call that asks, compute the expected study from the chart's
 * own series, and compare pixels where the pane's scale puts each value. A popup hook records the
 * object name of each right-button menu, and studyMenu builds the same menu so its actions can be
 * triggered.
 */
#include "ChartColours.h"
#include "ChartFixture.h"
#include "ChartStudies.h"
#include "NetChart.h"
#include "SurfaceWidget.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <cmath>

namespace {

// The newest slot, a Friday.
constexpr qint32 kFriday = 20040312;

// 200 weekdays up to Friday 12 March 2004, the close rising by 0.5 a day from 20 with
// a small wave, highs and lows 0.3 either side, a holiday every 17th slot.
std::vector<DailyBar> risingBars()
{
    // k counts weekdays back from Friday and runs downward so bars are pushed oldest first; k % 17
    // == 5 drops 12 of the 200 (k = 5, 22, ..., 192), leaving 188 bars. The close is 120 at k = 0
    // and about 20 at k = 199.
    std::vector<DailyBar> bars;
    for (int k = 199; k >= 0; --k) {
        if (k % 17 == 5)
            continue;
        const float c = 120 - 0.5f * k + std::sin(k / 3.0f);
        bars.push_back(makeBar(AddWeekdaysJulian(kFriday, -k), c - 0.1f, c + 0.3f, c - 0.3f, c, 1000 + 10 * k));
    }
    return bars;
}

// The choice dialog's answer is an index into studyKinds(); a kind not listed gives the list's
// size.
int indexOf(StudyKind kind)
{
    const std::vector<StudyKind>& kinds = studyKinds();
    return int(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin());
}

class StudyPanesWindow : public ChartEnvironment {
protected:
    void SetUp() override
    {
        ChartEnvironment::SetUp();
        writePriceFile(QStringLiteral("RISE"), risingBars());
        m_host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_host.get());
        m_chart = new NetChart(m_host.get());
        layout->addWidget(m_chart);
        m_host->resize(800, 600);
        m_host->show();
        QCoreApplication::processEvents();
        m_chart->StudyAdd();  // the volume pane, without a question
        m_chart->DrawChart(QStringLiteral("RISE"));
        // Menus are recorded by object name instead of being shown.
        m_chart->setPopup([this](QMenu* menu, const QPoint&) { m_popups << menu->objectName(); });
        // The first StudyAdd asked nothing, so no dialog entry exists yet.
        EXPECT_TRUE(m_dialogs.entries().isEmpty());
    }
    void TearDown() override { m_host.reset(); }

    const ChartModel& model() const { return m_chart->model(); }
    // Reads the chart's drawing surface, not the screen.
    ColorValue pixel(QPoint p) const { return m_chart->picChart()->surface().point(p.x(), p.y()); }
    // Where pane `pane` draws line `line` of `study` at slot i.
    QPoint paneAt(int pane, const SlotStudy& study, int line, int i) const
    {
        // x comes from the slot and y from the pane's own scale for the value at slot i, so the
        // expected spot follows the pane's rescaling.
        StudyPaneScale scale;
        EXPECT_TRUE(studyPaneScale(model().view, pane, study, scale));
        return {barX(model().view, i), scale.y(study.at(line, i))};
    }
    SlotStudy studyOf(const char* text) const
    {
        // Recomputed from the chart's own series so slots, holidays included, line up with what
        // was drawn.
        StudyChoice choice;
        EXPECT_TRUE(parseStudyChoice(QString::fromLatin1(text), choice));
        SlotStudy study;
        computeSlotStudy(choice, model().series(), study);
        return study;
    }
    QAction* action(QMenu* menu, const QString& startsWith) const
    {
        // Matches by prefix, so a label with more text after the given words still matches; none
        // matching is a non-fatal failure and nullptr is returned.
        for (QAction* a : menu->actions()) {
            if (a->text().startsWith(startsWith))
                return a;
        }
        ADD_FAILURE() << "no action " << startsWith.toStdString();
        return nullptr;
    }

    std::unique_ptr<QWidget> m_host;
    NetChart* m_chart = nullptr;
    QStringList m_popups;
};

} // namespace

TEST_F(StudyPanesWindow, AddStudyAsksAndDrawsTheStudyInItsPane)
{
    // Queued before StudyAdd, as the answer to its choice question.
    m_dialogs.queueChoice(indexOf(StudyKind::Rsi));
    m_chart->StudyAdd();
    ASSERT_EQ(model().view.studyCount, 2);
    ASSERT_TRUE(model().paneStudies[2].has_value());
    EXPECT_EQ(studyChoiceText(*model().paneStudies[2]), QStringLiteral("rsi:14"));
    ASSERT_EQ(m_dialogs.entries().size(), 1);
    EXPECT_EQ(m_dialogs.entries().front().kind, ScriptedDialogs::Kind::Choose);

    // The RSI line stands where the pane's scale puts the study's values, and the label
    // right of the pane shows the value at the right edge.
    const SlotStudy rsi = studyOf("rsi:14");
    for (int i : {0, 3, 20, 40}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixel(paneAt(2, rsi, 0, i)), qbColor(PaletteIndex::Aqua));
    }
    double value = 0;
    // A label value must exist at the right edge; the label's colour is then checked at the line's
    // y near the chart's right border.
    ASSERT_TRUE(studyLabelValue(model().view, rsi, value));
    const QPoint label = paneAt(2, rsi, 0, 0);
    EXPECT_EQ(pixel(QPoint(model().view.width - 2, label.y())), qbColor(PaletteIndex::Navy));
    // Nothing drawn on the holiday's slot reads as a zero: the line never drops to the bottom.
    StudyPaneScale scale;
    ASSERT_TRUE(studyPaneScale(model().view, 2, rsi, scale));
    // The first 120 slots include several holiday slots; none may show the aqua line at the value
    // 0.
    for (int i = 0; i < 120; ++i)
        EXPECT_NE(pixel(QPoint(barX(model().view, i), scale.y(0))), qbColor(PaletteIndex::Aqua)) << i;

    // A cancelled question adds nothing.
    m_dialogs.queueChoice(-1);
    m_chart->StudyAdd();
    EXPECT_EQ(model().view.studyCount, 2);
}

TEST_F(StudyPanesWindow, MacdDrawsItsLinesAndHistogram)
{
    m_dialogs.queueChoice(indexOf(StudyKind::Macd));
    m_chart->StudyAdd();
    // Plain macd reads with the defaults 12, 26, 9, as the spec test shows.
    const SlotStudy macd = studyOf("macd");
    EXPECT_EQ(pixel(paneAt(2, macd, 0, 1)), qbColor(PaletteIndex::Aqua));
    EXPECT_EQ(pixel(paneAt(2, macd, 1, 1)), qbColor(PaletteIndex::Red));
}

TEST_F(StudyPanesWindow, OverlaysDrawOverThePricesWithoutAPane)
{
    m_dialogs.queueChoice(indexOf(StudyKind::Sma));
    m_chart->StudyAdd();
    // An overlay takes no pane, so only the volume pane counts.
    EXPECT_EQ(model().view.studyCount, 1);
    ASSERT_EQ(model().overlays.size(), 1u);
    // The 21-day average of a rising series runs well under the bars.
    const SlotStudy sma = studyOf("sma:21");
    for (int i : {0, 10, 30}) {
        SCOPED_TRACE(i);
        // Overlays are placed with the price pane's priceY, not a pane scale.
        EXPECT_EQ(pixel(QPoint(barX(model().view, i), priceY(model().scale, sma.at(0, i)))), qbColor(PaletteIndex::Aqua));
    }
}

TEST_F(StudyPanesWindow, ParametersAreEditedFromThePanesMenu)
{
    // addStudy adds the given study directly, with no question.
    m_chart->addStudy(defaultStudy(StudyKind::Rsi));
    const ChartView& v = model().view;
    // Midway between pane 2's top and bottom edges.
    const int y = roundEven((v.paneEdge[2] + v.paneEdge[3]) / 2);

    QTest::mousePress(m_chart->picChart(), Qt::RightButton, Qt::NoModifier, QPoint(200, y));
    // A right press inside a study pane pops the study-pane menu.
    EXPECT_EQ(m_popups, QStringList{QStringLiteral("mnuStudyPane")});

    // studyMenu builds the menu for a y position; the unique_ptr owns it here.
    std::unique_ptr<QMenu> menu(m_chart->studyMenu(y));
    ASSERT_NE(menu, nullptr);
    // A period of 0 is refused: the study keeps rsi:14 and one message is shown.
    m_dialogs.queueInput(QStringLiteral("0"));
    action(menu.get(), QStringLiteral("Parameters"))->trigger();
    EXPECT_EQ(studyChoiceText(*model().paneStudies[2]), QStringLiteral("rsi:14"));
    ASSERT_EQ(m_dialogs.messages().size(), 1);

    // 7 is read as rsi:7 and the pane is redrawn at once.
    m_dialogs.queueInput(QStringLiteral("7"));
    action(menu.get(), QStringLiteral("Parameters"))->trigger();
    EXPECT_EQ(studyChoiceText(*model().paneStudies[2]), QStringLiteral("rsi:7"));
    const SlotStudy rsi7 = studyOf("rsi:7");
    EXPECT_EQ(pixel(paneAt(2, rsi7, 0, 2)), qbColor(PaletteIndex::Aqua));

    // Remove frees pane 2 and leaves only the volume pane.
    action(menu.get(), QStringLiteral("Remove"))->trigger();
    EXPECT_EQ(model().view.studyCount, 1);
    EXPECT_FALSE(model().paneStudies[2].has_value());
}

TEST_F(StudyPanesWindow, OverlayParametersFromThePricePaneMenu)
{
    // Without an overlay the right button opens the main window's chart menu (no host
    // here: nothing pops up).
    QTest::mousePress(m_chart->picChart(), Qt::RightButton, Qt::NoModifier, QPoint(200, 40));
    EXPECT_TRUE(m_popups.isEmpty());

    // Bollinger is an overlay, so the price pane now gets the study menu.
    m_chart->addStudy(defaultStudy(StudyKind::Bollinger));
    QTest::mousePress(m_chart->picChart(), Qt::RightButton, Qt::NoModifier, QPoint(200, 40));
    EXPECT_EQ(m_popups, QStringList{QStringLiteral("mnuPricePane")});
    std::unique_ptr<QMenu> menu(m_chart->studyMenu(40));
    ASSERT_NE(menu, nullptr);
    // Parameters are comma separated; the space after the comma is accepted.
    m_dialogs.queueInput(QStringLiteral("10, 1.5"));
    action(menu.get(), QStringLiteral("Parameters"))->trigger();
    ASSERT_EQ(model().overlays.size(), 1u);
    EXPECT_EQ(studyChoiceText(model().overlays[0]), QStringLiteral("bollinger:10,1.5"));
    action(menu.get(), QStringLiteral("Remove"))->trigger();
    EXPECT_TRUE(model().overlays.empty());
}
