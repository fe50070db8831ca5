#include "ChartGen.h"
#include "Dates.h"
#include "MiningForm.h"
#include "MiningForm5.h"
#include "MiningTestSupport.h"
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

class RecordingHost final : public ToolHost {
public:
    void chartSymbol(const QString& symbol) override { charted << symbol; }
    void saveSymbolList(const QStringList&, const QString&) override {}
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
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void setText(QWidget* w, const char* name, const QString& text)
{
    auto* box = child<QLineEdit>(w, name);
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
    EXPECT_EQ(child<QComboBox>(&form, "Combo1")->currentText(), "Pair.txt");
    EXPECT_EQ(items(child<QListWidget>(&form, "List1")), (QStringList{"A", "B", "NONE"}));
    setText(&form, "txtBarsUnder", "-1");
    setText(&form, "txtBarsOver", "100");
    setText(&form, "txtBars", "0");

    QTest::mouseClick(child<QPushButton>(&form, "Command2"), Qt::LeftButton);
    EXPECT_EQ(items(child<QListWidget>(&form, "List3")),
              (QStringList{"     A    -2.15  -2.15      1     1", "     B    -9.84  -9.84      1     0"}));
    EXPECT_EQ(child<QLineEdit>(&form, "Text2")->text(), " -11.99 -11.99      2      1     -6 avg %gain overall");
    EXPECT_EQ(items(child<QListWidget>(&form, "List2")), (QStringList{QString(), " *** No Data to Trade on NONE***"}));
    EXPECT_EQ(items(child<QListWidget>(&form, "List5")), (QStringList{"20040121    -2.15   A", "20040121    -9.84   B"}));

    // Both trades lie 38 weekdays before Monday 15 March 2004, at -3 % and -10 %.
    const DrawingSurface& plot = form.picture1()->surface();
    const int x = -JulianWeekdayOffset(20040121, DateToJulian(Today()));
    EXPECT_EQ(plot.point(x, -3), ColorValue(150));
    EXPECT_EQ(plot.point(x, -10), ColorValue(150));
    EXPECT_EQ(plot.point(-300, 0), qbColor(PaletteIndex::LightGrey));
    EXPECT_FALSE(form.picture1()->isVisible());
    QTest::mouseClick(child<QCheckBox>(&form, "Check1"), Qt::LeftButton);
    form.show();
    EXPECT_TRUE(form.picture1()->isVisible());

    // With a three-day hold both buys of 21 January are still open; a click charts one.
    setText(&form, "txtHoldDays", "3");
    child<QListWidget>(&form, "List1")->setCurrentRow(2);
    QTest::mouseClick(child<QPushButton>(&form, "Command2"), Qt::LeftButton);
    QListWidget* list4 = child<QListWidget>(&form, "List4");
    ASSERT_EQ(list4->count(), 2);
    QTest::mouseClick(list4->viewport(), Qt::LeftButton, {}, list4->visualItemRect(list4->item(1)).center());
    EXPECT_EQ(host.charted, QStringList{"B"});
}

TEST_F(MiningWindowsTest, MoveFinderListsTheMovesOfTheList)
{
    Series s;
    for (float c : {50.f, 80.f, 100.f, 100.f, 100.f})
        s.day(c, c, c, c);
    writeSymbol("MOV", s);
    writeList("Moves", {"MOV", "NONE", "TOOLONG"});
    RecordingHost host;
    ChartGen window(&host);
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    EXPECT_EQ(items(child<QListWidget>(&window, "List5")), QStringList{"20040108 0.2 MOV"});
    EXPECT_EQ(items(child<QListWidget>(&window, "List2")), (QStringList{QString(), " *** No Data to Trade on NONE***"}));

    // Typing a symbol appends it; selecting it by hand adds its lines to the run's.
    QTest::keyClicks(child<QLineEdit>(&window, "Text1"), " MOV ");
    QTest::keyClick(child<QLineEdit>(&window, "Text1"), Qt::Key_Return);
    QListWidget* list1 = child<QListWidget>(&window, "List1");
    ASSERT_EQ(list1->count(), 4);
    list1->setCurrentRow(3);
    EXPECT_EQ(child<QListWidget>(&window, "List5")->count(), 2);
}

TEST_F(MiningWindowsTest, SentimentRunFeedsTheDensityMapAndStoresTheListsBar)
{
    writeSymbol("JMP", jumpToday());
    writeList("Mkt", {"JMP"});
    RecordingHost host;
    ScatterChart map;
    MiningForm5 form(&host, &map);
    QTest::mouseClick(child<QPushButton>(&form, "Command2"), Qt::LeftButton);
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
    EXPECT_EQ(map.picture(2)->surface().point(-5, 0), ColorValue(0));

    // One step back: the run is made and "Days Back" moves on by one.
    QTest::mouseClick(child<QPushButton>(&form, "Command1"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(&form, "txtDaysBack")->text(), "1");
}

TEST_F(MiningWindowsTest, DensityMapTestPointsAndClear)
{
    ScatterChart map;
    QTest::mouseClick(child<QPushButton>(&map, "Command1"), Qt::LeftButton);
    EXPECT_EQ(map.property("testPoints").toInt(), 10000);
    map.AddPoint(2, -3, 10);
    QTest::mouseClick(child<QPushButton>(&map, "cmdRedraw"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(&map, "Label1")->text(), "Longs 1\r\nShorts 2\r\n");
    QTest::mouseClick(child<QPushButton>(&map, "cmdClear"), Qt::LeftButton);
    EXPECT_EQ(map.grid().count(2, -3, 10), 0);
    EXPECT_EQ(child<QLabel>(&map, "Label1")->text(), "Longs 1\r\nShorts 1\r\n");
    // Clearing does not erase what is drawn.
    EXPECT_EQ(map.picture(2)->surface().point(-3, 10), rgbValue(0, 0, 255));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
