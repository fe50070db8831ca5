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
    : QObject(parent), m_root(std::move(dataRoot)), m_thread(BuiltInQuoteService::newThread())
{
    startServices();
}

DataSourceLink::~DataSourceLink()
{
    disconnect(m_sourceStatus);
}

void DataSourceLink::startServices()
{
    m_start = std::make_unique<DownloaderServicesStart>(m_root, m_thread);
    connect(m_start.get(), &DownloaderServicesStart::ready, this, &DataSourceLink::servicesReady);
}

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
    if (isReady())
        useServices();
    else
        downloader.holdRequests(services().endpoints);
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

void DataSourceLink::servicesReady()
{
    useServices();
    for (const QString& problem : std::as_const(services().problems))
        dialogs().message(problem, m_problemTitle);
    emit ready();
}

void DataSourceLink::useServices()
{
    if (!m_main)
        return;
    if (m_downloader)
        m_downloader->setEndpoints(services().endpoints);
    StatusStrip* strip = m_main->statusStrip();
    strip->setDataSourceText(services().sourceText);
    disconnect(m_sourceStatus);
    if (QuoteService* service = services().builtIn ? services().builtIn->service() : nullptr)
        // Sent from the service's thread; shown on this one.
        m_sourceStatus = connect(service, &QuoteService::sourceStatus, strip, &StatusStrip::setDataSourceText,
                                 Qt::QueuedConnection);
}

void DataSourceLink::restart()
{
    // Requests under way go to the service that is stopped here: they are dropped and
    // asked again by the update planner. Requests made from now on wait for the new one.
    if (m_downloader)
        m_downloader->downloader().GoOffLineCleanup();
    disconnect(m_sourceStatus);
    // The old service's stop is queued on the services' thread before the new one's
    // load: it has stopped before the new one reads the cache.
    m_start.reset();
    m_problemTitle = QStringLiteral("Data Source");
    startServices();
    if (m_downloader)
        m_downloader->holdRequests(services().endpoints);
}
