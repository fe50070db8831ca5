// The tool windows, built offscreen and driven through their named controls.

#include "CandleScanWindow.h"
#include "FilterWindow.h"
#include "GapScanWindow.h"
#include "Palette.h"
#include "SurfaceWidget.h"
#include "ToolHost.h"
#include "ToolsFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

namespace {

// Records what the windows ask of the main window.
class FakeHost final : public ToolHost {
public:
    // Each member records one kind of request so tests can assert on what the window asked for and
    // how often.
    QStringList charted;
    QList<std::pair<QStringList, QString>> saved;
    int reloads = 0;
    int wrenLines = 0;

    void chartSymbol(const QString& symbol) override { charted << symbol; }
    void saveToolList(const QStringList& symbols, const QString& name) override { saved.append({symbols, name}); }
    void reloadSectors() override { ++reloads; }
    // The comma operator counts the press and then returns true.
    bool pressWrenLines() override { return ++wrenLines, true; }
};

// A null list yields an empty list instead of a crash, because the loop condition checks list
// first.
QStringList rows(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

class ToolWindows : public ToolsFixture {
protected:
    // Closes the program-wide index that openProgramIndex may have opened, so the next test starts
    // with none open.
    ~ToolWindows() override { CloseQuoteIndex(); }

    // The program's quote index opened on the fixture's file, after the test wrote it.
    bool openProgramIndex()
    {
        // The fixture's index is flushed so its file on disk holds the test's quotes before the
        // program opens it. If the flush fails, the open is never tried.
        return index.flush() && openQuoteIndexAt(folders.data + QStringLiteral("Index4.dat"));
    }

    template <typename T>
    static T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QLatin1String(name));
    }

