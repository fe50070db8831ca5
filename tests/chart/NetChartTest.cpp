/*
 * Drives a chart widget through its real event handling: key presses, drags on the date axis and
 * on pane boundaries, the study limit, symbol changes, dropped text, oversized price files and the
 * two quote panels. Each test starts from a chart of 60 weekday bars ending on kFriday plus a
 * stored quote, set in a host window with a layout and drawn with one study. A recording host
 * stands in for the main window, so a test sees which requests the chart passes up. The
 * environment's scripted dialogs record the messages shown and hand back queued answers.
 */
#include "ChartColours.h"
#include "ChartFixture.h"
#include "NetChart.h"
#include "QuotePanel.h"
#include "StallCheck.h"
#include "SurfaceWidget.h"

#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

namespace {

// The newest bar's date in every fixture here; it is a Friday, so the next slot to the right is
// the following Monday.
constexpr qint32 kFriday = 20040312;

// The main window's side of a chart: what the chart asks of it, one line per call.
class RecordingHost : public ChartHost {
public:
    // Each call is kept with its argument, in the order made, so a test compares whole lists.
    QStringList calls;
    void popupChartMenu(const QPoint&) override { calls << QStringLiteral("popupChartMenu"); }
    void showSymbol(const QString& symbol) override { calls << QStringLiteral("showSymbol(%1)").arg(symbol); }
    void typeIntoSymbolBox(const QString& text) override
    {
        calls << QStringLiteral("typeIntoSymbolBox(%1)").arg(text);
    }
};

// A chart in a window of its own, with a host that records what it asks.
class ChartWindow : public ChartEnvironment {
protected:
    void SetUp() override
    {
        ChartEnvironment::SetUp();
        std::vector<DailyBar> bars;
        // k runs from 59 down to 0, so the bars go in oldest first and the last lands on kFriday;
        // all 60 carry the same prices.
        for (int k = 59; k >= 0; --k)
            bars.push_back(makeBar(AddWeekdaysJulian(kFriday, -k), 20, 22, 19, 21, 1000));
        writePriceFile(QStringLiteral("TEST"), bars);

        QuoteRecord q;
        q.Ticker = QStringLiteral("TEST");
        q.CompanyName = QStringLiteral("Test Corp");
        // These values come back as cell texts and colours in
        // QuotePanelsShowTheQuoteAndFoldOnAClick.
        q.Open = 20, q.High = 24, q.Low = 18, q.LastPrice = 1234.5f;
        q.PointChange = 3, q.PercentChange = -1.5f;
        q.Bid = 23.4f, q.ECN = 23.5f, q.Ask = 23.6f;
        ASSERT_TRUE(storeQuote(q));

        m_host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_host.get());
        // The chart is a child of m_host, so resetting m_host in TearDown destroys the chart as
        // well.
        m_chart = new NetChart(m_host.get());
        // m_chartHost is declared before m_host and so is destroyed after it, and TearDown resets
        // m_host earlier still, so the chart never outlives its host.
        m_chart->setChartHost(&m_chartHost);
        layout->addWidget(m_chart);
        m_host->resize(640, 480);
        m_host->show();
        // Lets the pending show and layout events run before the chart draws.
        QCoreApplication::processEvents();
        m_chart->StudyAdd();
        m_chart->DrawChart(QStringLiteral("TEST"));
    }
    void TearDown() override
    {
        m_host.reset();
    }

    const ChartView& view() const { return m_chart->model().view; }
    SurfaceWidget* pic() const { return m_chart->picChart(); }

    RecordingHost m_chartHost;
    std::unique_ptr<QWidget> m_host;
    NetChart* m_chart = nullptr;
};

// Cell texts of a panel in layout order, for comparison with an expected list.
QStringList cellTexts(const QuotePanel* panel)
{
    QStringList out;
    for (const PanelCell& c : panel->layout().cells)
        out << c.text;
    return out;
}

} // namespace

TEST_F(ChartWindow, ArrowKeysScrollOnTheChartAndOnThePanels)
{
    QTest::keyClick(pic(), Qt::Key_Left);
    QTest::keyClick(pic(), Qt::Key_Left);
    // Left scrolls back one weekday a press. The right edge starts one slot past the newest bar
    // (newestVisible -1, as after a reset below), so two presses leave it on slot 1.
    EXPECT_EQ(view().dayOffset, -2);
    EXPECT_EQ(view().newestVisible, 1);  // the right edge moved to Thursday
    // The quote panel passes arrow keys on to the chart; Right undoes one step.
    QTest::keyClick(m_chart->picQuote(), Qt::Key_Right);
    EXPECT_EQ(view().dayOffset, -1);
    // Up and PageDown do not change the date offset.
    QTest::keyClick(pic(), Qt::Key_Up);
    QTest::keyClick(pic(), Qt::Key_PageDown);
    EXPECT_EQ(view().dayOffset, -1);

    // Into the future at most 150 weekdays.
    for (int k = 0; k < 160; ++k)
        QTest::keyClick(pic(), Qt::Key_Right);
    // 160 presses from -1 stop at 150: scrolling into the future is capped at 150 weekdays.
    EXPECT_EQ(view().dayOffset, 150);
    m_chart->ResetOffset(true);
    EXPECT_EQ(view().dayOffset, 0);
    EXPECT_EQ(view().newestVisible, -1);
}

