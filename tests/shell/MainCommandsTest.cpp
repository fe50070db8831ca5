/*
 * Checks the main window's commands: menu actions, toolbar clicks, the symbol box, the timers and
 * the panels. Each is driven as a user would drive it and checked against dialog records, opened
 * links, the global settings, or a call log shared by the chart windows. Each test gets a fresh
 * TestMainMDI whose first activation runs in SetUp, with scripted dialogs, a settable clock and a
 * URL opener installed, and these are put back afterwards. useFakeCharts installs a factory, so a
 * command that needs a chart when none is open makes a logging one, and m_chartsMade counts those
 * charts. Charts added with addFakeChart directly are not counted.
 */
#include "AppFolders.h"
#include "ChartColours.h"
#include "ColorPick.h"
#include "Clock.h"
#include "DailyBar.h"
#include "PriceFile.h"
#include "QuoteRecord.h"
#include "Dialogs.h"
#include "FakeChart.h"
#include "MainMDI.h"
#include "QuoteIndex.h"
#include "QuoteIndexScope.h"
#include "ScopedGlobals.h"
#include "ShellSettings.h"
#include "StatusStrip.h"
#include "WebPage.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include "QtPrinters.h"

#include <gtest/gtest.h>

// A gtest printer hook, so failed comparisons of ChartSettings show each field by name instead of
// raw bytes.
void PrintTo(const ChartSettings& s, std::ostream* os)
{
    *os << "{type " << qToUnderlying(s.chartType) << ", grid " << s.grid << ", tracking " << s.cursorTracking
        << ", bands " << s.wrenBands << ", ma " << s.maLength << ", period " << qToUnderlying(s.period) << ", log "
        << s.logScale << "}";
}

namespace {

// The main window with its pop-up menus recorded instead of shown.
class TestMainMDI : public MainMDI {
public:
    QStringList popups;

protected:
    // Only records the menu name. No action runs, so menu contents can be checked after the call.
    void execPopup(QMenu* menu, const QPoint&) override { popups << menu->objectName(); }
};

class MainCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are global. They are reset here and in the destructor so tests stay
        // independent.
        shellSettings() = ShellSettings{};
        // Every URL the window opens is recorded, and m_openerWorks decides whether the opener
        // reports success, so a test can make opening fail.
        setUrlOpener([this](const QUrl& url) {
            m_opened << url.toString();
            return m_openerWorks;
        });
        m_window = std::make_unique<TestMainMDI>();
        m_window->resize(900, 600);
        // Done now, before a test registers charts, so showing the window adds nothing.
        m_window->firstActivation();
    }
    ~MainCommands() override
    {
        m_window.reset();
        // Cleared after the window is gone, so the lambda that captures this fixture is never
        // called later.
        setUrlOpener(nullptr);
        shellSettings() = ShellSettings{};
    }

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        T* found = m_window->findChild<T*>(QString::fromLatin1(name));
        // A missing child fails the test with its name, and null is still returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    // The chart settings the Chart menu's checks and the moving-average scroll bar show;
    // the label must agree with the scroll bar.
    ChartSettings shownSettings() const
    {
        // Reads the controls back into one ChartSettings, so a single comparison checks all of
        // them. Each group of exclusive checks must have exactly one item on.
        ChartSettings s;
        s.chartType = action("mnuCandle")->isChecked()      ? ChartType::Candles
                      : action("mnuLineChart")->isChecked() ? ChartType::Line
                                                            : ChartType::Bars;
        EXPECT_EQ(int(action("mnuBarChart")->isChecked()) + action("mnuCandle")->isChecked()
                      + action("mnuLineChart")->isChecked(),
                  1);
        s.grid = action("mnuShowGrid")->isChecked();
        s.cursorTracking = action("mnuCursorTracking")->isChecked();
        s.wrenBands = action("mnuWrenBands")->isChecked();
        s.period = action("mnuWeekly")->isChecked()    ? BarPeriod::Weekly
                   : action("mnuMonthly")->isChecked() ? BarPeriod::Monthly
                                                       : BarPeriod::Daily;
        EXPECT_EQ(int(action("mnuDaily")->isChecked()) + action("mnuWeekly")->isChecked()
                      + action("mnuMonthly")->isChecked(),
                  1);
        s.logScale = action("mnuLogScale")->isChecked();
        // The moving-average length comes from the scroll bar, and the label text must name the
        // same number.
        s.maLength = child<QScrollBar>("HScroll1")->value();
        EXPECT_EQ(child<QLabel>("lblMa")->text(), QString::number(s.maLength) + " day moving average");
        return s;
    }
    void useFakeCharts()
    {
        m_window->setChartFactory([this](QMdiArea* area) {
            ++m_chartsMade;
            // Each chart starts with an empty symbol, so its log lines begin with ':' until a
            // DrawChart sets one.
            return addFakeChart(area, QString(), &m_log);
        });
    }

    ScriptedDialogs m_dialogs;
    SettableClock m_clock;
    // Members are destroyed in reverse order, so these scopes put the globals back before
    // m_dialogs and m_clock are destroyed.
    DialogsScope m_dialogsScope{m_dialogs};
    ClockScope m_clockScope{m_clock};
    std::unique_ptr<TestMainMDI> m_window;
    QStringList m_opened;
    bool m_openerWorks = true;
    QStringList m_log;
    int m_chartsMade = 0;
};

} // namespace

