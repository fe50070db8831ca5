/*
 * Wires the main window's menu actions, the CSV button and the toolbar to handlers that delete,
 * export and import a symbol's stored prices, and that open data grid and details child windows in
 * the MDI area. Each symbol handler trims and upper-cases the symbol and does nothing when it is
 * empty. A successful delete or import is announced through MainMDI::BroadCastNewData, and the
 * newData signal it leads to refreshes each open data grid and each matching details window. The
 * import file picker lives in a function-local static, shared by every DataCommands object.
 */
#include "DataCommands.h"

#include "AppFolders.h"
#include "CsvExport.h"
#include "CsvImport.h"
#include "DataGridWindow.h"
#include "DetailsWindow.h"
#include "Dialogs.h"
#include "Format.h"
#include "MainControls.h"
#include "MainMDI.h"
#include "MainMenus.h"
#include "MdiWindows.h"
#include "PriceFile.h"
#include "RecordFile.h"
#include "StatusStrip.h"
#include "TickerBox.h"
#include "ToolStrip.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

namespace {

// A bar's date as the dialogs show it: 06/30/1999.
QString importDateText(qint32 date)
{
    // The date is a yyyymmdd integer: 19990630 gives 19990630 / 100 % 100 = 6 as the padded month,
    // 19990630 % 100 = 30 as the day, and 19990630 / 10000 = 1999 as the year.
    return QStringLiteral("%1/%2/%3")
        .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(date % 100, 2, 10, QLatin1Char('0'))
        .arg(date / 10000);
}

std::function<QString()>& importFilePicker()
{
    // The picker is empty until setImportFilePicker installs one; an empty function makes
    // importCsv fall back to the open-file dialog.
    static std::function<QString()> picker;
    return picker;
}

} // namespace

DataCommands::DataCommands(MainMDI& main, const MainControls& controls)
    : QObject(&main), m_main(main), m_menus(*controls.menus), m_mdi(controls.mdi), m_toolBar(controls.toolBar),
      m_ticker(controls.ticker), m_exportButton(controls.exportButton), m_status(controls.status)
{
    setObjectName(QStringLiteral("DataCommands"));
    connectDataCommands();
}

void DataCommands::setImportFilePicker(std::function<QString()> picker) { importFilePicker() = std::move(picker); }

void DataCommands::connectDataCommands()
{
    // The menu bar and button entries act on the ticker box's text, while Ticker menu entries 10
    // and 11 act on that menu's title.
    connect(m_menus.mnuDeleteData, &QAction::triggered, this, [this] { deleteSymbolData(m_ticker->text()); });
    connect(m_menus.mnuTickerActions[10], &QAction::triggered, this,
            [this] { deleteSymbolData(m_menus.mnuTicker->title()); });
    connect(m_menus.mnuExportCsv, &QAction::triggered, this, [this] { exportCsv(m_ticker->text()); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportCsv(m_ticker->text()); });
    connect(m_menus.mnuTickerActions[11], &QAction::triggered, this,
            [this] { exportCsv(m_menus.mnuTicker->title()); });
    connect(m_menus.mnuImportCsv, &QAction::triggered, this, &DataCommands::importCsv);
    connect(m_menus.mnuNewGrid, &QAction::triggered, this, &DataCommands::newDataGrid);
    connect(m_toolBar, &ToolStrip::buttonClicked, this, [this](int button) {
        // Toolbar button 2 opens a details window and button 3 a data grid; any other button index
        // is ignored here.
        if (button == 2)
            newDetails();
        if (button == 3)
            newDataGrid();
    });
    connect(m_menus.mnuNewDetails, &QAction::triggered, this, &DataCommands::newDetails);
    connect(&m_main, &MainMDI::newData, this, [this](const QString& tTicker, DataKind) {
        for (QMdiSubWindow* window : m_mdi->subWindowList()) {
            // Grids decide for themselves whether the symbol is theirs and whether pending edits
            // block a reload. Details windows are matched here, trimmed and case-insensitively,
            // and are reshown with their own stored ticker.
            if (auto* grid = qobject_cast<DataGridWindow*>(window->widget()))
                grid->reloadFor(tTicker);
            else if (auto* details = qobject_cast<DetailsWindow*>(window->widget());
                     details && details->ticker().trimmed().compare(tTicker.trimmed(), Qt::CaseInsensitive) == 0)
                details->ShowDetails(details->ticker());
        }
    });
}

void DataCommands::deleteSymbolData(const QString& tTicker)
{
    const QString symbol = tTicker.trimmed().toUpper();
    if (symbol.isEmpty())
        return;
    // A file that stays keeps its data: nothing changed, so nothing is broadcast.
    if (const StoreResult deleted = DeleteSymbolData(symbol); !deleted) {
        dialogs().message(deleted.message(), QStringLiteral("Delete Symbol Data"), MessageIcon::Exclamation);
        return;
    }
    // A successful delete is announced as Quote data, so windows showing the symbol redraw without
    // it.
    m_main.BroadCastNewData(symbol, DataKind::Quote);
}