// Scrolling a long history, a day at a time from the keyboard, never holds the window.
TEST_F(ChartWindow, ScrollingALongHistoryDoesNotStall)
{
    std::vector<DailyBar> bars;
    for (int k = 4999; k >= 0; --k) {
        const float p = 50 + float(k % 37) - float(k % 11);
        bars.push_back(makeBar(AddWeekdaysJulian(kFriday, -k), p, p + 2, p - 2, p + 1, 1000 + k));
    }
    writePriceFile(QStringLiteral("LONG"), bars);
    m_chart->DrawChart(QStringLiteral("LONG"));
    ASSERT_EQ(m_chart->model().ticker, QStringLiteral("LONG"));

    // A key held down: one press each time the event loop comes round.
    StallWatch watch(50);
    // A 0 ms timer fires each time the event loop is idle, so paints and other events run between
    // presses as they would while a key is held.
    QTimer repeat;
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        QTest::keyClick(pic(), Qt::Key_Left);
        if (view().dayOffset <= -60)
            repeat.stop();
    });
    repeat.start(0);
    // qWaitFor turns the event loop until 60 presses have landed or its default timeout runs out;
    // an empty busyStalls report means no stall was seen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view().dayOffset == -60; }));
    EXPECT_EQ(busyStalls(watch), QString());
}

TEST_F(ChartWindow, TypedCharactersAreHandedToTheSymbolBox)
{
    struct Row {
        const char* name;
        Qt::Key key;
        const char* text;
        const char* call;  // nullptr: nothing asked
    };
    // Tab and a control character ask nothing; Enter asks with empty text.
    const Row rows[] = {
        {"a letter", Qt::Key_O, "o", "typeIntoSymbolBox(o)"},
        {"Tab is swallowed", Qt::Key_Tab, "\t", nullptr},
        {"Enter only moves the focus", Qt::Key_Return, "\r", "typeIntoSymbolBox()"},
        {"a digit", Qt::Key_7, "7", "typeIntoSymbolBox(7)"},
        {"a control character", Qt::Key_A, "\x01", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_chartHost.calls.clear();
        // The event carries its text explicitly: the chart goes by the text, so Key_A with a
        // control character asks nothing while Key_O with "o" types.
        QKeyEvent press(QEvent::KeyPress, row.key, Qt::NoModifier, QString::fromLatin1(row.text));
        QCoreApplication::sendEvent(pic(), &press);
        EXPECT_EQ(m_chartHost.calls, row.call ? QStringList{QString::fromLatin1(row.call)} : QStringList{});
    }
    // None of these keys scrolled the chart.
    EXPECT_EQ(view().dayOffset, 0);
}

TEST_F(ChartWindow, DraggingTheDateAxisScrollsAndRestoresTheGrid)
{
    // Five pixels below the bottom of the panes lies the date axis.
    const int axisY = view().paneBottom + 5;
    QTest::mousePress(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(300, axisY));
    EXPECT_EQ(m_chart->model().mouseMode, ChartModel::MouseMode::DateAxis);
    // 28 pixels right at 4 pixels a bar: 10 weekdays back.
    QTest::mouseMove(pic(), QPoint(328, axisY));
    // Dragging right pulls older bars into view, so the offset goes negative.
    EXPECT_EQ(view().dayOffset, -10);
    // The grid is hidden while the drag lasts.
    EXPECT_FALSE(m_chart->model().gridShown());
    QTest::mouseMove(pic(), QPoint(272, axisY));
    // Moving to 28 pixels left of the press gives +10, not 0. The offset is measured from the
    // press point, not from the previous move.
    EXPECT_EQ(view().dayOffset, 10);
    QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(272, axisY));
    EXPECT_EQ(m_chart->model().mouseMode, ChartModel::MouseMode::None);
    // Release brings the grid back and keeps the offset reached.
    EXPECT_TRUE(m_chart->model().gridShown());
    EXPECT_EQ(view().dayOffset, 10);

    // A grid switched off from the menu stays off after a drag.
    m_chart->SetGrid(false);
    QTest::mousePress(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(300, axisY));
    QTest::mouseMove(pic(), QPoint(310, axisY));
    QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(310, axisY));
    // showGrid is the menu setting; the drag must not turn it back on.
    EXPECT_FALSE(m_chart->model().showGrid);

    // A press in the price pane starts no drag.
    QTest::mousePress(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    EXPECT_EQ(m_chart->model().mouseMode, ChartModel::MouseMode::None);
}