TEST_F(MainCommands, UpdateIntervalAsksAndKeepsTheRule)
{
    struct Row {
        const char* name;
        const char* answer;
        int expected;   // the interval starts at 45 seconds
    };
    const Row rows[] = {
        {"below the least is the least", "1", 3},
        {"an empty answer keeps the interval", "", 45},
        {"halves round to even", "7.5", 8},
        {"taken as given", "120", 120},
        {"not a number is the least", "abc", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set back to 45 on each pass, so every row starts from the same interval.
        shellSettings().updateInterval = 45;
        m_dialogs.clear();
        m_dialogs.queueInput(row.answer);
        action("mnuUpdateQuote")->trigger();
        ASSERT_EQ(m_dialogs.entries().size(), 1);
        const ScriptedDialogs::Entry& box = m_dialogs.entries().first();
        EXPECT_EQ(box.kind, ScriptedDialogs::Kind::Input);
        EXPECT_EQ(box.text, "Enter the number of seconds to wait between updates");
        EXPECT_EQ(box.title, "List Update Interval ( SECONDS )");
        EXPECT_EQ(shellSettings().updateInterval, row.expected);
    }
}

TEST_F(MainCommands, SymbolBoxRightClickBeepsOnNothingAndOffersTheTickerMenu)
{
    struct Row {
        const char* text;
        bool beeps;
        const char* title;
    };
    // Blank text, and "empty" in any case with or without spaces, beeps and shows no menu.
    // Anything else, even EMPTYX, opens the menu titled with the trimmed text.
    const Row rows[] = {
        {"", true, ""}, {"   ", true, ""}, {"EMPTY", true, ""}, {" empty ", true, ""}, {"eMpTy", true, ""},
        {"msft", false, "msft"}, {" IBM ", false, "IBM"}, {"EMPTYX", false, "EMPTYX"},
    };
    auto* ticker = child<QLineEdit>("mTicker");
    auto* menu = child<QMenu>("mnuTicker");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        m_dialogs.clear();
        m_window->popups.clear();
        // Every action is enabled first, so the check below shows that the click itself disabled
        // items 0-2.
        for (QAction* a : menu->actions())
            a->setEnabled(true);
        ticker->setText(row.text);
        QTest::mouseClick(ticker, Qt::RightButton);
        EXPECT_EQ(m_dialogs.beeps(), row.beeps ? 1 : 0);
        if (row.beeps) {
            EXPECT_TRUE(m_window->popups.isEmpty());
            continue;
        }
        EXPECT_EQ(m_window->popups, QStringList{"mnuTicker"});
        EXPECT_EQ(menu->title(), row.title);
        // Reads the first 12 actions, so the menu must have at least that many.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(menu->actions()[i]->isEnabled(), i >= 3) << i;
    }
}

