// The main window's own commands: the symbol box and the Ticker menu, the View,
// Window, Links and Help menus, going on and off line, new data, and the shut-down.
#include "MainMDI.h"

#include "AboutText.h"
#include "ChartCommands.h"
#include "Dialogs.h"
#include "MainTimers.h"
#include "MdiArrange.h"
#include "MdiWindows.h"
#include "Panels.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "ShellSettings.h"
#include "StatusStrip.h"
#include "SymbolLists.h"
#include "TickerBox.h"
#include "ToolStrip.h"
#include "WebLinks.h"
#include "WebPage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// The pause before each window is closed at shut-down; pending events run meanwhile.
constexpr int kShutDownPauseMs = 200;

// Runs a nested event loop until a single-shot timer quits it, so timers, paints and queued
// signals are still handled during the wait; sleeping the thread would freeze them. The timer's
// context is the loop itself, so the quit goes nowhere once the loop is gone.
void pauseLettingEventsRun(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Needs buildControls and m_timers to exist first, since m_toolBox->updateBox() is called now and
// the lambdas use m_timers later.
void MainMDI::connectCommands()
{
    const MainMenus& m = m_menus;
    connect(m.mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(m.mnuToolBox, &QAction::triggered, this, &MainMDI::setToolBoxVisible);
    connect(m.mnuPortfolio, &QAction::triggered, this, &MainMDI::setPortfolioVisible);
    connect(m.mnuOnline, &QAction::triggered, this, &MainMDI::setOnline);
    // The Debug item only writes the shared setting; nothing here reacts to it.
    connect(m.mnuDebug, &QAction::triggered, this, [](bool on) { shellSettings().debug = on; });
    connect(m.mnuAbout, &QAction::triggered, this,
            [this] { dialogs().message(aboutText(m_status->dataSourceText()), QStringLiteral("About Tarnbeck")); });
    connect(m.mnuUpdateQuote, &QAction::triggered, this, &MainMDI::askUpdateInterval);
    connect(m.mnuTileVertical, &QAction::triggered, this, [this] { tileWindows(true); });
    connect(m.mnuTileHorizontal, &QAction::triggered, this, [this] { tileWindows(false); });
    connect(m.mnuArrangeIcons, &QAction::triggered, this, &MainMDI::arrangeIcons);
    // Each link action captures its own index by value, so it still opens the right page after the
    // loop has ended.
    for (int i = 0; i < kLinkCount; ++i)
        connect(m.mnuLinkActions[i], &QAction::triggered, this, [i] { OpenWebPage(linkPageUrl(i)); });
    connect(m.mnuTarnbeckcom, &QAction::triggered, this, [] { OpenWebPage(homePageUrl()); });
    connect(m.mnuChatRoom, &QAction::triggered, this, [] { OpenWebPage(chatRoomUrl()); });
    connect(m.mnuClub, &QAction::triggered, this, [] { OpenWebPage(clubUrl()); });
    // Ticker menu items 3 to 9 open pages for the menu's title, not the box text. Items 0 to 2 are
    // disabled by prepareTickerMenu, and item 11 is wired to CSV export in connectDataCommands.
    for (int i = 3; i <= 9; ++i)
        connect(m.mnuTickerActions[i], &QAction::triggered, this, [this, i] { openTickerPage(i); });

    connect(m_toolBox, &QuickViewPanel::closeClicked, this, [this] { setToolBoxVisible(false); });
    connect(m_portfolio, &PortfolioPanel::closeClicked, this, [this] { setPortfolioVisible(false); });
    // Clicking the update box goes on line whether it is ticked or unticked; the tick only decides
    // whether automatic updating runs.
    connect(m_toolBox->updateBox(), &QCheckBox::clicked, this, [this](bool checked) {
        setOnline(true);
        m_timers->setAutoUpdate(checked);
    });
    // The same toolbar signal is also connected in connectDataCommands for buttons 2 and 3. Button
    // 0 toggles the panel by the menu's check state, which setToolBoxVisible keeps in step with
    // the panel.
    connect(m_toolBar, &ToolStrip::buttonClicked, this, [this](int button) {
        if (button == 0)
            setToolBoxVisible(!m_menus.mnuToolBox->isChecked());
    });

    connect(m_ticker, &TickerBox::symbolEntered, this, &MainMDI::tickerEntered);
    connect(m_ticker, &TickerBox::rightClicked, this, &MainMDI::tickerRightClicked);
    // The picture follows every keystroke, trimmed and upper-cased: typing " orcl" shows ORCL.
    connect(m_ticker, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_symbolPicture->setSymbol(text.trimmed().toUpper()); });
    // A left click only asks the planner and draws no chart; an empty box sends nothing.
    connect(m_ticker, &TickerBox::leftClicked, this, [this](const QString& symbol) {
        if (!symbol.isEmpty())
            emit updateTickerRequested(symbol);
    });
}

void MainMDI::tickerEntered(const QString& symbol)
{
    // A symbol that could never have a price file (a path, a control character, too
    // long) is refused here, where it enters, with the reason.
    if (!symbol.isEmpty() && !checkSymbol(symbol).isEmpty()) {
        dialogs().message(refusedSymbolMessage(symbol));
        return;
    }
    // An empty symbol still reaches the current chart, but it is not sent to the planner.
    if (ChartTarget* chart = currentChart()) {
        chart->ResetOffset(false);
        chart->DrawChart(symbol);
    }
    if (!symbol.isEmpty())
        emit updateTickerRequested(symbol);
}

void MainMDI::CrMticker() { m_ticker->commitText(); }

void MainMDI::chartSymbol(const QString& symbol)
{
    // The symbol is trimmed so the box holds exactly what is committed.
    m_ticker->setText(symbol.trimmed());
    CrMticker();
}

bool MainMDI::prepareTickerMenu(const QString& text)
{
    const QString symbol = text.trimmed();
    if (symbol.isEmpty() || symbol.compare(QLatin1String("EMPTY"), Qt::CaseInsensitive) == 0) {
        dialogs().beep();
        return false;
    }
    // The title carries the symbol for openTickerPage and the Ticker menu's export, which read it
    // back later. They therefore act on the symbol as it stood when the menu opened.
    m_menus.mnuTicker->setTitle(symbol);
    for (int i = 0; i < 3; ++i)
        m_menus.mnuTickerActions[i]->setEnabled(false);
    return true;
}

void MainMDI::tickerRightClicked(const QPoint& globalPos)
{
    if (prepareTickerMenu(m_ticker->text()))
        execPopup(m_menus.mnuTicker, globalPos);
}

void MainMDI::execPopup(QMenu* menu, const QPoint& globalPos) { menu->exec(globalPos); }

void MainMDI::openTickerPage(int action) { OpenWebPage(tickerPageUrl(action, m_menus.mnuTicker->title())); }

// The current interval fills the prompt. It is also passed to updateIntervalFromAnswer with the
// answer, and whatever that returns becomes the setting.
void MainMDI::askUpdateInterval()
{
    ShellSettings& s = shellSettings();
    const QString answer = dialogs().input(QStringLiteral("Enter the number of seconds to wait between updates"),
                                           QStringLiteral("List Update Interval ( SECONDS )"),
                                           QString::number(s.updateInterval));
    s.updateInterval = updateIntervalFromAnswer(answer, s.updateInterval);
}

// Only visible, non-minimised windows are tiled, in creation order, so the order does not follow
// focus. Three such windows ask tileRects for three rectangles, and window i takes rects[i]. A
// maximised window is restored first so it leaves that state and takes its tile.
void MainMDI::tileWindows(bool sideBySide)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    const QList<QRect> rects = tileRects(m_mdi->viewport()->rect(), int(windows.size()), sideBySide);
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[i]);
    }
}