void DataCommands::newDetails()
{
    auto* details = new DetailsWindow;
    // The content size is read before the widget is handed to the MDI area, and childOuterSize
    // derives the sub-window's outer size from it for placement.
    const QSize contents = details->size();
    QMdiSubWindow* window = m_mdi->addSubWindow(details);
    window->setAttribute(Qt::WA_DeleteOnClose);
    placeChildWindow(m_mdi, window, childOuterSize(window, contents));
    details->ShowDetails(m_ticker->text().trimmed().toUpper());
}

void DataCommands::newDataGrid()
{
    auto* grid = new DataGridWindow;
    const QSize contents = grid->size();
    QMdiSubWindow* window = m_mdi->addSubWindow(grid);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // LoadGridDaily takes a non-const reference and may empty it, so a local copy is passed; it
    // upper-cases the symbol itself and shows the window.
    QString ticker = m_ticker->text().trimmed();
    grid->LoadGridDaily(ticker);
    placeChildWindow(m_mdi, window, childOuterSize(window, contents));
}

void DataCommands::exportCsv(const QString& tTicker)
{
    const QString symbol = tTicker.trimmed().toUpper();
    if (symbol.isEmpty())
        return;
    // The status strip says where the file went, or that there was nothing to export; a
    // failed write is told in a box.
    const QString path = csvExportPath(symbol);
    int lines = 0;
    // lines receives the number of rows written; for example 1234 is shown as "1,234 days", and
    // exactly 1 as "1 day".
    const StoreResult result = ::exportCsv(symbol, path, &lines);
    if (result) {
        m_status->showMessage(QStringLiteral("wrote %1, %2 %3")
                                  .arg(QDir(appFolders().root).relativeFilePath(path),
                                       formatNumber(lines, QStringLiteral("#,##0")),
                                       lines == 1 ? QStringLiteral("day") : QStringLiteral("days")));
        return;
    }
    // A symbol with no stored prices is reported only in the status strip; any other failure also
    // raises a message box.
    if (result.code() == StoreCode::NotFound) {
        m_status->showMessage(QStringLiteral("%1 has no stored prices: nothing exported").arg(symbol));
        return;
    }
    m_status->showMessage(QStringLiteral("%1 not exported").arg(symbol));
    dialogs().message(result.message(), QStringLiteral("Export CSV"), MessageIcon::Exclamation);
}

void DataCommands::importCsv()
{
    QString path;
    // An installed picker replaces the dialog entirely, and an empty result from either source
    // cancels the import.
    if (importFilePicker())
        path = importFilePicker()();
    else
        path = QFileDialog::getOpenFileName(&m_main, QStringLiteral("Import CSV"), appFolders().csv,
                                            QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    // The symbol suggested in the input box comes from symbolFromCsvPath(path); a blank answer
    // cancels.
    const QString symbol = dialogs()
                               .input(QStringLiteral("Symbol to store the history under"),
                                      QStringLiteral("Import CSV"), symbolFromCsvPath(path))
                               .trimmed()
                               .toUpper();
    if (symbol.isEmpty())
        return;
    CsvImportReport result;
    if (const StoreResult imported = ImportCsv(path, symbol, result); !imported) {
        dialogs().message(imported.message(), QStringLiteral("Import CSV"), MessageIcon::Exclamation);
        return;
    }
    // The chart opens on the newest stored days; the user is told where the imported
    // days lie, so that older ones are found by scrolling back.
    const QString range = QStringLiteral("%1 to %2").arg(importDateText(result.firstDate), importDateText(result.lastDate));
    // The price file's info is read only for LastDate and is closed right away.
    PriceFileInfo stored = GetFileInfo(symbol);
    ClosePriceFile(stored);
    // When the newest imported day is older than the file's last date, the message adds a hint to
    // scroll back; otherwise it ends with a full stop.
    dialogs().message(result.text + QStringLiteral("\r\nThe imported days run from ") + range
                          + (result.lastDate < stored.LastDate
                                 ? QStringLiteral("; the chart opens on the newest days, scroll back to see them.")
                                 : QStringLiteral(".")),
                      QStringLiteral("Import CSV"), MessageIcon::Information);
    m_status->showMessage(QStringLiteral("imported %1 days of %2, %3").arg(result.merged).arg(symbol, range));
    // Windows are refreshed as History data first, then the main window charts the imported
    // symbol.
    m_main.BroadCastNewData(symbol, DataKind::History);
    m_main.chartSymbol(symbol);
}
