#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// One stretch in which the window thread did not get back to its event loop.
struct StallRecord {
    qint64 ms = 0;     // how long, by the wall clock
    qint64 cpuMs = 0;  // of which the window thread spent working (not waiting for a core or a lock)
    qint64 coreWaitMs = 0;  // of which it was ready to run but waited for a core (a loaded machine)
    qint64 frozenMs = 0;    // of which no thread of the program ran, the watch's own neither (a machine held up)
    QString what;      // the first event the thread was handed in that stretch, and its receiver
    QString longest;   // the event that held the thread longest in that stretch, and its receiver
    qint64 longestMs = 0;  // how long, by the wall clock (nested events it sent included)
};

// Watches the window thread for stalls: a watcher thread sends it a heartbeat through
// its event queue every few milliseconds and waits for the answer. When the answer
// comes more than `thresholdMs` late, the thread was held away from its event loop that
// long: the stretch is recorded (and with Report::StandardError written as one line to
// standard error). An event filter on the application notes the first event handed to
// the thread after each answer, and how long each event held the thread: from its
// handing over to the next event's, or to the thread's going back to wait for events.
// The longest of a stretch is what most likely held it (an event sent from a handler
// takes over the rest of that handler's time).
//
// Made on the window thread after the application object; nothing is watched before.
class StallWatch : public QObject {
    Q_OBJECT
public:
    enum class Report { Collect, StandardError };

    explicit StallWatch(int thresholdMs, Report report = Report::Collect, QObject* parent = nullptr);
    ~StallWatch() override;

    // The stalls seen so far (any thread may ask).
    QList<StallRecord> records() const;
    // Those in which the window thread itself worked longer than `cpuMs`: the stalls its
    // own work made, whatever else the machine was doing meanwhile.
    QList<StallRecord> busyLongerThan(qint64 cpuMs) const;
    // Those in which the window thread was held longer than `ms`, working or blocked (on
    // the disk, a lock, a sleep): the stretch less the time it only waited for a core
    // and the time the machine ran none of the program.
    QList<StallRecord> heldLongerThan(qint64 ms) const;
    // Heartbeats answered and weighed so far: once it has grown by two after a moment,
    // every stall before that moment is in records().
    quint64 beatsChecked() const;
    // The line a record is written as.
    static QString describe(const StallRecord& record);

    // A watch writing to standard error when TARNBECK_STALL_MS holds a whole number of
    // milliseconds above 0; null otherwise.
    static std::unique_ptr<StallWatch> fromEnvironment();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;
    void watch();
    qint64 windowThreadCpuMs() const;
    // Nanoseconds the window thread has waited for a core so far (the kernel's
    // scheduler statistics); 0 where they cannot be read.
    qint64 windowThreadCoreWaitNs() const;
    // The same of the thread whose statistics are at `schedStatPath`.
    static qint64 coreWaitNs(const QByteArray& schedStatPath);

    const int m_thresholdMs;
    const Report m_report;
    clockid_t m_cpuClock{};
    bool m_haveCpuClock = false;
    QByteArray m_schedStatPath;      // the window thread's scheduler statistics
    QByteArray m_ownSchedStatPath;   // the watcher thread's, set by that thread

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    quint64 m_answered = 0;
    quint64 m_checked = 0;
    Clock::time_point m_answeredAt;
    QString m_firstEvent;      // first event since the last answer
    QString m_answeredFirst;   // m_firstEvent as it stood at the last answer
    QString m_answeredLongest;  // the longest event up to the last answer
    qint64 m_answeredLongestMs = 0;

    // The window thread's own (no lock): the event in hand and the longest since the
    // last answer.
    struct HeldBy {
        const char* className = nullptr;  // null: none
        QString objectName;
        int type = 0;
        Clock::time_point since;
    };
    void eventEnded(Clock::time_point now);
    HeldBy m_current;
    HeldBy m_longest;
    Clock::duration m_longestFor{};
    std::atomic<bool> m_noteNext{true};
    QList<StallRecord> m_records;
    std::thread m_watcher;
};