// Sizes are collected in the same order as the windows, so positions[i] belongs to icons[i].
void MainMDI::arrangeIcons()
{
    QList<QMdiSubWindow*> icons;
    QList<QSize> sizes;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && w->isMinimized()) {
            icons.append(w);
            sizes.append(w->size());
        }
    const QList<QPoint> positions = iconPositions(m_mdi->viewport()->rect(), sizes);
    for (int i = 0; i < icons.size(); ++i)
        icons[i]->move(positions[i]);
}

// The box is unticked and automatic updating stopped before going off line. goneOffLine is emitted
// before the modal message, so the request table is emptied while the user reads it.
void MainMDI::Go_OffLine(const QString& tMsg)
{
    m_toolBox->updateBox()->setChecked(false);
    m_timers->setAutoUpdate(false);
    setOnline(false);
    emit goneOffLine();
    dialogs().message(QStringLiteral("Going off line Server Not Responding\r\nClick Data>On line to go back on line\r\n")
                      + tMsg + QStringLiteral("\r\n"));
}

// The same steps as Go_OffLine, but the reason also stays in the status strip after the dialog is
// closed.
void MainMDI::pauseDownloads(const QString& reason)
{
    m_toolBox->updateBox()->setChecked(false);
    m_timers->setAutoUpdate(false);
    setOnline(false);
    emit goneOffLine();
    m_status->showMessage(QStringLiteral("Downloads paused: ") + reason);
    dialogs().message(QStringLiteral("Downloads paused: the data cannot be stored.\r\n") + reason
                          + QStringLiteral("\r\nClick Data>On line to go on once the cause is fixed."),
                      QStringLiteral("Downloads paused"), MessageIcon::Exclamation);
}

