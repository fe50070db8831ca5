/*
 * Drives the list-wide tool windows through their widgets, which are found by object name: the
 * back tester (MiningForm), the move finder (ChartGen), the sentiment tester (MiningForm5) with
 * its density map (ScatterChart), and the list choices of CandleScanWindow. Each test writes
 * symbols and lists under MiningTest's temporary root, clicks a run button and waits on the
 * window's ListRun. It then compares list rows, text boxes, plotted pixels, and the symbols the
 * RecordingHost was asked to chart. main picks the offscreen platform when none is set, so the
 * windows can be shown without a display.
 */
#include "CandleScanWindow.h"
#include "ChartGen.h"
#include "Dates.h"
#include "MiningForm.h"
#include "MiningForm5.h"
#include "MiningTestSupport.h"
#include "MoveFinder.h"
#include "PriceFile.h"
#include "ScatterChart.h"
#include "SurfaceWidget.h"
#include "ToolHost.h"
#include "ToolsTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Stands in for the application host: it records every symbol a window asks to chart and ignores
// the other requests.
class RecordingHost final : public ToolHost {
public:
    void chartSymbol(const QString& symbol) override { charted << symbol; }
    void saveToolList(const QStringList&, const QString&) override {}
    void reloadSectors() override {}
    bool pressWrenLines() override { return false; }
    QStringList charted;
};

