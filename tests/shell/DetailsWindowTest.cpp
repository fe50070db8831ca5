/*
 * Tests the info-grid window, which draws one quote record as a table on a picture surface. The
 * fixture makes a temporary data root and opens the quote index there. storeIbm writes an IBM
 * record with a chosen change and split note, which ShowDetails then loads by symbol. The checks
 * read pixels back: the alternating row backgrounds, the black frames and the area below the
 * table, the ink used for the change rows, and which rows the split-note text falls in. A menu
 * test checks that only new data for the window's own symbol refreshes it.
 */
#include "AppFolders.h"
#include "DetailsWindow.h"
#include "DrawingSurface.h"
#include "FakeChart.h"
#include "MainMDI.h"
#include "Palette.h"
#include "QuoteDetails.h"
#include "QuoteIndexScope.h"
#include "ScopedGlobals.h"
#include "ShellSettings.h"
#include "SurfaceWidget.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The two row backgrounds and the frame colour, compared as exact pixel values.
const ColorValue kFirst = rgbValue(47, 108, 117);
const ColorValue kSecond = rgbValue(38, 88, 96);
const ColorValue kBlack = rgbValue(0, 0, 0);

// Counts pixels of `colour` inside the rectangle.
int countColour(const DrawingSurface& s, int left, int top, int right, int bottom, ColorValue colour)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += s.point(x, y) == colour;
    return n;
}

// Counts pixels of white text (anti-aliased: every channel at least 200) in the rectangle.
int countText(const DrawingSurface& s, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const ColorValue c = s.point(x, y);
            n += redOf(c) >= 200 && greenOf(c) >= 200 && blueOf(c) >= 200;
        }
    return n;
}

class DetailsTest : public ::testing::Test {
protected:
    // Member initialisers run before SetUp. Declaration order makes mkpath and the index see the
    // folder scope, so SetUp only checks their results.
    void SetUp() override
    {
        ASSERT_TRUE(m_madeData);
        ASSERT_TRUE(m_index.isOpen());
    }

    void storeIbm(float pointChange, const QString& splits)
    {
        QuoteRecord q;
        // EmptyQuote runs first so that every field not set here holds its empty value.
        EmptyQuote(q);
        q.Ticker = QStringLiteral("IBM");
        q.CompanyName = QStringLiteral("Intl Business Mach");
        q.LastPrice = 91.75f;
        q.PointChange = pointChange;
        q.Splits = splits;
        ASSERT_TRUE(StoreQuote(q, DataKind::Details));
    }

    QTemporaryDir m_root;
    FoldersScope m_folders{foldersUnder(m_root.path())};
    bool m_madeData = QDir().mkpath(appFolders().data);
    QuoteIndexScope m_index{appFolders().data + QStringLiteral("Index4.dat")};
};

} // namespace

// With no stored record the window shows the default record, ticker "none".
TEST_F(DetailsTest, UnknownSymbolShowsTheDefaultRecord)
{
    DetailsWindow window;
    window.resize(480, 300);
    window.ShowDetails(QStringLiteral("XYZ"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("none : No name found : info grid"));
    EXPECT_EQ(window.record().Exchange, QStringLiteral("I dunno"));
}

TEST_F(DetailsTest, TableFillsThePictureInAlternatingRowsWithBlackBelow)
{
    storeIbm(-0.5f, QStringLiteral("2:1 05/27/99"));
    DetailsWindow window;
    // Four columns of 120 and fifteen rows of 20. For example, y 250 falls in row 250 / 20 + 1 =
    // 13, and y 285 falls in row 15, the Splits row.
    window.resize(480, 300);  // columns of 120, rows of 20
    window.ShowDetails(QStringLiteral("IBM"));
    const DrawingSurface& s = window.picture()->surface();
    ASSERT_EQ(s.width(), 480);
    ASSERT_EQ(s.height(), 300);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("IBM : Intl Business Mach : info grid"));
    // The far right of each value cell holds no text: only the background shows.
    EXPECT_EQ(s.point(235, 10), kFirst) << "left block, row 1";
    EXPECT_EQ(s.point(235, 30), kSecond) << "left block, row 2";
    EXPECT_EQ(s.point(475, 10), kSecond) << "right block, row 1";
    EXPECT_EQ(s.point(475, 250), kSecond) << "right block, row 13";
    EXPECT_EQ(s.point(235, 250), kFirst) << "left block, row 13";
    EXPECT_EQ(s.point(5, 285), kFirst) << "Splits";
    EXPECT_EQ(s.point(120, 10), kBlack) << "frames between columns";
    // The picture is exactly 15 rows high here; with rows rounded down, the rest is black.
    window.show();
    // 307 / 20 rounds down to 15 rows again, so the table ends at 301. Rows 302 to 306 are all
    // black: 5 × 480 pixels.
    window.resize(480, 307);  // rows of 20 again: the table ends at 301
    EXPECT_EQ(window.picture()->surface().point(100, 304), kBlack);
    EXPECT_EQ(countColour(window.picture()->surface(), 0, 302, 480, 307, kBlack), 480 * 5);
}