void MainMDI::BroadCastNewData(const QString& tTicker, DataKind tRequestType)
{
    const QString ticker = tTicker.trimmed();
    // Only quote and history data redraw charts. The chart's ticker is compared trimmed but
    // case-sensitively: "ORCL " matches a chart of "ORCL", but "orcl" does not.
    if (tRequestType == DataKind::Quote || tRequestType == DataKind::History) {
        for (QMdiSubWindow* window : m_mdi->subWindowList()) {
            ChartTarget* chart = chartOf(window);
            if (chart && chart->Ticker().trimmed() == ticker)
                chart->DrawChart(ticker);
        }
    }
    // Emitted for every kind, details included, after the charts are redrawn.
    emit newData(ticker, tRequestType);
}

// A close that arrives while shutDown is pumping events is ignored. Once the shut-down is done, a
// close is accepted without running it again. Otherwise shutDown runs to the end before the close
// is accepted.
void MainMDI::closeEvent(QCloseEvent* e)
{
    if (m_shuttingDown && !m_shutDownDone) {
        e->ignore();  // the shut-down already under way finishes the job
        return;
    }
    if (!m_shutDownDone)
        shutDown();
    e->accept();
}

void MainMDI::shutDown()
{
    m_shuttingDown = true;
    // The quote timer and board stop first, so no new quote work starts while the windows close.
    m_timers->quotesTimer()->stop();
    m_lists->stopQuoteBoard();

    // Windows are held in QPointer so that a window deleted during an earlier pause, such as one
    // set to delete on close, reads as null and is skipped.
    QList<QPointer<QWidget>> windows;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder))
        windows.append(w);
    // Visible top-level children of the main window are closed too, not only the document windows.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isWindow() && w->isVisible())
            windows.append(w);
    for (const QPointer<QWidget>& w : windows) {
        // Windows tagged as the toolbox are left open.
        if (!w || w->property(kTagProperty).toString() == QLatin1String(kToolboxTag))
            continue;
        // Events run before each close, so w is checked again afterwards.
        pauseLettingEventsRun(kShutDownPauseMs);
        if (w)
            w->close();
    }
    // A last pause lets the final closes finish before the connections are closed and the quote
    // index is shut.
    pauseLettingEventsRun(kShutDownPauseMs);
    emit closingConnections();
    CloseQuoteIndex();
    m_shutDownDone = true;
    emit shutDownFinished();
}
