/*
 * A fixed table of entries, one per slot numbered from 1, carries each fetch from StartFetch
 * through a host lookup (or straight to the local socket route), the connect, one request write,
 * and collection of the reply until the peer closes. Socket and lookup callbacks come back through
 * lambdas that hold the slot number. serverClosed turns the bytes into a FetchReply, and report
 * gives it to the reply handler, or releases the slot itself when no handler is set. Every failure
 * path goes through fail, which abandons the lookup, drops the socket and keeps a reason.
 * CheckSlotTimeouts, called from outside, turns stalled slots into time-outs or failure reports
 * according to slotTimeout.
 */
#include "ConnSlots.h"

#include "Clock.h"
#include "HostPort.h"
#include "NetLog.h"
#include "RequestUrl.h"

#include <QHostInfo>
#include <QLocalSocket>
#include <QTcpSocket>

namespace {

// All times are taken in UTC from appClock, so elapsed seconds do not jump with local clock
// changes.
QDateTime now() { return appClock().nowUtc(); }

QString addressText(const QHostAddress& address)
{
    const QHostAddress v4(address.toIPv4Address());
    return address.protocol() == QAbstractSocket::IPv6Protocol && v4.isNull() ? address.toString()
                                                                             : v4.toString();
}

// The first IPv4 address of a lookup, else its first address.
QHostAddress firstAddress(const QHostInfo& info)
{
    // A lookup is allowed to return no addresses; it then yields a null address, which lookupDone
    // treats as a failed lookup.
    const QList<QHostAddress> all = info.addresses();
    for (const QHostAddress& a : all) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    }
    return all.isEmpty() ? QHostAddress() : all.first();
}

} // namespace

ConnSlots::ConnSlots(QObject* parent) : QObject(parent) {}

ConnSlots::~ConnSlots()
{
    // Each slot's pending lookup is aborted and its socket released, so no callback arrives for a
    // destroyed table.
    for (int s = 1; s <= SlotCount(); ++s) {
        abandonLookup(s);
        forgetSocket(s);
    }
}

void ConnSlots::InitSlots(int count)
{
    for (int s = 1; s <= SlotCount(); ++s) {
        abandonLookup(s);
        forgetSocket(s);
    }
    // A negative count gives an empty table; the old entries were released first, and m_lastSlot 0
    // makes FindFreeSlot start at slot 1.
    m_slots = QVector<Entry>(qMax(count, 0));
    m_lastSlot = 0;
    for (int s = 1; s <= SlotCount(); ++s)
        SetSlotStatus(SlotStatus::Idle, s);
}

int ConnSlots::FindFreeSlot()
{
    // A negative value set through setLastSlot is moved to 1 so the modulo below stays in range.
    if (m_lastSlot < 0)
        m_lastSlot = 1;
    const int n = SlotCount();
    for (int i = 1; i <= n; ++i) {
        // With n = 4 and m_lastSlot = 2, the order tried is 3, 4, 1, 2, so the last slot handed
        // out is tried last; with n = 0 the loop never runs and the result is 0.
        const int s = (m_lastSlot + i - 1) % n + 1;
        if (isFreeStatus(entry(s).slot.Status)) {
            m_lastSlot = s;
            return s;
        }
    }
    return 0;
}

int ConnSlots::IdleSlotPercent() const
{
    if (m_slots.isEmpty())
        return 0;
    // For example, 3 idle slots out of 8 gives 300 / 8 = 37.
    return IdleSlotCount() * 100 / int(m_slots.size());
}

int ConnSlots::IdleSlotCount() const
{
    int idle = 0;
    for (const Entry& e : m_slots)
        idle += e.slot.Status == SlotStatus::Idle;
    return idle;
}

