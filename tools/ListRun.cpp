#include "ListRun.h"

#include <QPointer>
#include <QThread>

void ListRunContext::deliver(int done, std::function<void()> apply)
{
    ListRun* run = m_run;
    run->post([run, done, apply = std::move(apply)] {
        if (apply)
            apply();
        run->m_done = done;
        emit run->progress(run->m_done, run->m_total);
    });
    m_since.restart();
}

void ListRunContext::setTotal(int total)
{
    ListRun* run = m_run;
    run->post([run, total] {
        run->m_total = total;
        emit run->progress(run->m_done, run->m_total);
    });
}

ListRun::ListRun(QObject* parent) : QObject(parent) {}

ListRun::~ListRun()
{
    if (!m_thread)
        return;
    // The worker posts to this object only while a run is under way: once the thread
    // has ended, nothing more arrives, and what it queued goes with this object.
    if (m_stop)
        m_stop->store(true);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

bool ListRun::start(int total, Work work)
{
    if (m_running)
        return false;
    if (!m_thread) {
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("ListRun"));
        m_worker = new QObject;
        m_worker->moveToThread(m_thread);
        m_thread->start();
    }
    m_running = true;
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_done = 0;
    m_total = total;
    std::shared_ptr<std::atomic<bool>> stop = m_stop;
    emit started(total);
    emit progress(0, total);
    QMetaObject::invokeMethod(
        m_worker,
        [this, stop, work = std::move(work)] {
            {
                ListRunContext context(this, stop);
                work(context);
            }
            // The last this run sends: the window learns that it ended.
            post([this] { end(); });
        },
        Qt::QueuedConnection);
    return true;
}

void ListRun::stop()
{
    if (m_stop)
        m_stop->store(true);
}

void ListRun::post(std::function<void()> call)
{
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.push_back(std::move(call));
        wake = !m_drainPosted;
        m_drainPosted = true;
    }
    if (wake)
        QMetaObject::invokeMethod(this, &ListRun::drain, Qt::QueuedConnection);
}

void ListRun::drain()
{
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        std::function<void()> call;
        {
            const std::lock_guard<std::mutex> lock(m_queueLock);
            if (m_queue.empty()) {
                m_drainPosted = false;
                return;
            }
            if (slice.elapsed() >= kSliceMs) {
                // The rest waits for the next round of the event loop: input and
                // painting come first.
                QMetaObject::invokeMethod(this, &ListRun::drain, Qt::QueuedConnection);
                return;
            }
            call = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // A call may end the run, and what that starts may close the window.
        const QPointer<ListRun> alive(this);
        call();
        if (!alive)
            return;
    }
}

void ListRun::end()
{
    m_running = false;
    // Stop pressed as the last item finished still gave a whole run.
    const bool stopped = m_stop->load() && m_done < m_total;
    emit finished(stopped);
}
