/*
 * Keeps one table of held files for the whole process, keyed by the trimmed, upper-cased symbol,
 * under one mutex. The constructor waits until its key is free or already held by the calling
 * thread, then counts one more hold; the destructor counts one off and frees the key at zero.
 */
#include "PriceFileLock.h"

#include <QHash>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Holder {
    std::thread::id thread;
    int depth = 0;
};

struct Held {
    std::mutex mutex;
    std::condition_variable released;
    QHash<QString, Holder> files;
};

Held& held()
{
    static Held h;
    return h;
}

} // namespace

PriceFileLock::PriceFileLock(const QString& symbol) : m_key(symbol.trimmed().toUpper())
{
    Held& h = held();
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(h.mutex);
    h.released.wait(lock, [&] {
        const auto it = h.files.constFind(m_key);
        return it == h.files.cend() || it->thread == self;
    });
    Holder& holder = h.files[m_key];
    holder.thread = self;
    ++holder.depth;
}

PriceFileLock::~PriceFileLock()
{
    Held& h = held();
    {
        const std::lock_guard<std::mutex> lock(h.mutex);
        const auto it = h.files.find(m_key);
        if (it != h.files.end() && --it->depth == 0)
            h.files.erase(it);
    }
    // Every waiter is woken because all files share one condition variable; each one rechecks only
    // its own key and sleeps again if that key is still held.
    h.released.notify_all();
}
