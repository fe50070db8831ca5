#include "DataCommands.h"

#include "AppFolders.h"
#include "CsvExport.h"
#include "CsvImport.h"
#include "DataGridWindow.h"
#include "DetailsWindow.h"
#include "Dialogs.h"
#include "MainControls.h"
#include "MainMDI.h"
#include "MainMenus.h"
#include "PriceFile.h"
#include "TickerBox.h"
#include "ToolStrip.h"

#include <QAction>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

namespace {

std::function<QString()>& importFilePicker()
{
    static std::function<QString()> picker;
    return picker;
}

} // namespace

DataCommands::DataCommands(MainMDI& main, const MainControls& controls)
    : QObject(&main), m_main(main), m_menus(*controls.menus), m_mdi(controls.mdi), m_toolBar(controls.toolBar),
      m_ticker(controls.ticker), m_exportButton(controls.exportButton)
{
    setObjectName(QStringLiteral("DataCommands"));
    connectDataCommands();
}

void DataCommands::setImportFilePicker(std::function<QString()> picker) { importFilePicker() = std::move(picker); }

void DataCommands::connectDataCommands()
{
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
        if (button == 2)
            newDetails();
        if (button == 3)
            newDataGrid();
    });
    connect(m_menus.mnuNewDetails, &QAction::triggered, this, &DataCommands::newDetails);
    connect(&m_main, &MainMDI::newData, this, [this](const QString& tTicker, DataKind) {
        for (QMdiSubWindow* window : m_mdi->subWindowList()) {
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
    DeleteSymbolData(symbol);
    m_main.BroadCastNewData(symbol, DataKind::Quote);
}

void DataCommands::newDetails()
{
    auto* details = new DetailsWindow;
    QMdiSubWindow* window = m_mdi->addSubWindow(details);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    details->ShowDetails(m_ticker->text().trimmed().toUpper());
}

void DataCommands::newDataGrid()
{
    auto* grid = new DataGridWindow;
    QMdiSubWindow* window = m_mdi->addSubWindow(grid);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QString ticker = m_ticker->text().trimmed();
    grid->LoadGridDaily(ticker);
    window->show();
}

void DataCommands::exportCsv(const QString& tTicker)
{
    const QString symbol = tTicker.trimmed().toUpper();
    if (symbol.isEmpty())
        return;
    // A symbol without a price file exports nothing, silently; a failed write says so.
    const CsvExportResult result = ::exportCsv(symbol, csvExportPath(symbol));
    if (!result.ok && !result.error.isEmpty())
        dialogs().message(result.error, QStringLiteral("Export CSV"), MessageIcon::Exclamation);
}

void DataCommands::importCsv()
{
    QString path;
    if (importFilePicker())
        path = importFilePicker()();
    else
        path = QFileDialog::getOpenFileName(&m_main, QStringLiteral("Import CSV"), appFolders().csv,
                                            QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    const QString symbol = dialogs()
                               .input(QStringLiteral("Symbol to store the history under"),
                                      QStringLiteral("Import CSV"), symbolFromCsvPath(path))
                               .trimmed()
                               .toUpper();
    if (symbol.isEmpty())
        return;
    const CsvImportResult result = ImportCsv(path, symbol);
    dialogs().message(result.report, QStringLiteral("Import CSV"),
                      result.ok ? MessageIcon::Information : MessageIcon::Exclamation);
    if (!result.ok)
        return;
    m_main.BroadCastNewData(symbol, DataKind::History);
    m_main.chartSymbol(symbol);
}