TEST_F(MainCommands, EnterInTheSymbolBoxNormalisesAndChartsTheSymbol)
{
    useFakeCharts();
    QSignalSpy planned(m_window.get(), &MainMDI::updateTickerRequested);
    auto* ticker = child<QLineEdit>("mTicker");
    QSignalSpy returnPressed(ticker, &QLineEdit::returnPressed);
    m_window->show();
    ticker->setFocus();
    ticker->setText("  msft ");
    // Return trims, upper-cases and selects the text, and the key is consumed, so returnPressed
    // never fires.
    QTest::keyClick(ticker, Qt::Key_Return);

    EXPECT_EQ(ticker->text(), "MSFT");
    EXPECT_EQ(ticker->selectedText(), "MSFT");
    EXPECT_EQ(returnPressed.count(), 0) << "the key is consumed";
    // No chart was open, so the factory makes one. It resets the offset and then draws MSFT.
    EXPECT_EQ(m_chartsMade, 1);
    // Only the last two lines are compared. Their prefix is empty because the new chart had no
    // symbol yet.
    EXPECT_EQ(m_log.mid(m_log.size() - 2), QStringList({":ResetOffset(0)", ":DrawChart(MSFT)"}));
    ASSERT_EQ(planned.count(), 1);
    EXPECT_EQ(planned.first().first().toString(), "MSFT");

    // CrMticker acts the same way on the chart that is open now.
    ticker->setText("ibm");
    m_log.clear();
    // Takes the same path as Return, but reuses the chart made above, so the prefix is its old
    // symbol, MSFT.
    m_window->CrMticker();
    EXPECT_EQ(ticker->text(), "IBM");
    EXPECT_EQ(m_chartsMade, 1);
    EXPECT_EQ(m_log, QStringList({"MSFT:ResetOffset(0)", "MSFT:DrawChart(IBM)"}));
}

TEST_F(MainCommands, SymbolThatCannotHaveAPriceFileIsRefusedWithItsReason)
{
    useFakeCharts();
    QSignalSpy planned(m_window.get(), &MainMDI::updateTickerRequested);
    auto* ticker = child<QLineEdit>("mTicker");
    m_window->show();
    // Each of these is refused with a message beginning "No price file for", and none of them
    // makes a chart or asks for an update.
    const char* typed[] = {"../etc", "a/b", "c\\d", "toolongsymbol", "9ABC"};
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        m_dialogs.clear();
        ticker->setText(QString::fromLatin1(text));
        QTest::keyClick(ticker, Qt::Key_Return);
        const auto& entries = m_dialogs.entries();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].kind, ScriptedDialogs::Kind::Message);
        EXPECT_TRUE(entries[0].text.startsWith(QStringLiteral("No price file for \"")));
    }
    EXPECT_EQ(m_chartsMade, 0);
    EXPECT_EQ(planned.count(), 0);
}

TEST_F(MainCommands, FocusInSelectsTheWholeSymbol)
{
    auto* ticker = child<QLineEdit>("mTicker");
    auto* other = child<QPushButton>("cmdWrenLines");
    m_window->show();
    m_window->activateWindow();
    // Focus changes only take effect in an active window, so the test waits for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ticker->setText("MSFT");
    other->setFocus();
    // Deselected, so that only the focus-in can produce the selection checked below.
    ticker->deselect();
    ticker->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ticker->selectedText(), "MSFT");
}

TEST_F(MainCommands, ChartCommandsWithoutAChartModuleDoNothing)
{
    // No chart factory is installed, so these commands find no chart, make none, and show no
    // dialog.
    for (const char* name : {"mnuClearTrendLines", "mnuCandle", "mnuAddStudy", "mnuNewBarChart", "mnuShowGrid"})
        action(name)->trigger();
    child<QPushButton>("cmdWrenLines")->click();
    EXPECT_TRUE(m_window->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(m_dialogs.entries().isEmpty());
}

TEST_F(MainCommands, ChartCommandsReachTheCurrentChart)
{
    useFakeCharts();
    struct Row {
        const char* item;
        const char* call;
    };
    // Each command is a toggle from the current check. The grid check starts on, so mnuShowGrid
    // logs SetGrid(0), while the other checks start off and log 1.
    const Row rows[] = {
        {"mnuClearTrendLines", "ClearTrendLines"}, {"mnuCandle", "SetChartType(1)"},
        {"mnuLineChart", "SetChartType(2)"},       {"mnuBarChart", "SetChartType(0)"},
        {"mnuShowGrid", "SetGrid(0)"},             {"mnuCursorTracking", "SetCursorTracking(1)"},
        {"mnuWrenBands", "SetWrenBands(1)"},       {"mnuAddStudy", "StudyAdd"},
        {"mnuRemoveStudy", "StudyRemove"},         {"mnuWeekly", "SetPeriod(1)"},
        {"mnuMonthly", "SetPeriod(2)"},            {"mnuDaily", "SetPeriod(0)"},
        {"mnuLogScale", "SetLogScale(1)"},         {"mnuChartCopy_1", "CopyChart(400,267)"},
        {"mnuChartCopy_0", "CopyChart(0,0)"},      {"mnuChartCopy_3", "CopyChart(600,400)"},
    };
    m_window->show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        m_log.clear();
        action(row.item)->trigger();
        EXPECT_EQ(m_log, QStringList{QStringLiteral(":") + row.call});
    }
    EXPECT_EQ(m_chartsMade, 1) << "the first command made a chart, the others used it";
}

