/*
 * Tests the daily-data grid window against price files written into a temporary data root. Each
 * test stores a history with StoreHistory and loads it with LoadGridDaily. ScriptedDialogs answers
 * the queued prompts and records every prompt and message. Edits take the user's path: set the
 * current cell, press Space on the surface to open the edit box, type, then press Return. The
 * tests check the cells and formats shown, the save prompt on close, cells that refuse bad values,
 * byte-exact saving and reloads when new data arrives.
 */
#include "AppFolders.h"
#include "DailyBar.h"
#include "DataGridWindow.h"
#include "Dialogs.h"
#include "DrawnGrid.h"
#include "FakeChart.h"
#include "MainMDI.h"
#include "PriceFile.h"
#include "QuoteIndexScope.h"
#include "ScopedGlobals.h"
#include "ShellSettings.h"
#include "SurfaceWidget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Returns an empty array if the file cannot be opened, so a before/after comparison still runs.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data root with IBM's Friday, holiday Monday and Tuesday; scripted dialogs.
class DataGrid : public ::testing::Test {
protected:
    // The two bars, 20040109 and 20040113, leave the 20040112 slot between them empty, so the grid
    // gets three rows. The ticker goes in lowercase through a variable because LoadGridDaily takes
    // it by non-const reference, and the title test expects "IBM".
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(appFolders().data));
        ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {DailyBar{20040109, 91.5f, 92, 90.25f, 91.75f, 1234567},
                                                         DailyBar{20040113, 92, 93.5f, 91, 93, 7654321}}));
        m_path = PriceFileName(QStringLiteral("IBM"));
        m_window = new DataGridWindow;
        QString ticker = QStringLiteral("ibm");
        m_window->LoadGridDaily(ticker);
    }
    // The destructor body runs before the members are destroyed, so the window goes while the
    // folder and dialog scopes are still active. If the window was already destroyed, the QPointer
    // is null and the delete does nothing.
    ~DataGrid() override { delete m_window.data(); }

    // Row -1 addresses the header row, as the column-title checks show.
    QString cell(int col, int row) const { return m_window->grid()->data().Cell(col, row).Text; }
    // Edits a cell through the surface and the edit box, as the user does.
    void edit(int col, int row, const QString& text)
    {
        // The edit box opens on the current cell, so CurCol and CurRow must be set before Space is
        // pressed.
        GridData& g = m_window->grid()->data();
        g.CurCol = col;
        g.CurRow = row;
        QTest::keyClick(m_window->findChild<SurfaceWidget*>(QStringLiteral("GridBox1")), Qt::Key_Space);
        auto* box = m_window->findChild<QLineEdit*>(QStringLiteral("tbEditBox"));
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Declaration order matters: the temporary directory exists before foldersUnder reads its
    // path, and m_dialogsScope is destroyed before the m_dialogs it points at.
    QTemporaryDir m_root;
    FoldersScope m_folders{foldersUnder(m_root.path())};
    ScriptedDialogs m_dialogs;
    DialogsScope m_dialogsScope{m_dialogs};
    QString m_path;
    QPointer<DataGridWindow> m_window;
};

} // namespace

// Rows run newest first. Row 0 is 20040113, row 1 is the empty holiday with date "0" and a blank
// status, and row 2 is 20040109.
TEST_F(DataGrid, ShowsEverySlotNewestFirstWithItsFormats)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("IBM : Daily Data"));
    const GridData& g = m_window->grid()->data();
    ASSERT_EQ(g.Cols, 7);
    ASSERT_EQ(g.Rows, 3) << "the holiday Monday has its row";
    EXPECT_EQ(cell(0, -1), QStringLiteral("Date"));
    EXPECT_EQ(cell(6, -1), QStringLiteral("Status"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("20040113"));
    // Volumes get thousands separators and the same two trailing spaces as prices, for example
    // "91.50  ".
    EXPECT_EQ(cell(5, 0), QStringLiteral("7,654,321  "));
    EXPECT_EQ(cell(0, 1), QStringLiteral("0"));
    EXPECT_EQ(cell(6, 1), QStringLiteral("  "));
    EXPECT_EQ(cell(1, 2), QStringLiteral("91.50  "));
    EXPECT_EQ(g.Cell(0, 0).BackColor, qbColor(PaletteIndex::Aqua));
    EXPECT_EQ(g.Cell(4, 0).BackColor, qbColor(PaletteIndex::Aqua));
    EXPECT_EQ(g.Cell(1, 0).BackColor, qbColor(PaletteIndex::LightGrey));
    EXPECT_EQ(g.Cell(1, 0).ForeColor, qbColor(PaletteIndex::Black));
    // A filled row's price is black, but the empty row's price uses its own dark colour.
    EXPECT_EQ(g.Cell(1, 1).ForeColor, rgbValue(0, 0, 50));
    // Column widths are counts of zeroWidth: 11 for Date and 10 for column 3, Low.
    EXPECT_EQ(g.ColWidth[0], 11 * m_window->grid()->zeroWidth());
    EXPECT_EQ(g.ColWidth[3], 10 * m_window->grid()->zeroWidth());
}

