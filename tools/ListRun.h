#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
class ListRun;

// What the worker of a ListRun sees: whether it was asked to stop, and the way its
// results reach the window thread. Only the worker calls it.
class ListRunContext {
public:
    // True once Stop was pressed or the window is going away; the worker then returns.
    bool stopRequested() const { return m_stop->load(std::memory_order_relaxed); }
    // The flag behind stopRequested(), for a pooled engine run (runInListOrder) to end
    // on.
    const std::atomic<bool>* stopFlag() const { return m_stop.get(); }
    // True when a batch has been collecting long enough to be delivered (about 25 ms of
    // the worker's time), so that the window shows progress without drowning in updates.
    bool batchDue() const { return m_since.elapsed() >= kBatchMs; }
    // Runs `apply` on the window thread after every batch delivered before it; by then
    // `done` of the run's items are finished.
    void deliver(int done, std::function<void()> apply);
    // The number of items, when the worker learns it only after starting.
    void setTotal(int total);

    static constexpr int kBatchMs = 25;

private:
    friend class ListRun;
    ListRunContext(ListRun* run, std::shared_ptr<std::atomic<bool>> stop) : m_run(run), m_stop(std::move(stop))
    {
        m_since.start();
    }

    ListRun* m_run;
    std::shared_ptr<std::atomic<bool>> m_stop;
    QElapsedTimer m_since;
};

// A worker's results gathered into batches: the worker fills batch() item by item and
// reports each item done; a batch goes to `show` on the window thread once it is due,
// and finish() sends the rest. `show` runs on the window thread only.
template <typename Batch>
class RunBatches {
public:
    RunBatches(ListRunContext& run, std::function<void(const Batch&)> show) : m_run(run), m_show(std::move(show)) {}

    // The batch being filled.
    Batch& batch() { return m_batch; }
    // The items up to the one at `place` are done, their results in the batch.
    void done(int place)
    {
        m_done = place + 1;
        if (m_run.batchDue())
            send();
    }
    // Sends what is left: all `total` items done, or after Stop only those reported done.
    void finish(int total) { finish(total, !m_run.stopRequested()); }
    // The same for work that knows whether it went through every item: when `complete`,
    // all `total` are done, a Stop that came after the last one notwithstanding (the
    // items after the last reported one were passed over, not left out).
    void finish(int total, bool complete)
    {
        if (complete)
            m_done = total;
        send();
    }
    int doneCount() const { return m_done; }

private:
    void send()
    {
        m_run.deliver(m_done, [show = m_show, b = std::move(m_batch)] { show(b); });
        m_batch = Batch();
    }

    ListRunContext& m_run;
    std::function<void(const Batch&)> m_show;
    Batch m_batch;
    int m_done = 0;
};

// A tool's run over a list on a worker thread. The work gets copies of everything it
// reads (the symbols, the settings), never touches a widget and sends its results to
// the window thread in batches, in order; the window thread only shows them, so it
// stays free to draw and answer. Batches that pile up while the window thread is busy
// are shown a slice of about 15 ms at a time, the thread going back to its event loop
// between slices. Stop ends the run after the item at hand. Destroying the run
// (closing its window) stops the worker and waits for it; a batch it sent and the
// window has not yet shown is dropped. One worker thread serves the runs of a ListRun
// one after the other.
class ListRun : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(ListRunContext&)>;

    explicit ListRun(QObject* parent = nullptr);
    ~ListRun() override;

    // Starts `work` on a worker over `total` items. False (nothing started) while a run
    // is under way.
    bool start(int total, Work work);
    // Asks the worker to stop; finished(true) follows once it has.
    void stop();
    bool isRunning() const { return m_running; }
    int done() const { return m_done; }
    int total() const { return m_total; }

    static constexpr int kSliceMs = 15;

signals:
    void started(int total);
    // After each batch was shown.
    void progress(int done, int total);
    // After the last batch; `stopped` when Stop ended the run early.
    void finished(bool stopped);

private:
    friend class ListRunContext;
    // Queues `call` for the window thread (from the worker).
    void post(std::function<void()> call);
    // Runs queued calls on the window thread for up to a slice.
    void drain();
    void end();

    // The worker thread, started with the first run and kept for the next ones (a
    // sleeping thread is woken sooner than a new one is scheduled), and an object of
    // its own through which a run is handed to it.
    QThread* m_thread = nullptr;
    QObject* m_worker = nullptr;
    bool m_running = false;
    std::shared_ptr<std::atomic<bool>> m_stop;
    int m_done = 0;
    int m_total = 0;

    std::mutex m_queueLock;
    std::deque<std::function<void()>> m_queue;
    bool m_drainPosted = false;
};
