/*
 * Builds the main window and ties its parts together. The constructor makes the menus, the top row
 * of controls, the hidden side panels, the multiple-document area and the status strip. It then
 * makes the timers and wires the commands and lists. Last, it hands a MainControls bundle of those
 * pointers to ChartCommands, DataCommands and MainToolHost. The order matters: the wiring needs
 * both the controls and the timers, and the bundle needs the lists made by connectLists. The first
 * activation, or the first showing if no activation comes, puts the window on line, fills the
 * lists and shows the QuickView panel. The layout is redone on resize, on a change of window state
 * and on the timers' layout tick.
 */
#include "MainMDI.h"

#include "ChartCommands.h"
#include "DataCommands.h"
#include "Dates.h"
#include "MainControls.h"
#include "MainTimers.h"
#include "MainToolHost.h"
#include "MdiWindows.h"
#include "NewYorkClock.h"
#include "Panels.h"
#include "ShellSettings.h"
#include "StatusStrip.h"
#include "SymbolLists.h"
#include "TickerBox.h"
#include "ToolStrip.h"
#include "UiFont.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The moving average scroll's first value, within its 1 to 250 range.
constexpr int kFirstMovingAverage = 21;

} // namespace

MainMDI::MainMDI(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainMDI"));
    setWindowTitle(QStringLiteral("Tarnbeck"));
    setFont(chartFont());
    resize(1000, 700);

    m_menus.build(menuBar(), this);
    buildControls();
    m_timers = new MainTimers(this);
    connect(m_timers, &MainTimers::layoutTick, this, &MainMDI::layoutWindow);
    connect(m_timers, &MainTimers::clockTick, this, &MainMDI::showNewYorkTime);
    connect(m_timers, &MainTimers::downloaderTick, this, &MainMDI::downloaderTick);
    connect(m_timers, &MainTimers::updateTick, this, &MainMDI::updateTick);
    connectCommands();
    connectLists();

    MainControls controls;
    controls.menus = &m_menus;
    controls.mdi = m_mdi;
    controls.toolBar = m_toolBar;
    controls.ticker = m_ticker;
    controls.symbolPicture = m_symbolPicture;
    controls.maScroll = m_maScroll;
    controls.maLabel = m_maLabel;
    controls.autoWrenLines = m_autoWrenLines;
    controls.wrenLinesButton = m_wrenLinesButton;
    controls.exportButton = m_exportButton;
    controls.toolBox = m_toolBox;
    controls.portfolio = m_portfolio;
    controls.status = m_status;
    controls.lists = m_lists;
    m_charts = new ChartCommands(*this, controls, *m_timers);
    m_data = new DataCommands(*this, controls);
    m_tools = new MainToolHost(*this, controls);
    // Parented to the window, which owns it; no pointer is kept.
    new WindowList(m_menus.mnuWindow, m_mdi, this);

    // One status box is made for each connection counted in the settings.
    m_status->createConnectionBoxes(shellSettings().connectionCount);
    // The daylight-saving item is set from today's date before the clock is first shown, so the
    // strip shows the time at once rather than on the first tick.
    m_menus.mnuNYCsavings->setChecked(IsDaylightSavings(Today()));
    showNewYorkTime();
    m_ticker->setFocus();
}

MainMDI::~MainMDI() = default;