TEST_F(DataGrid, SymbolWithoutAPriceFileEmptiesTheCallersTicker)
{
    QString ticker = QStringLiteral("NONE");
    m_window->LoadGridDaily(ticker);
    EXPECT_EQ(ticker, QString());
    EXPECT_EQ(m_window->grid()->data().Rows, 0);
}

TEST_F(DataGrid, EditThenYesSavesTheBarsBackToTheirSlots)
{
    // Grid row 2 is the oldest bar, Friday, and column 5 is Volume.
    edit(5, 2, QStringLiteral("2345678"));  // Friday's volume
    EXPECT_EQ(cell(5, 2), QStringLiteral("2,345,678  "));
    EXPECT_TRUE(m_window->isChanged());
    // The answer must be queued before close so the save prompt receives Yes.
    m_dialogs.queueAnswer(Answer::Yes);
    EXPECT_TRUE(m_window->close());
    ASSERT_EQ(m_dialogs.entries().size(), 1);
    EXPECT_EQ(m_dialogs.entries()[0].text, QStringLiteral("Do you want to save Daily Data"));
    EXPECT_EQ(m_dialogs.entries()[0].title, QStringLiteral("Save Daily Data"));
    QVector<DailyBar> bars;
    // LoadBars returns bars newest first, like the grid, so bars[2] is Friday. The saved Friday
    // bar comes back with status Final, and the holiday slot comes back as a default DailyBar.
    ASSERT_EQ(LoadBars(QStringLiteral("IBM"), bars).code(), StoreCode::Ok);
    ASSERT_EQ(bars.size(), 3);
    EXPECT_EQ(bars[2], (DailyBar{20040109, 91.5f, 92, 90.25f, 91.75f, 2345678, BarStatus::Final}));
    EXPECT_EQ(bars[1], DailyBar{});
    EXPECT_EQ(bars[0].Volume, 7654321.f);
}

TEST_F(DataGrid, CancelKeepsTheWindowAndClearsTheMark)
{
    const QByteArray before = readAll(m_path);
    edit(4, 0, QStringLiteral("95"));
    m_dialogs.queueAnswer(Answer::Cancel);
    // Cancel keeps the window open and drops the changed mark, so a second close shows no prompt
    // and the file keeps its loaded bytes.
    EXPECT_FALSE(m_window->close());
    EXPECT_FALSE(m_window->isChanged());
    EXPECT_TRUE(m_window->close()) << "closing again asks nothing";
    EXPECT_EQ(m_dialogs.entries().size(), 1);
    EXPECT_EQ(readAll(m_path), before);
}

TEST_F(DataGrid, SaveRefusesWhenTheFileChangedAndKeepsTheGridOpen)
{
    // This bar is merged after the grid has loaded, so on Yes the save sees a changed file. It
    // refuses with a message, leaves the file bytes and keeps the edits marked. A later No then
    // closes without saving.
    edit(4, 0, QStringLiteral("95"));
    // A download merges a new bar meanwhile.
    ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {DailyBar{20040114, 93, 94, 92, 93.5f, 100}}));
    const QByteArray before = readAll(m_path);
    m_dialogs.queueAnswer(Answer::Yes);
    EXPECT_FALSE(m_window->close());
    ASSERT_EQ(m_dialogs.messages().size(), 1);
    EXPECT_TRUE(m_dialogs.messages()[0].contains(QStringLiteral("has changed since the grid was loaded")));
    EXPECT_EQ(readAll(m_path), before);
    EXPECT_TRUE(m_window->isChanged()) << "the edits are still unsaved";
    m_dialogs.queueAnswer(Answer::No);
    EXPECT_TRUE(m_window->close());
}

