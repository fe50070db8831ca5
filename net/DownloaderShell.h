#pragma once

#include "DataKind.h"
#include "SlotStatus.h"

#include <QString>
#include <QStringList>

// What the downloader needs from the main window: its switches, the symbols to keep
// up to date, and the calls it makes back. The window's side implements it and hands
// it to the Downloader (DownloaderLink in shell/ for the main window; a test records).
class DownloaderShell {
public:
    virtual ~DownloaderShell() = default;
    // The on-line flag: while false no request is added.
    virtual bool online() const = 0;
    // The debug flag: extra messages.
    virtual bool debug() const = 0;
    // Seconds between two quotes of a symbol.
    virtual int updateInterval() const = 0;
    // The symbols UpdateTimer walks through, in order (Downloader::updateTick): column 0
    // of the symbol grid.
    virtual QStringList symbolRows() const = 0;
    // Connection slot `slot` (1-based) is now in `status`: its status box takes the
    // colour slotStatusColor(status). A slot gone idle may take the next queued request
    // (Downloader::tick) once the reply handling is over.
    virtual void showSlotStatus(int slot, SlotStatus status) = 0;
    // Stops all downloading after a failed connect. The window empties the request
    // table and closes the connections (Downloader::GoOffLineCleanup) and tells the user.
    virtual void Go_OffLine(const QString& tMsg) = 0;
    // New data of a kind (quote, history, details) arrived for a symbol.
    virtual void BroadCastNewData(const QString& tTicker, DataKind tRequestType) = 0;
    // A download for `ticker` failed or brought nothing usable; `reason` says why in a
    // few words ("no data from the quote service", "cannot connect to host:80"). Called
    // once per failed fetch, without a message box; the window shows the latest.
    virtual void downloadFailed(const QString& ticker, const QString& reason) = 0;
    // The price file that arriving bars should go into is damaged (`message` says how)
    // and took none of them. The window may offer to delete it (DeleteSymbolData) and
    // then run the planner for the symbol again; nothing is deleted unless the user
    // says so.
    virtual void damagedPriceFile(const QString& ticker, const QString& message) = 0;
    // Arriving data could not be written (`reason`: a full disk, a read-only folder):
    // downloading stops as after going off line, until the user goes on line again.
    // Called once per cause: nothing is fetched meanwhile.
    virtual void pauseDownloads(const QString& reason) = 0;
    // How far the history of the symbol list has come, as "history 37 of 100: ORCL"
    // (the symbol whose history just arrived and its place in the list); an empty text
    // when nothing is left to fetch. By default nothing is shown.
    virtual void showProgress(const QString& text) { Q_UNUSED(text); }
};
