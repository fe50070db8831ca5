#include "StallWatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QEvent::Type kHeartbeat = QEvent::Type(QEvent::registerEventType());

QString eventText(int eventType, const char* className, const QString& objectName)
{
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(eventType);
    QString text = type ? QString::fromLatin1(type) : QStringLiteral("event %1").arg(eventType);
    text += QStringLiteral(" to ") + QString::fromLatin1(className);
    if (!objectName.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(objectName);
    return text;
}

QString eventText(QObject* receiver, QEvent* event)
{
    return eventText(int(event->type()), receiver->metaObject()->className(), receiver->objectName());
}

} // namespace

StallWatch::StallWatch(int thresholdMs, Report report, QObject* parent)
    : QObject(parent), m_thresholdMs(std::max(thresholdMs, 1)), m_report(report)
{
    m_haveCpuClock = pthread_getcpuclockid(pthread_self(), &m_cpuClock) == 0;
    m_schedStatPath = QByteArray("/proc/self/task/") + QByteArray::number(qint64(::syscall(SYS_gettid))) + "/schedstat";
    m_answeredAt = Clock::now();
    QCoreApplication::instance()->installEventFilter(this);
    // Waiting for events ends the event in hand.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { eventEnded(Clock::now()); },
                Qt::DirectConnection);
    m_watcher = std::thread([this] {
        m_ownSchedStatPath = QByteArray("/proc/self/task/") + QByteArray::number(qint64(::syscall(SYS_gettid))) + "/schedstat";
        watch();
    });
}

StallWatch::~StallWatch()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_watcher.join();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

QList<StallRecord> StallWatch::records() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

quint64 StallWatch::beatsChecked() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_checked;
}

QList<StallRecord> StallWatch::busyLongerThan(qint64 cpuMs) const
{
    QList<StallRecord> busy;
    for (const StallRecord& r : records())
        if (r.cpuMs > cpuMs)
            busy << r;
    return busy;
}

QList<StallRecord> StallWatch::heldLongerThan(qint64 ms) const
{
    QList<StallRecord> held;
    for (const StallRecord& r : records())
        if (r.ms - r.coreWaitMs - r.frozenMs > ms)
            held << r;
    return held;
}

QString StallWatch::describe(const StallRecord& r)
{
    const QString longest = r.longest.isEmpty() ? QStringLiteral("unknown")
                                                : QStringLiteral("%1 (%2 ms)").arg(r.longest).arg(r.longestMs);
    return QStringLiteral("stall: the window thread was away from its event loop for %1 ms (%2 ms of it working, "
                          "%3 ms waiting for a core, %4 ms with the whole program held up); longest event: %5; "
                          "first event: %6")
        .arg(r.ms)
        .arg(r.cpuMs)
        .arg(r.coreWaitMs)
        .arg(r.frozenMs)
        .arg(longest, r.what.isEmpty() ? QStringLiteral("unknown") : r.what);
}

std::unique_ptr<StallWatch> StallWatch::fromEnvironment()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TARNBECK_STALL_MS", &ok);
    if (!ok || ms <= 0)
        return nullptr;
    return std::make_unique<StallWatch>(ms, Report::StandardError);
}

bool StallWatch::event(QEvent* event)
{
    if (event->type() != kHeartbeat)
        return QObject::event(event);
    const Clock::time_point now = Clock::now();
    eventEnded(now);
    const QString longest =
        m_longest.className ? eventText(m_longest.type, m_longest.className, m_longest.objectName) : QString();
    const qint64 longestMs = std::chrono::duration_cast<std::chrono::milliseconds>(m_longestFor).count();
    m_longest = {};
    m_longestFor = {};
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_answered;
        m_answeredAt = now;
        m_answeredFirst = m_firstEvent;
        m_firstEvent.clear();
        m_answeredLongest = longest;
        m_answeredLongestMs = longestMs;
    }
    m_noteNext.store(true, std::memory_order_relaxed);
    m_wake.notify_all();
    return true;
}