// Row numbers in the messages count from 1, so grid row 0 is "row 1". Each case must leave the
// cell unchanged and the box open with the typed text. Escape then closes the box without marking
// the grid changed.
TEST_F(DataGrid, ValuesThatWouldDamageTheFileAreRefusedAtTheCell)
{
    const QByteArray before = readAll(m_path);
    auto* box = m_window->findChild<QLineEdit*>(QStringLiteral("tbEditBox"));
    struct Row {
        const char* name;
        int col;
        int row;
        const char* typed;
        const char* message;
    };
    // Row 0 is Tuesday 13 January 2004, row 1 the empty holiday Monday, row 2 Friday.
    const Row rows[] = {
        {"letters", 2, 0, "abc", "IBM, row 1, High: \"abc\" is not a number."},
        {"date 0 on a row with prices", 0, 0, "0",
         "IBM, row 1, Date: a row with prices needs its date (20040113); 0 would hide the row from exports."},
        {"another day", 0, 2, "20040108", "IBM, row 3, Date: 20040108 is not the day of this row; its date is 20040109."},
        {"status 7", 6, 0, "7", "IBM, row 1, Status: Status \"7\" is not one of 0 (empty), 1 (final) and 2 (provisional)."},
        {"negative low", 3, 2, "-1.5", "IBM, row 3, Low: Low cannot be negative (-1.5)."},
        {"beyond a single", 4, 0, "1e39", "IBM, row 1, Close: Close 1e39 is too large for the price file."},
        {"price on an undated row", 4, 1, "92.5", "IBM, row 2, Close: the row has no date: enter its date (20040112) first."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString old = cell(row.col, row.row);
        // Messages are cleared on each pass, so the assertion of exactly one message applies to
        // that case alone.
        m_dialogs.clear();
        edit(row.col, row.row, QString::fromLatin1(row.typed));
        ASSERT_EQ(m_dialogs.messages().size(), 1);
        EXPECT_EQ(m_dialogs.messages()[0], QString::fromLatin1(row.message));
        EXPECT_EQ(cell(row.col, row.row), old) << "the cell keeps its value";
        EXPECT_TRUE(box->isVisible()) << "the edit stays open for a correction";
        EXPECT_EQ(box->text(), QString::fromLatin1(row.typed));
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(m_window->isChanged());
    }
    // Because every value was refused, close shows no prompt and the file is byte-for-byte as
    // loaded.
    m_dialogs.clear();
    EXPECT_TRUE(m_window->close()) << "nothing was taken, nothing to save";
    EXPECT_TRUE(m_dialogs.entries().isEmpty());
    EXPECT_EQ(readAll(m_path), before);
}

TEST_F(DataGrid, HolidayRowTakesItsDateThenPricesAndSaves)
{
    // The date must go in first, because the undated row refuses a price. Status 1 is then saved
    // as BarStatus::Final.
    edit(0, 1, QStringLiteral("20040112"));
    edit(4, 1, QStringLiteral("92.5"));
    edit(6, 1, QStringLiteral("1"));
    EXPECT_TRUE(m_dialogs.messages().isEmpty()) << m_dialogs.messages().value(0).toStdString();
    // SaveGrid is called directly, so no dialog is involved. The holiday bar (bars[1]) now holds
    // its date and Close, and its other fields stay 0.
    ASSERT_TRUE(m_window->SaveGrid());
    QVector<DailyBar> bars;
    ASSERT_TRUE(LoadBars(QStringLiteral("IBM"), bars));
    ASSERT_EQ(bars.size(), 3);
    EXPECT_EQ(bars[1], (DailyBar{20040112, 0, 0, 0, 92.5f, 0, BarStatus::Final}));
}

// Cells show two decimals, but saving must not round anything. Unedited four-decimal values keep
// their bits, and the typed 47.125 is stored in full rather than the 47.13 the cell displays.
TEST(DataGridPrecision, SaveKeepsEveryUneditedValueAndTheTypedOneInFull)
{
    QTemporaryDir root;
    FoldersScope folders(foldersUnder(root.path()));
    ScriptedDialogs dialogs;
    DialogsScope dialogsScope(dialogs);
    ASSERT_TRUE(QDir().mkpath(appFolders().data));
    // Four-decimal prices, as splits and dividends leave them in old history.
    const QVector<DailyBar> history = {
        DailyBar{20040105, 4.8194f, 4.9012f, 4.7731f, 4.8806f, 123456792.f, BarStatus::Final},
        DailyBar{20040106, 4.8806f, 4.9563f, 4.8125f, 4.9377f, 98765432.f, BarStatus::Final},
        DailyBar{20040107, 4.9377f, 5.0049f, 4.9001f, 4.9999f, 87654320.f, BarStatus::Final},
        DailyBar{20040108, 46.9951f, 47.3333f, 46.6667f, 47.0049f, 1234567.f, BarStatus::Provisional},
    };
    ASSERT_TRUE(StoreHistory(QStringLiteral("ORCL"), history));
    const QString path = PriceFileName(QStringLiteral("ORCL"));
    const QByteArray before = readAll(path);

    QPointer<DataGridWindow> window = new DataGridWindow;
    QString ticker = QStringLiteral("ORCL");
    window->LoadGridDaily(ticker);
    GridData& g = window->grid()->data();
    ASSERT_EQ(g.Rows, 4);
    EXPECT_EQ(g.Cell(1, 3).Text, QStringLiteral("4.82  ")) << "the grid shows two decimals";
    // Grid row 0 is the newest bar, which is file slot 3 because slots run oldest first.
    g.CurCol = 4;  // Close of the newest row
    g.CurRow = 0;
    QTest::keyClick(window->findChild<SurfaceWidget*>(QStringLiteral("GridBox1")), Qt::Key_Space);
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("tbEditBox"));
    box->setText(QStringLiteral("47.125"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(g.Cell(4, 0).Text, QStringLiteral("47.13  "));
    dialogs.queueAnswer(Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    const QByteArray after = readAll(path);
    ASSERT_EQ(after.size(), before.size());
    // Slot 3 (the newest) holds the only change: its Close, 4 bytes at offset 16.
    const qsizetype closeAt = kHeaderAreaSize + 3 * kDailyBarSize + 16;
    EXPECT_EQ(after.left(closeAt), before.left(closeAt)) << "every other byte as loaded";
    EXPECT_EQ(after.mid(closeAt + 4), before.mid(closeAt + 4));
    QVector<DailyBar> bars;
    ASSERT_TRUE(LoadBars(QStringLiteral("ORCL"), bars));
    EXPECT_EQ(bars[0].Close, 47.125f) << "the typed value, not the cell's 47.13";
    EXPECT_EQ(bars[3].Open, 4.8194f);
    delete window.data();
}

TEST_F(DataGrid, NewDataReloadsAnUnchangedGridOnly)
{
    ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {DailyBar{20040114, 93, 94, 92, 93.5f, 100}}));
    // New data for another symbol is ignored, and new data for IBM reloads the unchanged grid from
    // 3 to 4 rows.
    m_window->reloadFor(QStringLiteral("MSFT"));
    EXPECT_EQ(m_window->grid()->data().Rows, 3);
    m_window->reloadFor(QStringLiteral("IBM"));
    EXPECT_EQ(m_window->grid()->data().Rows, 4);
    edit(4, 0, QStringLiteral("95"));
    ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {DailyBar{20040115, 93, 94, 92, 93.5f, 100}}));
    // After an edit, a reload is skipped: the grid keeps 4 rows and the typed 95, even though the
    // file now holds a fifth bar.
    m_window->reloadFor(QStringLiteral("IBM"));
    EXPECT_EQ(m_window->grid()->data().Rows, 4);
    EXPECT_EQ(cell(4, 0), QStringLiteral("95.00  "));
}