TEST_F(MainCommands, ActiveChartBecomesCurrentAndIsRestored)
{
    useFakeCharts();
    m_window->show();
    QMdiSubWindow* msft = addFakeChart(m_window->mdiArea(), "MSFT", &m_log);
    QMdiSubWindow* ibm = addFakeChart(m_window->mdiArea(), "IBM", &m_log);
    m_window->mdiArea()->setActiveSubWindow(msft);
    // The chart is minimised and made active again. The command shows it normally before it acts.
    msft->showMinimized();
    m_window->mdiArea()->setActiveSubWindow(msft);
    action("mnuAddStudy")->trigger();
    EXPECT_EQ(m_log, QStringList{"MSFT:StudyAdd"});
    EXPECT_FALSE(msft->isMinimized());

    m_log.clear();
    m_window->mdiArea()->setActiveSubWindow(ibm);
    action("mnuClearTrendLines")->trigger();
    EXPECT_EQ(m_log, QStringList{"IBM:ClearTrendLines"});

    // A child that is no chart leaves the current chart in charge.
    m_log.clear();
    QMdiSubWindow* other = m_window->mdiArea()->addSubWindow(new QWidget);
    other->show();
    m_window->mdiArea()->setActiveSubWindow(other);
    action("mnuAddStudy")->trigger();
    EXPECT_EQ(m_log, QStringList{"IBM:StudyAdd"});

    // Once that chart is closed, a new chart takes the command instead of a stale one.
    ibm->close();
    // Runs the deferred deletion from WA_DeleteOnClose now, so the closed chart is really gone
    // before the next command.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window->mdiArea()->setActiveSubWindow(other);
    m_log.clear();
    action("mnuAddStudy")->trigger();
    EXPECT_EQ(m_chartsMade, 1);
    // The factory made this chart, and its empty symbol gives the bare ':' prefix.
    EXPECT_EQ(m_log, QStringList{":StudyAdd"});
}

TEST_F(MainCommands, ChartMenuChecksAndMovingAverageFollowTheActiveChart)
{
    useFakeCharts();
    m_window->show();
    QMdiArea* mdi = m_window->mdiArea();
    QMdiSubWindow* msft = addFakeChart(mdi, "MSFT", &m_log);
    QMdiSubWindow* ibm = addFakeChart(mdi, "IBM", &m_log);
    mdi->setActiveSubWindow(msft);
    for (const char* item : {"mnuCursorTracking", "mnuCandle", "mnuShowGrid", "mnuWrenBands", "mnuMonthly", "mnuLogScale"})
        action(item)->trigger();
    child<QScrollBar>("HScroll1")->setValue(50);
    // The fields are in the order that PrintTo shows them. grid is false because its check started
    // on and was toggled once.
    const ChartSettings msftSettings{ChartType::Candles, false, true, true, 50, BarPeriod::Monthly, true};
    EXPECT_EQ(shownSettings(), msftSettings);

    // Activating a chart only shows its settings: no chart is told anything.
    m_log.clear();
    mdi->setActiveSubWindow(ibm);
    // IBM was never changed, so the controls show the default settings.
    EXPECT_EQ(shownSettings(), ChartSettings{});
    mdi->setActiveSubWindow(msft);
    EXPECT_EQ(shownSettings(), msftSettings);
    EXPECT_TRUE(m_log.isEmpty()) << m_log.join(u' ').toStdString();

    // Each check is one click away from changing the active chart.
    mdi->setActiveSubWindow(ibm);
    action("mnuCursorTracking")->trigger();
    action("mnuLineChart")->trigger();
    action("mnuLogScale")->trigger();
    EXPECT_EQ(m_log, QStringList({"IBM:SetCursorTracking(1)", "IBM:SetChartType(2)", "IBM:SetLogScale(1)"}));
    mdi->setActiveSubWindow(msft);
    m_log.clear();
    action("mnuCursorTracking")->trigger();
    action("mnuWrenBands")->trigger();
    action("mnuLogScale")->trigger();
    // MSFT had these three on, so each trigger turns them off.
    EXPECT_EQ(m_log, QStringList({"MSFT:SetCursorTracking(0)", "MSFT:SetWrenBands(0)", "MSFT:SetLogScale(0)"}));

    // A window that is no chart leaves the controls as they were.
    QMdiSubWindow* other = mdi->addSubWindow(new QWidget);
    other->show();
    mdi->setActiveSubWindow(other);
    // A non-chart window leaves the controls as MSFT last set them: tracking, bands and log off.
    EXPECT_EQ(shownSettings(), (ChartSettings{ChartType::Candles, false, false, false, 50, BarPeriod::Monthly, false}));
}