TEST_F(DetailsTest, FallingChangeIsDrawnInLightRedAndARiseInGreen)
{
    struct Row {
        const char* name;
        float change;
        ColorValue ink;
        ColorValue other;
    };
    const Row rows[] = {
        {"fall", -0.5f, rgbValue(255, 174, 176), rgbValue(132, 255, 125)},
        {"no change", 0, rgbValue(132, 255, 125), rgbValue(255, 174, 176)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        storeIbm(row.change, QString());
        DetailsWindow window;
        window.resize(480, 300);
        window.ShowDetails(QStringLiteral("IBM"));
        const DrawingSurface& s = window.picture()->surface();
        for (int r : {8, 9}) {
            // Row r starts at (r - 1) * 20, and one pixel is skipped for the frame. For r = 8 the
            // scan covers y 141 to 159 in the value column, x 121 to 239.
            const int top = (r - 1) * 20;
            EXPECT_GT(countColour(s, 121, top + 1, 240, top + 20, row.ink), 0) << "row " << r;
            EXPECT_EQ(countColour(s, 121, top + 1, 240, top + 20, row.other), 0) << "row " << r;
        }
    }
}

TEST_F(DetailsTest, LongSplitNoteUsesBothRows)
{
    storeIbm(0, QStringLiteral("2:1 05/27/99, 3:2 06/01/00, 2:1 07/02/01, 3:1 08/03/02, 2:1 09/04/03"));
    DetailsWindow window;
    // With columns of 60, the note area runs from x 60 to 240.
    window.resize(240, 300);  // the minimum columns of 60 leave the note too wide for 180 pixels
    window.ShowDetails(QStringLiteral("IBM"));
    ASSERT_EQ(window.record().Splits.size(), 68);
    const DrawingSurface& s = window.picture()->surface();
    ASSERT_EQ(s.width(), 240);
    // Each half sits in the middle of its own row, away from the border at 280.
    EXPECT_GT(countText(s, 62, 262, 238, 272), 0) << "row 14";
    EXPECT_GT(countText(s, 62, 289, 238, 299), 0) << "row 15";

    // A short note sits once in the middle of the two rows, across their border.
    storeIbm(0, QStringLiteral("2:1"));
    window.ShowDetails(QStringLiteral("IBM"));
    EXPECT_GT(countText(s, 62, 275, 238, 286), 0);
    EXPECT_EQ(countText(s, 62, 261, 238, 268), 0);
    EXPECT_EQ(countText(s, 62, 293, 238, 300), 0);
}

TEST_F(DetailsTest, MenuOpensTheInfoGridAndNewDataRefreshesIt)
{
    shellSettings() = ShellSettings{};
    MainMDI window;
    QStringList log;
    window.setChartFactory([&log](QMdiArea* area) { return addFakeChart(area, QString(), &log); });
    window.findChild<QLineEdit*>(QStringLiteral("mTicker"))->setText(QStringLiteral("ibm"));
    // The grid opens before any IBM record exists, so it shows the default record. The record is
    // stored only afterwards.
    window.menus().mnuNewDetails->trigger();
    const auto found = window.mdiArea()->findChildren<DetailsWindow*>(QStringLiteral("frmDetails"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->windowTitle(), QStringLiteral("none : No name found : info grid"));
    storeIbm(0.25f, QString());
    // A broadcast for another symbol leaves the window on "none", while the IBM broadcast reloads
    // the title and record.
    window.BroadCastNewData(QStringLiteral("MSFT"), DataKind::Details);
    EXPECT_EQ(found[0]->record().Ticker, QStringLiteral("none"));
    window.BroadCastNewData(QStringLiteral("IBM"), DataKind::Details);
    EXPECT_EQ(found[0]->windowTitle(), QStringLiteral("IBM : Intl Business Mach : info grid"));
    shellSettings() = ShellSettings{};
}
