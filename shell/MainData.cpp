// The main window's data commands: File > Export CSV, the CSV button, the Ticker
// menu's "Export  CSV", File > Import CSV, the data grid and the info grid (File > New
// and the toolbar's "New Info Grid" and "New Data Grid").

#include "MainMDI.h"

#include "AppFolders.h"
#include "CsvExport.h"
#include "CsvImport.h"
#include "Dialogs.h"
#include "PriceFile.h"
#include "DataGridWindow.h"
#include "DetailsWindow.h"
#include "TickerBox.h"
#include "ToolStrip.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

namespace {

// One picker shared by every window; it starts empty, so importCsv uses the file dialog until
// setImportFilePicker installs another.
std::function<QString()>& importFilePicker()
{
    static std::function<QString()> picker;
    return picker;
}

} // namespace

void MainMDI::setImportFilePicker(std::function<QString()> picker) { importFilePicker() = std::move(picker); }

void MainMDI::connectDataCommands()
{
    connect(m_menus.mnuExportCsv, &QAction::triggered, this, [this] { exportCsv(m_ticker->text()); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportCsv(m_ticker->text()); });
    connect(m_menus.mnuTickerActions[11], &QAction::triggered, this,
            [this] { exportCsv(m_menus.mnuTicker->title()); });
    connect(m_menus.mnuImportCsv, &QAction::triggered, this, &MainMDI::importCsv);
    connect(m_menus.mnuNewGrid, &QAction::triggered, this, &MainMDI::newDataGrid);
    // Buttons 2 and 3 are handled here, alongside button 0 in connectCommands.
    connect(m_toolBar, &ToolStrip::buttonClicked, this, [this](int button) {
        if (button == 2)
            newDetails();
        if (button == 3)
            newDataGrid();
    });
    connect(m_menus.mnuNewDetails, &QAction::triggered, this, &MainMDI::newDetails);
    // Every data grid gets reloadFor with any ticker. A details window reloads only when its
    // ticker matches ignoring case and surrounding spaces: "orcl " matches "ORCL".
    connect(this, &MainMDI::newData, this, [this](const QString& tTicker, DataKind) {
        for (QMdiSubWindow* window : m_mdi->subWindowList()) {
            if (auto* grid = qobject_cast<DataGridWindow*>(window->widget()))
                grid->reloadFor(tTicker);
            else if (auto* details = qobject_cast<DetailsWindow*>(window->widget());
                     details && details->ticker().trimmed().compare(tTicker.trimmed(), Qt::CaseInsensitive) == 0)
                details->ShowDetails(details->ticker());
        }
    });
}

void MainMDI::newDetails()
{
    auto* details = new DetailsWindow;
    QMdiSubWindow* window = m_mdi->addSubWindow(details);
    // Deleted on close, so a closed window frees its widget.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // The details window is shown before it loads, and it gets the box text upper-cased.
    details->ShowDetails(m_ticker->text().trimmed().toUpper());
}

void MainMDI::newDataGrid()
{
    auto* grid = new DataGridWindow;
    QMdiSubWindow* window = m_mdi->addSubWindow(grid);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Trimmed but not upper-cased, unlike newDetails; the grid loads before it is shown.
    QString ticker = m_ticker->text().trimmed();
    grid->LoadGridDaily(ticker);
    window->show();
}

void MainMDI::exportCsv(const QString& tTicker)
{
    // An empty box exports nothing and shows no message.
    const QString symbol = tTicker.trimmed().toUpper();
    if (symbol.isEmpty())
        return;
    // A symbol without a price file exports nothing, silently; a failed write says so.
    const StoreResult result = ::exportCsv(symbol, csvExportPath(symbol));
    if (!result && result.code() != StoreCode::NotFound)
        dialogs().message(result.message(), QStringLiteral("Export CSV"), MessageIcon::Exclamation);
}

void MainMDI::importCsv()
{
    QString path;
    // Cancelling the picker or the dialog gives an empty path and ends the import.
    if (importFilePicker())
        path = importFilePicker()();
    else
        path = QFileDialog::getOpenFileName(this, QStringLiteral("Import CSV"), appFolders().csv,
                                            QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    // The prompt is prefilled with a symbol taken from the file path; clearing it cancels.
    const QString symbol = dialogs()
                               .input(QStringLiteral("Symbol to store the history under"),
                                      QStringLiteral("Import CSV"), symbolFromCsvPath(path))
                               .trimmed()
                               .toUpper();
    if (symbol.isEmpty())
        return;
    CsvImportReport report;
    const StoreResult result = ImportCsv(path, symbol, report);
    dialogs().message(result ? report.text : result.message(), QStringLiteral("Import CSV"),
                      result ? MessageIcon::Information : MessageIcon::Exclamation);
    if (!result)
        return;
    // After a good import, the new history goes out like a downloaded one, so charts and grids
    // reload, and then the symbol is charted.
    BroadCastNewData(symbol, DataKind::History);
    chartSymbol(symbol);
}
