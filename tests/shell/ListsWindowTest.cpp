/*
 * Drives the main window's symbol-list panes end to end. The sector grid lists one entry per list
 * file, and the symbol grid shows the loaded list. Every click, key, menu pick or rename is
 * checked both on screen and in the list file on disk. The fixture writes Banks and Tech before
 * the window opens. Banks comes first, so it is loaded at activation, and openTech clicks sector
 * row 1 to load Tech. Results are read back from files, grid cells, the chart log, the scripted
 * dialogs and the quote board's timer.
 */
#include "ListFile.h"
#include "ListsWindowSupport.h"
#include "Panels.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

class SymbolListsWindow : public ListsWindowTest {
protected:
    void SetUp() override
    {
        ListsWindowTest::SetUp();
        ASSERT_TRUE(writeList("Banks", "C\r\nJPM\r\n"));
        // Tech has a labelled entry, a plain one, a placeholder with leading spaces, and another
        // plain one. Later tests rely on these four rows and on this exact text staying in the
        // file until an edit rewrites it.
        ASSERT_TRUE(writeList("Tech", "Microsoft Corp:MSFT\r\nIBM\r\n  empty\r\nORCL\r\n"));
    }
    // Found by object name, so the window's timer must keep this name.
    QTimer* quotesTimer() const { return m_window->findChild<QTimer*>("QuotesTimer"); }
    QString ticker() const { return m_window->findChild<QLineEdit*>("mTicker")->text(); }
    [[nodiscard]] testing::AssertionResult openTech()
    {
        // A failure from openWindow is passed up unchanged, so its message reaches the test.
        if (testing::AssertionResult opened = openWindow(); !opened)
            return opened;
        click(sectors(), 1);
        if (lists()->loadedSector() != "Tech")
            return testing::AssertionFailure() << "the sector loaded is " << lists()->loadedSector().toStdString();
        return testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(SymbolListsWindow, FirstActivationFillsBothGridsAndStartsTheBoard)
{
    ASSERT_TRUE(openWindow());
    // Sectors are the list names, sorted and shown with a leading space. Header row -1 holds the
    // column caption.
    EXPECT_EQ(column(sectors()), (QStringList{" Banks", " Tech"}));
    EXPECT_EQ(sectors()->data().Cell(0, -1).Text, "Sector");
    EXPECT_EQ(column(symbols()), (QStringList{" C", " JPM"}));
    EXPECT_EQ(symbols()->data().Cell(1, -1).Text, "Last");
    EXPECT_EQ(lists()->loadedSector(), "Banks");
    EXPECT_TRUE(quotesTimer()->isActive());
    EXPECT_EQ(m_window->symbolGridRows(), (QStringList{" C", " JPM"}));
    // Each of these widgets is looked up by object name, so the window must keep these names.
    for (const char* name : {"sGridBox", "sVScroll", "sHScroll", "sDragBox", "stbEditBox", "tGridBox", "tVScroll",
                             "tHScroll", "tDragBox", "tbEditBox"})
        EXPECT_NE(m_window->findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(SymbolListsWindow, ClickingASectorShowsItsSymbols)
{
    ASSERT_TRUE(openWindow());
    // The cursor is moved and the timer stopped first, so the test can see that loading a sector
    // puts the cursor back to 0 and starts the timer again.
    lists()->board().setCursor(1);
    quotesTimer()->stop();
    click(sectors(), 1);
    // The labelled entry shows only its symbol, and the placeholder written with leading spaces is
    // shown as " empty".
    EXPECT_EQ(column(symbols()), (QStringList{" MSFT", " IBM", " empty", " ORCL"}));
    EXPECT_EQ(lists()->board().cursor(), 0);
    EXPECT_TRUE(quotesTimer()->isActive());

    // A click below the last sector counts as a click on the current one; Enter too.
    click(sectors(), 0);
    ASSERT_EQ(lists()->loadedSector(), "Banks");
    // The rectangle of sector row 1, the last one. A point 30 pixels under its bottom lies below
    // every row.
    const GridRect last = CellRect(sectors()->data(), 0, 1);
    const QPoint below(5, last.bottom + 30);
    // Banks is rewritten before the click, so the reload shows a list that differs from the one on
    // screen.
    ASSERT_TRUE(writeList("Banks", "BAC\r\n"));
    send(sectors(), QEvent::MouseButtonPress, below, Qt::LeftButton, Qt::LeftButton);
    send(sectors(), QEvent::MouseButtonRelease, below, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(column(symbols()), (QStringList{" BAC"}));
    // Down moves the sector cursor to Tech, and Return loads that sector.
    key(sectors(), Qt::Key_Down);
    key(sectors(), Qt::Key_Return);
    EXPECT_EQ(lists()->loadedSector(), "Tech");
}

TEST_F(SymbolListsWindow, ChoosingSymbolsChartsThem)
{
    ASSERT_TRUE(openTech());
    QSignalSpy planned(m_window.get(), &MainMDI::updateTickerRequested);
    click(symbols(), 0);
    EXPECT_EQ(ticker(), "MSFT");
    // A click resets the offset before drawing, and asks exactly once for an update of the symbol.
    EXPECT_EQ(m_chartLog, (QStringList{"ResetOffset(0)", "DrawChart(MSFT)"}));
    ASSERT_EQ(planned.count(), 1);
    EXPECT_EQ(planned.first().first().toString(), "MSFT");

    m_chartLog.clear();
    planned.clear();
    // Moving with a key charts the row without resetting the offset and without asking for an
    // update. Only Return asks.
    key(symbols(), Qt::Key_Down);
    EXPECT_EQ(ticker(), "IBM");
    EXPECT_EQ(m_chartLog, QStringList{"DrawChart(IBM)"});
    EXPECT_EQ(planned.count(), 0) << "moving the row only charts";
    key(symbols(), Qt::Key_Return);
    ASSERT_EQ(planned.count(), 1);
    EXPECT_EQ(planned.first().first().toString(), "IBM");

    m_chartLog.clear();
    planned.clear();
    // Row 2 is the placeholder, so nothing is charted and the symbol box keeps IBM.
    click(symbols(), 2);
    EXPECT_TRUE(m_chartLog.isEmpty()) << "the placeholder holds no symbol";
    EXPECT_EQ(planned.count(), 0);
    EXPECT_EQ(ticker(), "IBM");
}

TEST_F(SymbolListsWindow, ClickWithAutomaticLinesRunsThem)
{
    ASSERT_TRUE(openTech());
    // With automatic lines on, charting a row also clears the trend lines and disables the lines
    // button, as a press of that button does.
    m_window->findChild<QCheckBox*>("chkWrenLines")->setChecked(true);
    click(symbols(), 3);
    EXPECT_TRUE(m_chartLog.contains("ClearTrendLines"));
    EXPECT_FALSE(m_window->findChild<QPushButton*>("cmdWrenLines")->isEnabled());
}

TEST_F(SymbolListsWindow, EveryEditIsWrittenAtOnce)
{
    ASSERT_TRUE(openTech());
    click(symbols(), 1);
    // Insert adds a placeholder above the current row and opens the editor on it. The file is
    // rewritten at once, and the placeholder that had leading spaces is now saved trimmed.
    key(symbols(), Qt::Key_Insert);
    QLineEdit* box = m_window->findChild<QLineEdit*>("tbEditBox");
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "empty");
    EXPECT_EQ(readList("Tech"), "Microsoft Corp:MSFT\r\nempty\r\nIBM\r\nempty\r\nORCL\r\n");

    QSignalSpy planned(m_window.get(), &MainMDI::updateTickerRequested);
    box->selectAll();
    // Typed in lower case but saved in upper case. Return writes the row, charts it and asks once
    // for an update.
    QTest::keyClicks(box, "aapl");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(symbols()->data().Cell(0, 1).Text, " AAPL");
    EXPECT_EQ(readList("Tech"), "Microsoft Corp:MSFT\r\nAAPL\r\nIBM\r\nempty\r\nORCL\r\n");
    EXPECT_EQ(ticker(), "AAPL");
    EXPECT_TRUE(m_chartLog.contains("DrawChart(AAPL)"));
    ASSERT_EQ(planned.count(), 1);

    // Editing a labelled symbol drops its label; "empty" in any case stays the placeholder.
    symbols()->data().CurRow = 0;
    // The current row is set directly and editing starts without a key, so the row edited is the
    // labelled one, row 0.
    symbols()->StartEdit();
    // "Empty" in any case is saved as the lower-case placeholder, and the row's label is dropped.
    box->setText(QStringLiteral("Empty"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(symbols()->data().Cell(0, 0).Text, " empty");
    EXPECT_EQ(readList("Tech"), "empty\r\nAAPL\r\nIBM\r\nempty\r\nORCL\r\n");

    // Delete on row 0 removes the placeholder that was just written.
    key(symbols(), Qt::Key_Delete);
    EXPECT_EQ(readList("Tech"), "AAPL\r\nIBM\r\nempty\r\nORCL\r\n");
}

TEST_F(SymbolListsWindow, TheLastRowCannotBeDeleted)
{
    ASSERT_TRUE(writeList("Banks", "C\r\n"));
    ASSERT_TRUE(openWindow());
    key(symbols(), Qt::Key_Delete);
    // The only row is refused with one beep, and both the file and the grid stay as they were.
    EXPECT_EQ(m_dialogs.beeps(), 1);
    EXPECT_EQ(readList("Banks"), "C\r\n");
    EXPECT_EQ(symbols()->data().Rows, 1);
}

TEST_F(SymbolListsWindow, TickerMenuOfASymbolRow)
{
    ASSERT_TRUE(openTech());
    // prepareTickerMenu leaves items 0-2 disabled. The right-click on a row must enable them again
    // for that row.
    m_window->prepareTickerMenu(QStringLiteral("XYZ"));  // the symbol box disables items 0-2
    click(symbols(), 3, Qt::RightButton);
    ASSERT_EQ(m_window->popups, QStringList{"mnuTicker"});
    const MainMenus& m = m_window->menus();
    // The menu title is the symbol of the clicked row.
    EXPECT_EQ(m.mnuTicker->title(), "ORCL");
    const char* captions[] = {"Insert", "Delete", "Rename", "News"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.mnuTickerActions[i]->text(), captions[i]);
        EXPECT_TRUE(m.mnuTickerActions[i]->isEnabled());
    }

    // The hook picks Delete for row 0, the labelled entry. The rows left are IBM, empty and ORCL,
    // so Insert on row 2 then adds a placeholder before ORCL.
    pickOnPopup("mnuTickerActions_1");
    click(symbols(), 0, Qt::RightButton);
    EXPECT_EQ(readList("Tech"), "IBM\r\nempty\r\nORCL\r\n");
    pickOnPopup("mnuTickerActions_0");
    click(symbols(), 2, Qt::RightButton);
    EXPECT_EQ(readList("Tech"), "IBM\r\nempty\r\nempty\r\nORCL\r\n");
    EXPECT_FALSE(m_window->findChild<QLineEdit*>("tbEditBox")->isVisible()) << "the menu's Insert edits nothing";
    pickOnPopup("mnuTickerActions_2");
    click(symbols(), 0, Qt::RightButton);
    EXPECT_TRUE(m_window->findChild<QLineEdit*>("tbEditBox")->isVisible());
}

TEST_F(SymbolListsWindow, SectorMenuAddsSectors)
{
    ASSERT_TRUE(openWindow());
    pickOnPopup("mnuSectorInsert");
    // The name prompt is answered with Oil. The new list holds one placeholder line, and the
    // sector grid stays sorted.
    m_dialogs.queueInput(QStringLiteral("Oil"));
    click(sectors(), 0, Qt::RightButton);
    EXPECT_EQ(m_window->popups, QStringList{"mnuSector"});
    ASSERT_FALSE(m_dialogs.entries().isEmpty());
    EXPECT_EQ(m_dialogs.entries().first().text, "Enter a name for the sector you want to create");
    EXPECT_EQ(m_dialogs.entries().first().title, "Add new sector");
    EXPECT_EQ(readList("Oil"), "empty\r\n");
    EXPECT_EQ(column(sectors()), (QStringList{" Banks", " Oil", " Tech"}));

    // A snapshot of every file, used to prove that the refused names create nothing.
    const QStringList before = allFiles();
    // A blank answer is dropped with no message. Each name with a path part gets one message. In
    // both cases no file is made.
    for (const char* answer : {"   ", "../Escape", "a/b"}) {
        m_dialogs.clear();
        m_dialogs.queueInput(QString::fromLatin1(answer));
        click(sectors(), 0, Qt::RightButton);
        EXPECT_EQ(m_dialogs.messages().size(), QString::fromLatin1(answer).trimmed().isEmpty() ? 0 : 1) << answer;
    }
    EXPECT_EQ(allFiles(), before);

    m_dialogs.clear();
    // An existing name is refused with a message, and the existing list is left byte for byte.
    m_dialogs.queueInput(QStringLiteral("Tech"));
    click(sectors(), 0, Qt::RightButton);
    EXPECT_EQ(m_dialogs.messages(), QStringList{"The sector \"Tech\" already exists."});
    EXPECT_EQ(readList("Tech"), "Microsoft Corp:MSFT\r\nIBM\r\n  empty\r\nORCL\r\n");
}

TEST_F(SymbolListsWindow, SectorMenuDeletesAfterAsking)
{
    ASSERT_TRUE(openWindow());
    pickOnPopup("mnuSectorDelete");
    // The first answer is No, so only the question is recorded and Tech stays.
    m_dialogs.queueAnswer(Answer::No);
    click(sectors(), 1, Qt::RightButton);
    ASSERT_EQ(m_dialogs.entries().size(), 1);
    EXPECT_EQ(m_dialogs.entries().first().kind, ScriptedDialogs::Kind::Ask);
    EXPECT_EQ(m_dialogs.entries().first().text, "Delete symbol list : Tech");
    EXPECT_TRUE(QFile::exists(listPath("Tech")));

    m_dialogs.queueAnswer(Answer::Yes);
    click(sectors(), 1, Qt::RightButton);
    EXPECT_FALSE(QFile::exists(listPath("Tech")));
    EXPECT_EQ(column(sectors()), QStringList{" Banks"});

    // Deleting the list on show moves the symbol grid to the list left, so no later
    // edit can bring the deleted file back.
    m_dialogs.queueAnswer(Answer::Yes);
    // Deleting Banks, the list on show, empties both grids. The Insert that follows has no list to
    // write to, so no file appears under TickerLists/.
    click(sectors(), 0, Qt::RightButton);
    EXPECT_FALSE(QFile::exists(listPath("Banks")));
    EXPECT_EQ(sectors()->data().Rows, 0);
    EXPECT_EQ(symbols()->data().Rows, 0);
    key(symbols(), Qt::Key_Insert);
    EXPECT_TRUE(allFiles().filter("TickerLists/").isEmpty());

    // An empty sector grid still offers Add, and nothing else.
    m_window->onPopup = [](QMenu*) {};
    // A point just under the header of the empty grid hits no row.
    const QPoint empty(5, sectors()->data().HeaderHeight + 10);
    send(sectors(), QEvent::MouseButtonPress, empty, Qt::RightButton, Qt::RightButton);
    send(sectors(), QEvent::MouseButtonRelease, empty, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(m_window->popups.last(), "mnuSector");
    const MainMenus& m = m_window->menus();
    EXPECT_TRUE(m.mnuSectorInsert->isEnabled());
    EXPECT_FALSE(m.mnuSectorDelete->isEnabled());
    EXPECT_FALSE(m.mnuSectorRename->isEnabled());
}

TEST_F(SymbolListsWindow, RenamingASectorInPlace)
{
    ASSERT_TRUE(openTech());
    QLineEdit* box = m_window->findChild<QLineEdit*>("stbEditBox");
    pickOnPopup("mnuSectorRename");
    click(sectors(), 1, Qt::RightButton);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "Tech");
    // Return renames the file, keeps its contents, relabels the sector row and moves the loaded
    // sector to the new name.
    box->setText(QStringLiteral("Software"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(readList("Software"), "Microsoft Corp:MSFT\r\nIBM\r\n  empty\r\nORCL\r\n");
    EXPECT_FALSE(QFile::exists(listPath("Tech")));
    EXPECT_EQ(sectors()->data().Cell(0, 1).Text, " Software");
    EXPECT_EQ(lists()->loadedSector(), "Software");
    // Delete writes to Software, which shows that the path of the loaded list followed the rename.
    key(symbols(), Qt::Key_Delete);
    EXPECT_EQ(readList("Software"), "IBM\r\nempty\r\nORCL\r\n") << "edits follow the renamed list";

    // Onto an existing list: refused, both lists kept, the old name shown again.
    click(sectors(), 1, Qt::RightButton);
    box->setText(QStringLiteral("Banks"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(m_dialogs.messages().size(), 1);
    EXPECT_EQ(readList("Banks"), "C\r\nJPM\r\n");
    EXPECT_EQ(readList("Software"), "IBM\r\nempty\r\nORCL\r\n");
    EXPECT_EQ(sectors()->data().Cell(0, 1).Text, " Software");

    // To its own name: nothing happens.
    m_dialogs.clear();
    click(sectors(), 1, Qt::RightButton);
    // Return with the box unchanged asks for a rename to the same name.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
    EXPECT_EQ(readList("Software"), "IBM\r\nempty\r\nORCL\r\n");
}

TEST_F(SymbolListsWindow, AListThatCannotBeReadChangesNothing)
{
    // A folder under the list's file name, which cannot be read as a list.
    ASSERT_TRUE(QDir().mkpath(listPath("Broken")));  // a folder where the file should be
    ASSERT_TRUE(openWindow());
    ASSERT_EQ(lists()->loadedSector(), "Banks");
    // Loaded directly by path, without going through the sector grid.
    m_window->symbolLists()->LoadGridTickers(listPath("Broken"));
    ASSERT_EQ(m_dialogs.messages().size(), 1);
    EXPECT_TRUE(m_dialogs.messages().first().startsWith("The symbol list \"Broken\" cannot be read."));
    EXPECT_EQ(lists()->loadedSector(), "Banks");
    EXPECT_EQ(column(symbols()), (QStringList{" C", " JPM"}));
    // Insert still goes to Banks, since the failed load left the loaded list unchanged.
    key(symbols(), Qt::Key_Insert);
    EXPECT_EQ(readList("Banks"), "empty\r\nC\r\nJPM\r\n") << "edits go to the list on show";
    EXPECT_TRUE(QFileInfo(listPath("Broken")).isDir());

    // A path outside the lists folder is never read or repaired.
    m_dialogs.clear();
    // A file directly in the data folder, outside the lists folder. It does not exist, and after
    // the call it still does not.
    m_window->symbolLists()->LoadGridTickers(m_folders.data + "Escape.txt");
    EXPECT_EQ(m_dialogs.messages().size(), 1);
    EXPECT_FALSE(QFile::exists(m_folders.data + "Escape.txt"));
    EXPECT_EQ(lists()->loadedSector(), "Banks");
}

TEST_F(SymbolListsWindow, AnOversizeListIsRefusedWithAMessageAndChangesNothing)
{
    QByteArray huge;
    // Lines are added until the size is over kMaxListBytes, so the file always exceeds the limit
    // by at least one byte.
    while (huge.size() <= kMaxListBytes)
        huge += "MSFT,IBM,ORCL,AAPL,C,JPM\r\n";
    ASSERT_TRUE(writeList("Huge", huge));
    ASSERT_TRUE(openWindow());
    ASSERT_EQ(lists()->loadedSector(), "Banks");
    const QStringList sectorsBefore = column(sectors());
    m_window->symbolLists()->LoadGridTickers(listPath("Huge"));
    ASSERT_EQ(m_dialogs.messages().size(), 1);
    const QString said = m_dialogs.messages().first();
    EXPECT_TRUE(said.startsWith("The symbol list \"Huge\" cannot be read.")) << said.toStdString();
    EXPECT_TRUE(said.contains("the file is too large to read")) << said.toStdString();
    EXPECT_EQ(lists()->loadedSector(), "Banks");
    EXPECT_EQ(column(symbols()), (QStringList{" C", " JPM"}));
    EXPECT_EQ(column(sectors()), sectorsBefore);
    // The refused file is left byte for byte.
    EXPECT_EQ(readList("Huge"), huge);
}

TEST_F(SymbolListsWindow, SavingOverTheListOnShowReloadsIt)
{
    ASSERT_TRUE(openTech());
    // Saving onto the list on show writes the trimmed symbols and reloads the symbol grid.
    m_window->symbolLists()->SaveSymbolList({"AMD", " NVDA "}, QStringLiteral("Tech"));
    EXPECT_EQ(readList("Tech"), "AMD\r\nNVDA\r\n");
    EXPECT_EQ(column(symbols()), (QStringList{" AMD", " NVDA"}));
    key(symbols(), Qt::Key_Delete);
    EXPECT_EQ(readList("Tech"), "NVDA\r\n");

    // A new name adds a sector, placed in sorted order.
    m_window->symbolLists()->SaveSymbolList({"F", "GM"}, QStringLiteral("Autos"));
    EXPECT_EQ(readList("Autos"), "F\r\nGM\r\n");
    EXPECT_EQ(column(sectors()), (QStringList{" Autos", " Banks", " Tech"}));
    // An empty list and an empty name each write nothing.
    m_window->symbolLists()->SaveSymbolList({}, QStringLiteral("Nothing"));
    m_window->symbolLists()->SaveSymbolList({"X"}, QString());
    EXPECT_FALSE(QFile::exists(listPath("Nothing")));
}

TEST_F(SymbolListsWindow, NewQuotesColourBothRowsOfASymbol)
{
    // C is listed twice, the second time in lower case. Both rows take the stored C price.
    ASSERT_TRUE(writeList("Banks", "C\r\nJPM\r\nc\r\n"));
    ASSERT_TRUE(storePrice("C", 41.5f));
    ASSERT_TRUE(storePrice("JPM", 30.0f));
    ASSERT_TRUE(openWindow());
    // One tick fills the prices with two decimals and a trailing space.
    lists()->quotesTick();
    EXPECT_EQ(column(symbols(), 1), (QStringList{"41.50 ", "30.00 ", "41.50 "}));

    ASSERT_TRUE(storePrice("C", 43.25f));
    // Stopped so that the test can see the broadcast start the timer again.
    quotesTimer()->stop();
    m_window->BroadCastNewData(QStringLiteral("C"), DataKind::Quote);
    EXPECT_TRUE(quotesTimer()->isActive()) << "new data for a listed symbol starts the board";
    const GridData& g = symbols()->data();
    for (int row : {0, 2}) {
        EXPECT_EQ(g.Cell(1, row).Text, "43.25 ") << row;
        // A rise from 41.50 to 43.25 marks both C rows green, while the JPM row keeps colour 0.
        EXPECT_EQ(g.Cell(1, row).ForeColor, rgbValue(0, 190, 0)) << row;
    }
    EXPECT_EQ(g.Cell(1, 1).ForeColor, 0u);

    ASSERT_TRUE(storePrice("C", 40.0f));
    // A padded symbol and the Details kind still update the mark. The fall from 43.25 to 40 makes
    // it red.
    m_window->BroadCastNewData(QStringLiteral(" C "), DataKind::Details);
    EXPECT_EQ(g.Cell(1, 0).ForeColor, rgbValue(190, 0, 0));
    m_window->BroadCastNewData(QStringLiteral("JPM"), DataKind::Quote);
    // JPM's price has not changed from 30, and the mark is blue.
    EXPECT_EQ(g.Cell(1, 1).ForeColor, rgbValue(0, 0, 170));

    // The board's ticks fade the marks: red 190 is black after 21 ticks.
    for (int i = 0; i < 20; ++i)
        lists()->quotesTick();
    EXPECT_EQ(g.Cell(1, 0).ForeColor, rgbValue(90, 0, 0));
    EXPECT_EQ(g.Cell(1, 1).ForeColor, 0u);
    lists()->quotesTick();
    EXPECT_EQ(g.Cell(1, 0).ForeColor, 0u);
    EXPECT_EQ(quotesTimer()->interval(), 300);
}

TEST_F(SymbolListsWindow, ShuttingDownStopsTheBoardForGood)
{
    ASSERT_TRUE(openWindow());
    ASSERT_TRUE(quotesTimer()->isActive());
    // After the board is stopped, neither a colour update nor a sector load starts the timer
    // again.
    lists()->stopQuoteBoard();
    ASSERT_TRUE(storePrice("C", 1.0f));
    lists()->colourQuote(QStringLiteral("C"));
    click(sectors(), 1);
    EXPECT_FALSE(quotesTimer()->isActive());
}

TEST_F(SymbolListsWindow, PortfolioPanel)
{
    ASSERT_TRUE(openWindow());
    QWidget* panel = m_window->findChild<QWidget*>("picPortFolio");
    QAction* menu = m_window->findChild<QAction*>("mnuPortfolio");
    ASSERT_TRUE(panel && menu);
    EXPECT_FALSE(panel->isVisible());
    menu->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(menu->isChecked());
    EXPECT_EQ(m_window->findChild<QLabel*>("lblPortFolio")->text(), " PortFolio");
    const QString notice = m_window->findChild<QLabel*>("Label2")->text();
    EXPECT_TRUE(notice.contains("COMING") && notice.contains("\"self Refreshing\"") && notice.contains("PORTFOLIO"))
        << notice.toStdString();

    QWidget* bands = m_window->findChild<QWidget*>("pfGridBox");
    ASSERT_GT(bands->height(), 100);
    const QImage picture = bands->grab().toImage();
    // Rows sampled 30 pixels apart alternate between two band colours.
    EXPECT_EQ(picture.pixelColor(10, 15), QColor(26, 98, 132));
    EXPECT_EQ(picture.pixelColor(10, 45), QColor(46, 118, 152));
    EXPECT_EQ(picture.pixelColor(10, 75), QColor(26, 98, 132));

    // The cap is 80% of the central widget's height, truncated. For example, 500 pixels gives 400.
    const auto tallest = [&] { return static_cast<int>(m_window->centralWidget()->height() * 0.8); };
    EXPECT_LE(panel->height(), tallest());
    m_window->resize(900, 400);
    QApplication::processEvents();
    EXPECT_LE(panel->height(), tallest()) << "the limit follows the window";
    // After the shrink, the panel is within 40 pixels under the new cap, so it was resized to
    // follow it.
    EXPECT_GT(panel->height(), tallest() - 40);

    QTest::mouseClick(m_window->findChild<QToolButton*>("pfClosebtn"), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(menu->isChecked());
}
