/*
 * Tests for the main window's child windows: where new children are placed, the sizes and icon
 * they open with, and the Window menu's list of open windows. A table test checks childWindowRect
 * alone. The MdiWindows fixture builds a MainMDI over a temporary data root holding one IBM bar,
 * with a chart factory that returns fakes. Its scoped members install the folders, scripted
 * dialogs, a settable clock and a quote index for the life of each test.
 */
#include "AppFolders.h"
#include "Clock.h"
#include "DailyBar.h"
#include "Dialogs.h"
#include "FakeChart.h"
#include "MainMDI.h"
#include "MdiArrange.h"
#include "MdiWindows.h"
#include "PriceFile.h"
#include "QuoteIndexScope.h"
#include "ScopedGlobals.h"
#include "ShellSettings.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

TEST(MdiArrange, ChildWindowsOpenInsideTheArea)
{
    // Each row gives the area, the size the child asks for, its index in opening order and the
    // rectangle expected. Rows two and five show a 24-pixel step per index: index 2 lands at
    // 48,48, and index 1 in an area at 10,20 lands at 34,44. In the 700 by 500 area only 60 pixels
    // are free across, so index 3's offset of 72 does not fit and the expected place starts over
    // at 11,11.
    struct Row {
        const char* name;
        QRect area;
        QSize wanted;
        int index;
        QRect expected;
    } rows[] = {
        {"the first window at the corner", {0, 0, 1000, 600}, {640, 420}, 0, {0, 0, 640, 420}},
        {"the third cascaded two steps", {0, 0, 1000, 600}, {640, 420}, 2, {48, 48, 640, 420}},
        {"too large: held to the area", {0, 0, 1000, 600}, {1200, 800}, 3, {0, 0, 1000, 600}},
        {"a step past the room starts again", {0, 0, 700, 500}, {640, 420}, 3, {11, 11, 640, 420}},
        {"an area away from the origin", {10, 20, 500, 400}, {300, 200}, 1, {34, 44, 300, 200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QRect r = childWindowRect(row.area, row.wanted, row.index);
        EXPECT_EQ(r, row.expected);
        EXPECT_TRUE(row.area.contains(r));
    }
    // Sixty indexes in a row must all stay inside the area, so cascading never walks a 640 by 420
    // child off an 800 by 500 area, however many windows open.
    for (int index = 0; index < 60; ++index)
        ASSERT_TRUE(QRect(0, 0, 800, 500).contains(childWindowRect({0, 0, 800, 500}, {640, 420}, index))) << index;
}

// The main window shown over a fresh data root holding IBM's prices; charts are fakes
// of a chart window's default outer size.
class MdiWindows : public ::testing::Test {
protected:
    // Settings are reset and one IBM bar is stored before the window is built. The window is shown
    // and exposed before firstActivation runs, and the ticker box is given IBM for the windows the
    // tests open.
    void SetUp() override
    {
        shellSettings() = ShellSettings{};
        ASSERT_TRUE(QDir().mkpath(appFolders().data));
        ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {DailyBar{20040315, 91.5f, 92, 90.25f, 91.75f, 1234567}}));
        m_window = std::make_unique<MainMDI>();
        m_window->setChartFactory([this](QMdiArea* area) {
            QMdiSubWindow* w = addFakeChart(area, QString(), &m_log);
            w->resize(640, 420);
            w->setWindowTitle(QStringLiteral("IBM : daily chart"));
            return w;
        });
        QPixmap art(32, 32);
        art.fill(Qt::darkCyan);
        m_icon = QIcon(art);
        m_window->setWindowIcon(m_icon);
        m_window->resize(1000, 700);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->firstActivation();
        m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"))->setText(QStringLiteral("IBM"));
    }
    // The window is destroyed first, while the folder, dialog, clock and index scopes declared
    // below are still in force; those scopes then come down in reverse order of declaration.
    ~MdiWindows() override
    {
        m_window.reset();
        shellSettings() = ShellSettings{};
    }

    // Finds an action by object name anywhere under the main window, or null if no action has that
    // name.
    QAction* action(const char* name) const { return m_window->findChild<QAction*>(QLatin1String(name)); }

    // Declaration order matters here. The folders scope needs the temporary directory's path, each
    // scope needs the object it installs, and the index path is read through appFolders() after
    // the folders scope is in place.
    QTemporaryDir m_root;
    FoldersScope m_folders{foldersUnder(m_root.path())};
    ScriptedDialogs m_dialogs;
    SettableClock m_clock{QDateTime(QDate(2004, 3, 16), QTime(20, 0), Qt::UTC)};
    DialogsScope m_dialogsScope{m_dialogs};
    ClockScope m_clockScope{m_clock};
    QuoteIndexScope m_index{appFolders().data + QStringLiteral("Index4.dat")};
    std::unique_ptr<MainMDI> m_window;
    QStringList m_log;
    QIcon m_icon;
};

