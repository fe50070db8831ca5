#pragma once

#include "DownloaderServices.h"

#include <QObject>
#include <QPointer>

class DownloaderLink;
class MainMDI;
class frmDataSource;

// Where the program's data comes from, joined to the main window: starts the services
// of services.ini (DownloaderServices), shows their source in the status strip
// (`lblDataSource`) with the provider's problems as they come, opens the Data Source
// window from Data > "Data Source…", and when that window saves, starts the services
// again over the new settings and points the downloader at them: the new source is
// used without a restart.
class DataSourceLink : public QObject {
    Q_OBJECT
public:
    explicit DataSourceLink(QString dataRoot, QObject* parent = nullptr);
    ~DataSourceLink() override;

    const DownloaderServices& services() const { return m_services; }
    // Joins the main window and its downloader; shows the source at once.
    void attach(MainMDI& main, DownloaderLink& downloader);
    // Starts the services again from services.ini. Problems go through dialogs().
    void restart();
    // The Data Source window, made on first use.
    frmDataSource* dataSourceWindow();

private:
    void showSource();

    QString m_root;
    DownloaderServices m_services;
    MainMDI* m_main = nullptr;
    DownloaderLink* m_downloader = nullptr;
    QPointer<frmDataSource> m_window;
};
