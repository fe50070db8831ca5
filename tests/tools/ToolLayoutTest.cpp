#include "CandleRules.h"
#include "CandleScanWindow.h"
#include "ChartGen.h"
#include "FilterWindow.h"
#include "GapScanWindow.h"
#include "MiningForm.h"
#include "MiningForm5.h"
#include "MiningTestSupport.h"
#include "ScatterChart.h"
#include "QuietToolHost.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Shows `window` at the size it opens with; with TARNBECK_SHOTS naming a folder, saves
// what it shows there as <objectName>.png for a person to look at.
void showAsOpened(QWidget* window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString shots = qEnvironmentVariable("TARNBECK_SHOTS");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        window->grab().save(shots + u'/' + window->objectName() + QStringLiteral(".png"));
}

// The room a list gives its lines: its viewport less a vertical scroll bar it may need.
int lineRoom(QListWidget* list) { return list->viewport()->width(); }

int textWidth(QWidget* w, const QString& text) { return w->fontMetrics().horizontalAdvance(text); }

class ToolLayout : public MiningTest {
protected:
    ToolLayout()
    {
        writeSymbol("A", twoBreakouts(10.95f, 10.0f));
        writeSymbol("B", twoBreakouts(10.95f, 10.9f));
        writeSymbol("JMP", jumpToday());
        writeList("Pair", {"A", "B", "JMP", "NONE"});
    }
    QuietToolHost host;
};

// Windows are named by what they are, not by their object names.
TEST_F(ToolLayout, CaptionsSayWhatTheWindowsAre)
{
    MiningForm backTester(&host);
    MiningForm5 sentiment(&host, nullptr);
    ChartGen moves(&host);
    ScatterChart map;
    GapScanWindow gaps(host);
    const struct {
        QWidget* window;
        const char* caption;
    } rows[] = {{&backTester, "Back Tester"},
                {&sentiment, "Sentiment Back Tester"},
                {&moves, "Move Finder"},
                {&map, "Sector Strength ....Density Map"},
                {&gaps, "Gap Scanner"}};
    for (const auto& row : rows)
        EXPECT_EQ(row.window->windowTitle(), QString::fromLatin1(row.caption));
    EXPECT_EQ(child<QPushButton>(&gaps, "Command1")->text(), QStringLiteral("Test Quote"));
    EXPECT_EQ(child<QPushButton>(&gaps, "Command4")->text(), QStringLiteral("Chart All"));
}

// At the size it opens with, the back tester shows every column of its lists: the
// trades with Stop and Hit, the totals with Stopped, the positions with Stop Loss.
TEST_F(ToolLayout, BackTesterListsShowEveryColumn)
{
    MiningForm form(&host);
    // Rules under which both breakouts trade.
    child<QLineEdit>(&form, "txtBarsUnder")->setText("-1");
    child<QLineEdit>(&form, "txtBarsOver")->setText("100");
    child<QLineEdit>(&form, "txtBars")->setText("0");
    QTest::mouseClick(child<QPushButton>(&form, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(form.listRun()));
    ASSERT_GT(child<QListWidget>(&form, "List3")->count(), 0);
    showAsOpened(&form);
    const struct {
        const char* list;
        const char* header;
    } rows[] = {{"List2", kTradesHeader}, {"List3", kTotalsHeader}, {"List4", kPositionsHeader}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list);
        auto* list = child<QListWidget>(&form, row.list);
        EXPECT_GE(lineRoom(list), textWidth(list, QString::fromLatin1(row.header)));
        for (int i = 0; i < list->count(); ++i)
            EXPECT_GE(lineRoom(list), textWidth(list, list->item(i)->text())) << list->item(i)->text().toStdString();
    }
    auto* text2 = child<QLineEdit>(&form, "Text2");
    EXPECT_GE(text2->width(), textWidth(text2, text2->text()));
    form.resize(form.width() + 200, form.height() + 100);
    QTest::qWait(0);
    EXPECT_GT(lineRoom(child<QListWidget>(&form, "List4")), textWidth(child<QListWidget>(&form, "List4"),
                                                                     QString::fromLatin1(kPositionsHeader)))
        << "the lists grow with the window";
}

// The filter's save-name box shows the whole name.
TEST_F(ToolLayout, FilterSaveNameIsReadable)
{
    FilterWindow filter(host);
    showAsOpened(&filter);
    auto* name = child<QLineEdit>(&filter, "txtSaveName");
    EXPECT_EQ(name->text(), QStringLiteral("Filter"));
    EXPECT_GE(name->width(), textWidth(name, QStringLiteral("Semiconductors")));
}

// A name appearing in the candle scanner moves nothing, and the copy box keeps one
// result a line.
TEST_F(ToolLayout, CandleScannerLayoutHoldsStill)
{
    CandleScanWindow candles(host);
    showAsOpened(&candles);
    auto* label = child<QLabel>(&candles, "lblCandle");
    auto* results = child<QListWidget>(&candles, "List2");
    const QRect before = results->geometry();
    for (const QString& name : candleNames()) {
        label->setText(name);
        QTest::qWait(0);
        candles.layout()->activate();
        EXPECT_EQ(results->geometry(), before) << name.toStdString();
        EXPECT_GE(label->width(), textWidth(label, name)) << name.toStdString();
    }
    EXPECT_EQ(child<QPlainTextEdit>(&candles, "Text2")->lineWrapMode(), QPlainTextEdit::NoWrap);
    auto* text2 = child<QPlainTextEdit>(&candles, "Text2");
    EXPECT_GE(text2->viewport()->width(), textWidth(text2, candleLine("LONGSYMBOL", "umbrella(inverted)")));
}

// The other tool windows open at a size that shows their controls (with TARNBECK_SHOTS,
// to be looked at).
TEST_F(ToolLayout, EveryToolWindowOpensShowingItsControls)
{
    MiningForm5 sentiment(&host, nullptr);
    QTest::mouseClick(child<QPushButton>(&sentiment, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(sentiment.listRun()));
    writeSymbol("MOV", Series().day(50, 50, 50, 50).day(80, 80, 80, 80).flat(3, 100));
    ChartGen moves(&host);
    moves.list1()->addItem("MOV");
    QTest::mouseClick(child<QPushButton>(&moves, "Command2"), Qt::LeftButton);
    ASSERT_TRUE(waitForRun(moves.listRun()));
    ASSERT_GT(child<QListWidget>(&moves, "List5")->count(), 0);
    for (const char* unused : {"txtBarsUnder", "txtHoldDays", "Text2"})
        EXPECT_TRUE(child<QWidget>(&moves, unused)->isHidden()) << unused;
    ScatterChart map;
    GapScanWindow gaps(host);
    for (QWidget* window : {static_cast<QWidget*>(&sentiment), static_cast<QWidget*>(&moves),
                            static_cast<QWidget*>(&map), static_cast<QWidget*>(&gaps)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        showAsOpened(window);
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (!button->isVisible())
                continue;
            EXPECT_GE(button->width(), textWidth(button, button->text())) << button->objectName().toStdString();
        }
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            if (box->isVisible())
                EXPECT_GE(box->width(), textWidth(box, box->text()) + 4) << box->objectName().toStdString();
    }
}

} // namespace
