#include "ChartColours.h"
#include "ChartCursor.h"
#include "ChartFixture.h"
#include "ChartPointers.h"
#include "ColorPick.h"
#include "MainMDI.h"
#include "NetChart.h"
#include "SurfaceWidget.h"
#include "ToolStrip.h"
#include "ToolTips.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

namespace {

constexpr qint32 kFriday = 20040312;
constexpr qint32 kToday = 20040315;  // the fixture's clock, a Monday

// The main window, its pop-up menus recorded instead of shown.
class RecordingMainMDI : public MainMDI {
public:
    QStringList popups;

protected:
    void execPopup(QMenu* menu, const QPoint&) override { popups << menu->objectName(); }
};

ColorValue pixelOf(const QImage& img, int x, int y) { return fromRgb24(img.pixel(x, y) & 0xFFFFFF); }

// Charts of AAA and BBB in the main window; the chart colours and the tip are put
// back afterwards.
class ChartInteraction : public ChartEnvironment {
protected:
    void SetUp() override
    {
        ChartEnvironment::SetUp();
        for (const char* symbol : {"AAA", "BBB"}) {
            std::vector<DailyBar> bars;
            for (int k = 59; k >= 0; --k)
                bars.push_back(makeBar(AddWeekdaysJulian(kFriday, -k), 10, 12, 9, 11 + k % 3, 1000 + k));
            writePriceFile(QString::fromLatin1(symbol), bars);
        }
        m_window = std::make_unique<RecordingMainMDI>();
        m_window->resize(1000, 700);
        m_window->firstActivation();
        m_window->show();
        QCoreApplication::processEvents();
        m_window->setChartFactory(netChartFactory());
        m_ticker = m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"));
        ASSERT_NE(m_ticker, nullptr);
        enterSymbol(QStringLiteral("AAA"));
        ASSERT_EQ(m_window->mdiArea()->subWindowList().size(), 1);
        m_chart = qobject_cast<NetChart*>(m_window->mdiArea()->subWindowList().front()->widget());
        ASSERT_NE(m_chart, nullptr);
    }
    void TearDown() override
    {
        zToolTips().HideTips();
        m_window.reset();
        chartColours() = m_savedColours;
    }

    void enterSymbol(const QString& text)
    {
        m_ticker->setText(text);
        QTest::keyClick(m_ticker, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    const ChartView& view() const { return m_chart->model().view; }
    SurfaceWidget* pic() const { return m_chart->picChart(); }
    QImage shown() const { return pic()->surface().displayImage(); }
    QImage persistent() const { return pic()->surface().persistentImage(); }
    // The slot x of the bar `barsBack` weekdays before today.
    int slotX(int barsBack) const { return rightSlotX(view()) - (barsBack + view().dayOffset) * view().barSpacing; }
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QString::fromLatin1(name)); }

    // Checks that the crosshair for the mouse at (x, y) is what the surface shows.
    void expectCrosshair(int x, int y)
    {
        const Crosshair c = crosshairAt(view(), m_chart->model().scale, kToday, x, y);
        const QImage now = shown();
        const QImage below = persistent();
        const ColorValue back = chartColours().chartBackColour;
        // The column over the bar is XOR-ed with the background colour, the line with light grey.
        EXPECT_EQ(pixelOf(now, c.x, 1), pixelOf(below, c.x, 1) ^ back);
        EXPECT_EQ(pixelOf(now, c.column.left, 1), pixelOf(below, c.column.left, 1) ^ back);
        EXPECT_EQ(pixelOf(now, c.column.left - 1, 1), pixelOf(below, c.column.left - 1, 1));
        EXPECT_EQ(pixelOf(now, 10, y), pixelOf(below, 10, y) ^ qbColor(PaletteIndex::LightGrey));
        // The labels: navy boxes framed in blue.
        EXPECT_EQ(pixelOf(now, c.priceBox.left, c.priceBox.top), qbColor(PaletteIndex::Blue));
        EXPECT_EQ(pixelOf(now, c.priceBox.right - 2, c.priceBox.top + 1), qbColor(PaletteIndex::Navy));
        EXPECT_EQ(pixelOf(now, c.dateBox.left, c.dateBox.bottom - 1), qbColor(PaletteIndex::Blue));
        EXPECT_EQ(pixelOf(now, c.dateBox.left + 1, c.dateBox.top + 1), qbColor(PaletteIndex::Navy));
    }

