/*
 * Connects the downloader to the main window. It forwards MainMDI's timer, online and shutdown
 * signals to the downloader, and serves the downloader's callbacks (settings, symbol rows,
 * new-data broadcasts, failures, pauses, slot status) by calling into MainMDI and its status
 * strip. While requests are held, between holdRequests and setEndpoints, timer ticks are skipped.
 * Pausing, asking about a damaged file and starting the next queued request are deferred to the
 * event loop, and a flag or a list keeps each one queued at most once at a time.
 */
#include "DownloaderLink.h"

#include "FrmDo.h"
#include "MainMDI.h"
#include "ShellSettings.h"
#include "StatusStrip.h"

#include "Dialogs.h"
#include "PriceFile.h"

#include <QTimer>

DownloaderLink::DownloaderLink(MainMDI& main, const ServiceEndpoints& hosts)
    : m_main(main), m_downloader(*this), m_rows([&main] { return main.symbolGridRows(); })
{
    const ShellSettings& s = shellSettings();
    m_downloader.setEndpoints(hosts);
    m_downloader.setLogSwitches(s.logSockets, s.logUrls);
    // The number of connection slots comes from the shell settings.
    m_downloader.connections().InitSlots(s.connectionCount);

    connect(&main, &MainMDI::downloaderTick, this, [this] {
        if (!m_holding)
            m_downloader.tick();
    });
    connect(&main, &MainMDI::updateTick, this, &DownloaderLink::updateTick);
    connect(&main, &MainMDI::updateTickerRequested, this, [this](const QString& t) { m_downloader.UpdateTicker(t); });
    connect(&main, &MainMDI::goneOffLine, this, [this] { m_downloader.GoOffLineCleanup(); });
    connect(&main, &MainMDI::closingConnections, this, [this] { m_downloader.connections().SocketCleanup(); });
    connect(main.menus().mnuWinsock, &QAction::triggered, this, [this] { socketReport()->ShowSocketReport(); });
    connect(main.menus().mnuOnline, &QAction::triggered, this, [this](bool on) {
        if (on)
            wentOnLine();
    });
    // The downloader is registered here and unregistered with nullptr in the destructor, before
    // this object goes away.
    setDownloader(&m_downloader);
}

DownloaderLink::~DownloaderLink()
{
    setDownloader(nullptr);
    delete m_report;
}

void DownloaderLink::holdRequests(const ServiceEndpoints& provisional)
{
    // Requests go to the provisional endpoints but are not sent until setEndpoints ends the hold.
    m_holding = true;
    m_downloader.setEndpoints(provisional);
}

void DownloaderLink::setEndpoints(const ServiceEndpoints& hosts)
{
    m_downloader.setEndpoints(hosts);
    if (!m_holding)
        return;
    m_holding = false;
    // Ending a hold ticks at once, so requests queued during the hold start without waiting for
    // the next timer.
    m_downloader.tick();
}

FrmDo* DownloaderLink::socketReport()
{
    // The socket report window is created on first use with the main window as parent, and is
    // deleted in the destructor.
    if (!m_report)
        m_report = new FrmDo(&m_main);
    return m_report;
}

bool DownloaderLink::online() const { return shellSettings().online; }

bool DownloaderLink::debug() const { return shellSettings().debug; }

int DownloaderLink::updateInterval() const { return shellSettings().updateInterval; }

QStringList DownloaderLink::symbolRows() const { return m_rows ? m_rows() : QStringList(); }

void DownloaderLink::Go_OffLine(const QString& tMsg) { m_main.Go_OffLine(tMsg); }

void DownloaderLink::BroadCastNewData(const QString& tTicker, DataKind tRequestType)
{
    m_main.BroadCastNewData(tTicker, tRequestType);
}

void DownloaderLink::downloadFailed(const QString& ticker, const QString& reason)
{
    // The count runs from the last time the user went on line, where wentOnLine resets it.
    ++m_failures;
    m_main.statusStrip()->showLastFailure(ticker, reason, m_failures);
}

void DownloaderLink::pauseDownloads(const QString& reason)
{
    // Replies already on their way may fail for the same cause: one message is enough.
    // The window goes off line from the event loop, not in the middle of a reply.
    if (!online() || m_pausing)
        return;
    m_pausing = true;
    QTimer::singleShot(0, this, [this, reason] {
        m_pausing = false;
        // Online is checked again, because the user may have gone off line before the deferred
        // call runs.
        if (online())
            m_main.pauseDownloads(reason);
    });
}

void DownloaderLink::showProgress(const QString& text) { m_main.statusStrip()->showProgress(text); }

void DownloaderLink::damagedPriceFile(const QString& ticker, const QString& message)
{
    // A ticker is asked about only once while its question is pending; removing it after the
    // answer lets later damage ask again.
    if (m_damagedAsked.contains(ticker))
        return;
    m_damagedAsked.append(ticker);
    // Asked from the event loop, not in the middle of the reply handling.
    QTimer::singleShot(0, this, [this, ticker, message] { askAboutDamaged(ticker, message); });
}

void DownloaderLink::askAboutDamaged(const QString& ticker, const QString& message)
{
    const QString question = message + QStringLiteral("\r\nDelete the price file of %1 and download its history again?").arg(ticker);
    const Answer answer = dialogs().ask(question, QStringLiteral("Damaged price file"), MessageButtons::YesNo,
                                        MessageIcon::Exclamation);
    m_damagedAsked.removeAll(ticker);
    if (answer != Answer::Yes)
        return;
    if (const StoreResult deleted = DeleteSymbolData(ticker); !deleted) {
        dialogs().message(deleted.message());
        return;
    }
    // Windows are told the history is gone before the symbol is queued for download again.
    BroadCastNewData(ticker, DataKind::History);
    m_downloader.UpdateTicker(ticker);
}

void DownloaderLink::wentOnLine()
{
    m_failures = 0;
    m_main.statusStrip()->clearLastFailure();
}

void DownloaderLink::showSlotStatus(int slot, SlotStatus status)
{
    // A connection that finished a fetch takes the next queued request at once, from
    // the event loop, rather than at the next dNetTimer tick.
    if (status == SlotStatus::Idle && !m_startQueued) {
        m_startQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_startQueued = false;
            if (!m_holding)
                m_downloader.tick();
        }, Qt::QueuedConnection);
    }
    // Only the status strip boxes whose slot matches take the new status colour.
    for (DownloaderBox* box : m_main.statusStrip()->connectionBoxes()) {
        if (box->slot() == slot)
            box->setColor(QColor::fromRgb(slotStatusColor(status)));
    }
}