    // Scrolling first keeps the item inside the viewport; otherwise visualItemRect could point
    // outside it and the click would miss. The click lands at the item's centre in viewport
    // coordinates.
    static void clickRow(QListWidget* list, int row)
    {
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    FakeHost host;
};

TEST_F(ToolWindows, CandleScannerListsTheSameLinesAsTheEngineAndDrawsTheCandle)
{
    // testQuote takes the symbol, then open, high, low and last price, as the DOWN candle comment
    // below relies on.
    ASSERT_TRUE(addQuote(testQuote("MSFT", 110, 110, 100, 110)));    // dragonfly doji
    ASSERT_TRUE(addQuote(testQuote("AAPL", 105, 110, 100, 105)));    // Long legged Doji
    ASSERT_TRUE(addQuote(testQuote("ZERO", 0, 10, 0, 8)));           // no open: skipped
    ASSERT_TRUE(addQuote(testQuote("DOWN", 108, 110, 100, 102)));    // falling, no pattern
    ASSERT_TRUE(writeList("A.txt", "IBM\r\n"));
    // NOQUOTE has no quote in the index. List1 keeps the file's order, including NOQUOTE.
    ASSERT_TRUE(writeList("Watch.txt", "MSFT\r\nNOQUOTE\r\nAAPL\r\nZERO\r\nDOWN\r\n"));
    ASSERT_TRUE(openProgramIndex());

    CandleScanWindow window(host);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Candle Scanner"));
    auto* combo = child<QComboBox>(&window, "Combo1");
    // The combo opens on A.txt, and LoadSector later switches it to Watch.txt.
    EXPECT_EQ(combo->currentText(), QStringLiteral("A.txt"));
    window.LoadSector(QStringLiteral("Watch.txt"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Watch.txt"));
    auto* list1 = child<QListWidget>(&window, "List1");
    EXPECT_EQ(rows(list1), (QStringList{"MSFT", "NOQUOTE", "AAPL", "ZERO", "DOWN"}));

    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    // The scan button stays disabled while the run is in progress and is enabled again after it.
    EXPECT_FALSE(child<QPushButton>(&window, "Command2")->isEnabled());
    ASSERT_TRUE(waitForRun(window.listRun()));
    auto* list2 = child<QListWidget>(&window, "List2");
    // The window must show exactly the engine's lines for the same symbols. Only MSFT and AAPL
    // yield a line, each symbol padded to ten characters before the pattern name.
    const QStringList expected = candleScanLines(quoteIndex(), rows(list1));
    EXPECT_EQ(rows(list2), expected);
    EXPECT_EQ(expected, (QStringList{"MSFT      dragonfly doji", "AAPL      Long legged Doji"}));
    EXPECT_EQ(child<QPlainTextEdit>(&window, "Text2")->toPlainText(), expected.join(u'\n') + u'\n');
    EXPECT_TRUE(child<QPushButton>(&window, "Command2")->isEnabled());
    // DOWN, the last one, passed the checks without a pattern: the label is cleared.
    EXPECT_EQ(child<QLabel>(&window, "lblCandle")->text(), QString());
    // These measures are the ones left by DOWN, the last symbol scanned.
    EXPECT_EQ(child<QLabel>(&window, "lblVal_0")->text(), QStringLiteral("80"));
    EXPECT_EQ(child<QLabel>(&window, "lblVal_1")->text(), QStringLiteral("20"));
    EXPECT_EQ(child<QLabel>(&window, "lblVal_2")->text(), QStringLiteral("9"));

    // DOWN's candle: open 108 above last 102, so a light red body between them, a
    // white wick from the high to the low.
    const QImage image = child<SurfaceWidget>(&window, "Picture1")->surface().persistentImage();
    // The picture maps prices from 1% below the low to 2% above the high onto its height. With low
    // 100 and high 110 that is 99 to 112.2, so y(99) is the bottom row h and y(112.2) is row 0. x
    // is the middle column.
    const double h = image.height();
    const double lo = 100 * 0.99, k = h / (110 * 1.02 - lo);
    const auto y = [&](double p) { return int(std::nearbyint(h - (p - lo) * k)); };
    const int x = int(std::nearbyint(image.width() / 2.0));
    // Masking with 0xFFFFFF drops the alpha byte so only the RGB is compared with the palette
    // colour.
    EXPECT_EQ(image.pixel(x, (y(108) + y(102)) / 2) & 0xFFFFFF, toRgb24(qbColor(PaletteIndex::Red)));
    EXPECT_EQ(image.pixel(x, y(109)) & 0xFFFFFF, toRgb24(qbColor(PaletteIndex::White)));
    // Three rows above the high is past the top of the wick, so it shows the black background.
    EXPECT_EQ(image.pixel(x, y(110) - 3) & 0xFFFFFF, toRgb24(qbColor(PaletteIndex::Black)));

    // A result line charts its symbol and shows its candle.
    clickRow(list2, 0);
    EXPECT_EQ(host.charted, QStringList{"MSFT"});
    EXPECT_EQ(child<QLabel>(&window, "lblCandle")->text(), QStringLiteral("dragonfly doji"));
    EXPECT_EQ(child<QLabel>(&window, "lblVal_2")->text(), QStringLiteral("9"));

    // A quote without an open shows no measures instead of dividing by zero; failing
    // the checks, it has no name, and the previous symbol's name leaves the label.
    clickRow(list1, 3);
    EXPECT_EQ(window.quote().Ticker, QStringLiteral("ZERO"));
    EXPECT_EQ(child<QLabel>(&window, "lblVal_2")->text(), QString());
    EXPECT_EQ(child<QLabel>(&window, "lblCandle")->text(), QString());

    // A symbol without a quote shows nothing of the previous one either.
    clickRow(list2, 0);
    EXPECT_EQ(child<QLabel>(&window, "lblCandle")->text(), QStringLiteral("dragonfly doji"));
    clickRow(list1, 1);
    EXPECT_EQ(child<QLabel>(&window, "lblCandle")->text(), QString());
    EXPECT_EQ(child<QLabel>(&window, "lblVal_0")->text(), QString());
    // None of these clicks raised a message dialog.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(ToolWindows, AListThatCannotBeReadIsReportedNotShownEmpty)
{
    ASSERT_TRUE(openProgramIndex());
    CandleScanWindow window(host);
    window.LoadSector(QStringLiteral("Gone.txt"));
    EXPECT_EQ(child<QListWidget>(&window, "List1")->count(), 0);
    // A missing list raises exactly one message naming the file and the reason, and List1 stays
    // empty.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(QLatin1String("Gone.txt: no such list file")))
        << dialogs.messages().first().toStdString();
}

class GapWindow : public ToolWindows {
protected:
    void SetUp() override
    {
        std::vector<DailyBar> bars;
        // Steps by one weekday at a time, so each weekday from March 1 to March 16 gets the same
        // bar.
        for (qint32 date = 20040301; date <= 20040316; date = AddWeekdaysJulian(date, 1))
            bars.push_back(testBar(date, 10, 9));
        for (const char* symbol : {"UP", "DOWN", "FLAT"})
            ASSERT_TRUE(writePriceFile(symbol, bars));
        // A time within today's date, so the quotes count as today's.
        const DateSerial traded = today() + 0.4;
        QuoteRecord up = testQuote("UP", 10.5f, 10.8f, 10.06f, 10.7f, 60000, traded);
        // Only UP gets an extended price. It matters in the after-market scan at the end of the
        // next test.
        up.ECN = 10.09f;
        ASSERT_TRUE(addQuote(up));
        ASSERT_TRUE(addQuote(testQuote("DOWN", 8.8f, 8.9f, 8.5f, 8.6f, 60000, traded)));
        ASSERT_TRUE(addQuote(testQuote("FLAT", 9.5f, 9.8f, 9.2f, 9.5f, 60000, traded)));
        // NONE has neither a price file nor a quote, so no scan lists it.
        ASSERT_TRUE(writeList("Gaps.txt", "UP\r\nFLAT\r\nDOWN\r\nNONE\r\n"));
        ASSERT_TRUE(openProgramIndex());
    }
};

TEST_F(GapWindow, ScanListsGapsByModeAndChartsAndSavesThem)
{
    GapScanWindow window(host);
    window.LoadSector(QStringLiteral("Gaps.txt"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Gap Scanner"));
    // optPreMarket_2 is the Today mode, matching GapMode::Today in the engine call below; saves in
    // this mode are named GapsToday.
    child<QRadioButton>(&window, "optPreMarket_2")->click();
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(window.listRun()));

    // The engine, given the same symbols, mode and date, produces the lists the window must show.
    const GapScanResult engine = scanGaps(quoteIndex(), {"UP", "FLAT", "DOWN", "NONE"}, GapMode::Today, today());
    EXPECT_EQ(rows(child<QListWidget>(&window, "lstGapUp")), engine.up);
    EXPECT_EQ(rows(child<QListWidget>(&window, "lstGapDn")), engine.down);
    // A gap line is the size, with two digits before the point and one after, then the symbol.
    // FLAT does not gap.
    EXPECT_EQ(engine.up, QStringList{"00.6 UP"});
    EXPECT_EQ(engine.down, QStringList{"01.1 DOWN"});
    // The all-gaps list holds bare symbols, ups before downs. The text boxes give each symbol
    // followed by two spaces.
    EXPECT_EQ(rows(child<QListWidget>(&window, "lstAllGaps")), (QStringList{"UP", "DOWN"}));
    EXPECT_EQ(child<QLineEdit>(&window, "txtGapUp")->text(), QStringLiteral("UP  "));
    EXPECT_EQ(child<QLineEdit>(&window, "txtGapDn")->text(), QStringLiteral("DOWN  "));

    clickRow(child<QListWidget>(&window, "lstGapDn"), 0);
    EXPECT_EQ(host.charted, QStringList{"DOWN"});

    // Saving once per mode shows that the list's name follows the selected mode: GapsToday, then
    // GapsAH.
    child<QAction>(&window, "mnuSaveGaps")->trigger();
    child<QRadioButton>(&window, "optPreMarket_1")->click();
    child<QAction>(&window, "mnuSaveGaps")->trigger();
    ASSERT_EQ(host.saved.size(), 2);
    EXPECT_EQ(host.saved[0], std::make_pair(QStringList{"UP", "DOWN"}, QStringLiteral("GapsToday")));
    EXPECT_EQ(host.saved[1].second, QStringLiteral("GapsAH"));

    // A new scan starts from empty lists; after-market compares the extended price with today's bar.
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(window.listRun()));
    // With optPreMarket_1 selected, the new scan replaces both lists; UP gaps by a different size
    // and DOWN no longer gaps.
    EXPECT_EQ(rows(child<QListWidget>(&window, "lstGapUp")), QStringList{"00.9 UP"});
    EXPECT_EQ(rows(child<QListWidget>(&window, "lstGapDn")), QStringList());
}

TEST_F(GapWindow, CallTestsTheQuoteLoadedByAClick)
{
    GapScanWindow window(host);
    window.LoadSector(QStringLiteral("Gaps.txt"));
    child<QRadioButton>(&window, "optPreMarket_2")->click();
    // Row 2 is DOWN. The click only loads its quote, leaving the down list empty until Command1
    // tests that one quote.
    clickRow(child<QListWidget>(&window, "List1"), 2);
    EXPECT_EQ(window.quote().Ticker, QStringLiteral("DOWN"));
    EXPECT_EQ(child<QListWidget>(&window, "lstGapDn")->count(), 0);
    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
    EXPECT_EQ(rows(child<QListWidget>(&window, "lstGapDn")), QStringList{"01.1 DOWN"});
}

TEST_F(GapWindow, Command4ChartsEverySymbolWithItsLines)
{
    GapScanWindow window(host);
    // A zero pause lets the timer chart the remaining symbols as soon as events are processed.
    window.setChartPauseMs(0);
    window.LoadSector(QStringLiteral("Gaps.txt"));
    QTest::mouseClick(child<QPushButton>(&window, "Command4"), Qt::LeftButton);
    // The first at once, the others one after the other as the window's timer runs.
    EXPECT_EQ(host.charted, QStringList{"UP"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.charted.size() == 4; }));
    EXPECT_EQ(host.charted, (QStringList{"UP", "FLAT", "DOWN", "NONE"}));
    // pressWrenLines is called once per charted symbol.
    EXPECT_EQ(host.wrenLines, 4);
}

TEST_F(ToolWindows, FilterSplitsEverySymbolAndSavesTheKeptOnes)
{
    // Quotes are added out of order. IBM sits exactly at the default price and volume limits and
    // is kept.
    ASSERT_TRUE(addQuote(testQuote("ZZZ", 20, 20, 20, 20, 50000)));
    ASSERT_TRUE(addQuote(testQuote("ABCDE", 20, 20, 20, 20, 50000)));
    ASSERT_TRUE(addQuote(testQuote("CHEAP", 0.99f, 0.99f, 0.99f, 0.99f, 50000)));
    ASSERT_TRUE(addQuote(testQuote("^DJI", 20, 20, 20, 20, 50000)));
    ASSERT_TRUE(addQuote(testQuote("THIN", 20, 20, 20, 20, 9999)));
    ASSERT_TRUE(addQuote(testQuote("IBM", 1, 1, 1, 1, 10000)));
    ASSERT_TRUE(openProgramIndex());

    FilterWindow window(host);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Symbol Filter"));
    // The boxes start with the default rules: 4 letters, volume 10000, price 1.00 and the
    // characters "+^".
    EXPECT_EQ(child<QLineEdit>(&window, "txtValue_0")->text(), QStringLiteral("4"));
    EXPECT_EQ(child<QLineEdit>(&window, "txtValue_1")->text(), QStringLiteral("10000"));
    EXPECT_EQ(child<QLineEdit>(&window, "txtValue_2")->text(), QStringLiteral("1.00"));
    EXPECT_EQ(child<QLineEdit>(&window, "txtValue_3")->text(), QStringLiteral("+^"));
    EXPECT_EQ(child<QLineEdit>(&window, "txtSaveName")->text(), QStringLiteral("Filter"));

    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(window.listRun()));
    // Command1 lists every symbol in the index, in byte order rather than the order added; '^'
    // sorts after 'Z', so ^DJI comes last.
    EXPECT_EQ(rows(child<QListWidget>(&window, "List1")), (QStringList{"ABCDE", "CHEAP", "IBM", "THIN", "ZZZ", "^DJI"}));
    EXPECT_EQ(child<QLabel>(&window, "lblCount_1")->text(), QStringLiteral("6"));

    QTest::mouseClick(child<QPushButton>(&window, "Command3"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(window.listRun()));
    EXPECT_EQ(rows(child<QListWidget>(&window, "List2")), (QStringList{"IBM", "ZZZ"}));
    EXPECT_EQ(rows(child<QListWidget>(&window, "List3")), (QStringList{"ABCDE", "CHEAP", "THIN", "^DJI"}));
    EXPECT_EQ(child<QLabel>(&window, "lblCount_2")->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLabel>(&window, "lblCount_3")->text(), QStringLiteral("4"));

    // Unchecking one rule lifts that rule only.
    child<QCheckBox>(&window, "chkValueOn_0")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(&window, "Command3"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(window.listRun()));
    EXPECT_EQ(rows(child<QListWidget>(&window, "List2")), (QStringList{"ABCDE", "IBM", "ZZZ"}));

    // An empty name saves nothing; a name saves the kept symbols and reloads the sectors.
    child<QLineEdit>(&window, "txtSaveName")->clear();
    // With the name box cleared, saving does not ask the host to reload the sectors.
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    EXPECT_EQ(host.reloads, 0);
    child<QLineEdit>(&window, "txtSaveName")->setText(QStringLiteral("Kept"));
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    EXPECT_EQ(host.reloads, 1);
    QFile saved(folders.lists + "Kept.txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file lists the kept symbols from the last filter run, in display order, each ended
    // with CRLF.
    EXPECT_EQ(saved.readAll(), QByteArray("ABCDE\r\nIBM\r\nZZZ\r\n"));
}

} // namespace