TEST_F(MainCommands, WithTheLastChartClosedTheControlsShowANewChartsSettings)
{
    useFakeCharts();
    m_window->show();
    QMdiSubWindow* msft = addFakeChart(m_window->mdiArea(), "MSFT", &m_log);
    m_window->mdiArea()->setActiveSubWindow(msft);
    action("mnuCursorTracking")->trigger();
    action("mnuCandle")->trigger();
    child<QScrollBar>("HScroll1")->setValue(30);
    msft->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With no chart left, the controls fall back to the defaults and the moving average is back
    // from 30.
    EXPECT_EQ(shownSettings(), ChartSettings{});

    // The next command makes a chart and acts on it as the check promised.
    m_log.clear();
    action("mnuCursorTracking")->trigger();
    EXPECT_EQ(m_chartsMade, 1);
    EXPECT_EQ(m_log, QStringList{":SetCursorTracking(1)"});
    EXPECT_TRUE(action("mnuCursorTracking")->isChecked());
}

TEST_F(MainCommands, CopyWithoutAChartSaysSo)
{
    useFakeCharts();
    action("mnuChartCopy_2")->trigger();
    // Copying with no chart only reports it, and the factory is not used.
    EXPECT_EQ(m_dialogs.messages(), QStringList{"no form"});
    EXPECT_EQ(m_chartsMade, 0);
}

TEST_F(MainCommands, ToolbarZoomAndMovingAverageReachTheChart)
{
    useFakeCharts();
    m_window->show();
    addFakeChart(m_window->mdiArea(), "MSFT", &m_log);
    auto* toolbar = child("mToolBar");
    // Toolbar buttons are 24 pixels wide. 4*24+12 = 108 is the centre of the fifth button, and 132
    // is the centre of the sixth.
    QTest::mouseClick(toolbar, Qt::LeftButton, {}, QPoint(4 * 24 + 12, 12));
    QTest::mouseClick(toolbar, Qt::LeftButton, {}, QPoint(5 * 24 + 12, 12));
    child<QScrollBar>("HScroll1")->setValue(50);
    EXPECT_EQ(m_log, QStringList({"MSFT:SpacingSmaller", "MSFT:SpacingBigger", "MSFT:SetMA(50)"}));
    EXPECT_EQ(child<QLabel>("lblMa")->text(), "50 day moving average");
}

TEST_F(MainCommands, WrenLinesDrawsBothLinesAndWaitsBeforeTheNextPress)
{
    useFakeCharts();
    m_window->show();
    addFakeChart(m_window->mdiArea(), "MSFT", &m_log);
    auto* button = child<QPushButton>("cmdWrenLines");
    auto* lineWait = child<QTimer>("LineWait");
    button->click();
    // Trend lines are cleared first, then both automatic lines are drawn with the last argument 1
    // and then 0.
    EXPECT_EQ(m_log, QStringList({"MSFT:ClearTrendLines", "MSFT:DrawAutoLine(120,0,1)",
                                  "MSFT:DrawAutoLine(120,0,0)"}));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(lineWait->isActive());
    m_log.clear();
    button->click();  // a disabled button takes no second press
    EXPECT_TRUE(m_log.isEmpty());
    // Emits the timer's timeout at once instead of waiting out its interval.
    QMetaObject::invokeMethod(lineWait, "timeout");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(lineWait->isActive());
}

TEST_F(MainCommands, UpdateBoxPutsTheDownloaderOnLine)
{
    auto* check1 = child<QCheckBox>("Check1");
    auto* updateTimer = child<QTimer>("UpdateTimer");
    // The first click turns on the setting, the menu check and a 300 ms update timer. The second
    // click only stops the timer.
    check1->click();
    EXPECT_TRUE(action("mnuOnline")->isChecked());
    EXPECT_TRUE(shellSettings().online);
    EXPECT_TRUE(updateTimer->isActive());
    EXPECT_EQ(updateTimer->interval(), 300);
    check1->click();
    EXPECT_FALSE(updateTimer->isActive());
    EXPECT_TRUE(action("mnuOnline")->isChecked());
}

