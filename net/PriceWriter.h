#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The downloader's writer of price files: one thread that runs the jobs handed to it
// one at a time, in the order they were handed in, so that the replies' writes of one
// symbol's file keep the order the replies arrived in and never interleave. A job tells
// its result to whoever waits for it (a function queued to the window thread). The
// thread starts with the first job. Destroying the writer runs the jobs still queued,
// then ends the thread: a reply whose store was on its way is never lost.
class PriceWriter {
public:
    PriceWriter() = default;
    ~PriceWriter();
    PriceWriter(const PriceWriter&) = delete;
    PriceWriter& operator=(const PriceWriter&) = delete;

    // Queues `job` to run on the writer thread after every job queued before it.
    void post(std::function<void()> job);
    // Waits until every job queued so far has run.
    void waitUntilDone();
    // Jobs queued or running.
    int pending() const;
    // The writer thread's id; the default id before the first job.
    std::thread::id threadId() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_jobs;
    int m_running = 0;
    bool m_quit = false;
    std::thread m_thread;
};