TEST_F(ChartWindow, DraggingAPaneBoundary)
{
    // A second study adds a second boundary, so paneEdge[1] gets a neighbour below it at
    // paneEdge[2].
    m_chart->StudyAdd();
    ASSERT_EQ(view().studyCount, 2);
    const ChartView defaults = view();
    const int edge = roundEven(defaults.paneEdge[1]);

    // A press just below the boundary starts a boundary drag rather than a date-axis one.
    QTest::mousePress(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(200, edge + 1));
    ASSERT_EQ(m_chart->model().mouseMode, ChartModel::MouseMode::PaneBoundary);
    QTest::mouseMove(pic(), QPoint(200, edge - 40));
    // While dragging, the boundary follows the mouse's y exactly.
    EXPECT_FLOAT_EQ(view().paneEdge[1], float(edge - 40));
    // Towards the top the price pane keeps 6 pixels, towards the next boundary as well.
    QTest::mouseMove(pic(), QPoint(200, 2));
    EXPECT_FLOAT_EQ(view().paneEdge[1], 6);
    // 470 lies below the next boundary, so the edge stops 6 pixels above paneEdge[2].
    QTest::mouseMove(pic(), QPoint(200, 470));
    EXPECT_FLOAT_EQ(view().paneEdge[1], defaults.paneEdge[2] - 6);
    QTest::mouseMove(pic(), QPoint(200, 120));
    EXPECT_FLOAT_EQ(view().paneEdge[1], 120);
    QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 120));
    EXPECT_EQ(m_chart->model().mouseMode, ChartModel::MouseMode::None);
    EXPECT_FLOAT_EQ(view().paneEdge[1], 120);

    // A resize loads the chart again with the default division.
    m_host->resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(view().width, pic()->width());
    EXPECT_FLOAT_EQ(view().paneEdge[1], 0.5f * view().paneBottom);
}

TEST_F(ChartWindow, StudiesStopAtSeven)
{
    // Adding up to seven studies raises no message; the eighth add is refused with exactly one.
    while (view().studyCount < 7)
        m_chart->StudyAdd();
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
    m_chart->StudyAdd();
    EXPECT_EQ(view().studyCount, 7);
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("too many studies")});
    // Nine removes from seven: the last two find no study and change nothing, and the price pane
    // then reaches paneBottom.
    for (int k = 0; k < 9; ++k)
        m_chart->StudyRemove();
    EXPECT_EQ(view().studyCount, 0);
    EXPECT_FLOAT_EQ(view().paneEdge[1], float(view().paneBottom));
}

TEST_F(ChartWindow, ZoomAndOffsetSurviveAnotherSymbol)
{
    // Two zoom steps from the default spacing of 4 reach 8.
    m_chart->SpacingBigger();
    m_chart->SpacingBigger();
    QTest::keyClick(pic(), Qt::Key_Left);
    m_chart->SetChartType(ChartType::Candles);
    // A symbol with no price file and no quote: spacing, offset and style carry over, and the
    // ticker is taken even though nothing loads.
    m_chart->DrawChart(QStringLiteral("NONE"));
    EXPECT_EQ(view().barSpacing, 8);
    EXPECT_EQ(view().dayOffset, -1);
    EXPECT_EQ(view().chartType, ChartType::Candles);
    EXPECT_EQ(m_chart->Ticker(), QStringLiteral("NONE"));
    // No price file and no quote: no bars, the scale 0 to 1 with head room.
    EXPECT_TRUE(m_chart->model().bars.isEmpty());
    // With no prices the range is 0 to 1, widened to 1.1 at the top and -0.05 at the bottom.
    EXPECT_DOUBLE_EQ(m_chart->model().scale.high.toDouble(), 1.1);
    EXPECT_DOUBLE_EQ(m_chart->model().scale.low.toDouble(), -0.05);
    EXPECT_EQ(m_chart->windowTitle(), QStringLiteral("none : No name found : daily chart"));
    m_chart->ResetSpacing();
    EXPECT_EQ(view().barSpacing, 4);
}

TEST_F(ChartWindow, DroppedSymbolIsCharted)
{
    // The dropped text is trimmed and upper-cased before it is charted.
    emit pic()->textDropped(QStringLiteral(" test "), QPointF(10, 10));
    EXPECT_EQ(m_chart->Ticker(), QStringLiteral("TEST"));
    EXPECT_EQ(m_chart->model().bars.size(), 60);
}