TEST_F(MainCommands, GoingOffLineClearsEveryOnLineMarkAndSaysWhy)
{
    QSignalSpy offLine(m_window.get(), &MainMDI::goneOffLine);
    child<QCheckBox>("Check1")->click();
    // The reason is added as its own line after the fixed two-line message.
    m_window->Go_OffLine("Cant open socket waited 3 seconds on Server - 10.0.0.1");

    EXPECT_FALSE(child<QCheckBox>("Check1")->isChecked());
    EXPECT_FALSE(action("mnuOnline")->isChecked());
    EXPECT_FALSE(shellSettings().online);
    EXPECT_FALSE(child<QTimer>("UpdateTimer")->isActive());
    EXPECT_EQ(offLine.count(), 1);
    EXPECT_EQ(m_dialogs.messages(),
              QStringList{"Going off line Server Not Responding\r\nClick Data>On line to go back on line\r\n"
                          "Cant open socket waited 3 seconds on Server - 10.0.0.1\r\n"});

    // The menu item alone turns the setting back on.
    action("mnuOnline")->trigger();
    EXPECT_TRUE(shellSettings().online);
}

TEST_F(MainCommands, DebugAndDaylightChecksToggle)
{
    action("mnuDebug")->trigger();
    EXPECT_TRUE(shellSettings().debug);
    EXPECT_TRUE(action("mnuDebug")->isChecked());
    action("mnuDebug")->trigger();
    EXPECT_FALSE(shellSettings().debug);

    // 15:00 UTC shows as 10:00 AM with the daylight check off, and as 11:00 AM with it on.
    m_clock.setUtc(QDateTime(QDate(2004, 3, 15), QTime(15, 0, 0), Qt::UTC));
    auto* daylight = action("mnuNYCsavings");
    daylight->setChecked(false);
    m_window->showNewYorkTime();
    auto* strip = child<StatusStrip>("mStatusBox");
    EXPECT_EQ(strip->clockText(), "  New York Time 10:00:00 AM      ");
    daylight->trigger();
    EXPECT_TRUE(daylight->isChecked());
    m_window->showNewYorkTime();
    EXPECT_EQ(strip->clockText(), "  New York Time 11:00:00 AM      ");
}

TEST_F(MainCommands, WebPagesOpenAndAFailureIsReported)
{
    // Links go through the installed opener, and a successful open shows no dialog.
    action("mnuLinkActions_5")->trigger();
    action("mnuTarnbeckcom")->trigger();
    ASSERT_EQ(m_opened.size(), 2);
    EXPECT_EQ(m_opened[0], "https://finance.example.com/lookup");
    EXPECT_EQ(m_opened[1], "https://www.tarnbeck.example/");
    EXPECT_TRUE(m_dialogs.entries().isEmpty());

    // The leading space is trimmed, and the news link is built from the symbol.
    ASSERT_TRUE(m_window->prepareTickerMenu(" MSFT"));
    action("mnuTickerActions_3")->trigger();
    EXPECT_EQ(m_opened.last(), "https://finance.example.com/n/M/MSFT.html");

    // The opener now reports failure, which gives exactly one exclamation message with a fixed
    // text and title.
    m_openerWorks = false;
    action("mnuClub")->trigger();
    ASSERT_EQ(m_dialogs.entries().size(), 1);
    const ScriptedDialogs::Entry& e = m_dialogs.entries().first();
    EXPECT_EQ(e.text, "Web Page not Opened");
    EXPECT_EQ(e.title, "URL Failed");
    EXPECT_EQ(e.icon, MessageIcon::Exclamation);
}