// Every data window opens with its content on show, wholly inside the visible area, with
// the program's icon: the info grid and the data grid at their own sizes, the charts
// cascaded after them.
TEST_F(MdiWindows, EveryDataWindowOpensAtAUsableSizeInsideTheArea)
{
    // Closing the windows from the first activation leaves an empty area, so the creation-order
    // list below holds only the eight windows this test opens. The zero wait lets those closes be
    // processed first.
    QMdiArea* area = m_window->mdiArea();
    for (QMdiSubWindow* w : area->subWindowList())
        w->close();
    QTest::qWait(0);
    action("mnuNewDetails")->trigger();
    action("mnuNewGrid")->trigger();
    for (int i = 0; i < 6; ++i)
        action("mnuNewBarChart")->trigger();
    const QRect visible = area->viewport()->rect();
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 8);
    for (QMdiSubWindow* w : windows) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(visible.contains(w->geometry())) << "inside the visible area";
        EXPECT_GE(w->widget()->width(), 400);
        EXPECT_GE(w->widget()->height(), 250);
        EXPECT_EQ(w->windowIcon().cacheKey(), m_icon.cacheKey());
    }
    EXPECT_EQ(windows[0]->widget()->objectName(), QStringLiteral("frmDetails"));
    EXPECT_EQ(windows[0]->widget()->size(), QSize(480, 300)) << "the info grid's own size";
    EXPECT_EQ(windows[1]->widget()->objectName(), QStringLiteral("gfrmGrid"));
    EXPECT_EQ(windows[1]->widget()->size(), QSize(560, 400)) << "the data grid's own size";
    EXPECT_EQ(windows[1]->windowTitle(), QStringLiteral("IBM : Daily Data"));
    EXPECT_NE(windows[2]->pos(), windows[3]->pos()) << "cascaded, not on top of each other";
    // With TARNBECK_SHOTS naming a folder, what the main window shows is saved there.
    if (const QString shots = qEnvironmentVariable("TARNBECK_SHOTS"); !shots.isEmpty() && QDir().mkpath(shots)) {
        area->setActiveSubWindow(windows[1]);
        m_window->grab().save(shots + QStringLiteral("/MainMDI-children.png"));
        area->setActiveSubWindow(windows[0]);
        windows[0]->raise();
        m_window->grab().save(shots + QStringLiteral("/MainMDI-infogrid.png"));
    }

    // In a smaller main window a new chart is held to what shows.
    m_window->resize(600, 450);
    // The zero wait lets the area take its new size before the chart is placed.
    QTest::qWait(0);
    action("mnuNewBarChart")->trigger();
    QMdiSubWindow* last = area->subWindowList(QMdiArea::CreationOrder).last();
    EXPECT_TRUE(area->viewport()->rect().contains(last->geometry()));
}

// The Window menu lists the open windows; choosing one brings it to the front.
TEST_F(MdiWindows, WindowMenuListsTheOpenWindows)
{
    // The area is emptied first so the creation-order list holds only the three windows opened
    // below.
    for (QMdiSubWindow* w : m_window->mdiArea()->subWindowList())
        w->close();
    QTest::qWait(0);
    action("mnuNewDetails")->trigger();
    action("mnuNewGrid")->trigger();
    action("mnuNewBarChart")->trigger();
    QMdiArea* area = m_window->mdiArea();
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 3);
    // With one window minimised and a different one active, the menu's text and its check mark can
    // both be tested.
    windows[1]->showMinimized();
    area->setActiveSubWindow(windows[2]);

    QMenu* menu = m_window->menus().mnuWindow;
    // The menu's entries are expected to be built when it is about to show, so the signal is
    // emitted by hand before they are looked up by their numbered object names.
    emit menu->aboutToShow();
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        QAction* entry = action(QStringLiteral("mnuWindowList_%1").arg(i).toLatin1().constData());
        ASSERT_NE(entry, nullptr) << i;
        texts << entry->text();
        // Only the active chart, third in creation order, is checked.
        EXPECT_EQ(entry->isChecked(), i == 2);
    }
    // Each entry is the window's title after an ampersand mnemonic that counts from 1.
    EXPECT_EQ(texts, (QStringList{"&1 none : No name found : info grid", "&2 IBM : Daily Data", "&3 IBM : daily chart"}));

    // The minimised data grid is restored and made active.
    action("mnuWindowList_1")->trigger();
    EXPECT_EQ(area->activeSubWindow(), windows[1]);
    EXPECT_FALSE(windows[1]->isMinimized());

    // A closed window leaves the list; a tool window joins it.
    windows[0]->close();
    QTest::qWait(0);
    action("mnuCandleScan")->trigger();
    emit menu->aboutToShow();
    QStringList after;
    for (QAction* a : menu->actions())
        if (a->objectName().startsWith(QStringLiteral("mnuWindowList_")))
            after << a->text();
    // Once the info grid is closed, the rest are renumbered from 1, and the candle scanner opened
    // after them comes last.
    EXPECT_EQ(after, (QStringList{"&1 IBM : Daily Data", "&2 IBM : daily chart", "&3 Candle Scanner"}));
}

} // namespace
