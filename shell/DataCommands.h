#pragma once

#include <QObject>

#include <functional>

class MainMDI;
class QMdiArea;
class QPushButton;
class StatusStrip;
class TickerBox;
class ToolStrip;
struct MainControls;
struct MainMenus;

// The main window's data commands: File > Export CSV, the CSV button, the Ticker
// menu's "Export  CSV" and "Delete Data", Data > Delete Data, File > Import CSV, the
// data grid and the info grid (File > New and the toolbar's "New Info Grid" and
// "New Data Grid"), and the refresh of those windows when a symbol gets new data.
class DataCommands final : public QObject {
    Q_OBJECT
public:
    DataCommands(MainMDI& main, const MainControls& controls);

    // How File > Import CSV asks for the file: an open-file dialog unless a test installs
    // its own picker (null restores the dialog). The picker returns an empty text when
    // the user cancels.
    static void setImportFilePicker(std::function<QString()> picker);

    // Deletes the symbol's price file and stored quote history, then lets every window
    // showing the symbol redraw.
    void deleteSymbolData(const QString& tTicker);

private:
    void connectDataCommands();
    void exportCsv(const QString& tTicker);
    void importCsv();
    void newDataGrid();
    void newDetails();

    MainMDI& m_main;
    const MainMenus& m_menus;
    QMdiArea* m_mdi = nullptr;
    ToolStrip* m_toolBar = nullptr;
    TickerBox* m_ticker = nullptr;
    QPushButton* m_exportButton = nullptr;
    StatusStrip* m_status = nullptr;
};
