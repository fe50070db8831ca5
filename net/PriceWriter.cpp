/*
 * Runs posted jobs on one worker thread in first-in, first-out order. post appends under m_mutex
 * and starts the thread with the first job. run pops one job at a time, counts it in m_running
 * while it runs without the lock, and signals m_done once the queue is empty and nothing runs;
 * waitUntilDone and pending read that same state. The destructor sets m_quit and joins, and the
 * loop leaves only after the queue is empty.
 */
#include "PriceWriter.h"

PriceWriter::~PriceWriter()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PriceWriter::post(std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void PriceWriter::waitUntilDone()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_jobs.empty() && m_running == 0; });
}

int PriceWriter::pending() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_jobs.size()) + m_running;
}

std::thread::id PriceWriter::threadId() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_thread.get_id();
}

void PriceWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Quitting waits for the queue to run dry: nothing handed in is dropped.
        m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
        if (m_jobs.empty())
            break;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Counted before the lock is dropped, so waitUntilDone cannot return, nor pending report
        // 0, while a popped job is still running.
        ++m_running;
        lock.unlock();
        job();
        // Destroys the job's captured objects while the mutex is free, so a capture whose
        // destructor posts to or queries the writer does not block on m_mutex.
        job = nullptr;
        lock.lock();
        --m_running;
        if (m_jobs.empty() && m_running == 0)
            m_done.notify_all();
    }
}
