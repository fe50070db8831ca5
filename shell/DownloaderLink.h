#pragma once

#include "Downloader.h"
#include "DownloaderShell.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class FrmDo;
class MainMDI;

// Joins the downloader to the main window: dNetTimer pumps it, UpdateTimer hands it
// the symbol grid's symbols one per tick, Enter and a left click in `mTicker` run the
// update planner, going off line empties the table and closes the connections, the
// status boxes `dtbDownloader_k` take the colours of their slots, and "WinSock Version"
// shows the socket report. A failed download shows in the status strip's
// `lblLastFailure` with the number of failures since the user last went on line
// (Data > On line); going on line again starts the count afresh and empties the label.
// A damaged price file met while storing is offered for deletion (default No), once
// the reply is handled, one question per symbol at a time. While the symbol grid's list
// downloads, `lblProgress` shows how far its history has come ("history 37 of 100: ORCL").
// The switches come from the shell's settings. Installs its downloader as the
// program's one (setDownloader) for as long as it lives.
class DownloaderLink : public QObject, public DownloaderShell {
    Q_OBJECT
public:
    DownloaderLink(MainMDI& main, const ServiceEndpoints& hosts);
    ~DownloaderLink() override;

    Downloader& downloader() { return m_downloader; }
    // While the data source starts: requests are queued but none is sent, and those
    // queued ask what `provisional` says (its wholeRanges; it names no host yet).
    void holdRequests(const ServiceEndpoints& provisional);
    // Where requests go from now on; the requests held meanwhile are sent at once.
    void setEndpoints(const ServiceEndpoints& hosts);
    bool holdsRequests() const { return m_holding; }
    // Where UpdateTimer takes its symbols from; column 0 of the main window's symbol
    // grid unless set otherwise.
    void setSymbolRows(std::function<QStringList()> rows) { m_rows = std::move(rows); }
    // One UpdateTimer tick (Downloader::updateTick).
    void updateTick() { m_downloader.updateTick(); }
    int updateCursor() const { return m_downloader.updateCursor(); }
    // The socket report window, made on first use.
    FrmDo* socketReport();

    bool online() const override;
    bool debug() const override;
    int updateInterval() const override;
    QStringList symbolRows() const override;
    void showSlotStatus(int slot, SlotStatus status) override;
    void Go_OffLine(const QString& tMsg) override;
    void BroadCastNewData(const QString& tTicker, DataKind tRequestType) override;
    void downloadFailed(const QString& ticker, const QString& reason) override;
    void damagedPriceFile(const QString& ticker, const QString& message) override;
    void pauseDownloads(const QString& reason) override;
    void showProgress(const QString& text) override;
    int failureCount() const { return m_failures; }

private:
    void wentOnLine();
    void askAboutDamaged(const QString& ticker, const QString& message);

    MainMDI& m_main;
    Downloader m_downloader;
    std::function<QStringList()> m_rows;
    QPointer<FrmDo> m_report;
    int m_failures = 0;
    bool m_pausing = false;      // a pause for a store failure is on its way
    bool m_startQueued = false;  // a downloader tick for a connection gone idle is on its way
    bool m_holding = false;      // the data source is starting: no request is sent
    QStringList m_damagedAsked;  // symbols whose damaged file the user is being asked about
};