void MainMDI::buildControls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainArea"));

    auto* topBar = new QWidget(central);
    topBar->setObjectName(QStringLiteral("topBar"));
    m_toolBar = new ToolStrip(topBar);
    m_ticker = new TickerBox(topBar);
    m_ticker->setFixedWidth(90);
    m_symbolPicture = new SymbolPicture(topBar);
    m_maScroll = new QScrollBar(Qt::Horizontal, topBar);
    m_maScroll->setObjectName(QStringLiteral("HScroll1"));
    m_maScroll->setRange(1, 250);
    m_maScroll->setFixedWidth(140);
    m_maLabel = new QLabel(topBar);
    m_maLabel->setObjectName(QStringLiteral("lblMa"));
    m_maLabel->setMinimumWidth(150);
    m_autoWrenLines = new QCheckBox(QStringLiteral("On"), topBar);
    m_autoWrenLines->setObjectName(QStringLiteral("chkWrenLines"));
    m_wrenLinesButton = new QPushButton(QStringLiteral("WrenLines"), topBar);
    m_wrenLinesButton->setObjectName(QStringLiteral("cmdWrenLines"));
    m_exportButton = new QPushButton(QStringLiteral("CSV"), topBar);
    m_exportButton->setObjectName(QStringLiteral("Command2"));
    m_exportButton->setToolTip(QStringLiteral("Export CSV"));

    auto* topRow = new QHBoxLayout(topBar);
    topRow->setContentsMargins(2, 2, 2, 2);
    topRow->setSpacing(6);
    topRow->addWidget(m_toolBar);
    topRow->addWidget(m_ticker);
    topRow->addWidget(m_symbolPicture);
    topRow->addWidget(m_maScroll);
    topRow->addWidget(m_maLabel);
    topRow->addWidget(m_autoWrenLines);
    topRow->addWidget(m_wrenLinesButton);
    topRow->addWidget(m_exportButton);
    topRow->addStretch(1);

    // Both panels start hidden; the document area gets stretch 1, so it takes the width the panels
    // leave.
    m_toolBox = new QuickViewPanel(central);
    m_toolBox->hide();
    m_portfolio = new PortfolioPanel(central);
    m_portfolio->hide();
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(QColor(0x80, 0x80, 0x80));

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(2);
    middle->addWidget(m_toolBox);
    middle->addWidget(m_portfolio, 0, Qt::AlignTop);
    middle->addWidget(m_mdi, 1);

    m_status = new StatusStrip(central);

    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(topBar);
    column->addLayout(middle, 1);
    column->addWidget(m_status);
    setCentralWidget(central);
}

void MainMDI::setChartFactory(ChartFactory factory) { m_charts->setChartFactory(std::move(factory)); }

ChartTarget* MainMDI::currentChart() { return m_charts->currentChart(); }

void MainMDI::redrawCharts() { m_charts->redrawCharts(); }

void MainMDI::layoutWindow()
{
    if (QWidget* central = centralWidget()) {
        // The portfolio is capped at 80% of the central height, for example 600 gives 480; max
        // keeps the cap from going below zero.
        m_portfolio->setMaximumHeight(std::max(0, static_cast<int>(central->height() * 0.8)));
        // activate applies the layout now instead of on the next pass.
        if (central->layout())
            central->layout()->activate();
    }
    m_status->setWindowMaximized(isMaximized());
}

void MainMDI::firstActivation()
{
    // The flag makes every call after the first do nothing, whether it came from activation or
    // from the queued show.
    if (m_activated)
        return;
    m_activated = true;
    setOnline(true);
    m_lists->fillAtStart();
    setToolBoxVisible(true);
    layoutWindow();
    m_maScroll->setValue(kFirstMovingAverage);
}

void MainMDI::showNewYorkTime()
{
    m_status->setClockText(newYorkClockText(m_menus.mnuNYCsavings->isChecked()));
}

void MainMDI::setToolBoxVisible(bool visible)
{
    m_toolBox->setVisible(visible);
    m_menus.mnuToolBox->setChecked(visible);
    if (visible)
        m_timers->startDeferredLayout();
}

void MainMDI::setPortfolioVisible(bool visible)
{
    m_portfolio->setVisible(visible);
    m_menus.mnuPortfolio->setChecked(visible);
    layoutWindow();
}

void MainMDI::setOnline(bool online)
{
    shellSettings().online = online;
    m_menus.mnuOnline->setChecked(online);
}

bool MainMDI::event(QEvent* e)
{
    // The base class handles the activation before the first-activation work runs.
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        const bool handled = QMainWindow::event(e);
        firstActivation();
        return handled;
    }
    if (e->type() == QEvent::Show && !m_activated) {
        // Without a window manager the window may never be activated; the first
        // showing then stands in for the first activation, once events have settled.
        QTimer::singleShot(0, this, &MainMDI::firstActivation);
    }
    return QMainWindow::event(e);
}

void MainMDI::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    layoutWindow();
}

void MainMDI::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange) {
        m_status->setWindowMaximized(isMaximized());
        // The layout is deferred because the new geometry may not have settled when the state
        // changes.
        m_timers->startDeferredLayout();
    }
    QMainWindow::changeEvent(e);
}
