// The main window opens the tool windows from its menus and the sector grid, and
// serves what they ask through ToolHost (MainToolHost).

#include "GapScanWindow.h"
#include "MainMDI.h"
#include "ScatterChart.h"
#include "ToolsFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

namespace {

// The fixture writes two lists: `Alpha.txt` holding `GAPUP` and `Beta.txt` holding `MSFT`. It also
// writes weekday bars and a quote for `GAPUP`, opens the quote index, and builds the main window.
class ToolMenus : public ToolsFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeList("Alpha.txt", "GAPUP\r\n"));
        ASSERT_TRUE(writeList("Beta.txt", "MSFT\r\n"));
        std::vector<DailyBar> bars;
        // The date steps with `AddWeekdaysJulian`, so only weekdays from 1 to 16 March 2004 get a
        // bar.
        for (qint32 date = 20040301; date <= 20040316; date = AddWeekdaysJulian(date, 1))
            bars.push_back(testBar(date, 10, 9));
        ASSERT_TRUE(writePriceFile("GAPUP", bars));
        // The quote is stamped `today() + 0.4`, so it counts as a quote from the current day.
        ASSERT_TRUE(addQuote(testQuote("GAPUP", 10.5f, 10.8f, 10.06f, 10.7f, 60000, today() + 0.4)));
        // The index is flushed before it is opened again at the same path, so the opened file
        // already holds the quote just added.
        ASSERT_TRUE(index.flush());
        ASSERT_TRUE(openQuoteIndexAt(folders.data + QStringLiteral("Index4.dat")));
        window = std::make_unique<MainMDI>();
        window->resize(900, 600);
        // Called before each test so that whatever the window does on its first activation has
        // already happened.
        window->firstActivation();
    }
    void TearDown() override { window.reset(); }

    template <typename T = QWidget>
    T* child(QObject* parent, const char* name) const
    {
        // A null parent gives null, so a lookup inside a tool window that failed to open returns
        // null instead of dereferencing nothing.
        return parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    QAction* menu(const char* name) const { return child<QAction>(window.get(), name); }

    std::unique_ptr<MainMDI> window;
};

// Each menu is triggered twice, yet exactly one window with the given object name may exist,
// visible and carrying the expected title.
TEST_F(ToolMenus, MenusOpenEachWindowOnce)
{
    struct Row {
        const char* menu;
        const char* window;
        const char* title;
    };
    const Row rows[] = {
        {"mnuCandleScan", "frmCandleScan", "Candle Scanner"},
        {"mnuGapScan", "frmGapScan", "Gap Scanner"},
        {"mnuFilterSymbols", "frmFilter", "Symbol Filter"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.menu);
        ASSERT_NE(menu(row.menu), nullptr);
        menu(row.menu)->trigger();
        menu(row.menu)->trigger();
        const QList<QWidget*> found = window->findChildren<QWidget*>(QLatin1String(row.window));
        ASSERT_EQ(found.size(), 1);
        EXPECT_TRUE(found.first()->isVisible());
        EXPECT_EQ(found.first()->windowTitle(), QLatin1String(row.title));
    }
}

// Both sector grid entries are triggered first. Each scanner must then show `Alpha.txt` in
// `Combo1`, with `GAPUP`, that list's only symbol, first in `List1`.
TEST_F(ToolMenus, SectorGridEntriesOpenTheScannersOnTheCurrentSector)
{
    for (const char* entry : {"mnuScanCandles", "mnuScanGaps"}) {
        SCOPED_TRACE(entry);
        menu(entry)->trigger();
    }
    for (const char* name : {"frmCandleScan", "frmGapScan"}) {
        SCOPED_TRACE(name);
        QWidget* tool = child(window.get(), name);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(child<QComboBox>(tool, "Combo1")->currentText(), QStringLiteral("Alpha.txt"));
        EXPECT_EQ(child<QListWidget>(tool, "List1")->item(0)->text(), QStringLiteral("GAPUP"));
    }
}

TEST_F(ToolMenus, GapScannerChartsThroughTheSymbolBoxSavesListsAndPressesWrenLines)
{
    menu("mnuGapScan")->trigger();
    auto* tool = child<GapScanWindow>(window.get(), "frmGapScan");
    ASSERT_NE(tool, nullptr);
    // A chart pause of zero keeps the test from waiting between charts.
    tool->setChartPauseMs(0);
    // Picks the `optPreMarket_2` option before `Command2` starts the scan. The test then waits for
    // the list run to finish before reading the results.
    child<QRadioButton>(tool, "optPreMarket_2")->click();
    QTest::mouseClick(child<QPushButton>(tool, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(tool->listRun()));
    auto* up = child<QListWidget>(tool, "lstGapUp");
    // Only `GAPUP` is expected among the gap-ups. `MSFT`, from the other list, has no price file
    // or quote written in this fixture.
    ASSERT_EQ(up->count(), 1);
    // Clicking the centre of the item's rectangle must put its symbol into the main window's
    // `mTicker` box.
    QTest::mouseClick(up->viewport(), Qt::LeftButton, {}, up->visualItemRect(up->item(0)).center());
    EXPECT_EQ(child<QLineEdit>(window.get(), "mTicker")->text(), QStringLiteral("GAPUP"));

    // Saving writes `GapsToday.txt` into the lists folder, one symbol per CRLF-ended line.
    child<QAction>(tool, "mnuSaveGaps")->trigger();
    QFile saved(folders.lists + "GapsToday.txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("GAPUP\r\n"));

    auto* wrenLines = child<QPushButton>(window.get(), "cmdWrenLines");
    // The button must be enabled first, so that the disabled state checked afterwards can only
    // come from `Command4`.
    ASSERT_TRUE(wrenLines->isEnabled());
    QTest::mouseClick(child<QPushButton>(tool, "Command4"), Qt::LeftButton);
    // The WrenLines command ran: it holds its button until the lines are drawn.
    EXPECT_FALSE(wrenLines->isEnabled());
}

} // namespace

// The three data-menu entries each open a visible window with the expected object name and
// caption. A `ScatterChart` must also exist among the main window's children afterwards.
TEST_F(ToolMenus, DataMenuOpensTheMiningWindows)
{
    MainMDI& main = *window;
    struct Row {
        const char* menu;
        const char* window;
        const char* caption;
    } rows[] = {{"mnuBackTester", "MiningForm", "Back Tester"},
                {"mnuBackTester5", "MiningForm5", "Sentiment Back Tester"},
                {"mnuChartGen", "ChartGen", "Move Finder"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.menu);
        // The action is looked up on the main window directly. A missing object name would
        // dereference null here, not fail an assertion.
        main.findChild<QAction*>(row.menu)->trigger();
        QWidget* opened = main.findChild<QWidget*>(row.window);
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->isVisible());
        EXPECT_EQ(opened->windowTitle(), QString::fromLatin1(row.caption));
    }
    EXPECT_NE(main.findChild<ScatterChart*>(), nullptr);
}
