#pragma once

#include "DownloaderServices.h"

#include <QObject>
#include <QPointer>

#include <memory>

class DownloaderLink;
class MainMDI;
class QuoteServiceThread;
class frmDataSource;

// Where the program's data comes from, joined to the main window: starts the services
// of services.ini (DownloaderServicesStart), shows their source in the status strip
// (`lblDataSource`) with the provider's problems as they come, opens the Data Source
// window from Data > "Data Source…", and when that window saves, starts the services
// again over the new settings and points the downloader at them: the new source is
// used without a restart.
//
// Starting never holds the window thread: the built-in service loads on its own thread,
// and until it is ready the downloader queues requests without sending them (they go
// out once the endpoints are known), the status strip shows no source, and the problems
// of the start are shown through dialogs() when it is over.
class DataSourceLink : public QObject {
    Q_OBJECT
public:
    explicit DataSourceLink(QString dataRoot, QObject* parent = nullptr);
    ~DataSourceLink() override;

    // The services as far as they have started: complete once isReady().
    const DownloaderServices& services() const { return m_start->services(); }
    bool isReady() const { return m_start->isReady(); }
    // Blocks until the services are ready, then acts on them as the event loop would.
    // For tests; the window program waits for ready() instead.
    void waitUntilReady() { m_start->waitUntilReady(); }
    // Joins the main window and its downloader; the downloader holds its requests until
    // the services are ready, and the source is shown then (at once when they are).
    void attach(MainMDI& main, DownloaderLink& downloader);
    // Starts the services again from services.ini; the old built-in service stops
    // before the new one reads the cache. Problems go through dialogs().
    void restart();
    // The Data Source window, made on first use.
    frmDataSource* dataSourceWindow();

signals:
    // The services have started (or failed): the downloader has its endpoints, the
    // status strip the source, and the problems were shown.
    void ready();

private:
    void startServices();
    void servicesReady();
    void useServices();

    QString m_root;
    // The built-in services run here one after the other, across restarts.
    std::shared_ptr<QuoteServiceThread> m_thread;
    std::unique_ptr<DownloaderServicesStart> m_start;
    QMetaObject::Connection m_sourceStatus;
    QString m_problemTitle;   // of the boxes that show the problems: none at start
    MainMDI* m_main = nullptr;
    DownloaderLink* m_downloader = nullptr;
    QPointer<frmDataSource> m_window;
};