bool ConnSlots::StartFetch(const QString& url, int tReqN)
{
    const int s = FindFreeSlot();
    if (s == 0)
        return false;
    Entry& e = entry(s);
    e.slot.ReqN = tReqN;
    e.slot.Url = url;
    // Phase -1 marks the lookup stage, which lookupDone requires before connecting.
    e.slot.Phase = -1;
    e.slot.Reply.clear();
    e.slot.Failure.clear();
    e.slot.LastActivity = now();
    // A new fetch number is given to the lookup callback, so an answer for an earlier fetch in
    // this slot is ignored.
    e.fetch = ++m_fetches;
    e.connected = false;
    SetSlotStatus(SlotStatus::LookingUp, s);

    // The host and port as HostFromUrl gives them are compared case-insensitively; a match skips
    // DNS and TCP entirely.
    if (!m_localSocket.isEmpty() && HostFromUrl(url).compare(m_localHost, Qt::CaseInsensitive) == 0) {
        openLocalConnection(s);
        return true;
    }
    QString host;
    quint16 port = 80;
    // The port stays 80 unless splitHostPort finds one; an unusable address still returns true
    // because the slot was taken, and its SocketError status is left for the time-out rule.
    if (!splitHostPort(HostFromUrl(url), host, port)) {
        fail(s, SlotStatus::SocketError, QStringLiteral("the server address \"%1\" is not usable").arg(serverOf(s)));
        return true;
    }
    e.port = port;
    const quint64 fetch = e.fetch;
    e.lookupId = QHostInfo::lookupHost(host, this, [this, s, fetch](const QHostInfo& info) { lookupDone(s, fetch, info); });
    return true;
}

void ConnSlots::lookupDone(int slot, quint64 fetch, const QHostInfo& info)
{
    // The slot may lie beyond the table if InitSlots shrank it while the lookup ran.
    if (slot > SlotCount())
        return;
    Entry& e = entry(slot);
    if (e.fetch != fetch || e.slot.Status != SlotStatus::LookingUp || e.slot.Phase != -1)
        return;
    e.lookupId = -1;
    const QHostAddress address = firstAddress(info);
    if (info.error() != QHostInfo::NoError || address.isNull()) {
        fail(slot, SlotStatus::SocketError, QStringLiteral("cannot find the server %1").arg(serverOf(slot)));
        return;
    }
    e.address = address;
    openConnection(slot);
}

void ConnSlots::openConnection(int slot)
{
    Entry& e = entry(slot);
    e.slot.Phase = 0;
    e.slot.Reply.clear();
    e.slot.LastActivity = now();
    e.connectStarted = e.slot.LastActivity;
    SetSlotStatus(SlotStatus::Fetching, slot);

    auto* socket = new QTcpSocket(this);
    e.socket = socket;
    connect(socket, &QTcpSocket::connected, this, [this, slot] { socketConnected(slot); });
    connect(socket, &QTcpSocket::readyRead, this, [this, slot] { socketReadable(slot); });
    connect(socket, &QTcpSocket::disconnected, this, [this, slot] { serverClosed(slot); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, slot](QAbstractSocket::SocketError error) {
        // A close by the server after the connection opened is the normal end of a reply; before
        // that, it counts as a failed connect.
        if (error == QAbstractSocket::RemoteHostClosedError && entry(slot).connected)
            serverClosed(slot);
        else
            socketFailed(slot);
    });
    socket->connectToHost(e.address, e.port);
}

void ConnSlots::openLocalConnection(int slot)
{
    Entry& e = entry(slot);
    e.slot.Phase = 0;
    e.slot.Reply.clear();
    e.slot.LastActivity = now();
    e.connectStarted = e.slot.LastActivity;
    e.address = QHostAddress(QHostAddress::LocalHost);
    SetSlotStatus(SlotStatus::Fetching, slot);

    auto* socket = new QLocalSocket(this);
    e.socket = socket;
    connect(socket, &QLocalSocket::connected, this, [this, slot] { socketConnected(slot); });
    connect(socket, &QLocalSocket::readyRead, this, [this, slot] { socketReadable(slot); });
    connect(socket, &QLocalSocket::disconnected, this, [this, slot] { serverClosed(slot); });
    connect(socket, &QLocalSocket::errorOccurred, this, [this, slot](QLocalSocket::LocalSocketError error) {
        if (error == QLocalSocket::PeerClosedError && entry(slot).connected)
            serverClosed(slot);
        else
            socketFailed(slot);
    });
    socket->connectToServer(m_localSocket);
}