QStringList items(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    // A missing name is reported as a test failure, but the caller still receives the null
    // pointer.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void setText(QWidget* w, const char* name, const QString& text)
{
    auto* box = child<QLineEdit>(w, name);
    // Selecting first makes the typed text replace what is already in the box instead of adding to
    // it.
    box->selectAll();
    QTest::keyClicks(box, text);
}

class MiningWindowsTest : public MiningTest {};

TEST_F(MiningWindowsTest, BackTesterRunsTheListPlotsAndChartsPositions)
{
    writeSymbol("A", twoBreakouts(10.95f, 10.0f));
    writeSymbol("B", twoBreakouts(10.95f, 10.9f));
    writeList("Pair", {"A", "B", "NONE"});
    RecordingHost host;
    MiningForm form(&host);
    // The window opens on the only list written and loads its three lines.
    EXPECT_EQ(child<QComboBox>(&form, "Combo1")->currentText(), "Pair.txt");
    EXPECT_EQ(items(child<QListWidget>(&form, "List1")), (QStringList{"A", "B", "NONE"}));
    // The same widened rule as the backtest command test, so the rows below match that command's
    // output.
    setText(&form, "txtBarsUnder", "-1");
    setText(&form, "txtBarsOver", "100");
    setText(&form, "txtBars", "0");

    QTest::mouseClick(child<QPushButton>(&form, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(form.listRun()));
    EXPECT_EQ(items(child<QListWidget>(&form, "List3")),
              (QStringList{"     A    -2.15  -2.15      1     1", "     B    -9.84  -9.84      1     0"}));
    EXPECT_EQ(child<QLineEdit>(&form, "Text2")->text(), " -11.99 -11.99      2      1     -6 avg %gain overall");
    // List2 gathers notes: a blank first row, then one for NONE, which has no price file.
    EXPECT_EQ(items(child<QListWidget>(&form, "List2")), (QStringList{QString(), " *** No Data to Trade on NONE***"}));
    EXPECT_EQ(items(child<QListWidget>(&form, "List5")), (QStringList{"20040121    -2.15   A", "20040121    -9.84   B"}));

    // Both trades lie 38 weekdays before Monday 15 March 2004, at -3 % and -10 %.
    const DrawingSurface& plot = form.picture1()->surface();
    // x is minus the weekday distance from the trade date to today, -38 here, so the trades are
    // plotted left of the origin.
    const int x = -JulianWeekdayOffset(20040121, DateToJulian(Today()));
    // The gains -2.15 and -9.84 land on rows -3 and -10.
    EXPECT_EQ(plot.point(x, -3), ColorValue(150));
    EXPECT_EQ(plot.point(x, -10), ColorValue(150));
    // A point with no trade keeps the light grey background.
    EXPECT_EQ(plot.point(-300, 0), qbColor(PaletteIndex::LightGrey));
    EXPECT_FALSE(form.picture1()->isVisible());
    // Check1 controls whether picture1 is shown; the form is shown after the click because in Qt a
    // child widget is only visible once its window is.
    QTest::mouseClick(child<QCheckBox>(&form, "Check1"), Qt::LeftButton);
    form.show();
    EXPECT_TRUE(form.picture1()->isVisible());

    // With a three-day hold both buys of 21 January are still open; a click charts one.
    setText(&form, "txtHoldDays", "3");
    child<QListWidget>(&form, "List1")->setCurrentRow(2);
    QTest::mouseClick(child<QPushButton>(&form, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(form.listRun()));
    QListWidget* list4 = child<QListWidget>(&form, "List4");
    ASSERT_EQ(list4->count(), 2);
    // Clicks the centre of the second position row; the host records B, the symbol of that row.
    QTest::mouseClick(list4->viewport(), Qt::LeftButton, {}, list4->visualItemRect(list4->item(1)).center());
    EXPECT_EQ(host.charted, QStringList{"B"});
}

TEST_F(MiningWindowsTest, MoveFinderListsTheMovesOfTheList)
{
    Series s;
    // The closes 50, 80 and 100 fall on 5, 6 and 7 January; the rise from 80 to 100 is 20 / 100 =
    // 0.2 and is listed a day later, on 8 January.
    for (float c : {50.f, 80.f, 100.f, 100.f, 100.f})
        s.day(c, c, c, c);
    writeSymbol("MOV", s);
    writeList("Moves", {"MOV", "NONE", "TOOLONG"});
    RecordingHost host;
    ChartGen window(&host);
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(window.listRun()));
    EXPECT_EQ(items(child<QListWidget>(&window, "List5")), QStringList{"20040108 0.2 MOV"});
    EXPECT_EQ(items(child<QListWidget>(&window, "List2")), (QStringList{QString(), " *** No Data to Trade on NONE***"}));

    // Typing a symbol appends it; selecting it by hand adds its lines to the run's.
    QTest::keyClicks(child<QLineEdit>(&window, "Text1"), " MOV ");
    QTest::keyClick(child<QLineEdit>(&window, "Text1"), Qt::Key_Return);
    QListWidget* list1 = child<QListWidget>(&window, "List1");
    ASSERT_EQ(list1->count(), 4);
    list1->setCurrentRow(3);
    QListWidget* list5 = child<QListWidget>(&window, "List5");
    // Selecting that row adds MOV's line to List5 again, making two lines.
    EXPECT_EQ(list5->count(), 2);

    // A result line charts its symbol, as the back tester's positions do.
    window.show();
    QTest::mouseClick(list5->viewport(), Qt::LeftButton, {}, list5->visualItemRect(list5->item(1)).center());
    EXPECT_EQ(host.charted, QStringList{"MOV"});
}

// Only a complete line of date, move and symbol gives a symbol; a note line, an empty line, or a
// line without the symbol field gives an empty string.
TEST(MoveFinder, SymbolOfAResultLine)
{
    struct Row {
        const char* line;
        const char* symbol;
    } rows[] = {
        {"20040108 0.2 MOV", "MOV"},
        {"19990617 0.2372 ORCL", "ORCL"},
        {" *** ORCL not tested: ORCL.std is damaged ***", ""},
        {"", ""},
        {"20040108 0.2", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(moveLineSymbol(row.line), QString::fromLatin1(row.symbol));
    }
}

TEST_F(MiningWindowsTest, SentimentRunFeedsTheDensityMapAndStoresTheListsBar)
{
    writeSymbol("JMP", jumpToday());
    writeList("Mkt", {"JMP"});
    RecordingHost host;
    ScatterChart map;
    // The map passed in receives the points of the run's legs; the other tests pass nullptr and
    // run without a map.
    MiningForm5 form(&host, &map);
    QTest::mouseClick(child<QPushButton>(&form, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(form.listRun()));
    EXPECT_EQ(child<QLineEdit>(&form, "txtBulls")->text(), "0.00");
    EXPECT_EQ(child<QLineEdit>(&form, "txtSentiment")->text(), "0.00");
    const QVector<DailyBar> bars = storedBars("MKT");
    ASSERT_EQ(bars.size(), 1);
    EXPECT_FLOAT_EQ(bars[0].Close, 100);

    // The one-day long leg of 0 % is a point at (1, 0) on picture 2.
    EXPECT_EQ(map.grid().count(2, 1, 0), 1);
    QTest::mouseClick(child<QPushButton>(&form, "Command3"), Qt::LeftButton);
    EXPECT_TRUE(map.isVisible());
    EXPECT_EQ(child<QLabel>(&map, "Label1")->text(), "Longs 2\r\nShorts 1\r\n");
    EXPECT_EQ(map.picture(2)->surface().point(1, 0), rgbValue(0, 0, 255));
    // A cell that no point reached stays black (0).
    EXPECT_EQ(map.picture(2)->surface().point(-5, 0), ColorValue(0));

    // One step back: the run is made and "Days Back" moves on by one.
    QTest::mouseClick(child<QPushButton>(&form, "Command1"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(form.listRun()));
    EXPECT_EQ(child<QLineEdit>(&form, "txtDaysBack")->text(), "1");
}

// "Back Chart" walks back a day at a time until the list's history is used up: the walk
// ends by itself where the symbol can no longer be counted, and agrees with the engine.
TEST_F(MiningWindowsTest, SentimentWalkEndsWhereTheHistoryEnds)
{
    writeSymbol("JMP", jumpToday());
    writeList("Mkt", {"JMP"});
    const TradingDays days = jumpToday().days();
    RecordingHost host;
    MiningForm5 form(&host, nullptr);
    setText(&form, "txtDaysBack", "60");
    // With Check1 set, Command1 keeps stepping back instead of making a single run.
    child<QCheckBox>(&form, "Check1")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(&form, "Command1"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(form.listRun()));

    const int stoppedAt = child<QLineEdit>(&form, "txtDaysBack")->text().toInt();
    // The last run was the first day back for which JMP's history is used up.
    const auto withinHistory = [&days](int back) {
        const SentimentResult::Outcome o = testSentimentDays("JMP", days, back).outcome;
        return o != SentimentResult::Outcome::NoLegs && o != SentimentResult::Outcome::ShortHistory;
    };
    // Counts up from 60 to the first day back at which JMP is left out.
    int firstLeftOut = 60;
    while (withinHistory(firstLeftOut))
        ++firstLeftOut;
    EXPECT_GT(firstLeftOut, 60);
    // The box reads one past that day, because each run moves Days Back on by one after it is
    // made.
    EXPECT_EQ(stoppedAt, firstLeftOut + 1);
    // The last run counted nothing, so the totals are those of an empty run.
    EXPECT_EQ(form.tester().counted(), 0);
    EXPECT_EQ(form.tester().withHistory(), 0);
    EXPECT_EQ(child<QLineEdit>(&form, "txtBulls")->text(), "0.00");
}

// A list saved after a tool window opened is offered by it: when the window becomes
// active again, and as soon as the folder changes. The list on show stays as it is.
TEST_F(MiningWindowsTest, ListChoicesFollowTheListsFolder)
{
    writeList("Pair", {"A", "B"});
    RecordingHost host;
    MiningForm backTester(&host);
    CandleScanWindow candles(host);
    for (QWidget* window : {static_cast<QWidget*>(&backTester), static_cast<QWidget*>(&candles)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        auto* combo = child<QComboBox>(window, "Combo1");
        EXPECT_EQ(combo->currentText(), "Pair.txt");
        // Each window writes a list under its own object name, so the second pass does not find
        // the first pass's list already offered.
        writeList(window->objectName() + "Later", {"C"});
        // WindowActivate is sent directly, so the choices reload without the window needing real
        // focus.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window, &activate);
        EXPECT_GE(combo->findText(window->objectName() + "Later.txt"), 0);
        EXPECT_EQ(combo->currentText(), "Pair.txt");
        EXPECT_EQ(items(child<QListWidget>(window, "List1")), (QStringList{"A", "B"}));

        writeList(window->objectName() + "Latest", {"D"});
        // No event is sent this time; the list has to appear through the folder watch, so the
        // check polls for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return combo->findText(window->objectName() + "Latest.txt") >= 0; }));
        EXPECT_EQ(combo->currentText(), "Pair.txt");
    }
}

TEST_F(MiningWindowsTest, DensityMapTestPointsAndClear)
{
    ScatterChart map;
    QTest::mouseClick(child<QPushButton>(&map, "Command1"), Qt::LeftButton);
    // Command1 sets the testPoints property to 10000.
    EXPECT_EQ(map.property("testPoints").toInt(), 10000);
    // Adds a point to picture 2 at x = -3, y = 10, the cell that the count and pixel checks below
    // read.
    map.AddPoint(2, -3, 10);
    QTest::mouseClick(child<QPushButton>(&map, "cmdRedraw"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(&map, "Label1")->text(), "Longs 1\r\nShorts 2\r\n");
    QTest::mouseClick(child<QPushButton>(&map, "cmdClear"), Qt::LeftButton);
    // Clear empties the grid's counts as well as the pictures.
    EXPECT_EQ(map.grid().count(2, -3, 10), 0);
    EXPECT_EQ(child<QLabel>(&map, "Label1")->text(), "Longs 1\r\nShorts 1\r\n");
    // Clearing erases what was drawn, on every picture.
    EXPECT_EQ(map.picture(2)->surface().point(-3, 10), ColorValue(0));
    for (int pic = 0; pic < DensityGrid::kPictures; ++pic) {
        SCOPED_TRACE(pic);
        const QImage image = map.picture(pic)->surface().persistentImage();
        int lit = 0;
        // The mask drops alpha, so only a pixel with some colour counts as lit.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lit += (image.pixel(x, y) & 0xFFFFFF) != 0;
        EXPECT_EQ(lit, 0);
    }

    // A new run of the sentiment tester starts from an empty picture as well.
    map.AddPoint(2, 4, 20);
    // Drawing the point blue first means the check after the run shows that the run cleared it.
    map.redraw();
    EXPECT_EQ(map.picture(2)->surface().point(4, 20), rgbValue(0, 0, 255));
    RecordingHost host;
    MiningForm5 form(&host, &map);
    QTest::mouseClick(child<QPushButton>(&form, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(form.listRun()));
    EXPECT_EQ(map.picture(2)->surface().point(4, 20), ColorValue(0));
}

} // namespace

int main(int argc, char** argv)
{
    // Selects the offscreen platform unless one is already set; it has to be in place before
    // QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