// The chart never offers to delete a price file: one a little past the cap (the program
// itself can grow one so) shows its newest slots; one far past it is named and left alone.
TEST_F(ChartWindow, OversizedFileIsShownOrNamedButNeverOfferedForDeletion)
{
    // slotCount is the span of weekday slots between the file's two bars, told whether a message
    // is expected, and bars the slots the chart keeps.
    struct Row {
        const char* name;
        int slotCount;
        bool told;
        int bars;
    };
    // 6001 slots load whole, one more keeps the newest 6001, and 13000 is refused with a message
    // naming the file.
    const Row rows[] = {
        {"6001 slots load", 6001, false, 6001},
        {"6002 slots show the newest 6001", 6002, false, 6001},
        {"13000 slots are not read", 13000, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_dialogs.clear();
        // first is slotCount - 1 weekdays before kFriday, so the two bars span exactly slotCount
        // slots, all the ones between empty.
        const qint32 first = AddWeekdaysJulian(kFriday, -(row.slotCount - 1));
        const QString path = writePriceFile(QStringLiteral("BIG"), {makeBar(first, 5, 6, 4, 5), makeBar(kFriday, 5, 6, 4, 5)});
        // Reads the file before drawing, so the check after can show the chart left it unchanged.
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // An Ok is queued in case the chart asks anything, so an offer to delete would be accepted
        // and show up in the file check below.
        m_dialogs.queueAnswer(Answer::Ok);
        m_chart->DrawChart(QStringLiteral("BIG"));
        const auto& entries = m_dialogs.entries();
        if (row.told) {
            ASSERT_EQ(entries.size(), 1);
            EXPECT_EQ(entries[0].kind, ScriptedDialogs::Kind::Message);
            EXPECT_TRUE(entries[0].text.contains(QStringLiteral("BIG.std"))) << entries[0].text.toStdString();
        } else {
            EXPECT_TRUE(entries.isEmpty());
        }
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_TRUE(after.readAll() == before) << "the file is left as it was";
        EXPECT_EQ(m_chart->model().bars.size(), row.bars);
        EXPECT_EQ(m_chart->Ticker(), QStringLiteral("BIG"));
        // The chart shows what it holds, not the previous symbol's bars.
        EXPECT_EQ(m_chart->ChartDate(), row.bars ? kFriday : 0);
    }
}

TEST_F(ChartWindow, QuotePanelsShowTheQuoteAndFoldOnAClick)
{
    QuotePanel* quote = m_chart->picQuote();
    QuotePanel* bidAsk = m_chart->picBidAsk();
    EXPECT_EQ(cellTexts(quote), (QStringList{"0", "20.00", "H", "24.00", "L", "18.00", "T", "1,234.50",
                                             "N", "3.00", "%", "-1.50"}));
    EXPECT_EQ(cellTexts(bidAsk), (QStringList{" Bid ", "23.40", " ECN ", "23.50", " Ask ", "23.60"}));
    const PanelLayout& l = quote->layout();
    EXPECT_EQ(quote->width(), l.width);
    // Cell 9 holds the rising point change 3.00, filled green; cell 11 the falling -1.50, in the
    // falling colour.
    EXPECT_EQ(l.cells[9].fill, ChartColour::kGreen);
    EXPECT_EQ(l.cells[11].fill, ChartColour::kFalling);
    // Cells start 15 pixels in, the same width the panel folds to.
    EXPECT_EQ(l.cells[0].left, 15);
    EXPECT_EQ(l.cells[2].left, l.cells[1].left + l.cells[1].width + 2);  // a separator between pairs
    // The falling change is painted in its colour.
    const PanelCell& pct = l.cells[11];
    // A pixel just inside the cell's left edge, near the top, shows the cell's fill.
    EXPECT_EQ(quote->surface().point(pct.left + 1, 2), ChartColour::kFalling);
    // The panels sit over the chart's top-left corner, one below the other.
    EXPECT_EQ(quote->parentWidget()->geometry().topLeft(), QPoint(0, 0));
    // The bid/ask container starts no higher than the quote panel's bottom, so the two do not
    // overlap.
    EXPECT_GE(bidAsk->parentWidget()->geometry().top(), quote->height());

    const int full = quote->width();
    ASSERT_GT(full, 15);
    // A click folds the panel to its 15-pixel strip, dropping its cells and narrowing its
    // container; a second click restores the full width.
    QTest::mouseClick(quote, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(quote->width(), 15);
    EXPECT_TRUE(quote->layout().cells.empty());
    EXPECT_EQ(quote->parentWidget()->width(), 15);
    QTest::mouseClick(quote, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(quote->width(), full);
    // A double-click toggles like a click.
    QMouseEvent dclick(QEvent::MouseButtonDblClick, QPointF(5, 5), bidAsk->mapToGlobal(QPointF(5, 5)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bidAsk, &dclick);
    EXPECT_EQ(bidAsk->width(), 15);
}