    static bool tipShown()
    {
        return QTest::qWaitFor([] { return zToolTips().isVisible(); }, 5000);
    }
    // Presses the left button at `at`, waits for TipTimer to fire and gives the text the
    // tip window is to show (empty when it shows none).
    QString holdAt(QPoint at)
    {
        QSignalSpy fired(m_chart->tipTimer(), &QTimer::timeout);
        QTest::mousePress(pic(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(m_chart->tipTimer()->isActive());
        EXPECT_EQ(m_chart->tipTimer()->interval(), 300);
        if (!fired.wait(5000))
            return QStringLiteral("TipTimer did not fire");
        ToolTips& tips = zToolTips();
        if (!tips.toolTipTimer()->isActive() && !tips.isVisible())
            return QString();
        return tipShown() && tips.tipOwner() == pic() ? tips.tipText() : QStringLiteral("not shown");
    }

    ChartColours m_savedColours = chartColours();
    std::unique_ptr<RecordingMainMDI> m_window;
    QLineEdit* m_ticker = nullptr;
    NetChart* m_chart = nullptr;
};

} // namespace

TEST_F(ChartInteraction, TrackingDrawsTheCrosshairAtOnceAndFollowsTheMouse)
{
    action("mnuCursorTracking")->trigger();
    ASSERT_TRUE(view().cursorTracking);
    // Without any mouse movement, in the middle of the price pane.
    expectCrosshair(view().plotRight / 2, roundEven(view().paneEdge[1] / 2));

    QTest::mouseMove(pic(), QPoint(slotX(3) + 1, 60));
    expectCrosshair(slotX(3) + 1, 60);
    // The crosshair of the previous position is gone.
    const int oldX = crosshairAt(view(), m_chart->model().scale, kToday, view().plotRight / 2, 0).x;
    EXPECT_EQ(pixelOf(shown(), oldX, 1), pixelOf(persistent(), oldX, 1));

    // Switched off, a move leaves the persistent picture alone.
    action("mnuCursorTracking")->trigger();
    EXPECT_FALSE(view().cursorTracking);
    QTest::mouseMove(pic(), QPoint(200, 80));
    EXPECT_EQ(shown(), persistent());
}

TEST_F(ChartInteraction, PointerShowsWhatAPressWouldDo)
{
    const ChartView& v = view();
    ASSERT_EQ(v.studyCount, 1);
    struct Row {
        const char* name;
        QPoint at;
        Qt::CursorShape shape;
    };
    const Row rows[] = {
        {"price pane", QPoint(100, 40), Qt::CrossCursor},
        {"price-label strip", QPoint(v.plotRight + 4, 40), Qt::ArrowCursor},
        {"pane boundary", QPoint(100, roundEven(v.paneEdge[1]) + 1), Qt::SplitVCursor},
        {"date axis", QPoint(100, v.paneBottom + 4), Qt::BitmapCursor},
        {"volume pane", QPoint(100, roundEven(v.paneEdge[1]) + 10), Qt::CrossCursor},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTest::mouseMove(pic(), row.at);
        EXPECT_EQ(pic()->cursor().shape(), row.shape);
    }
    // The open hand is the program's own picture with its hot spot in the palm.
    QTest::mouseMove(pic(), QPoint(100, v.paneBottom + 4));
    EXPECT_EQ(pic()->cursor().hotSpot(), QPoint(16, 14));
    EXPECT_EQ(pic()->cursor().pixmap().size(), QSize(32, 32));
    EXPECT_EQ(openHandImage().pixelColor(16, 14), QColor(Qt::white));  // the palm under the hot spot
    // Dragging the date axis and letting go brings the cross back.
    QTest::mousePress(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(100, v.paneBottom + 4));
    EXPECT_EQ(pic()->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(100, v.paneBottom + 4));
    EXPECT_EQ(pic()->cursor().shape(), Qt::CrossCursor);
}

TEST_F(ChartInteraction, HoldingTheButtonOnABarShowsItsValues)
{
    const QVector<DailyBar>& bars = m_chart->model().bars;
    ASSERT_EQ(bars.front().Date, kFriday);
    const int y = 40;

    // Friday, the newest bar, one slot left of today's.
    EXPECT_EQ(holdAt(QPoint(slotX(1), y)), barTipText(bars[0]));
    EXPECT_EQ(m_chart->lineMode(), 1);
    QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(slotX(1), y));
    EXPECT_FALSE(zToolTips().isVisible());
    EXPECT_FALSE(m_chart->tipTimer()->isActive());
    EXPECT_EQ(m_chart->lineMode(), 0);

