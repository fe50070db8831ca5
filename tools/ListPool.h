#pragma once

#include "QuoteRecord.h"

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// List-wide runs on a small pool of threads: the symbols of a list are handed out one
// at a time to the threads, and their results come back to the calling thread in list
// order, so a run prints and adds up exactly what a run on one thread does. No event
// loop is involved; the calling thread works too while it waits for the next result.

class QuoteIndex;

// Threads a list-wide run uses: TARNBECK_TOOL_THREADS when set to a number of at least
// 1 (1 runs on the calling thread alone), else the machine's cores, at most 4.
int toolThreads();
// Whether the engines take their AVX2 paths: when the processor has AVX2 and POPCNT,
// unless TARNBECK_VECTORS=sse2 keeps them to the x86-64 baseline, which is how the tests
// run those paths on any machine. Taken once.
bool wideVectors();

// Calls work(thread, i) for every i in 0..count-1 on `threads` threads (`thread` is the
// worker's number, 0..threads-1, for per-thread scratch; 0 is the calling thread), and
// deliver(i, result) on the calling thread for i = 0, 1, 2 ... in turn. `work` must
// touch nothing shared but what it only reads; `deliver` may touch anything the
// calling thread owns. With threads <= 1 everything runs on the calling thread.
//
// Once `stop` (when given) is set, no thread takes another item and nothing more is
// delivered: the items in hand are finished and dropped, every thread has ended when
// the call returns, and what was delivered is items 0..k-1 for some k. Returns k, the
// number of items delivered (count when the run was not stopped).
template <typename Result, typename Work, typename Deliver>
int runInListOrder(int count, int threads, Work&& work, Deliver&& deliver, const std::atomic<bool>* stop = nullptr)
{
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    threads = std::clamp(threads, 1, std::max(count, 1));
    if (threads <= 1) {
        for (int i = 0; i < count; ++i) {
            if (stopped())
                return i;
            Result r = work(0, i);
            if (stopped())
                return i;
            deliver(i, std::move(r));
        }
        return count;
    }
    std::vector<std::optional<Result>> results(static_cast<size_t>(count));
    std::vector<int> producer(static_cast<size_t>(count));  // the thread each result came from
    // Delivered results go back to the thread that made them, which destroys them
    // before it takes its next item: memory is freed where it was allocated, and the
    // allocator serves that thread's next result from its own cache.
    std::vector<std::vector<Result>> spent(static_cast<size_t>(threads));
    std::atomic<int> next{0};
    std::mutex lock;
    std::condition_variable arrived;
    // Each finished result goes into its place; the calling thread is woken when the
    // one it waits for has come.
    const auto runOne = [&](int thread) {
        if (thread != 0) {
            std::vector<Result> done;
            {
                const std::lock_guard<std::mutex> held(lock);
                done.swap(spent[size_t(thread)]);
            }
        }
        if (stopped())
            return false;
        const int i = next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count)
            return false;
        Result r = work(thread, i);
        {
            const std::lock_guard<std::mutex> held(lock);
            results[size_t(i)].emplace(std::move(r));
            producer[size_t(i)] = thread;
        }
        arrived.notify_one();
        return true;
    };
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        pool.emplace_back([&runOne, t] {
            while (runOne(t)) {
            }
        });
    int delivered = 0;
    for (; delivered < count; ++delivered) {
        const int i = delivered;
        std::optional<Result> r;
        while (!r && !stopped()) {
            {
                std::unique_lock<std::mutex> held(lock);
                if (results[size_t(i)]) {
                    r = std::move(results[size_t(i)]);
                    results[size_t(i)].reset();
                    break;
                }
                // With nothing left to hand out, item i is in a thread's hands: wait for it.
                if (next.load(std::memory_order_relaxed) >= count) {
                    arrived.wait(held, [&] { return results[size_t(i)].has_value(); });
                    r = std::move(results[size_t(i)]);
                    results[size_t(i)].reset();
                    break;
                }
            }
            runOne(0);
        }
        if (!r || stopped())
            break;
        deliver(i, std::move(*r));
        if (const int from = producer[size_t(i)]; from != 0) {
            const std::lock_guard<std::mutex> held(lock);
            spent[size_t(from)].push_back(std::move(*r));
        }
    }
    for (std::thread& t : pool)
        t.join();
    return delivered;
}

// The quote records of a list's symbols, read from a quote index on the calling thread
// before a pool works on them: the symbols the index holds, in list order, each with
// its place in the list.
struct ListQuotes {
    std::vector<QuoteRecord> records;
    std::vector<int> places;
};
ListQuotes readListQuotes(QuoteIndex& index, const QStringList& symbols);