void ConnSlots::socketConnected(int slot)
{
    Entry& e = entry(slot);
    e.connected = true;
    if (m_socketLog) {
        appendRootLog(QString::fromLatin1(kSocketLogFile),
                      QStringLiteral("Socket opened in %1 seconds, Server = %2")
                          .arg(secondsSince(e.connectStarted))
                          .arg(addressText(e.address)));
    }
    // Each successful connect takes 1 off the failure score, but never below 0.
    if (m_connectFailures > 0)
        --m_connectFailures;
    const QByteArray request = BuildGetRequest(e.slot.Url);
    if (!request.isEmpty())
        e.socket->write(request);
}

void ConnSlots::socketReadable(int slot)
{
    Entry& e = entry(slot);
    if (!e.socket)
        return;
    e.slot.Reply += e.socket->readAll();
    // The size cap is checked on every read: a reply past 16 MiB is discarded and the fetch ends
    // as TimedOut.
    if (e.slot.Reply.size() > kMaxReplyBytes) {
        e.slot.Reply.clear();
        fail(slot, SlotStatus::TimedOut, QStringLiteral("the reply from %1 was too large").arg(serverOf(slot)));
    }
}

void ConnSlots::serverClosed(int slot)
{
    Entry& e = entry(slot);
    if (!e.socket)
        return;
    // The remaining bytes must be read before forgetSocket, which aborts and deletes the socket.
    e.slot.Reply += e.socket->readAll();
    forgetSocket(slot);
    if (e.slot.Reply.size() > kMaxReplyBytes) {
        e.slot.Reply.clear();
        fail(slot, SlotStatus::TimedOut, QStringLiteral("the reply from %1 was too large").arg(serverOf(slot)));
        return;
    }
    // The status is Complete before the handler runs; the bytes are decoded as Latin-1, one
    // character per byte.
    SetSlotStatus(SlotStatus::Complete, slot);
    const FetchReply reply = FetchReply::received(QString::fromLatin1(e.slot.Reply));
    e.slot.Reply.clear();
    report(reply, e.slot.ReqN, slot);
}

void ConnSlots::socketFailed(int slot)
{
    Entry& e = entry(slot);
    if (!e.socket)
        return;
    // Only failures before the connection opened are scored; a broken open connection just fails
    // the fetch.
    if (!e.connected)
        connectFailed(slot, SlotStatus::SocketError);
    else
        fail(slot, SlotStatus::SocketError, QStringLiteral("the connection to %1 broke off").arg(serverOf(slot)));
}

void ConnSlots::connectFailed(int slot, SlotStatus status)
{
    Entry& e = entry(slot);
    const QString text = QStringLiteral("Cant open socket waited %1 seconds on Server - %2")
                             .arg(secondsSince(e.connectStarted))
                             .arg(addressText(e.address));
    if (m_socketLog)
        appendRootLog(QString::fromLatin1(kSocketLogFile), text);
    // Starting from a score of 0, one failure makes it 2, which is above 1, so the off-line
    // handler runs; after a success (1), another failure makes it 3.
    m_connectFailures += 2;
    fail(slot, status,
         (status == SlotStatus::TimedOut ? QStringLiteral("no answer from %1") : QStringLiteral("cannot connect to %1"))
             .arg(serverOf(slot)));
    if (m_connectFailures > 1 && m_offLineHandler)
        m_offLineHandler(text);
}