TEST_F(MainCommands, BroadcastRedrawsEveryChartOfTheSymbol)
{
    m_window->show();
    addFakeChart(m_window->mdiArea(), "MSFT", &m_log);
    addFakeChart(m_window->mdiArea(), "IBM", &m_log);
    // Two charts show MSFT and one shows IBM, so a broadcast for MSFT should reach two charts.
    addFakeChart(m_window->mdiArea(), "MSFT", &m_log);
    QSignalSpy newData(m_window.get(), &MainMDI::newData);
    struct Row {
        DataKind type;
        QStringList expected;
    };
    // Quote and History redraw both MSFT charts, and Details redraws none. For every kind, newData
    // is still emitted once with the trimmed symbol.
    const Row rows[] = {
        {DataKind::Quote, {"MSFT:DrawChart(MSFT)", "MSFT:DrawChart(MSFT)"}},
        {DataKind::History, {"MSFT:DrawChart(MSFT)", "MSFT:DrawChart(MSFT)"}},
        {DataKind::Details, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(qToUnderlying(row.type));
        m_log.clear();
        newData.clear();
        m_window->BroadCastNewData(" MSFT ", row.type);
        EXPECT_EQ(m_log, row.expected);
        ASSERT_EQ(newData.count(), 1);
        EXPECT_EQ(newData.first().at(0).toString(), "MSFT");
        EXPECT_EQ(newData.first().at(1).value<DataKind>(), row.type);
    }
}

TEST_F(MainCommands, ToolBoxAndPortfolioPanelsToggle)
{
    m_window->show();
    auto* toolBox = child("tbToolBox");
    auto* portfolio = child("picPortFolio");
    EXPECT_FALSE(portfolio->isVisible());
    action("mnuPortfolio")->trigger();
    EXPECT_TRUE(portfolio->isVisible());
    child<QToolButton>("pfClosebtn")->click();
    EXPECT_FALSE(portfolio->isVisible());
    EXPECT_FALSE(action("mnuPortfolio")->isChecked());

    const bool shown = toolBox->isVisible();
    // The first toolbar button toggles the tool box and its menu check together.
    QTest::mouseClick(child("mToolBar"), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(toolBox->isVisible(), !shown);
    EXPECT_EQ(action("mnuToolBox")->isChecked(), !shown);
    action("mnuToolBox")->trigger();
    EXPECT_EQ(toolBox->isVisible(), shown);

    // The panel's own close button, from the panel shown.
    if (!toolBox->isVisible())
        action("mnuToolBox")->trigger();
    ASSERT_TRUE(toolBox->isVisible());
    ASSERT_TRUE(action("mnuToolBox")->isChecked());
    // The panel's own close button hides it and clears the menu check.
    child<QToolButton>("tbClosebtn")->click();
    EXPECT_FALSE(toolBox->isVisible());
    EXPECT_FALSE(action("mnuToolBox")->isChecked());
}

TEST_F(MainCommands, TileVerticalPutsChildrenSideBySide)
{
    m_window->show();
    QList<QMdiSubWindow*> windows;
    for (int i = 0; i < 3; ++i) {
        windows << m_window->mdiArea()->addSubWindow(new QWidget);
        windows.last()->show();
    }
    // Each child spans the full height and starts one pixel after the previous one ends, so the
    // three widths add up to the viewport width.
    action("mnuTileVertical")->trigger();
    const QRect area = m_window->mdiArea()->viewport()->rect();
    int left = 0;
    for (QMdiSubWindow* w : windows) {
        EXPECT_EQ(w->geometry().left(), left);
        EXPECT_EQ(w->geometry().height(), area.height());
        left = w->geometry().right() + 1;
    }
    EXPECT_EQ(left, area.width());

    action("mnuTileHorizontal")->trigger();
    for (QMdiSubWindow* w : windows)
        EXPECT_EQ(w->geometry().width(), area.width());
}

TEST_F(MainCommands, ShutDownClosesWindowsConnectionsAndTheIndex)
{
    QTemporaryDir dir;
    // Opens the index on a temporary file. The global quoteIndex() must report it open until
    // shutdown closes it.
    QuoteIndexScope index(dir.filePath("Index4.dat"));
    ASSERT_TRUE(index.isOpen());
    ASSERT_TRUE(quoteIndex().isOpen());
    m_window->show();
    QPointer<QMdiSubWindow> chart = addFakeChart(m_window->mdiArea(), "MSFT", &m_log);
    QPointer<QMdiSubWindow> toolbox = m_window->mdiArea()->addSubWindow(new QWidget);
    // A subwindow tagged as a tool box is left open by shutdown.
    toolbox->setProperty(kTagProperty, QString::fromLatin1(kToolboxTag));
    toolbox->show();
    QSignalSpy connections(m_window.get(), &MainMDI::closingConnections);
    QSignalSpy finished(m_window.get(), &MainMDI::shutDownFinished);
    child<QTimer>("QuotesTimer")->start();

    action("mnuExit")->trigger();

    EXPECT_FALSE(child<QTimer>("QuotesTimer")->isActive());
    // The chart may already be deleted or only hidden, and either counts as closed.
    EXPECT_TRUE(chart.isNull() || chart->isHidden());
    ASSERT_FALSE(toolbox.isNull());
    EXPECT_FALSE(toolbox->isHidden()) << "a tool-box window is left open";
    EXPECT_EQ(connections.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(quoteIndex().isOpen());
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(MainCommands, DeleteDataRemovesThePriceFileAndForgetsTheHistory)
{
    QTemporaryDir dir;
    // The application folders point into the temporary folder, so price files and the index are
    // written there.
    FoldersScope folders(foldersUnder(dir.path()));
    ASSERT_TRUE(QDir().mkpath(appFolders().data));
    QuoteIndexScope index(appFolders().data + QStringLiteral("Index4.dat"));
    ASSERT_TRUE(index.isOpen());
    const DailyBar bar{20040315, 10.f, 11.f, 9.f, 10.5f, 1000.f, BarStatus::Final};
    ASSERT_TRUE(StoreHistory(QStringLiteral("MSFT"), {bar}));
    QuoteRecord summary;
    EmptyQuote(summary);
    summary.Ticker = QStringLiteral("MSFT");
    summary.HistoryCount = 1;
    // The summary records one history bar, which the delete must set back to 0.
    ASSERT_TRUE(StoreQuote(summary, DataKind::History));
    const QString file = PriceFileName(QStringLiteral("MSFT"));
    ASSERT_TRUE(QFile::exists(file));
    QSignalSpy newData(m_window.get(), &MainMDI::newData);

    // A padded lower-case symbol, which the command trims and upper-cases before it deletes.
    child<QLineEdit>("mTicker")->setText(QStringLiteral(" msft "));
    action("mnuDeleteData")->trigger();

    EXPECT_FALSE(QFile::exists(file));
    QString ticker = QStringLiteral("MSFT");
    EXPECT_EQ(ReadQuote(FindQuote(ticker)).HistoryCount, 0);
    ASSERT_EQ(newData.count(), 1);
    EXPECT_EQ(newData.front().at(0).toString(), QStringLiteral("MSFT"));
}

TEST_F(MainCommands, ChartsGetTheMainWindowAsHostForTheChartMenu)
{
    useFakeCharts();
    m_window->show();
    action("mnuAddStudy")->trigger();
    ASSERT_EQ(m_chartsMade, 1);
    auto* chart = dynamic_cast<FakeChart*>(m_window->mdiArea()->subWindowList().front()->widget());
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->host(), nullptr);
    // The host installed by the main window pops up the chart menu.
    chart->host()->popupChartMenu(QPoint(10, 10));
    EXPECT_EQ(m_window->popups, QStringList{"mnuChart"});
}

TEST_F(MainCommands, ColourChangesRedrawEveryChartAndCancelPutsTheColourBack)
{
    const ChartColours saved = chartColours();
    // Puts the global colours back on every exit from the test, including an early return from a
    // failed assertion.
    struct Restore {
        ChartColours colours;
        ~Restore() { chartColours() = colours; }
    } restore{saved};
    m_window->show();
    addFakeChart(m_window->mdiArea(), QStringLiteral("AAA"), &m_log);
    addFakeChart(m_window->mdiArea(), QStringLiteral("BBB"), &m_log);
    action("mnuChartColors")->trigger();
    auto* pick = m_window->findChild<ColorPick*>(QStringLiteral("frmColorPick"));
    ASSERT_NE(pick, nullptr);
    EXPECT_TRUE(pick->isVisible());
    m_log.clear();
    // Moving this scroll bar to 0 changes the background colour at once and redraws each chart
    // once.
    pick->sbRGB(1)->setValue(0);
    EXPECT_EQ(chartColours().chartBackColour, rgbValue(0x20, 0, 0x80));
    // Sorted, since the order in which charts redraw is not fixed.
    m_log.sort();
    EXPECT_EQ(m_log, (QStringList{"AAA:ChartRedraw", "BBB:ChartRedraw"}));
    m_log.clear();
    // Cancel puts the saved colour back, redraws every chart again and hides the picker.
    pick->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    EXPECT_EQ(chartColours().chartBackColour, saved.chartBackColour);
    m_log.sort();
    EXPECT_EQ(m_log, (QStringList{"AAA:ChartRedraw", "BBB:ChartRedraw"}));
    EXPECT_FALSE(pick->isVisible());
}
