#pragma once

#include "ToolHost.h"

#include <QObject>
#include <QPointer>

class ChartGen;
class MainMDI;
class MiningForm;
class MiningForm5;
class QPushButton;
class ScatterChart;
class SymbolLists;
struct MainControls;
struct MainMenus;

// The main window's analysis tool windows: the menus and sector grid entries that
// open them (the candle and gap scans, the symbol filter, the back testers, the
// density map and the move finder), and what those windows ask of the main window
// (ToolHost). One window of each kind, made on first use and shown again afterwards;
// the tools never see the main window itself.
class MainToolHost final : public QObject, public ToolHost {
    Q_OBJECT
public:
    MainToolHost(MainMDI& main, const MainControls& controls);

    // ToolHost
    void chartSymbol(const QString& symbol) override;
    void saveToolList(const QStringList& symbols, const QString& name) override;
    void reloadSectors() override;
    bool pressWrenLines() override;

private:
    void connectTools();
    void connectMiningTools();
    void openCandleScan(const QString& tSector);
    void openGapScan(const QString& tSector);
    void openFilter();
    // Shows the window, made first when there is none.
    template <typename Window, typename... Args>
    Window* show(QPointer<Window>& window, Args... args);

    MainMDI& m_main;
    const MainMenus& m_menus;
    SymbolLists* m_lists = nullptr;
    QPushButton* m_wrenLinesButton = nullptr;

    QPointer<QWidget> m_candleScan;
    QPointer<QWidget> m_gapScan;
    QPointer<QWidget> m_filter;
    QPointer<MiningForm> m_backTester;
    QPointer<MiningForm5> m_backTester5;
    QPointer<ChartGen> m_chartGen;
    QPointer<ScatterChart> m_densityMap;
};
