#pragma once

class QCheckBox;
class QLabel;
class QMdiArea;
class QPushButton;
class QScrollBar;
class PortfolioPanel;
class QuickViewPanel;
class StatusStrip;
class SymbolLists;
class SymbolPicture;
class TickerBox;
class ToolStrip;
struct MainMenus;

// The main window's menus and controls, made by MainMDI and handed to the parts that
// serve its commands (ChartCommands, DataCommands, MainToolHost). The window owns them
// all; the parts only use them.
struct MainControls {
    const MainMenus* menus = nullptr;
    QMdiArea* mdi = nullptr;
    ToolStrip* toolBar = nullptr;
    TickerBox* ticker = nullptr;
    SymbolPicture* symbolPicture = nullptr;
    QScrollBar* maScroll = nullptr;
    QLabel* maLabel = nullptr;
    QCheckBox* autoWrenLines = nullptr;
    QPushButton* wrenLinesButton = nullptr;
    QPushButton* exportButton = nullptr;
    QuickViewPanel* toolBox = nullptr;
    PortfolioPanel* portfolio = nullptr;
    StatusStrip* status = nullptr;
    SymbolLists* lists = nullptr;
};
