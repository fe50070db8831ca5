#include "DataSourceLink.h"

#include "BuiltInQuoteService.h"
#include "Dialogs.h"
#include "DownloaderLink.h"
#include "MainMDI.h"
#include "MainMenus.h"
#include "StatusStrip.h"
#include "frmDataSource.h"

#include <QAction>

DataSourceLink::DataSourceLink(QString dataRoot, QObject* parent)
    : QObject(parent), m_root(std::move(dataRoot)), m_services(startDownloaderServices(m_root))
{
}

DataSourceLink::~DataSourceLink() = default;

void DataSourceLink::attach(MainMDI& main, DownloaderLink& downloader)
{
    m_main = &main;
    m_downloader = &downloader;
    connect(main.menus().mnuDataSource, &QAction::triggered, this, [this] {
        frmDataSource* window = dataSourceWindow();
        window->show();
        window->raise();
        window->activateWindow();
    });
    showSource();
}

frmDataSource* DataSourceLink::dataSourceWindow()
{
    if (!m_window) {
        m_window = new frmDataSource(m_root, m_main);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setSavedHandler([this] { QMetaObject::invokeMethod(this, &DataSourceLink::restart, Qt::QueuedConnection); });
    }
    return m_window;
}

void DataSourceLink::showSource()
{
    if (!m_main)
        return;
    StatusStrip* strip = m_main->statusStrip();
    strip->setDataSourceText(m_services.sourceText);
    if (QuoteService* service = m_services.builtIn ? m_services.builtIn->service() : nullptr)
        // Sent from the service's thread; shown on this one.
        connect(service, &QuoteService::sourceStatus, strip, &StatusStrip::setDataSourceText, Qt::QueuedConnection);
}

void DataSourceLink::restart()
{
    // Requests under way go to the service that is stopped here: they are dropped and
    // asked again by the update planner.
    if (m_downloader)
        m_downloader->downloader().GoOffLineCleanup();
    m_services = DownloaderServices();   // the old service stops before the new one reads the cache
    m_services = startDownloaderServices(m_root);
    for (const QString& problem : std::as_const(m_services.problems))
        dialogs().message(problem, QStringLiteral("Data Source"));
    if (m_downloader)
        m_downloader->downloader().setEndpoints(m_services.endpoints);
    showSource();
}
