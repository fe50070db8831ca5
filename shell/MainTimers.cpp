/*
 * Creates the main window's timers and turns their timeouts into named signals, so the window
 * connects to MainTimers instead of to each QTimer. Timer1 stops itself after three layout ticks;
 * LineWait stops itself before its one signal.
 */
#include "MainTimers.h"

#include <QTimer>

namespace {

// The timer's parent is `owner`, not MainTimers; `interval` is in milliseconds and `enabled`
// starts it at once.
QTimer* makeTimer(QObject* owner, const char* name, int interval, bool enabled)
{
    auto* timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    if (enabled)
        timer->start();
    return timer;
}

} // namespace

MainTimers::MainTimers(QObject* window) : QObject(window)
{
    setObjectName(QStringLiteral("MainTimers"));
    // Interval 0 fires as soon as the event loop is idle, giving the three start-up layout ticks.
    m_timer1 = makeTimer(window, "Timer1", 0, true);
    m_timer2 = makeTimer(window, "Timer2", 1000, true);
    m_netTimer = makeTimer(window, "dNetTimer", 200, true);
    m_quotesTimer = makeTimer(window, "QuotesTimer", 500, false);
    m_updateTimer = makeTimer(window, "UpdateTimer", 30, false);
    m_lineWait = makeTimer(window, "LineWait", 400, false);

    connect(m_timer1, &QTimer::timeout, this, [this] {
        emit layoutTick();
        // Counts after emitting, so ticks 1, 2 and 3 are emitted before the stop.
        if (++m_layoutTicks >= 3)
            m_timer1->stop();
    });
    connect(m_timer2, &QTimer::timeout, this, &MainTimers::clockTick);
    connect(m_netTimer, &QTimer::timeout, this, &MainTimers::downloaderTick);
    connect(m_updateTimer, &QTimer::timeout, this, &MainTimers::updateTick);
    connect(m_lineWait, &QTimer::timeout, this, [this] {
        // Stopped before emitting, so each start gives exactly one lineWaitOver.
        m_lineWait->stop();
        emit lineWaitOver();
    });
}

void MainTimers::startDeferredLayout()
{
    // Resetting the count grants three more ticks even if a sequence is still running.
    m_layoutTicks = 0;
    m_timer1->setInterval(1);
    m_timer1->start();
}

void MainTimers::startLineWait() { m_lineWait->start(); }

void MainTimers::setAutoUpdate(bool on)
{
    if (on) {
        // The 30 ms set at construction is replaced before this timer is ever started here.
        m_updateTimer->setInterval(300);
        m_updateTimer->start();
    } else {
        m_updateTimer->stop();
    }
}
