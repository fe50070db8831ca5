#include "ListPool.h"

#include "QuoteIndex.h"

#include <QByteArray>

int toolThreads()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TARNBECK_TOOL_THREADS", &ok);
    if (ok && asked >= 1)
        return std::min(asked, 64);
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 4);
}

ListQuotes readListQuotes(QuoteIndex& index, const QStringList& symbols)
{
    ListQuotes quotes;
    quotes.records.reserve(size_t(symbols.size()));
    quotes.places.reserve(size_t(symbols.size()));
    for (int place = 0; place < symbols.size(); ++place)
        if (const qint32 n = index.find(symbols[place]); n != 0) {
            quotes.records.push_back(index.read(n));
            quotes.places.push_back(place);
        }
    return quotes;
}