void StallWatch::eventEnded(Clock::time_point now)
{
    if (!m_current.className)
        return;
    if (const Clock::duration held = now - m_current.since; held > m_longestFor) {
        m_longestFor = held;
        m_longest = m_current;
    }
    m_current.className = nullptr;
}

bool StallWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == kHeartbeat)
        return false;
    // The event before ends where this one begins. An event sent from a handler ends
    // that handler's span too: what the handler does after it counts as the sent
    // event's, the one blur of taking the spans between events.
    const Clock::time_point now = Clock::now();
    eventEnded(now);
    m_current = {watched->metaObject()->className(), watched->objectName(), int(event->type()), now};
    // Only the first event after an answer is worded here.
    if (m_noteNext.load(std::memory_order_relaxed)) {
        m_noteNext.store(false, std::memory_order_relaxed);
        const QString text = eventText(watched, event);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_firstEvent = text;
    }
    return false;
}

qint64 StallWatch::windowThreadCpuMs() const
{
    timespec t{};
    if (!m_haveCpuClock || clock_gettime(m_cpuClock, &t) != 0)
        return 0;
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

qint64 StallWatch::windowThreadCoreWaitNs() const { return coreWaitNs(m_schedStatPath); }

qint64 StallWatch::coreWaitNs(const QByteArray& schedStatPath)
{
    // "run time, time waiting on a run queue, time slices", in nanoseconds.
    const int fd = ::open(schedStatPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    const QList<QByteArray> fields = QByteArray(text, n).simplified().split(' ');
    return fields.size() >= 2 ? fields[1].toLongLong() : 0;
}

void StallWatch::watch()
{
    // A beat every fifth of the threshold: a stall is seen to within that.
    const auto pause = std::chrono::milliseconds(std::max(m_thresholdMs / 5, 1));
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        const quint64 beat = m_answered + 1;
        lock.unlock();
        // The stretch counts from the moment the beat is in the window thread's queue:
        // should this thread wait for a core before it notes the time, an answer that
        // came meanwhile reads as early, never a delay of this thread as a stall.
        QCoreApplication::postEvent(this, new QEvent(kHeartbeat));
        const Clock::time_point sent = Clock::now();
        const qint64 cpuBefore = windowThreadCpuMs();
        const qint64 coreWaitBefore = windowThreadCoreWaitNs();
        lock.lock();
        // Waited for in slices: a slice that ends late, beyond what this thread waited
        // for a core, is time in which nothing of the program ran (the machine was held
        // up), not time the window thread kept to itself.
        qint64 frozenNs = 0;
        for (bool answered = false; !answered;) {
            const Clock::time_point due = Clock::now() + pause;
            const qint64 ownWaitBefore = coreWaitNs(m_ownSchedStatPath);
            answered = m_wake.wait_until(lock, due, [&] { return m_quit || m_answered >= beat; });
            const qint64 lateNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - due).count();
            if (lateNs > 0)
                frozenNs += std::max<qint64>(0, lateNs - (coreWaitNs(m_ownSchedStatPath) - ownWaitBefore));
        }
        if (m_quit)
            break;
        const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_answeredAt - sent).count();
        if (ms > m_thresholdMs) {
            StallRecord r;
            r.ms = ms;
            r.cpuMs = windowThreadCpuMs() - cpuBefore;
            r.coreWaitMs = std::clamp<qint64>((windowThreadCoreWaitNs() - coreWaitBefore) / 1000000, 0, ms);
            r.frozenMs = std::clamp<qint64>(frozenNs / 1000000, 0, ms - r.coreWaitMs);
            r.what = m_answeredFirst;
            r.longest = m_answeredLongest;
            r.longestMs = m_answeredLongestMs;
            m_records << r;
            if (m_report == Report::StandardError) {
                std::fprintf(stderr, "%s\n", describe(r).toLocal8Bit().constData());
                std::fflush(stderr);
            }
        }
        ++m_checked;
        m_wake.wait_for(lock, pause, [&] { return m_quit; });
    }
}
