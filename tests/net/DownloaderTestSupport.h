#pragma once

#include "Downloader.h"
#include "DownloaderShell.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// The main window as the downloader sees it: switches to set, calls recorded.
class FakeShell : public DownloaderShell {
public:
    bool online() const override { return m_online; }
    bool debug() const override { return m_debug; }
    int updateInterval() const override { return m_interval; }
    QStringList symbolRows() const override { return rows; }
    void showSlotStatus(int slot, SlotStatus status) override { slotStatuses << qMakePair(slot, status); }
    void Go_OffLine(const QString& tMsg) override
    {
        m_online = false;
        offLine << tMsg;
        if (downloader)
            downloader->GoOffLineCleanup();
    }
    void BroadCastNewData(const QString& tTicker, DataKind tRequestType) override
    {
        broadcasts << qMakePair(tTicker, tRequestType);
    }
    void downloadFailed(const QString& ticker, const QString& reason) override
    {
        failures << qMakePair(ticker, reason);
    }
    void damagedPriceFile(const QString& ticker, const QString& message) override
    {
        damaged << qMakePair(ticker, message);
    }
    void pauseDownloads(const QString& reason) override
    {
        paused << reason;
        m_online = false;
        if (downloader)
            downloader->GoOffLineCleanup();
    }

    void showProgress(const QString& text) override { progress << text; }

    bool m_online = true;
    bool m_debug = false;
    int m_interval = 60;
    Downloader* downloader = nullptr;
    QStringList offLine;
    QList<QPair<QString, DataKind>> broadcasts;
    QList<QPair<QString, QString>> failures;   // (ticker, reason) per downloadFailed
    QList<QPair<QString, QString>> damaged;    // (ticker, message) per damagedPriceFile
    QStringList paused;                         // reasons, per pauseDownloads
    QStringList rows;
    QList<QPair<int, SlotStatus>> slotStatuses;
    QStringList progress;                       // texts, per showProgress
};

// A history table as the service sends it: every weekday from `from` to `to`, newest
// first, dates "1-Oct-07", prices rising by a cent a day from `base`.
QString historyBody(const QDate& from, const QDate& to, double base = 20.0);
// A small stand-in for the quote and history services, for one symbol with daily
// history from `first` to `last`: history requests get the weekdays of their range
// (or "No Prices in this date range"), quote and details requests a line each, any
// other symbol "N/A" or a not-found page.
struct MiniService {
    QString symbol;
    QDate first;
    QDate last;
    QString quoteLine;     // the answer to a quote request
    QString detailsLine;   // the answer to a details request
    QByteArray answer(const QByteArray& request) const;
};

// A whole HTTP reply around `body`.
QByteArray httpReply(const QString& body);
// The value of `key` in a request's query.
QString queryValue(const QByteArray& request, const QString& key);

// A full disk for price files while it lives: every write of a price file fails with
// no space left on the disk while full() is set. The plain files come back on destruction.
// The downloader's writer thread sees the switch as soon as it is set.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    void setFull(bool full) { *m_full = full; }

private:
    std::shared_ptr<std::atomic<bool>> m_full = std::make_shared<std::atomic<bool>>(true);
};