void ConnSlots::CheckSlotTimeouts()
{
    const QDateTime t = now();
    for (int s = 1; s <= SlotCount(); ++s) {
        Entry& e = entry(s);
        // A slot that has never been active counts as 0 seconds elapsed.
        const double elapsed = e.slot.LastActivity.isValid() ? e.slot.LastActivity.msecsTo(t) / 1000.0 : 0.0;
        switch (slotTimeout(e.slot.Status, elapsed)) {
        case SlotTimeout::None:
            break;
        case SlotTimeout::TimeOut:
            // A Fetching slot whose socket never connected is treated as a failed connect, so it
            // is logged and scored.
            if (e.slot.Status == SlotStatus::Fetching && e.socket && !e.connected)
                connectFailed(s, SlotStatus::TimedOut);   // the connection never opened
            else
                fail(s, SlotStatus::TimedOut, QStringLiteral("%1 did not answer in time").arg(serverOf(s)));
            break;
        case SlotTimeout::Release:
            // The slot goes idle before the failure is reported, and its Failure text is still set
            // when the handler reads it.
            forgetSocket(s);
            e.slot.LastActivity = t;
            SetSlotStatus(SlotStatus::Idle, s);
            report(FetchReply::failure(), e.slot.ReqN, s);
            break;
        }
    }
}

void ConnSlots::SetSlotStatus(SlotStatus status, int slot)
{
    // Numbers out of range are ignored; the signal is emitted on every call, even when the status
    // is unchanged.
    if (slot < 1 || slot > SlotCount())
        return;
    entry(slot).slot.Status = status;
    emit slotStatusChanged(slot, status);
}

void ConnSlots::ReleaseSlot(int slot)
{
    SetSlotStatus(SlotStatus::Idle, slot);
}

void ConnSlots::SocketCleanup()
{
    for (int s = 1; s <= SlotCount(); ++s) {
        const SlotStatus status = entry(s).slot.Status;
        // Busy slots are failed so that the time-out rule reports them; the other slots only lose
        // their socket.
        if (status == SlotStatus::LookingUp || status == SlotStatus::Fetching)
            fail(s, SlotStatus::SocketError, QStringLiteral("downloading was stopped"));
        else
            forgetSocket(s);
    }
}

int ConnSlots::openSockets() const
{
    int n = 0;
    for (const Entry& e : m_slots)
        n += e.socket != nullptr;
    return n;
}

void ConnSlots::setReplyHandler(std::function<void(const FetchReply&, int, int)> handler)
{
    m_replyHandler = std::move(handler);
}

void ConnSlots::setLocalRoute(const QString& host, const QString& socketPath)
{
    m_localHost = host;
    m_localSocket = socketPath;
}

void ConnSlots::setOffLineHandler(std::function<void(const QString&)> handler)
{
    m_offLineHandler = std::move(handler);
}

void ConnSlots::forgetSocket(int slot)
{
    Entry& e = entry(slot);
    if (!e.socket)
        return;
    QIODevice* socket = e.socket;
    e.socket = nullptr;
    e.connected = false;
    // Signals are cut first so that abort cannot re-enter serverClosed or socketFailed;
    // deleteLater is used because this may run inside one of the socket's own signals.
    socket->disconnect(this);
    if (auto* tcp = qobject_cast<QTcpSocket*>(socket))
        tcp->abort();
    else if (auto* local = qobject_cast<QLocalSocket*>(socket))
        local->abort();
    socket->deleteLater();
}

void ConnSlots::abandonLookup(int slot)
{
    Entry& e = entry(slot);
    if (e.lookupId >= 0) {
        QHostInfo::abortHostLookup(e.lookupId);
        e.lookupId = -1;
    }
}

QString ConnSlots::serverOf(int slot) const { return HostFromUrl(m_slots[slot - 1].slot.Url); }

void ConnSlots::fail(int slot, SlotStatus status, const QString& reason)
{
    abandonLookup(slot);
    forgetSocket(slot);
    Entry& e = entry(slot);
    e.slot.Failure = reason;
    e.slot.Reply.clear();
    // LastActivity restarts here, so the time-out rule counts from the failure.
    e.slot.LastActivity = now();
    SetSlotStatus(status, slot);
}

void ConnSlots::report(const FetchReply& reply, int reqN, int slot)
{
    // A handler must release the slot itself; with no handler, the slot goes idle at once.
    if (m_replyHandler)
        m_replyHandler(reply, reqN, slot);
    else
        ReleaseSlot(slot);
}

int ConnSlots::secondsSince(const QDateTime& from) const
{
    // An invalid start time gives 0 seconds.
    return from.isValid() ? int(from.secsTo(now())) : 0;
}