    // Inside the volume pane the tip works as well; dragging to another day hides it.
    const int volumeY = roundEven((view().paneEdge[1] + view().paneEdge[2]) / 2);
    EXPECT_EQ(holdAt(QPoint(slotX(6), volumeY)), barTipText(bars[5]));
    EXPECT_EQ(m_chart->lineMode(), 2);
    QTest::mouseMove(pic(), QPoint(slotX(6) + 1, volumeY));
    EXPECT_TRUE(zToolTips().isVisible());  // still the same day
    QTest::mouseMove(pic(), QPoint(slotX(8), volumeY));
    EXPECT_FALSE(zToolTips().isVisible());
    QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(slotX(8), volumeY));

    // Today's slot, right of the newest bar: the timer fires and no tip comes.
    EXPECT_EQ(holdAt(QPoint(slotX(0), y)), QString());
    QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, QPoint(slotX(0), y));
}

TEST_F(ChartInteraction, RightButtonOpensTheChartMenuAndNothingElse)
{
    QTest::mousePress(pic(), Qt::RightButton, Qt::NoModifier, QPoint(100, 40));
    EXPECT_EQ(m_window->popups, QStringList{QStringLiteral("mnuChart")});
    EXPECT_EQ(m_chart->lineMode(), 0);
    EXPECT_EQ(m_chart->model().mouseMode, ChartModel::MouseMode::None);
    QTest::mouseRelease(pic(), Qt::RightButton, Qt::NoModifier, QPoint(100, 40));
    QTest::mousePress(pic(), Qt::MiddleButton, Qt::NoModifier, QPoint(100, view().paneBottom + 4));
    EXPECT_EQ(m_chart->model().mouseMode, ChartModel::MouseMode::None);
    EXPECT_EQ(m_window->popups.size(), 1);
}

TEST_F(ChartInteraction, CopyPutsThePictureWithItsCaptionAndNameOnTheClipboard)
{
    QMdiSubWindow* window = m_window->mdiArea()->subWindowList().front();
    struct Row {
        const char* name;
        const char* item;
        QSize size;  // the chart window's outer size; empty: as it is
    };
    const Row rows[] = {
        {"current size", "mnuChartCopy_0", QSize()},
        {"400 by 267", "mnuChartCopy_1", QSize(400, 267)},
        {"500 by 333", "mnuChartCopy_2", QSize(500, 333)},
        {"600 by 400", "mnuChartCopy_3", QSize(600, 400)},
    };
    // A maximised chart is copied at its normal size.
    const QSize normal = window->size();
    window->showMaximized();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QApplication::clipboard()->clear();
        action(row.item)->trigger();
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(window->size(), row.size.isEmpty() ? normal : row.size);
        const QImage image = QApplication::clipboard()->image();
        EXPECT_EQ(image.size(), pic()->size());
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("aaa_040312"));
        // The caption box in the top-left corner of the copy, with its white text; the
        // chart on screen is drawn again without it.
        const QImage copy = image.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(pixelOf(copy, 2, 2), qbColor(PaletteIndex::Blue));
        EXPECT_EQ(pixelOf(copy, 3, 3), qbColor(PaletteIndex::Navy));
        int ink = 0;
        for (int x = 4; x < 60; ++x)
            for (int y = 4; y < 30; ++y)
                ink += pixelOf(copy, x, y) != qbColor(PaletteIndex::Navy);
        EXPECT_GT(ink, 50);
        EXPECT_NE(pic()->surface().point(2, 2), qbColor(PaletteIndex::Blue));
    }
}