// Opens the grid through the File menu with a fake chart factory. The lowercase symbol-box text
// becomes ticker "IBM". Then a Quote broadcast for IBM makes the grid reload one new bar.
TEST(DataGridMenu, FileMenuOpensTheGridOfTheSymbolBoxAndNewDataReloadsIt)
{
    QTemporaryDir root;
    FoldersScope folders(foldersUnder(root.path()));
    ASSERT_TRUE(QDir().mkpath(appFolders().data));
    QuoteIndexScope index(appFolders().data + QStringLiteral("Index4.dat"));
    ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {DailyBar{20040109, 91.5f, 92, 90.25f, 91.75f, 1234567}}));
    // Settings are reset at the start and again at the end, so the state of this test does not
    // carry into others.
    shellSettings() = ShellSettings{};
    MainMDI window;
    QStringList log;
    window.setChartFactory([&log](QMdiArea* area) { return addFakeChart(area, QString(), &log); });
    window.findChild<QLineEdit*>(QStringLiteral("mTicker"))->setText(QStringLiteral("ibm"));
    window.menus().mnuNewGrid->trigger();
    const auto grids = window.mdiArea()->findChildren<DataGridWindow*>(QStringLiteral("gfrmGrid"));
    ASSERT_EQ(grids.size(), 1);
    EXPECT_EQ(grids[0]->ticker(), QStringLiteral("IBM"));
    EXPECT_EQ(grids[0]->grid()->data().Rows, 1);

    ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {DailyBar{20040112, 92, 93, 91, 92.5f, 100}}));
    window.BroadCastNewData(QStringLiteral("IBM"), DataKind::Quote);
    EXPECT_EQ(grids[0]->grid()->data().Rows, 2);
    shellSettings() = ShellSettings{};
}
