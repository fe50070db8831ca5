/*
 * Supplies what a pooled list run needs before it starts: the thread count, the choice of vector
 * paths, fixed on the first call, and the quote records read on the calling thread, each paired
 * with its place in the list.
 */
#include "ListPool.h"

#include "QuoteIndex.h"

#include <QByteArray>

int toolThreads()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TARNBECK_TOOL_THREADS", &ok);
    // Values above 64 are capped; 0, negatives or text fall back to the core count.
    if (ok && asked >= 1)
        return std::min(asked, 64);
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 4);
}

bool wideVectors()
{
    static const bool wide = [] {
#if defined(__x86_64__) && defined(__GNUC__)
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")
               && qgetenv("TARNBECK_VECTORS") != "sse2";
#else
        return false;
#endif
    }();
    return wide;
}

ListQuotes readListQuotes(QuoteIndex& index, const QStringList& symbols)
{
    ListQuotes quotes;
    std::vector<qint32> found;
    found.reserve(size_t(symbols.size()));
    quotes.places.reserve(size_t(symbols.size()));
    for (int place = 0; place < symbols.size(); ++place)
        if (const qint32 n = index.find(symbols[place]); n != 0) {
            found.push_back(n);
            quotes.places.push_back(place);
        }
    // One look at the index and as few reads as the records need.
    quotes.records = index.read(found);
    return quotes;
}
