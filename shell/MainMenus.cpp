/*
 * Builds the main window's menu bar and its two pop-up menus, and stores a pointer to each menu
 * and item in the MainMenus members so other code can connect to them. Small helpers in the
 * anonymous namespace make each menu or item, set its objectName and make it checkable when asked.
 * Captions for the indexed item arrays come from fixed tables whose order matches the array index.
 * The copy-size tables serve both the Copy submenu's captions and copyWidth/copyHeight, so the two
 * must stay in the same order.
 */
#include "MainMenus.h"

#include "WebLinks.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace {

// Pixel size for one Copy submenu item; entry i of kCopySizes pairs with caption i of
// kCopyCaptions.
struct CopySize {
    int width;
    int height;
};
// Index 0 is 0 by 0 and belongs to the plain "Copy to clipboard" item; indices 1 to 3 hold the
// sizes their captions name, e.g. index 2 is 500 by 333.
constexpr CopySize kCopySizes[4] = {{0, 0}, {400, 267}, {500, 333}, {600, 400}};
const char* const kCopyCaptions[4] = {"Copy to clipboard", "400x267", "500x333", "600x400"};

// Eight captions, one per mnuLinkActions entry, in index order.
const char* const kLinkCaptions[8] = {"Datek Login",   "CME Prices",    "World Markets", "US Stock Leaders",
                                      "Island Leaders", "Symbol Lookup", "Shares Short",  "Earnings Today"};

// Twelve captions, one per mnuTickerActions entry; reordering them changes which action each index
// refers to.
const char* const kTickerCaptions[12] = {"&Insert",  "&Delete",  "Rename", "News",
                                         "Upgrades", "Profile",  "Insider", "Messages",
                                         "Island",   "Intraday (delayed)", "Delete Data", "Export  CSV"};

// The new menu has `owner` as its QObject parent, so it lives as long as `owner` and not only as
// long as the bar.
QMenu* addMenu(QMenuBar* bar, const char* name, const char* caption, QWidget* owner)
{
    auto* menu = new QMenu(QString::fromLatin1(caption), owner);
    menu->setObjectName(QString::fromLatin1(name));
    bar->addMenu(menu);
    return menu;
}

QMenu* addSubMenu(QMenu* parent, const char* name, const char* caption)
{
    // QMenu::addMenu creates the submenu as a child of `parent`, so it is deleted with it.
    QMenu* menu = parent->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* addItem(QMenu* menu, const QString& name, const QString& caption, bool checkable = false)
{
    // QMenu::addAction creates the action as a child of `menu`.
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(checkable);
    return action;
}

// Converts from Latin-1, so captions with characters outside that range must use the QString
// overload instead, as the items ending in an ellipsis do.
QAction* addItem(QMenu* menu, const char* name, const char* caption, bool checkable = false)
{
    return addItem(menu, QString::fromLatin1(name), QString::fromLatin1(caption), checkable);
}

// Builds names such as "mnuChartCopy_2" for index 2 of an item array.
QString arrayName(const char* name, int i) { return QString::fromLatin1(name) + u'_' + QString::number(i); }

} // namespace

// Indices outside 0..3 give 0, the same as item 0, e.g. copyWidth(1) is 400 and copyWidth(4) is 0.
int MainMenus::copyWidth(int i) { return i >= 0 && i < 4 ? kCopySizes[i].width : 0; }
int MainMenus::copyHeight(int i) { return i >= 0 && i < 4 ? kCopySizes[i].height : 0; }