TEST_F(ChartInteraction, ColorPickerRecoloursEveryChartSaveKeepsCancelPutsBack)
{
    enterSymbol(QStringLiteral("BBB"));
    m_window->menus().mnuNewBarChart->trigger();
    QCoreApplication::processEvents();
    QList<NetChart*> charts;
    for (QMdiSubWindow* w : m_window->mdiArea()->subWindowList())
        charts << qobject_cast<NetChart*>(w->widget());
    ASSERT_EQ(charts.size(), 2);
    const ColorValue original = chartColours().chartBackColour;
    // A pixel of plain background on each chart: top-left, under the quote panels.
    auto backOf = [](NetChart* c) { return c->picChart()->surface().point(c->model().view.plotRight - 2, 1); };
    for (NetChart* c : charts)
        ASSERT_EQ(backOf(c), original);

    auto open = [this] {
        action("mnuChartColors")->trigger();
        return m_window->findChild<ColorPick*>(QStringLiteral("frmColorPick"));
    };
    ColorPick* pick = open();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->windowTitle(), QStringLiteral("Color Picker"));
    QScrollBar* red = pick->sbRGB(0);
    EXPECT_EQ(red->value(), 0x20);
    EXPECT_EQ(pick->sbRGB(1)->value(), 0x60);
    EXPECT_EQ(pick->sbRGB(2)->value(), 0x80);
    EXPECT_EQ(red->singleStep(), 5);
    EXPECT_EQ(pick->tbRGB(2)->text(), QStringLiteral("128"));

    // While the bar is dragged only the preview follows.
    red->setSliderDown(true);
    red->setSliderPosition(200);
    EXPECT_EQ(pick->PicColor()->surface().point(5, 5), rgbValue(200, 0x60, 0x80));
    EXPECT_EQ(chartColours().chartBackColour, original);
    EXPECT_EQ(backOf(charts[1]), original);
    red->setSliderDown(false);
    const ColorValue chosen = rgbValue(200, 0x60, 0x80);
    EXPECT_EQ(chartColours().chartBackColour, chosen);
    EXPECT_EQ(pick->tbRGB(0)->text(), QStringLiteral("200"));
    for (NetChart* c : charts)
        EXPECT_EQ(backOf(c), chosen);

    // An arrow step is 5.
    red->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(chartColours().chartBackColour, rgbValue(205, 0x60, 0x80));

    // Cancel puts the colour the picker opened with back on every chart and closes.
    pick->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(chartColours().chartBackColour, original);
    for (NetChart* c : charts)
        EXPECT_EQ(backOf(c), original);
    EXPECT_EQ(m_window->findChild<ColorPick*>(QStringLiteral("frmColorPick")), nullptr);

    // Save keeps the colour and closes.
    pick = open();
    ASSERT_NE(pick, nullptr);
    pick->sbRGB(2)->setValue(0);
    pick->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(chartColours().chartBackColour, rgbValue(0x20, 0x60, 0));
    EXPECT_EQ(backOf(charts[0]), rgbValue(0x20, 0x60, 0));
    EXPECT_EQ(m_window->findChild<ColorPick*>(QStringLiteral("frmColorPick")), nullptr);
}

TEST_F(ChartInteraction, ToolbarButtonsShowTheirTipsInTheTipWindow)
{
    auto* toolBar = m_window->findChild<ToolStrip*>(QStringLiteral("mToolBar"));
    ASSERT_NE(toolBar, nullptr);
    const QPoint zoomIn = ToolStrip::buttonRect(5).center();
    QTest::mouseMove(toolBar, zoomIn);
    ToolTips& tips = zToolTips();
    EXPECT_EQ(tips.tipOwner(), toolBar);
    EXPECT_EQ(tips.toolTipTimer()->interval(), ToolTips::kDelayMs);
    ASSERT_TRUE(tipShown());
    EXPECT_EQ(tips.tipText(), QStringLiteral("Zoom In"));
    QTest::mousePress(toolBar, Qt::LeftButton, Qt::NoModifier, zoomIn);
    EXPECT_FALSE(tips.isVisible());
    QTest::mouseRelease(toolBar, Qt::LeftButton, Qt::NoModifier, zoomIn);
}