// Each call adds a fresh set of menus to `bar` and repoints every member, so it is meant to run
// once per main window.
void MainMenus::build(QMenuBar* bar, QWidget* owner)
{
    mnuFile = addMenu(bar, "mnuFile", "&File ", owner);
    mnuExportCsv = addItem(mnuFile, "mnuExportCsv", "Export CSV");
    // QStringLiteral keeps the non-Latin-1 ellipsis that the const char* overload would not
    // convert correctly.
    mnuImportCsv = addItem(mnuFile, QStringLiteral("mnuImportCsv"), QStringLiteral("Import CSV\u2026"));
    mnuNew = addSubMenu(mnuFile, "mnuNew", "New");
    mnuNewBarChart = addItem(mnuNew, "mnuNewBarChart", "Bar Chart");
    mnuNewDetails = addItem(mnuNew, "mnuNewDetails", "New Info Grid");
    mnuNewGrid = addItem(mnuNew, "mnuNewGrid", "Data Grid");
    mnuExit = addItem(mnuFile, "mnuExit", "Exit");

    mnuChart = addMenu(bar, "mnuChart", "&Chart ", owner);
    mnuClearTrendLines = addItem(mnuChart, "mnuClearTrendLines", "Clear trendLines");
    mnuCursorTracking = addItem(mnuChart, "mnuCursorTracking", "Cursor Tracking", true);
    mnuShowGrid = addItem(mnuChart, "mnuShowGrid", "Show Grid", true);
    mnuShowGrid->setChecked(true);  // a new chart shows its grid
    mnuWrenBands = addItem(mnuChart, "mnuWrenBands", "WrenBands", true);
    mnuChartType = addSubMenu(mnuChart, "mnuChartType", "ChartType");
    mnuBarChart = addItem(mnuChartType, "mnuBarChart", "Bar Chart", true);
    mnuCandle = addItem(mnuChartType, "mnuCandle", "Candles", true);
    mnuLineChart = addItem(mnuChartType, "mnuLineChart", "Line Chart", true);
    // The group is parented to `owner`, not to a menu; being exclusive, checking one of the three
    // chart types unchecks the other two.
    auto* chartTypes = new QActionGroup(owner);
    chartTypes->setExclusive(true);
    for (QAction* a : {mnuBarChart, mnuCandle, mnuLineChart})
        chartTypes->addAction(a);
    // Checked after joining the group, so exactly one chart type is checked from the start.
    mnuBarChart->setChecked(true);  // a new chart draws bars
    mnuDaily = addItem(mnuChart, "mnuDaily", "Daily", true);
    mnuWeekly = addItem(mnuChart, "mnuWeekly", "Weekly", true);
    mnuMonthly = addItem(mnuChart, "mnuMonthly", "Monthly", true);
    // A second exclusive group, separate from the chart types, so one period and one chart type
    // can be checked at the same time.
    auto* periods = new QActionGroup(owner);
    periods->setExclusive(true);
    for (QAction* a : {mnuDaily, mnuWeekly, mnuMonthly})
        periods->addAction(a);
    mnuDaily->setChecked(true);  // a new chart draws daily bars
    mnuLogScale = addItem(mnuChart, "mnuLogScale", "Log Scale", true);
    mnuCopy = addSubMenu(mnuChart, "mnuCopy", "Copy");
    // Builds mnuChartCopy_0..mnuChartCopy_3 whose captions line up with kCopySizes, so the item at
    // index i copies at copyWidth(i) by copyHeight(i).
    for (int i = 0; i < 4; ++i)
        mnuChartCopy[i] = addItem(mnuCopy, arrayName("mnuChartCopy", i), QString::fromLatin1(kCopyCaptions[i]));
    mnuAddStudy = addItem(mnuChart, "mnuAddStudy", "Add Study");
    mnuRemoveStudy = addItem(mnuChart, "mnuRemoveStudy", "Remove Study");
    mnuChartColors = addItem(mnuChart, "mnuChartColors", "Colors");

    mnuView = addMenu(bar, "mnuView", "&View ", owner);
    mnuToolBox = addItem(mnuView, "mnuToolBox", "ToolBox", true);
    mnuCandleScan = addItem(mnuView, "mnuCandleScan", "Candle Scanner");
    mnuGapScan = addItem(mnuView, "mnuGapScan", "Gap Scanner");
    mnuPortfolio = addItem(mnuView, "mnuPortfolio", "Portfolio", true);

    mnuData = addMenu(bar, "mnuData", "&Data ", owner);
    mnuDeleteData = addItem(mnuData, "mnuDeleteData", "Delete Data for curent symbol");
    mnuFilterSymbols = addItem(mnuData, "mnuFilterSymbols", "Filter Symbols");
    mnuBackTester = addItem(mnuData, "mnuBackTester", "BackTester");
    mnuBackTester5 = addItem(mnuData, "mnuBackTester5", "BackTester5");
    mnuOnline = addItem(mnuData, "mnuOnline", "On line", true);
    mnuUpdateQuote = addItem(mnuData, "mnuUpdateQuote", "Update Interval");
    mnuChartGen = addItem(mnuData, "mnuChartGen", "Chart Generator");
    mnuNYCsavings = addItem(mnuData, "mnuNYCsavings", "New York Daylight Savings", true);
    mnuDataSource = addItem(mnuData, QStringLiteral("mnuDataSource"), QStringLiteral("Data Source\u2026"));

    mnuLinks = addMenu(bar, "mnuLinks", "&Links ", owner);
    for (int i = 0; i < 8; ++i)
        mnuLinkActions[i] = addItem(mnuLinks, arrayName("mnuLinkActions", i), QString::fromLatin1(kLinkCaptions[i]));

    mnuWindow = addMenu(bar, "mnuWindow", "&Window ", owner);
    mnuTileVertical = addItem(mnuWindow, "mnuTileVertical", "Tile Vertical");
    mnuTileHorizontal = addItem(mnuWindow, "mnuTileHorizontal", "Tile Horizontal");
    mnuArrangeIcons = addItem(mnuWindow, "mnuArrangeIcons", "Arrange Icons");

    mnuHelp = addMenu(bar, "mnuHelp", "&Help ", owner);
    // The caption comes from kHomePageCaption in WebLinks.h.
    mnuTarnbeckcom = addItem(mnuHelp, "mnuTarnbeckcom", kHomePageCaption);
    mnuChatRoom = addItem(mnuHelp, "mnuChatRoom", "Visit the ChatRoom");
    mnuClub = addItem(mnuHelp, "mnuClub", "Visit the Tarnbeck Club");
    mnuDebug = addItem(mnuHelp, "mnuDebug", "Debug Message's", true);
    mnuWinsock = addItem(mnuHelp, "mnuWinsock", "WinSock Version");
    mnuAbout = addItem(mnuHelp, "mnuAbout", "About");

    // Not added to the bar: this menu and mnuSector are only owned by `owner` and must be popped
    // up by whoever handles them.
    mnuTicker = new QMenu(QStringLiteral("Ticker Menu"), owner);
    mnuTicker->setObjectName(QStringLiteral("mnuTicker"));
    for (int i = 0; i < 12; ++i)
        mnuTickerActions[i] =
            addItem(mnuTicker, arrayName("mnuTickerActions", i), QString::fromLatin1(kTickerCaptions[i]));

    // Made without a title, since it only appears as a pop-up.
    mnuSector = new QMenu(owner);
    mnuSector->setObjectName(QStringLiteral("mnuSector"));
    mnuSectorInsert = addItem(mnuSector, "mnuSectorInsert", "&Add");
    mnuSectorDelete = addItem(mnuSector, "mnuSectorDelete", "&Delete");
    mnuSectorRename = addItem(mnuSector, "mnuSectorRename", "Rename");
    mnuScanCandles = addItem(mnuSector, "mnuScanCandles", "Scan Candles");
    mnuScanGaps = addItem(mnuSector, "mnuScanGaps", "Scan for Gaps");
}
